#pragma once

// A drill's background: the kind's picture covering the scene under a light vertical shade, composed once per
// canvas size, and over it what moves with the scene clock: two wind flags and, with snow on, falling snow for
// the biathlon. The tunnel's hall and the command drill's range stand still (the command drill's drifting leaves,
// a few small spots, are drawn by its targets painter, so that the full-screen background is not painted again
// on every frame for them). Flags and snow follow the model's clock, so they move while the scene awaits its
// signal and stand still while it is paused.

#include "scene_framework/scene_painter.h"
#include "scene_kit/covered_backdrop.h"

#include <QImage>
#include <QPointer>

namespace velkor {

class DrillModel;

class DrillEnvironmentPainter : public ScenePainter {
public:
    DrillEnvironmentPainter(QImage picture, const DrillModel &model);

    const QImage &picture() const { return m_backdrop.picture(); }
    void paint(QPainter &painter, QSizeF size) override;
    bool followsModel() const override;

private:
    CoveredBackdrop m_backdrop;
    QPointer<const DrillModel> m_model;
};

} // namespace velkor
