/*
 * Places a painted figure and one hit marker per shot inside a box scaled to the widget. The
 * constructor widens the view by the marker overhang, builds the palette around the figure, then
 * the markers, and ends with layoutContent, which needs them all in place. Every layout recomputes
 * positions from the stored shots, so marker i must keep belonging to shot i.
 */
#include "targets/moving_object_view.h"

#include "calibration/training_projection_palette_view.h"
#include "targets/hit_marker_view.h"
#include "targets/moving_object_painter.h"
#include "targets/painted_target_views.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// An infinite, NaN or negative diameter gives no overhang; 12 gives 6.
double markerOverhang(double diameter)
{
    return std::isfinite(diameter) ? std::max(0.0, diameter / 2) : 0.0;
}

} // namespace

MovingObject::MovingObject(MovingObjectDefinition definition, double hitMarkerDiameter, QList<ShotRow> shots,
                           QWidget *parent, CameraCalibration *calibration)
    : TargetBoxView(QSizeF(definition.width, definition.height), parent,
                    QMarginsF(markerOverhang(hitMarkerDiameter), markerOverhang(hitMarkerDiameter),
                              markerOverhang(hitMarkerDiameter), markerOverhang(hitMarkerDiameter))),
      m_definition(std::move(definition)),
      m_hitMarkerDiameter(hitMarkerDiameter),
      m_shots(std::move(shots))
{
    const MovingObjectPainter painter(m_definition.kind);
    auto *figure = new PaintedTargetView(box(), [painter](QPainter &canvas, QSizeF size) { painter.paint(canvas, size); });
    m_palette = new TrainingProjectionPalette(figure, this, calibration);
    for (qsizetype i = 0; i < m_shots.size(); ++i)
        m_markers.append(new HitMarker(hitMarkerDiameter, this));
    layoutContent();
}

// Local points are fractions of the box: (0.5, 0.5) in a 200 × 100 box with diameter 10 gives a
// rectangle at (95, 45).
QRectF MovingObject::markerRect(const ShotRow &shot, QSizeF box, double diameter)
{
    return QRectF(shot.localPoint.x() * box.width() - diameter / 2, shot.localPoint.y() * box.height() - diameter / 2,
                  diameter, diameter);
}

void MovingObject::layoutContent()
{
    const QRectF target = boxRect();
    // An empty box yields scale 0 instead of a division by zero.
    const double sx = box().width() > 0 ? target.width() / box().width() : 0;
    const double sy = box().height() > 0 ? target.height() / box().height() : 0;
    m_palette->setGeometry(target.toAlignedRect());
    // The figure is the palette's child, so its box starts at the palette's own origin.
    if (auto *figure = qobject_cast<TargetBoxView *>(m_palette->child()))
        figure->placeBox(QRectF(QPointF(0, 0), target.size()));
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        const QRectF marker = markerRect(m_shots[i], box(), m_hitMarkerDiameter);
        m_markers[i]->placeBox(QRectF(target.left() + marker.left() * sx, target.top() + marker.top() * sy,
                                      marker.width() * sx, marker.height() * sy));
    }
}

} // namespace velkor
