#pragma once

// The indoor bay backdrop as a scene background for the reactive host: the photo-range scenes put one into their
// definition as its environment painter.

#include "scene_framework/scene_painter.h"
#include "training/indoor_range_painter.h"

namespace velkor {

class IndoorRangeScenePainter : public ScenePainter {
public:
    // Paints the photograph of `range` (the process-wide one by default).
    explicit IndoorRangeScenePainter(const IndoorRange &range) : m_painter(range) {}
    IndoorRangeScenePainter() = default;

    void paint(QPainter &painter, QSizeF size) override { m_painter.paint(painter, size); }

private:
    IndoorRangePainter m_painter;
};

} // namespace velkor
