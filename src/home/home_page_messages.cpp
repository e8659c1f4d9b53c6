/*
 * Builds the two hooks through which the home state shows its messages. Each call looks up the
 * page's bar anew and returns whether there was one to show the text, which HomeNotices relies on
 * to keep or clear its load notices.
 */
#include "home/home_page_messages.h"

#include "platform/app_shell.h"
#include "platform/message_bar.h"
#include "platform/navigator.h"

#include <QPointer>
#include <QWidget>

namespace velkor {

namespace {

// The bar of `page`'s window while `page` is the page on screen; none otherwise.
MessageBar *barOfShownPage(QWidget *page)
{
    Navigator *navigator = page ? navigatorOf(page) : nullptr;
    QWidget *current = navigator ? navigator->currentPage() : nullptr;
    // The page may also sit inside the navigator's current page, so an ancestor on screen counts
    // as well.
    if (!current || (current != page && !current->isAncestorOf(page)))
        return nullptr;
    return messageBarOf(page);
}

} // namespace

TrainerHomeState::StickyMessage homePageMessages(QWidget *page)
{
    // The hook may outlive the page: the QPointer then reads null, and barOfShownPage gives no
    // bar.
    return [page = QPointer<QWidget>(page)](const QString &text, const QString &actionLabel,
                                            std::function<void()> action) {
        MessageBar *bar = barOfShownPage(page);
        if (!bar)
            return false;
        bar->showStickyMessage(text, MessageAction{actionLabel, std::move(action)});
        return true;
    };
}

TrainerHomeState::TransientMessage homePageTransientMessages(QWidget *page)
{
    return [page = QPointer<QWidget>(page)](const QString &text) {
        MessageBar *bar = barOfShownPage(page);
        if (!bar)
            return false;
        bar->showMessage(text, {}, MessageBar::defaultDurationMs, MessageBar::CloseButton::shown);
        return true;
    };
}

} // namespace velkor
