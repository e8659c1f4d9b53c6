#pragma once

#include "scene_framework/scene_painter.h"
#include "scene_kit/covered_backdrop.h"

#include <QImage>

namespace velkor {

// The meadow behind the clay range: the picture scaled to cover the scene (cropped, aspect kept) under a light
// vertical shade, darker at the top and a little more at the bottom. The finished picture is kept per size, so a
// repaint at the same size is one copy.
class ClayEnvironmentPainter : public ScenePainter {
public:
    explicit ClayEnvironmentPainter(QImage meadow);

    void paint(QPainter &painter, QSizeF size) override;
    const QImage &meadow() const { return m_backdrop.picture(); }

private:
    CoveredBackdrop m_backdrop;
};

} // namespace velkor
