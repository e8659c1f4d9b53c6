#pragma once

// The background of the photo-range scenes: the indoor bay photograph fitted to cover the view, under a dark veil
// at the top (room for the header and title) that clears through the middle and lightens again at the bottom.

#include <QImage>
#include <QSizeF>

class QPainter;

namespace velkor {

class IndoorRange;

class IndoorRangePainter {
public:
    // Paints the photograph of `range` (the process-wide one by default).
    explicit IndoorRangePainter(const IndoorRange &range);
    IndoorRangePainter();

    // Nothing while the photograph is not decoded yet.
    void paint(QPainter &painter, QSizeF size);
    // The picture only changes with the view's size, and the scene layer repaints on a new size itself.
    bool shouldRepaint(const IndoorRangePainter &) const { return false; }

private:
    const IndoorRange *m_range;
    // Photograph and veil composed for the last size: a frame then costs one unscaled copy instead of a
    // smooth scaling of the whole photograph.
    QImage m_composed;
    qint64 m_composedFrom = 0;
};

} // namespace velkor
