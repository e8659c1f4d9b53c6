#pragma once

// One placed target of the projection stage as the stage draws it: its box for the stage size and its distance,
// what shows in and over the box (the target, its hits, the edit frame, the photo zone's resize handles, the
// distance badge) and where. The stage paints it and hands pointer input to PlacedTargetGestures; nothing here
// changes the target.

#include "targets/gong_definition.h"
#include "targets/shot_row.h"
#include "targets/stage_target_instance.h"
#include "targets/target_kind_painting.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QPainter;

namespace velkor {

enum class PhotoZoneResizeEdge { left, right, top, bottom };

inline constexpr std::array<PhotoZoneResizeEdge, 4> photoZoneResizeEdges{
    PhotoZoneResizeEdge::left, PhotoZoneResizeEdge::right, PhotoZoneResizeEdge::top, PhotoZoneResizeEdge::bottom};

// The on-stage scale of a target at a distance (metres) on a stage of a size.
using TargetScaleForDistance = std::function<double(QSizeF stageSize, double distanceMeters)>;

struct PlacedStageTarget {
    // Handles are bars across the middle of an edge: long side along the edge.
    static constexpr double handleLength = 46;
    static constexpr double handleThickness = 14;
    // The badge's place over the box: centred, its top this far above the box's top.
    static constexpr double badgeRise = 34;

    int index = 0;
    StageTargetInstance target; // as drawn: the running position outside edit mode, the stored one in it
    TargetTypeDefinition type;
    GongDefinition gong;
    double distanceMeters = 0;
    QSizeF stageSize;
    QSizeF baseSize; // the kind's natural size at the distance, before the target's own stretch
    QRectF box;      // stage pixels, centred on the target's position
    bool selected = false;
    bool editing = false;

    // The type, gong and distance indexes are clamped into the catalogues, which are never empty.
    static PlacedStageTarget place(int index, const StageTargetInstance &target, bool selected, bool editing,
                                   QSizeF stageSize, const QList<TargetTypeDefinition> &targetTypes,
                                   const QList<GongDefinition> &gongs, const QList<double> &distanceOptions,
                                   const TargetScaleForDistance &scaleForDistance);

    bool isPhotoZone() const { return type.kind == TargetKind::photoZone; }
    // A photo zone is invisible to the shooter: outside edit mode only its badge shows.
    bool drawsPicture() const { return !isPhotoZone() || editing; }
    // Boars carry no badge: a plate over an animal spoils the hunting picture.
    bool showsDistanceBadge() const;
    bool showsEditFrame() const { return editing; }
    bool showsResizeHandles() const { return editing && selected && isPhotoZone(); }

    QString distanceText() const;
    QRectF badgeRect() const;
    QRectF handleRect(PhotoZoneResizeEdge edge) const;
    // The resize handle under a stage point, when handles show.
    std::optional<PhotoZoneResizeEdge> handleAt(QPointF stagePoint) const;
    // Where a hit marker of diameter `d` lies for a point in the box, normalised to it.
    QRectF markerRect(QPointF localPoint, double d) const;

    bool operator==(const PlacedStageTarget &) const = default;
};

// The hits a placed target shows: hit rows on the screen that landed on it.
bool isHitOnPlacedTarget(const ShotRow &row, int index);

// Paints bottom to top: the target (its stand shown), the markers of the rows of `shots` that hit it (when
// `markerDiameter` is above 0), the edit frame, the resize handles and the distance badge. `kindOptions` carries
// the picture cache and the walking boar's frame.
void paintPlacedStageTarget(QPainter &painter, const PlacedStageTarget &placed, const QList<ShotRow> &shots,
                            double markerDiameter, TargetKindPaintOptions kindOptions = {});

} // namespace velkor
