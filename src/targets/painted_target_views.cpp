/*
 * Turns target kinds into widgets by handing each view a design box and a paint callback. The
 * constructors look both up by kind, and paintBox does no drawing of its own but runs the stored
 * callback.
 */
#include "targets/painted_target_views.h"

#include "targets/target_kind_painting.h"

namespace velkor {

namespace {

// A kind's box and its painting by the shared kind painter.
QSizeF boxOf(TargetKind kind)
{
    return targetKindBox(targetTypeOfKind(kind));
}

// The closure holds the type and the gong by value, so it stays valid after this call has
// returned.
PaintedTargetView::Paint kindPainter(TargetKind kind, GongDefinition gong = {})
{
    return [type = targetTypeOfKind(kind), gong = std::move(gong)](QPainter &canvas, QSizeF size) {
        paintTargetKind(canvas, QRectF(QPointF(0, 0), size), type, gong);
    };
}

} // namespace

PaintedTargetView::PaintedTargetView(QSizeF box, Paint paint, QWidget *parent)
    : TargetBoxView(box, parent), m_paint(std::move(paint))
{
}

void PaintedTargetView::paintBox(QPainter &painter, QSizeF box)
{
    // Calling an empty std::function throws, so a view without a painter draws nothing instead.
    if (m_paint)
        m_paint(painter, box);
}

IpscTarget::IpscTarget(QWidget *parent)
    : PaintedTargetView(boxOf(TargetKind::ipsc), kindPainter(TargetKind::ipsc), parent)
{
}

IdpaTarget::IdpaTarget(QWidget *parent)
    : PaintedTargetView(boxOf(TargetKind::idpa), kindPainter(TargetKind::idpa), parent)
{
}

PrecisionRingTarget::PrecisionRingTarget(QWidget *parent)
    : PaintedTargetView(boxOf(TargetKind::precisionRings), kindPainter(TargetKind::precisionRings), parent)
{
}

Ts2Target::Ts2Target(QWidget *parent) : PaintedTargetView(boxOf(TargetKind::ts2), kindPainter(TargetKind::ts2), parent)
{
}

SteelPlateTarget::SteelPlateTarget(QWidget *parent)
    : PaintedTargetView(boxOf(TargetKind::steelPlate), kindPainter(TargetKind::steelPlate), parent)
{
}

// The base is built before m_gong, so the painter has to copy `gong` there; moving it would leave
// m_gong with a moved-from value.
SteelPlate::SteelPlate(GongDefinition gong, QWidget *parent)
    : PaintedTargetView(boxOf(TargetKind::steel), kindPainter(TargetKind::steel, gong), parent), m_gong(std::move(gong))
{
}

ObstacleTarget::ObstacleTarget(QWidget *parent)
    : PaintedTargetView(boxOf(TargetKind::obstacle), kindPainter(TargetKind::obstacle), parent)
{
}

} // namespace velkor
