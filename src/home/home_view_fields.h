#pragma once

// What the home screen shows: the training centre or the projection stage, the panel, the calibration reminder,
// and the keys under which the projection stage and its start/stop area are registered.

#include "home_model/panel_section_id.h"

#include <QString>

#include <optional>

namespace velkor {

struct HomeView {
    bool showTrainingCenter = true;
    bool panelOpen = false;
    std::optional<PanelSectionId> panelSection; // none: the panel's menu
    bool sectionWindowHidden = false;
    bool calibrationPromptDismissed = false;
    bool calibrationPromptEnabled = false; // the reminder stays off until switched on
    QString stageKey;       // unique per state
    QString controlAreaKey; // unique per state
};

} // namespace velkor
