#pragma once

// A uniform colour laid over an area as the raster engine's fill lays it, written straight into the painter's
// picture where painterPixels allows, the rows shared over the pool. Over most of a window the engine would cut
// such a fill into parts for its threads, waking each and waiting for them all, on every repaint of a veil. A
// painter that draws at another scale (the light guard's small copy of the window) fills with the engine in bands of
// device rows it keeps on the painting thread: the same bytes as one fill, without the hand-over.

#include <QColor>
#include <QRect>
#include <QtGlobal>

#include <vector>

class QPainter;

namespace velkor {

class LaidVeil {
public:
    // Lays `colour` at `opacity` over the pixels of `rect` (the painter's coordinates) that the painter draws on:
    // the same bytes as the painter's own fillRect at that opacity.
    void lay(QPainter &painter, const QRect &rect, const QColor &colour, double opacity = 1.0);
    // How many fills the painter made of the last veil it could not lay straight; 0 after one laid straight.
    int bandsFilled() const { return m_bandsFilled; }

    // The premultiplied pixel the engine's fill of `colour` at `opacity` leaves on a clear one: what it lays over
    // every other.
    static quint32 enginePixel(const QColor &colour, double opacity = 1.0);

private:
    QColor m_colour;
    double m_opacity = -1;
    quint32 m_pixel = 0;
    std::vector<quint32> m_row; // m_pixel, as wide as the widest part laid
    int m_bandsFilled = 0;
};

} // namespace velkor
