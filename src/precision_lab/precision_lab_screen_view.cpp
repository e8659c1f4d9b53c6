/*
 * Hands its arguments on to the photo-range page, moving the definition, audio, timer store and
 * seams, and adds only an object name by which style sheets and lookups can tell this page apart.
 */
#include "precision_lab/precision_lab_screen_view.h"

namespace velkor {

PrecisionLabScreen::PrecisionLabScreen(ReactiveSceneDefinition definition, bool laserReady,
                                       std::optional<NativeTimerAudio> audio,
                                       std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                       IndoorRange *range, QWidget *parent)
    : PhotoTrainingScreen(std::move(definition), laserReady, std::move(audio), std::move(timerStore),
                          std::move(seams), range, parent)
{
    setObjectName(QStringLiteral("precisionLabScreen"));
}

} // namespace velkor
