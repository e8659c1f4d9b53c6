#pragma once

// The details of one stored scene session, shown from the training history as an in-window modal 1050 pixels
// wide and 0.85 of the window high: the scene's name with a close button above the session's full details.
// Tests reach its parts by object name: "sceneSessionDialog", "sceneSessionTitle", "sceneSessionClose" and the
// ArenaSessionDetails "sceneSessionDetails".

#include "scene_framework/arena_session.h"

#include <QCoroTask>

namespace velkor {

class OverlayHost;

// Finishes when the dialog closes.
QCoro::Task<> showSceneSessionDetails(OverlayHost &host, const ArenaSession &session);

} // namespace velkor
