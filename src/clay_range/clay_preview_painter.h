#pragma once

#include "scene_framework/scene_painter.h"

namespace velkor {

// The two clays of the clay range's catalogue card, drawn over the meadow and the launcher; always the same.
class ClayPreviewPainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF size) override;
};

} // namespace velkor
