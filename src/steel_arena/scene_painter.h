#pragma once

#include <QSizeF>

class QPainter;

namespace velkor {

// One layer of an animated scene (its background, its targets), painted from the scene model's state into a view
// of the given size. The same state and size give the same pixels.
class ScenePainter {
public:
    virtual ~ScenePainter() = default;
    virtual void paint(QPainter &painter, QSizeF size) = 0;
};

} // namespace velkor
