#pragma once

// A drill's background: the kind's picture covering the scene under a light vertical shade, composed once per
// canvas size. It stands still for every kind: what moves over it with the scene clock (the biathlon's wind flags
// and falling snow, the command drill's drifting leaves), a few small things, is drawn by the targets painter, so
// that the full-screen background is not painted and recoloured again on every frame for them.

#include "scene_framework/scene_painter.h"
#include "scene_kit/covered_backdrop.h"

#include <QImage>

namespace velkor {

class DrillEnvironmentPainter : public ScenePainter {
public:
    explicit DrillEnvironmentPainter(QImage picture);

    const QImage &picture() const { return m_backdrop.picture(); }
    void paint(QPainter &painter, QSizeF size) override;

private:
    CoveredBackdrop m_backdrop;
};

} // namespace velkor
