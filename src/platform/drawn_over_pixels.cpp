/*
 * Spares repeating a drawing whose surroundings have not changed, by keeping the pixels beneath it
 * and the pixels it produced. A caller gets a Place from the painter and tries lay(); when that
 * returns false it calls keepBeneath(), draws, then calls keepResult(). The kept result is reused
 * only under the same format, clip and transform and over identical pixels beneath. Repeated
 * changes beneath make it pause keeping for a growing number of drawings.
 */
#include "platform/drawn_over_pixels.h"

#include "platform/painter_pixels.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace velkor {

namespace {

// The bytes of `area`'s row `y` in `picture`, which is being painted on and so its own.
uchar *areaRow(const QImage &picture, const QRect &area, int y)
{
    // constScanLine never detaches, whereas scanLine would copy the pixels first if the image data
    // were shared.
    return const_cast<uchar *>(picture.constScanLine(y)) + qsizetype(area.left()) * (picture.depth() / 8);
}

// Whether two pictures of `area` hold the same pixels where its sides are those of `reach`.
bool sameEdge(const QImage &a, const QImage &b, const QRect &area, const QRect &reach)
{
    const int width = a.width(), height = a.height();
    const std::size_t pixelBytes = std::size_t(a.depth() / 8);
    // A side of `area` that was cut short of `reach` gives -1 and is skipped, since a drawing may
    // rightly run up to a cut.
    for (const int y : {area.top() == reach.top() ? 0 : -1, area.bottom() == reach.bottom() ? height - 1 : -1}) {
        if (y >= 0 && std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(width) * pixelBytes) != 0)
            return false;
    }
    for (const int x : {area.left() == reach.left() ? 0 : -1, area.right() == reach.right() ? width - 1 : -1}) {
        for (int y = 0; x >= 0 && y < height; ++y) {
            if (std::memcmp(a.constScanLine(y) + std::size_t(x) * pixelBytes,
                            b.constScanLine(y) + std::size_t(x) * pixelBytes, pixelBytes) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<DrawnOverPixels::Place> DrawnOverPixels::placeOf(QPainter &painter)
{
    // Kept in the picture's pixels: the painter's transform is only part of the key.
    const std::optional<PainterPixels> pixels = painterPixels(painter, PixelMapping::any);
    if (!pixels || pixels->writable.isEmpty())
        return std::nullopt;
    // The null reach tells keepResult() that no bounds were given, so it skips the edge check.
    return Place{pixels->picture, pixels->writable, pixels->writable.boundingRect(), pixels->toDevice, QRect()};
}

std::optional<DrawnOverPixels::Place> DrawnOverPixels::placeOf(QPainter &painter, const QRectF &bounds)
{
    std::optional<Place> place = placeOf(painter);
    if (!place)
        return std::nullopt;
    // Antialiased edges reach into the pixel beyond the bounds' own.
    place->reach = place->toDevice.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2);
    place->area &= place->reach;
    if (place->area.isEmpty())
        return std::nullopt;
    return place;
}

bool DrawnOverPixels::lay(const Place &place)
{
    m_missedBeneath = false;
    if (m_drawingsUnkept > 0 || m_result.isNull() || place.picture->format() != m_format || place.clip != m_clip
        || place.toDevice != m_toDevice)
        return false;
    const QRect &area = place.area;
    const std::size_t rowBytes = std::size_t(area.width()) * std::size_t(place.picture->depth() / 8);
    // All rows are compared before any is written, so a miss leaves the picture untouched for the
    // real drawing.
    for (int y = 0; y < area.height(); ++y) {
        if (std::memcmp(areaRow(*place.picture, area, area.top() + y), m_beneath.constScanLine(y), rowBytes) != 0) {
            m_missedBeneath = true;
            return false;
        }
    }
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(areaRow(*place.picture, area, area.top() + y), m_result.constScanLine(y), rowBytes);
    m_beneathMisses = 0;
    return true;
}

void DrawnOverPixels::keepBeneath(const Place &place)
{
    if (m_drawingsUnkept > 0) {
        --m_drawingsUnkept;
        return;
    }
    if (m_missedBeneath) {
        // A single change beneath (the backdrop moved once) is kept again at once; misses in a row pause keeping.
        m_missedBeneath = false;
        m_beneathMisses = std::min(m_beneathMisses + 1, 16);
        if (m_beneathMisses >= 2) {
            // The second miss in a row skips only this drawing (1 - 1 = 0 more), the third one
            // more, the fourth three more, up to maxDrawingsUnkept. The cap of 16 on the misses
            // bounds the shift at 14.
            m_drawingsUnkept = std::min(1 << (m_beneathMisses - 2), maxDrawingsUnkept) - 1;
            forgetKept();
            return;
        }
    }
    forgetKept();
    m_beneath = place.picture->copy(place.area);
}

void DrawnOverPixels::keepResult(const Place &place)
{
    // Nothing is beneath while keeping is paused, so the result is dropped too.
    if (m_beneath.isNull() || m_beneath.size() != place.area.size())
        return;
    QImage result = place.picture->copy(place.area);
    // A changed pixel on the outermost line of `reach` means the drawing may go beyond its bounds,
    // and a kept copy could then miss part of it.
    if (!place.reach.isNull() && !sameEdge(m_beneath, result, place.area, place.reach)) {
        forgetKept();
        return;
    }
    m_result = std::move(result);
    m_format = place.picture->format();
    m_clip = place.clip;
    m_toDevice = place.toDevice;
}

void DrawnOverPixels::clear()
{
    forgetKept();
    m_beneathMisses = 0;
    m_missedBeneath = false;
    m_drawingsUnkept = 0;
}

// Leaves the miss count and the pause alone, as keepBeneath() relies on both outliving the
// pictures.
void DrawnOverPixels::forgetKept()
{
    m_format = QImage::Format_Invalid;
    m_clip = QRegion();
    m_toDevice = QTransform();
    m_beneath = QImage();
    m_result = QImage();
}

} // namespace velkor
