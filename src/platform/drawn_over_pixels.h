#pragma once

// A drawing's result kept with the pixels it was drawn over, in the device pixels of the picture it went into. The
// raster engine is deterministic: the same drawing over the same pixels gives the same bytes, whatever the scale, the
// pixel format or the way glyphs blend into it. So when the caller's key (everything else that shapes the drawing)
// is unchanged and the pixels beneath are byte for byte those kept, the kept result is written in the drawing's
// place. The light guard's small copy of the window paints the bars' buttons and labels over a backdrop that rarely
// moves; there, comparing and copying a few hundred pixels costs less than styling and laying out again.
//
// Where the pixels beneath keep changing (rain moving under a widget), keeping is copying for nothing. A first miss
// on them is kept again at once (the backdrop moved once); from the second miss in a row, drawings go unkept: one,
// then twice as many after each further miss, at most `maxDrawingsUnkept`, each pause followed by one kept drawing
// to see whether the pixels hold still. A result written again starts the count of misses anew.
//
//     const std::optional<DrawnOverPixels::Place> place = DrawnOverPixels::placeOf(painter);
//     if (key == m_key && m_kept.lay(*place)) return;
//     m_kept.keepBeneath(*place); draw(painter); m_kept.keepResult(*place); m_key = key;

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <optional>

class QPainter;

namespace velkor {

class DrawnOverPixels {
public:
    // Where a painter's drawing can land: the picture its raster engine draws into and, in its device pixels, the
    // part its clips leave (painterPixels), with its bounds.
    struct Place {
        QImage *picture = nullptr;
        QRegion clip;
        QRect area;          // the clip's bounds, or the pixels about a drawing's bounds
        QTransform toDevice; // the painter's, from its coordinates to the picture's pixels
        // When the area is about a drawing's bounds, not a clip: the pixels about them. A drawing that changed the
        // outermost of them (where the clip leaves them) may have reached past the area, and is not kept.
        QRect reach;
    };
    // Nothing for a painter that does not draw plainly into a picture, or whose clips leave none of its pixels.
    static std::optional<Place> placeOf(QPainter &painter);
    // Where a drawing within `bounds` (the painter's coordinates) can land: the device pixels they cover within the
    // clip, with two more on each side, the outermost of which the drawing must leave as they were.
    static std::optional<Place> placeOf(QPainter &painter, const QRectF &bounds);

    static constexpr int maxDrawingsUnkept = 16;

    // Writes the kept result at `place` when it is the kept drawing's place and its pixels are those the result was
    // drawn over; says whether it did.
    bool lay(const Place &place);
    // Keeps the pixels at `place` before the drawing, then the drawing's result there (neither while keeping pauses).
    void keepBeneath(const Place &place);
    void keepResult(const Place &place);
    void clear();

private:
    void forgetKept();

    // Where the kept drawing lay: the picture's format, the clip and the transform (the picture itself differs from
    // one capture to the next).
    QImage::Format m_format = QImage::Format_Invalid;
    QRegion m_clip;
    QTransform m_toDevice;
    QImage m_beneath; // the clip's bounds before and after the drawing
    QImage m_result;
    int m_beneathMisses = 0;      // in a row, since a result was last written again
    bool m_missedBeneath = false; // the last lay() found other pixels beneath
    int m_drawingsUnkept = 0;     // how many more drawings go unkept
};

} // namespace velkor
