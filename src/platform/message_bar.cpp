#include "platform/message_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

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
    connect(m_timer, &QTimer::timeout, this, &MessageBar::dismiss);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // The action may show another message; take the callback before dismissing.
        auto onAction = std::move(m_onAction);
        dismiss();
        if (onAction)
            onAction();
    });
    connect(m_close, &QPushButton::clicked, this, &MessageBar::dismiss);
    hide();
}

void MessageBar::showMessage(const QString &text, const MessageAction &action, int durationMs)
{
    present(text, action, false);
    m_timer->start(durationMs);
    emit shown();
}

void MessageBar::showStickyMessage(const QString &text, const MessageAction &action)
{
    present(text, action, true);
    m_timer->stop();
    emit shown();
}

void MessageBar::present(const QString &text, const MessageAction &action, bool sticky)
{
    m_sticky = sticky;
    m_text->setText(text);
    m_onAction = action.onPressed;
    m_action->setText(action.label);
    m_action->setVisible(!action.label.isEmpty());
    m_close->setVisible(sticky);
    setAttribute(Qt::WA_TransparentForMouseEvents, !sticky && action.label.isEmpty());
    placeInParent();
    show();
    raise();
}

void MessageBar::dismiss()
{
    m_timer->stop();
    m_onAction = nullptr;
    m_sticky = false;
    if (isVisible()) {
        hide();
        emit dismissed();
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

void MessageBar::placeInParent()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const int width = std::min(host->width() - 32, 720);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - 16, width, height);
}

} // namespace velkor
