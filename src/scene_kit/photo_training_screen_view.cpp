#include "scene_kit/photo_training_screen_view.h"

#include "scene_framework/reactive_host_screen.h"
#include "training/indoor_range.h"

namespace velkor {

namespace {

// The page keeps the photograph in `photo` while it lives, so that the cache never drops it under the scene (whose
// painters read it from the range).
QCoro::Task<> awaitBackdrop(IndoorRange *range, std::shared_ptr<QImage> photo)
{
    *photo = co_await range->load();
}

SceneLoad backdropLoad(ReactiveSceneDefinition definition, bool laserReady, std::optional<NativeTimerAudio> audio,
                       std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams, IndoorRange *range)
{
    auto photo = std::make_shared<QImage>();
    SceneLoad load;
    load.title = definition.title;
    load.retryLabel = PhotoTrainingScreen::retryLiteral();
    load.showsErrorText = false;
    load.loaded = [range, photo] {
        *photo = range->image();
        return !photo->isNull();
    };
    load.load = [range, photo] { return awaitBackdrop(range, photo); };
    load.buildScene = [definition = std::move(definition), laserReady, audio = std::move(audio),
                       timerStore = std::move(timerStore), seams = std::move(seams)]() -> QWidget * {
        // The photo scenes keep no history of the caller's and no laser key of their own.
        return new ReactiveTrainingScreen(definition, reactiveHostArguments(laserReady, audio, timerStore), seams);
    };
    return load;
}

} // namespace

PhotoTrainingScreen::PhotoTrainingScreen(ReactiveSceneDefinition definition, bool laserReady,
                                         std::optional<NativeTimerAudio> audio,
                                         std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                         IndoorRange *range, QWidget *parent)
    : ReactiveScenePage(backdropLoad(std::move(definition), laserReady, std::move(audio), std::move(timerStore),
                                     std::move(seams), range ? range : &IndoorRange::shared()),
                        parent)
{
    setObjectName(QStringLiteral("photoTrainingScreen"));
}

} // namespace velkor
