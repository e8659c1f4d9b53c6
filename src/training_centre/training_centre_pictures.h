#pragma once

// The pictures of the scenario cards: which bundled picture a catalogue entry shows, and any card picture at the
// size cards show it.

#include "training_centre/training_centre_entries.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

// The largest picture area a card has (a lone card in a narrow window, a row of four on a wide screen), which the
// kept card pictures cover.
inline constexpr QSize centreCardPictureSize{640, 400};

// The bundled picture of an entry, or none when the card shows its stage background (or a scene's own preview,
// which the scene modules hand in). The two parking stages are known by their stored names wherever they stand.
std::optional<QString> centreCardPictureSource(const CentreEntry &entry);

// The stage picture `source` as a card shows it: decoded, scaled down to cover centreCardPictureSize and kept in the
// shared scene picture cache (within its budget once no card shows it), so that a centre scrolled from end to end
// holds its cards' pictures at the size they are shown instead of every whole decoded backdrop. A null image
// when the source does not decode.
QImage centreCardPicture(const QString &source, bool isAsset);

// The card picture kept in the shared scene picture cache under `cacheKey`, or else the one `make` gives, scaled
// down to cover centreCardPictureSize and kept there. A null image when `make` gives none.
QImage keptCentreCardPicture(const QString &cacheKey, const std::function<QImage()> &make);

} // namespace velkor
