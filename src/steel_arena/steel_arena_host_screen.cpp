/*
 * Forwards the definition, seams and packed host arguments to ReactiveTrainingScreen and adds only
 * an object name, by which the page can be found or styled.
 */
#include "steel_arena/steel_arena_host_screen.h"

#include "scene_framework/reactive_host_arguments.h"

namespace velkor {

SteelArenaScreen::SteelArenaScreen(ReactiveSceneDefinition definition, bool laserReady,
                                   std::optional<NativeTimerAudio> audio, std::optional<TimerSettingsStore> timerStore,
                                   ReactiveHostSeams seams, QWidget *parent)
    : ReactiveTrainingScreen(std::move(definition),
                             reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
                             std::move(seams), parent)
{
    setObjectName(QStringLiteral("steelArenaScreen"));
}

} // namespace velkor
