#pragma once

// A vignette (fillVignette) laid over a whole scene on every frame costs the raster engine a gradient fetch and a
// blend for each pixel, yet a vertical gradient gives every pixel of a row one colour. Where the painter sits on
// whole device pixels within one rectangle, VignetteRows takes each row's colour once per place from the gradient
// fill itself and lays it over the row's pixels straight: the same pixels. Anywhere else it fills the gradient.
//
//     m_vignette.prepare(painter, size);                  // on the painting thread
//     paintInRowStripes(painter, area, [&](QPainter &p) { m_vignette.paint(p, size); });

#include <QRect>
#include <QRgb>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace velkor {

// The painter's clip in device pixels when the painter maps its coordinates onto a premultiplied picture by a
// shift of whole pixels alone, at full opacity and laying pixels over those under them, and clips to one
// rectangle of whole pixels (the whole picture when it does not clip); nothing otherwise. Where it gives a
// rectangle, a painter's fill can be laid straight into the picture's pixels inside it.
std::optional<QRect> wholePixelClip(QPainter &painter);

class VignetteRows {
public:
    // The vignette from `top` at the scene's top edge, clear at 45 % of its height, to `bottom` at its bottom edge.
    VignetteRows(QRgb top, QRgb bottom);

    // Takes the rows' colours for the painter's place where they are not kept for it yet. Call it on the painting
    // thread before paint() may run on several threads at once.
    void prepare(QPainter &painter, QSizeF size);
    // Lays the vignette over the scene of `size` as fillVignette lays it: the kept rows straight where they were
    // taken for the painter's place (prepare) and the painter sits on whole pixels within one rectangle, else the
    // gradient fill. Only reads what it keeps, so stripes of rows may lay it at once.
    void paint(QPainter &painter, QSizeF size) const;

private:
    // Whether the kept rows were taken for the scene at `device` (its device pixels) and this antialiasing.
    bool keptFor(const QRect &device, bool antialiased) const;

    QRgb m_top;
    QRgb m_bottom;
    // The premultiplied colour the vignette lays on each device row of the picture down to the scene's bottom, for
    // the scene's place in device pixels and the antialiasing they were taken with.
    std::vector<QRgb> m_rows;
    QRect m_area;
    bool m_antialiased = false;
};

} // namespace velkor
