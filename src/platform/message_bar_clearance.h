#pragma once

// How a page's controls and the window's message bar share the bottom of the window. The pages keep the whole
// window whatever message shows (a projected picture must not shrink or move for one); the message lies over the
// page at the bottom centre instead, and keeps off the page's own controls in one of two ways:
// - a page marks the controls that the message stands clear of (a scene's control bar): while one is shown and lies
//   in the message's column, the message stands above it;
// - a part whose content runs down to the bottom of the window (a dialog, a panel, a scrolling list) follows a
//   message that stays and ends above it, so that nothing of it lies under the message.

#include <QWidget>

#include <functional>

namespace velkor {

// Marks `control` as one of its page's own controls that a message stands clear of. It may be called before the
// control lies in a window; the mark lasts as long as the control.
void keepMessagesClearOf(QWidget *control);

// Calls `onChange` when `widget` is first shown in a window, and then each time a message that stays comes, goes or
// moves there, for as long as `widget` lives; `widget` reads the new reach with stayingMessageReach().
void followStayingMessages(QWidget *widget, std::function<void()> onChange);

// How far up from `widget`'s bottom edge a message that stays reaches, with the gap kept above it; 0 while no such
// message shows or it lies beside `widget`.
int stayingMessageReach(const QWidget *widget);

} // namespace velkor
