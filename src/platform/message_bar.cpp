#include "platform/message_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace velkor {

MessageBar::MessageBar(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_action(new QPushButton(this))
    , m_close(new QPushButton(QStringLiteral("✕"), this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_text->setWordWrap(true);
    m_text->setObjectName(QStringLiteral("messageBarText"));
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents); // its clicks are the page's (event())
    m_action->setObjectName(QStringLiteral("messageBarAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    m_close->setObjectName(QStringLiteral("messageBarClose"));
    m_close->setFlat(true);
    m_close->setMaximumWidth(40);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAccessibleName(QStringLiteral("Zamknij"));
    m_close->setToolTip(QStringLiteral("Zamknij"));
    m_close->hide();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->setSpacing(12);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);
    layout->addWidget(m_close);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MessageBar::timeOut);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // The action may show another message; take the callback before dismissing.
        auto onAction = std::move(m_onAction);
        dismiss();
        if (onAction)
            onAction();
    });
    // Closing one that goes by itself ends only it: a message that stays, waiting beneath, comes back.
    connect(m_close, &QPushButton::clicked, this, [this] { m_sticky ? dismiss() : timeOut(); });
    hide();
}

void MessageBar::showMessage(const QString &text, const MessageAction &action, int durationMs, CloseButton close)
{
    // One that stays waits under one that goes, and is shown again when it has gone: not read yet, it was not
    // dismissed.
    if (m_sticky && isVisible())
        m_waitingSticky = Shown{m_text->text(), {m_action->text(), m_onAction}};
    present(text, action, false, close == CloseButton::shown);
    m_timer->start(durationMs);
    emit shown();
}

void MessageBar::showStickyMessage(const QString &text, const MessageAction &action)
{
    m_waitingSticky.reset();
    present(text, action, true, true);
    m_timer->stop();
    emit shown();
}

void MessageBar::present(const QString &text, const MessageAction &action, bool sticky, bool closable)
{
    m_sticky = sticky;
    m_text->setText(text);
    m_onAction = action.onPressed;
    m_action->setText(action.label);
    m_action->setVisible(!action.label.isEmpty());
    m_close->setVisible(closable);
    setAttribute(Qt::WA_TransparentForMouseEvents, !closable && action.label.isEmpty());
    show();
    placeInParent();
    raise();
}

void MessageBar::timeOut()
{
    if (!m_waitingSticky) {
        dismiss();
        return;
    }
    const Shown waiting = *std::exchange(m_waitingSticky, std::nullopt);
    showStickyMessage(waiting.text, waiting.action);
}

void MessageBar::dismiss()
{
    m_waitingSticky.reset();
    m_timer->stop();
    m_onAction = nullptr;
    m_sticky = false;
    if (isVisible()) {
        hide();
        placeInParent();
        emit dismissed();
    }
}

QWidget *MessageBar::widgetBeneath(QPointF globalPoint)
{
    QWidget *top = window();
    const bool passing = testAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget *beneath = top->childAt(top->mapFromGlobal(globalPoint).toPoint());
    setAttribute(Qt::WA_TransparentForMouseEvents, passing);
    return beneath ? beneath : top;
}

bool MessageBar::event(QEvent *event)
{
    // What reaches the bar itself came down beside its buttons: it is handed on to what lies beneath, as if the bar
    // were not there, so that a message never keeps the page from the user.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *target = m_pressedBeneath;
        if (!target || event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            target = widgetBeneath(mouse->globalPosition());
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedBeneath = target;
            if (target->focusPolicy() & Qt::ClickFocus)
                target->setFocus(Qt::MouseFocusReason);
        }
        if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton)
            m_pressedBeneath = nullptr;
        if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton)
            return true; // hover: the bar does not track the mouse, so nothing beneath waits for it
        QMouseEvent handedOn(event->type(), target->mapFromGlobal(mouse->globalPosition()), mouse->scenePosition(),
                             mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                             mouse->pointingDevice());
        QApplication::sendEvent(target, &handedOn);
        return true;
    }
    case QEvent::Wheel: {
        // A wheel event sent by hand stays with its receiver: it climbs to the parents here, as the window's own
        // does, until one takes it (a scroll area beneath a button).
        auto *wheel = static_cast<QWheelEvent *>(event);
        for (QWidget *target = widgetBeneath(wheel->globalPosition()); target;
             target = target->isWindow() ? nullptr : target->parentWidget()) {
            QWheelEvent handedOn(target->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                 wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                                 wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
            if (QApplication::sendEvent(target, &handedOn) && handedOn.isAccepted())
                break;
        }
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

bool MessageBar::isShowingMessage() const
{
    return !isHidden();
}

QString MessageBar::text() const
{
    return m_text->text();
}

QString MessageBar::actionLabel() const
{
    return m_action->isVisibleTo(this) ? m_action->text() : QString();
}

void MessageBar::standClearOf(QWidget *control)
{
    std::erase_if(m_clearOf, [](const QPointer<QWidget> &kept) { return kept.isNull(); });
    if (std::find(m_clearOf.begin(), m_clearOf.end(), control) == m_clearOf.end()) {
        m_clearOf.emplace_back(control);
        // Deleted, it tells nothing more: the bar no longer stands clear of it. A widget says it is destroyed
        // before its pointers are cleared.
        connect(control, &QObject::destroyed, this, [this](QObject *gone) {
            std::erase_if(m_clearOf, [gone](const QPointer<QWidget> &kept) { return kept.isNull() || kept == gone; });
            if (!isHidden())
                placeInParent();
        });
    }
    if (!isHidden())
        placeInParent();
}

void MessageBar::setPageCovered(bool covered)
{
    if (covered == m_pageCovered)
        return;
    m_pageCovered = covered;
    placeInParent();
}

void MessageBar::placeInParent()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const int width = std::min(host->width() - 2 * edgeGap, 720);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const int left = (host->width() - width) / 2;
    // The bar's bottom edge (exclusive) rises above each shown control that would lie under it or within the gap
    // below it, until none does; the controls may stand one above another.
    int bottom = host->height() - edgeGap;
    for (bool rose = !m_pageCovered; rose;) {
        rose = false;
        const QRect column(left, bottom - height, width, height + edgeGap);
        for (const QPointer<QWidget> &control : m_clearOf) {
            if (!control || !control->isVisible() || !host->isAncestorOf(control))
                continue;
            const QRect area(control->mapTo(host, QPoint(0, 0)), control->size());
            if (area.intersects(column) && area.top() - edgeGap < bottom) {
                bottom = area.top() - edgeGap;
                rose = true;
            }
        }
    }
    setGeometry(left, std::max(0, bottom - height), width, height);
    const bool stays = !isHidden() && (m_sticky || m_waitingSticky);
    const QRect staying = stays ? geometry() : QRect();
    if (staying != m_stayingArea) {
        m_stayingArea = staying;
        emit stayingAreaChanged();
    }
}

} // namespace velkor
