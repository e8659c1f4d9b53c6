#pragma once

// The car park behind the parking scene: its picture scaled to cover the scene, centred, under a vertical veil
// that darkens the sky and a little of the ground. It does not move with the model, so the host paints it once per
// size.

#include "scene_framework/scene_painter.h"

#include <QImage>

namespace velkor {

class ParkingEnvironmentPainter : public ScenePainter {
public:
    explicit ParkingEnvironmentPainter(QImage background);

    void paint(QPainter &painter, QSizeF size) override;
    const QImage &background() const { return m_background; }

private:
    QImage m_background;
};

} // namespace velkor
