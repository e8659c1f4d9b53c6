#pragma once

#include <QPointF>

namespace velkor {

// Where one boar is drawn: its frame fills the square of side `size` centred on `position` (scene pixels); a boar
// facing −1 is the sheet's frame mirrored.
struct ForestPose {
    QPointF position;
    double size = 0;
    int direction = 1; // +1 as the sheet faces, −1 mirrored
    int frame = 0;     // 0..7

    // The point in the frame's cell coordinates (0..1 across the square), with the mirror undone.
    QPointF local(QPointF point) const
    {
        return {(point.x() - position.x()) / (direction * size) + 0.5, (point.y() - position.y()) / size + 0.5};
    }

    bool operator==(const ForestPose &) const = default;
};

} // namespace velkor
