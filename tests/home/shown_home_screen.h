#pragma once

// The real home screen in a shown window, as the screen tests drive it: one way to put it up and take it down.

#include "home/home_screen_view.h"
#include "home/trainer_home_state.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QSize>
#include <QTest>

#include <memory>

namespace velkor::test {

// Themes the application, shows `state` as the home page of a new window of `size` and lets the start's work land.
// Null when the window never showed.
inline TrainerHomeScreen *showHomeScreen(std::unique_ptr<AppShell> &shell, std::unique_ptr<TrainerHomeState> state,
                                         QSize size)
{
    applyAppTheme(*qApp);
    shell = std::make_unique<AppShell>();
    shell->resize(size);
    auto *screen = new TrainerHomeScreen(std::move(state));
    shell->navigator().setHomePage(screen);
    shell->show();
    if (!QTest::qWaitForWindowExposed(shell.get()))
        return nullptr;
    settle();
    return screen;
}

// Leaves every page and closes the window; what the pages queued lands before the next test starts.
inline void closeHomeScreen(std::unique_ptr<AppShell> &shell)
{
    if (shell)
        shell->navigator().popToHome();
    shell.reset();
    settle();
}

} // namespace velkor::test
