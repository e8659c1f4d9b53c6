#pragma once

// The home state's messages shown on the message bar of the home page's window, while that page is the one on
// screen: the sticky ones, and the short ones that go by themselves.

#include "home/trainer_home_state.h"

class QWidget;

namespace velkor {

// Finds the shell through `page` at every message; shows nothing (false) once the page is gone or while another
// page covers it.
TrainerHomeState::StickyMessage homePageMessages(QWidget *page);
// As homePageMessages, for a message shown the bar's usual while with only its close button to press.
TrainerHomeState::TransientMessage homePageTransientMessages(QWidget *page);

} // namespace velkor
