#include "home/home_page_messages.h"

#include "platform/app_shell.h"
#include "platform/message_bar.h"
#include "platform/navigator.h"

#include <QPointer>
#include <QWidget>

namespace velkor {

TrainerHomeState::StickyMessage homePageMessages(QWidget *page)
{
    return [page = QPointer<QWidget>(page)](const QString &text, const QString &actionLabel,
                                            std::function<void()> action) {
        Navigator *navigator = page ? navigatorOf(page) : nullptr;
        QWidget *current = navigator ? navigator->currentPage() : nullptr;
        if (!current || (current != page && !current->isAncestorOf(page)))
            return false;
        MessageBar *bar = messageBarOf(page);
        if (!bar)
            return false;
        bar->showStickyMessage(text, MessageAction{actionLabel, std::move(action)});
        return true;
    };
}

} // namespace velkor
