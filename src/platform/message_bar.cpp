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
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_text->setWordWrap(true);
    m_text->setObjectName(QStringLiteral("messageBarText"));
    m_action->setObjectName(QStringLiteral("messageBarAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 10, 10);
    layout->setSpacing(12);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MessageBar::dismiss);
    connect(m_action, &QPushButton::clicked, this, [this] {
        // The action may show another message; take the callback before dismissing.
        auto onAction = std::move(m_onAction);
        dismiss();
        if (onAction)
            onAction();
    });
    hide();
}

void MessageBar::showMessage(const QString &text, const MessageAction &action, int durationMs)
{
    m_text->setText(text);
    m_onAction = action.onPressed;
    m_action->setText(action.label);
    m_action->setVisible(!action.label.isEmpty());
    placeInParent();
    show();
    raise();
    m_timer->start(durationMs);
    emit shown();
}

void MessageBar::dismiss()
{
    m_timer->stop();
    m_onAction = nullptr;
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
