#pragma once

// The page of one challenge that the training centre pushes. Each load reads the kind's picture and its settings
// file and builds a new model and scene description; the loading page shows the kind's name and a spinner
// meanwhile, and after a failure (a picture that does not decode, a settings file the reader refuses) "Nie udało
// się wczytać sceny." with "PONÓW", which loads again from the start. The host keeps its runs in the kind's own
// history folder; the pictures stay cached for the process.

#include "challenges/challenge_kind.h"
#include "challenges/challenge_store.h"
#include "scene_framework/reactive_host_state.h"
#include "scene_framework/reactive_scene_definition.h"
#include "scene_kit/reactive_scene_page.h"
#include "training/native_timer_audio.h"
#include "training/timer_settings_store.h"

#include <QImage>

#include <memory>
#include <optional>

namespace velkor {

class ChallengeAssets;
class ChallengeModel;
class ReactiveTrainingScreen;

// The description of a challenge for the reactive host: its texts, history key and sound, the background that
// follows the model's camera, the targets painter, the status box, the status and hint lines and the settings
// dialog saving through `store`. The model is the one the load built; the host takes it over on its one call of
// the factory.
ReactiveSceneDefinition challengeScene(ChallengeKind kind, const QImage &picture,
                                       std::unique_ptr<ChallengeModel> model, const ChallengeStore &store);

// The kind's Polish guide text.
QString challengeHintText(ChallengeKind kind);
// The small line under the status while a run is live.
QString challengeHintLine(const ChallengeModel &model);

class ChallengeScreen : public ReactiveScenePage {
    Q_OBJECT

public:
    static constexpr auto failureText = "Nie udało się wczytać sceny.";

    // `assets` are the pictures to wait for: the process-wide ones unless a test gives its own.
    ChallengeScreen(ChallengeKind kind, bool laserReady, std::optional<NativeTimerAudio> audio = {},
                    std::optional<TimerSettingsStore> timerStore = {}, ReactiveHostSeams seams = {},
                    ChallengeAssets *assets = nullptr, QWidget *parent = nullptr);

    ChallengeKind kind() const { return m_kind; }
    const ChallengeStore &store() const { return m_store; }

private:
    ChallengeScreen(ChallengeKind kind, ChallengeStore store, ReactiveSceneRecipe recipe, QWidget *parent);

    ChallengeKind m_kind;
    ChallengeStore m_store;
};

} // namespace velkor
