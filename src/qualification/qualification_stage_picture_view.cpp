/*
 * Shows one stage's shots as holes on a board at a fixed place, building a painter without a stand
 * for each paint event.
 */
#include "qualification/qualification_stage_picture_view.h"

#include "qualification/qualification_target_painter.h"

#include <QPainter>

namespace velkor {

QualificationStagePictureView::QualificationStagePictureView(std::vector<ArenaShot> shots, QWidget *parent)
    : QWidget(parent)
    , m_shots(std::move(shots))
{
    setFixedSize(pictureSize);
}

void QualificationStagePictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QualificationTargetPainter(boardRect, m_shots, false).paint(painter, QSizeF(size()));
}

} // namespace velkor
