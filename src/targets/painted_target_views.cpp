#include "targets/painted_target_views.h"

#include "targets/obstacle_target_painter.h"
#include "targets/paper_target_painter.h"
#include "targets/target_scoring_engine.h"

namespace velkor {

namespace {

PaintedTargetView::Paint paperPainter(PaperTargetPainter painter)
{
    return [painter](QPainter &canvas, QSizeF size) { painter.paint(canvas, size); };
}

} // namespace

PaintedTargetView::PaintedTargetView(QSizeF box, Paint paint, QWidget *parent)
    : TargetBoxView(box, parent), m_paint(std::move(paint))
{
}

void PaintedTargetView::paintBox(QPainter &painter, QSizeF box)
{
    if (m_paint)
        m_paint(painter, box);
}

IpscTarget::IpscTarget(QWidget *parent)
    : PaintedTargetView(TargetScoringEngine::naturalSize(TargetKind::ipsc), paperPainter(IpscTargetPainter), parent)
{
}

IdpaTarget::IdpaTarget(QWidget *parent)
    : PaintedTargetView(TargetScoringEngine::naturalSize(TargetKind::idpa), paperPainter(IdpaTargetPainter), parent)
{
}

PrecisionRingTarget::PrecisionRingTarget(QWidget *parent)
    : PaintedTargetView(QSizeF(260, 260), paperPainter(PrecisionRingTargetPainter), parent)
{
}

Ts2Target::Ts2Target(QWidget *parent) : PaintedTargetView(QSizeF(260, 260), paperPainter(Ts2TargetPainter), parent)
{
}

SteelPlateTarget::SteelPlateTarget(QWidget *parent)
    : PaintedTargetView(QSizeF(170, 250), paperPainter(SteelPlateTargetPainter), parent)
{
}

SteelPlate::SteelPlate(GongDefinition gong, QWidget *parent)
    : PaintedTargetView(QSizeF(210, 290), paperPainter(PaperTargetPainter(PaperTargetStyle::gong, gong.diameterInches)),
                        parent),
      m_gong(std::move(gong))
{
}

ObstacleTarget::ObstacleTarget(QWidget *parent)
    : PaintedTargetView(QSizeF(230, 260), [](QPainter &canvas, QSizeF size) { ObstacleTargetPainter().paint(canvas, size); },
                        parent)
{
}

} // namespace velkor
