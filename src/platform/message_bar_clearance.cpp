#include "platform/message_bar_clearance.h"

#include "platform/app_shell.h"
#include "platform/message_bar.h"

#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace velkor {

namespace {

// Tells the window's bar of each move, resize, show and hide of a control it stands clear of. A control shows only
// once it lies in a window, so the bar learns of it in time.
class ClearanceWatch : public QObject {
public:
    explicit ClearanceWatch(QWidget *control)
        : QObject(control)
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize: {
            auto *control = static_cast<QWidget *>(watched);
            if (MessageBar *bar = messageBarOf(control))
                bar->standClearOf(control);
            break;
        }
        default:
            break;
        }
        return false;
    }
};

// Follows the bar of the window its widget lies in, looked up each time the widget shows: only a shown widget is
// sure to lie in a window whose shell is whole (a shell's own parts are made before its bar).
class StayingMessageWatch : public QObject {
public:
    StayingMessageWatch(QWidget *widget, std::function<void()> onChange)
        : QObject(widget)
        , m_onChange(std::move(onChange))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            follow(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void follow(QWidget *widget)
    {
        MessageBar *bar = messageBarOf(widget);
        if (bar == m_bar)
            return;
        if (m_bar)
            disconnect(m_bar, nullptr, this, nullptr);
        m_bar = bar;
        if (!bar)
            return;
        connect(bar, &MessageBar::stayingAreaChanged, this, [this] { m_onChange(); });
        // Shown in another window, it takes in that window's message.
        m_onChange();
    }

    std::function<void()> m_onChange;
    QPointer<MessageBar> m_bar;
};

} // namespace

void keepMessagesClearOf(QWidget *control)
{
    new ClearanceWatch(control);
    if (MessageBar *bar = messageBarOf(control))
        bar->standClearOf(control);
}

void followStayingMessages(QWidget *widget, std::function<void()> onChange)
{
    new StayingMessageWatch(widget, std::move(onChange));
}

int stayingMessageReach(const QWidget *widget)
{
    const MessageBar *bar = widget ? messageBarOf(widget) : nullptr;
    if (!bar || bar->stayingArea().isEmpty())
        return 0;
    const QWidget *host = bar->parentWidget();
    if (widget != host && !host->isAncestorOf(widget))
        return 0;
    const QRect area = bar->stayingArea();
    const QRect own(widget->mapTo(host, QPoint(0, 0)), widget->size());
    if (own.right() < area.left() || own.left() > area.right())
        return 0;
    return std::clamp(own.bottom() + 1 - (area.top() - MessageBar::edgeGap), 0, own.height());
}

} // namespace velkor
