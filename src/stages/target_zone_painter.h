#pragma once

// The zone overlay of the custom target editor, painted over the picture: every zone in priority order, the zone
// being dragged out, and the corners of the polygon being drawn. Canvas units are picture points times the canvas
// size. A pure function of its fields and the canvas size.

#include "targets/custom_target_zone.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace velkor {

class TargetZonePainter {
public:
    QList<CustomTargetZone> zones;
    int selected = -1;
    std::optional<CustomTargetZone> provisional; // painted as not selected, numbered after the last zone
    QList<QPointF> polygon;                      // the polygon being drawn, in click order

    static QColor roleColor(CustomZoneRole role);

    void paint(QPainter &painter, QSizeF canvas) const;

private:
    static void paintZone(QPainter &painter, QSizeF canvas, const CustomTargetZone &zone, int position, bool chosen);
};

} // namespace velkor
