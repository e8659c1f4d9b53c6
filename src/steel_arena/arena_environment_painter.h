#pragma once

#include "scene_framework/scene_painter.h"

namespace velkor {

// The steel arena's range: back wall with slats, the target frame with six lit lanes, floor, side walls with pipes
// and light strips, ceiling beams with lamps, the target rail and its supports, floating dust and a vignette. The
// picture depends on nothing but the size (the dust comes from a fixed seed), so the scene and the training
// centre's card show the same range, and a host may paint it once per size and keep it.
class ArenaEnvironmentPainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF size) override;
};

} // namespace velkor
