#pragma once

// The wooden stand behind a mounted paper target: posts from the target's box down to a ground line 28 % of the
// box height below it. It has no fields, so it never needs repainting on a rebuild.

#include <QSizeF>

class QPainter;

namespace velkor {

class MountedTargetPainter {
public:
    static constexpr double groundLine = 1.28; // times the box height

    // `size` is the target's box; the stand reaches below it.
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const MountedTargetPainter &) const { return false; }
};

} // namespace velkor
