#pragma once

// The drill's settings dialog: the controls of its kind over the settings it was opened with. Keys the kind does
// not show keep their values and are saved unchanged.

#include "animated_drills/drill_kind.h"
#include "animated_drills/drill_settings.h"
#include "animated_drills/drill_store.h"
#include "scene_kit/scene_settings_dialog.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <optional>

namespace velkor {

class OverlayHost;

class DrillSettingsDialog : public SceneSettingsDialog {
    Q_OBJECT

public:
    DrillSettingsDialog(DrillKind kind, const DrillSettings &settings, QWidget *parent = nullptr);
};

// Completes with the saved settings, or with nothing.
QCoro::Task<std::optional<DrillSettings>> showDrillSettings(OverlayHost &host, DrillKind kind,
                                                            const DrillSettings &settings, const DrillStore &store);

// The drill's openSettings: the dialog over `screen` with the model's present settings; the apply callback hands
// the saved ones to `replace`.
QFuture<std::function<void()>> openDrillSettings(QWidget *screen, DrillKind kind, const DrillSettings &present,
                                                 const DrillStore &store,
                                                 std::function<void(const DrillSettings &)> replace);

} // namespace velkor
