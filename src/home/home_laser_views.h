#pragma once

// What the laser road needs of the home view, which the state itself does not know: the window's view keys, where
// the projection stage and its start/stop area are registered under the state's keys, and whether the home page is
// the page on top.

#include "platform/view_key_registry.h"

#include <functional>

class QWidget;

namespace velkor {

struct HomeLaserViews {
    ViewKeyRegistry *viewKeys = nullptr;
    // The home page is the navigator's current page and no in-window dialog lies over it.
    std::function<bool()> pageOnTop;
};

// The page-on-top test of a page shown in an application shell.
bool homePageOnTop(const QWidget *page);

} // namespace velkor
