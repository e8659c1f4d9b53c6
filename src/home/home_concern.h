#pragma once

// What the concerns of the home state share, and the shape they have in common. TrainerHomeState is a small facade
// that owns one object per concern, each with its own fields, operations and changed() signal; a view listens to the
// concern it shows. Each concern gets the concerns it uses in its constructor, and the graph runs one way:
//   HomeEquipment      cameras, displays, the detector, camera events, geometry  (home_equipment.h,
//                      home_state_devices.cpp, home_state_camera_events.cpp, home_camera_actions.cpp,
//                      home_geometry_actions.cpp)
//   HomeStageLibrary   the stage library: storage, marks, favourites, own        (home_stage_library.h,
//                      pictures                                                  home_library_*.cpp)
//   HomeTargetZoom     the scenes' target zoom and its first load                (home_target_zoom.h/.cpp)
//   HomeStageBuilder   the builder's edits and the active stage: it reads the    (home_stage_builder.h,
//                      library, the zoom and the room's geometry                 home_builder_*.cpp,
//                      home_active_stage.cpp, home_custom_targets.cpp, home_scene_editing.cpp)
//   HomeRecordKeeper   shooter profiles, session history, exports, backup;       (home_record_keeper.h,
//                      it reads the builder's active stage for the report of a   home_state_history.cpp,
//                      run not stored yet                                        home_state_profiles.cpp,
//                                                                                home_session_exports.cpp)
//   HomeRunControl     the run: it reads the builder, the library, the zoom and   (home_run_control.h,
//                      the room, and hands its records to the record keeper      home_run_*.cpp,
//                                                                               home_dialog_actions.cpp)
//   HomeSceneTransfer  scene package import and export, on the library          (home_scene_transfer.h/.cpp)
// The run's fields (HomeRun, home_run_fields.h) sit below them all, held by the facade: the run writes them, and the
// builder (is a run going?) and the record keeper (the run so far) read them, so that neither reaches the run.
// What would run the other way goes through the facade's wiring instead: the builder's signals (a stage applied,
// a scene edited) reach the run, and every concern tells the user through one HomeNotices (home_notices.h), whose
// status line the facade hands to the run.
// The facade itself keeps what the screen shows (HomeView: centre, stage, panel, reminder), the navigation between
// them, the laser tuning panel, the start and end of the whole state, and the view's hand-ins. Its changed()
// follows every concern's but the run's, whose changes reach only the views of the run. What changes every second
// or faster comes with a narrower signal of its own instead of changed(): the camera's status line
// (HomeEquipment::cameraStatusChanged) and the run's clock (HomeRunControl::ticked), so that only what shows it
// follows.

#include "home/home_services.h"

#include <QObject>
#include <QString>

#include <functional>

namespace velkor {

class OverlayHost;

// Set by the home view once it is built; until then each does nothing (no dialog opens, nothing is shown).
struct HomeViewHooks {
    // Where the state's dialogs open: the overlay host of the home view's window.
    std::function<OverlayHost *()> dialogHost;
    // Shows a failed write with an action that retries it (the window's message bar).
    std::function<void(const QString &message, const QString &actionLabel, std::function<void()> retry)> writeFailure;
    // Shows `text` until the user dismisses it, with an action when `actionLabel` is not empty; false when nothing
    // could be shown (the home page is not the page on screen).
    std::function<bool(const QString &text, const QString &actionLabel, std::function<void()> action)> stickyMessage;
    // Shows `text` for a short while, with a close button to end it sooner; false when nothing could be shown (as
    // stickyMessage).
    std::function<bool(const QString &text)> transientMessage;
};

// The services, the hooks and whether the state is mounted: owned by the facade, read by every concern.
struct HomeShared {
    HomeServices services;
    HomeViewHooks hooks;
    bool mounted = false;

    OverlayHost *dialogHost() const { return hooks.dialogHost ? hooks.dialogHost() : nullptr; }
};

class HomeConcern : public QObject {
    Q_OBJECT

public:
    bool mounted() const { return m_shared.mounted; }

signals:
    // A change of this concern's fields: the views that show them refresh.
    void changed();

protected:
    explicit HomeConcern(HomeShared &shared) : m_shared(shared) {}

    // Emits changed() while the state is mounted.
    void update()
    {
        if (m_shared.mounted)
            emit changed();
    }
    HomeServices &services() const { return m_shared.services; }

    HomeShared &m_shared;
};

} // namespace velkor
