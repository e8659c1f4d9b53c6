#pragma once

// How each kind of target is painted: the one place that draws a target's body, used by the target views (one
// widget per target) and by hosts that paint many targets into one picture. Painting is a pure function of the
// target type, the gong, the box and the options: pictures come decoded from a cache, the walking boar's frame
// is given, so the same inputs always give the same pixels.

#include "targets/gong_definition.h"
#include "targets/target_type_definition.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>

class QPainter;

namespace velkor {

class TargetPictureCache;

inline constexpr auto ts9SheetAsset = "assets/images/targets/ts9-francuz.png";
// The walking boar's sprite sheet: four frames, one every 170 ms.
inline constexpr auto boarWalkSheetAsset = "assets/images/animals/boar-walk-spritesheet.png";
inline constexpr int boarWalkFrameCount = 4;
inline constexpr int boarWalkFrameIntervalMs = 170;

// Side of the broken-image symbol a custom image shows when its file cannot be read, in layout units.
inline constexpr double brokenImageSymbolSize = 48;

// Whether the kind is a mounted paper target, the only kinds a stand is drawn for.
bool isMountedTargetKind(TargetKind kind);

// The walking boar's frame after `elapsedMs` of walking.
int boarWalkFrameAt(qint64 elapsedMs);

struct TargetKindPaintOptions {
    // The wooden stand behind a mounted paper target, reaching below the box; other kinds have none.
    bool stand = false;
    // The walking boar's frame, 0 to 3.
    int spriteFrame = 0;
    // Where pictures are decoded once; the shared cache when none is given.
    TargetPictureCache *pictures = nullptr;
};

// The box a kind is laid out in, in layout units; empty for the photo zone, which draws nothing. A custom image
// with a file gets 320 × 240, one without 220 × 220.
QSizeF targetKindBox(const TargetTypeDefinition &targetType);

// How far the painted target reaches past its box, in layout units: the stand's feet and their shadows below a
// mounted paper target (when `stand`), the TS-9 sheet's drop shadow.
QMarginsF targetKindOverhang(const TargetTypeDefinition &targetType, bool stand);

// A target type of `kind` with nothing else set.
TargetTypeDefinition targetTypeOfKind(TargetKind kind);

// The bundled picture a kind shows ("assets/…"), empty for kinds drawn by hand or from the user's file.
QString targetKindAsset(TargetKind kind);

// Paints the target's body stretched over `box` of the painter's coordinates (with the stand, when asked for and
// the kind stands). Some kinds draw a little past the box: the stand's legs, the TS-9 sheet's shadow.
void paintTargetKind(QPainter &painter, QRectF box, const TargetTypeDefinition &targetType, const GongDefinition &gong,
                     const TargetKindPaintOptions &options = {});

// The broken-image symbol of a picture that cannot be read: a framed picture torn across.
void paintBrokenImageSymbol(QPainter &painter, QRectF rect, QColor colour);

} // namespace velkor
