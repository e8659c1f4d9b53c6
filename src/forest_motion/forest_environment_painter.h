#pragma once

#include "scene_framework/scene_painter.h"
#include "scene_kit/covered_backdrop.h"

#include <QImage>

namespace velkor {

// The clearing behind the forest scene: the picture scaled to cover the scene (cropped, aspect kept) under a
// vertical veil, dark at the top, nearly clear at 60 % of the height and dark again at the bottom. It does not
// follow the model; the finished picture is kept per size, so a repaint at the same size is one copy.
class ForestEnvironmentPainter : public ScenePainter {
public:
    explicit ForestEnvironmentPainter(QImage background);

    void paint(QPainter &painter, QSizeF size) override;
    const QImage &background() const { return m_backdrop.picture(); }

private:
    CoveredBackdrop m_backdrop;
};

} // namespace velkor
