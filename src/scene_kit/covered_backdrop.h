#pragma once

// A scene's still background: a picture scaled to cover the scene (aspect kept, cropped about its centre) on
// black, under a vertical shade that darkens the sky and the ground. The finished picture is kept per canvas size,
// so a repaint at the same size is one copy.

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <initializer_list>
#include <vector>

class QPainter;

namespace velkor {

// One stop of the shade, from the top (0) to the bottom (1) of the scene.
struct ShadeStop {
    double at;
    QColor colour;
};

// Fills `area` with the shade running from its top to its bottom.
void fillShade(QPainter &painter, const QRectF &area, const std::vector<ShadeStop> &shade);

// The background for a scene of `size`, as an opaque picture of its whole pixels (a fractional size rounds up).
// A null picture leaves black under the shade.
QImage composeCoveredBackdrop(QSizeF size, const QImage &picture, const std::vector<ShadeStop> &shade);

class CoveredBackdrop {
public:
    CoveredBackdrop(QImage picture, std::initializer_list<ShadeStop> shade);

    const QImage &picture() const { return m_picture; }
    // Paints the background at the painter's origin; an empty size paints nothing.
    void paint(QPainter &painter, QSizeF size);

private:
    QImage m_picture;
    std::vector<ShadeStop> m_shade;
    QImage m_composed; // at the last canvas size
};

} // namespace velkor
