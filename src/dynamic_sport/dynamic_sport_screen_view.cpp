/*
 * Forwards its arguments to the photo-range page and adds only an object name, by which style
 * sheets and findChild can tell this page apart. Behaviour therefore comes from the base class and
 * the definition.
 */
#include "dynamic_sport/dynamic_sport_screen_view.h"

namespace velkor {

DynamicSportScreen::DynamicSportScreen(ReactiveSceneDefinition definition, bool laserReady,
                                       std::optional<NativeTimerAudio> audio,
                                       std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                       IndoorRange *range, QWidget *parent)
    : PhotoTrainingScreen(std::move(definition), laserReady, std::move(audio), std::move(timerStore),
                          std::move(seams), range, parent)
{
    setObjectName(QStringLiteral("dynamicSportScreen"));
}

} // namespace velkor
