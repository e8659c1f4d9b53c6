#pragma once

// The home state's sticky messages shown on the message bar of the home page's window, while that page is the
// one on screen.

#include "home/trainer_home_state.h"

class QWidget;

namespace velkor {

// Finds the shell through `page` at every message; shows nothing (false) once the page is gone or while another
// page covers it.
TrainerHomeState::StickyMessage homePageMessages(QWidget *page);

} // namespace velkor
