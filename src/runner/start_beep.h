#pragma once

#include "runner/pcm_clip.h"

namespace velkor {

// The start signal: a sine tone of `frequency` Hz lasting `seconds`, at `volume` (0..1) of full scale, with
// 5 ms fades at both ends so it starts and stops without a click.
PcmClip synthesizeStartBeep(double frequency, double seconds, double volume);

} // namespace velkor
