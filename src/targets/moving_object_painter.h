#pragma once

// The object that crosses a stage: a person (the silhouette target), an animal or a vehicle.

#include "targets/target_kind.h"

#include <QSizeF>

class QPainter;

namespace velkor {

class MovingObjectPainter {
public:
    explicit MovingObjectPainter(MovingObjectKind kind) : m_kind(kind) {}

    MovingObjectKind kind() const { return m_kind; }
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const MovingObjectPainter &old) const { return old.m_kind != m_kind; }

private:
    MovingObjectKind m_kind;
};

} // namespace velkor
