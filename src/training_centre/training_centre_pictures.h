#pragma once

// The pictures of the scenario cards: which bundled picture a catalogue entry shows (decoded once through
// cachedStagePicture).

#include "training_centre/training_centre_entries.h"

#include <QString>

#include <optional>

namespace velkor {

// The bundled picture of an entry, or none when the card shows its stage background (or a scene's own preview,
// which the scene modules hand in). The two parking stages are known by their stored names wherever they stand.
std::optional<QString> centreCardPictureSource(const CentreEntry &entry);

} // namespace velkor
