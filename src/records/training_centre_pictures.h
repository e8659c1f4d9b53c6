#pragma once

// The pictures of the scenario cards: which bundled picture a catalogue entry shows, and a process-wide cache so
// that each picture is decoded once however often the centre is rebuilt or painted.

#include "records/training_centre_entries.h"

#include <QImage>
#include <QString>

#include <optional>

namespace velkor {

// The bundled picture of an entry, or none when the card shows its stage background (or a scene's own preview,
// which the scene modules hand in). The two parking stages are known by their stored names wherever they stand.
std::optional<QString> centreCardPictureSource(const CentreEntry &entry);

// The decoded picture of `source`, decoded on the first request only; a null image when it cannot be read.
QImage cachedCentrePicture(const QString &source, bool isAsset);

} // namespace velkor
