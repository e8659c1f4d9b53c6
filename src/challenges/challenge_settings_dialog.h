#pragma once

// The challenge's settings dialog: the sliders of its kind (and the order switch of the cascade and the memory
// test) over the settings it was opened with. Keys the kind does not show keep their values and are saved
// unchanged.

#include "challenges/challenge_kind.h"
#include "challenges/challenge_settings.h"
#include "challenges/challenge_store.h"
#include "scene_kit/scene_settings_dialog.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <optional>

namespace velkor {

class OverlayHost;

class ChallengeSettingsDialog : public SceneSettingsDialog {
    Q_OBJECT

public:
    static constexpr int columnWidth = 450;

    ChallengeSettingsDialog(ChallengeKind kind, const ChallengeSettings &settings, QWidget *parent = nullptr);
};

// Completes with the saved settings, or with nothing.
QCoro::Task<std::optional<ChallengeSettings>> showChallengeSettings(OverlayHost &host, ChallengeKind kind,
                                                                    const ChallengeSettings &settings,
                                                                    const ChallengeStore &store);

// The challenge's openSettings: the dialog over `screen` with the model's present settings; the apply callback
// hands the saved ones to `replace`.
QFuture<std::function<void()>> openChallengeSettings(QWidget *screen, ChallengeKind kind,
                                                     const ChallengeSettings &present, const ChallengeStore &store,
                                                     std::function<void(const ChallengeSettings &)> replace);

} // namespace velkor
