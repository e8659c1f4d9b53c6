#include "calibration/training_projection_palette_view.h"

#include "calibration/camera_calibration.h"
#include "platform/cheapest_rect_pair.h"
#include "platform/device_row_bands.h"
#include "platform/kept_picture_source.h"
#include "platform/laid_rows.h"
#include "platform/painter_pixels.h"
#include "platform/pool_jobs.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace velkor {

namespace {

using Matrix = ColorMatrixFilter::Matrix;

// The red row's own weight falls from 0.2 to 0.04 across the strengths; green and blue take over the picture.
constexpr Matrix anchorAtZero = {
    0.2,  0.18, 0.08, 0, 0, //
    0.38, 0.82, 0.12, 0, 0, //
    0.1,  0.12, 0.82, 0, 0, //
    0,    0,    0,    1, 0, //
};
constexpr Matrix anchorAtHalf = {
    0.08, 0.1,  0.02, 0, 0, //
    0.24, 0.57, 0.14, 0, 0, //
    0.2,  0.32, 0.38, 0, 0, //
    0,    0,    0,    1, 0, //
};
constexpr Matrix anchorAtOne = {
    0.04, 0.06, 0.01, 0, 0, //
    0.16, 0.42, 0.12, 0, 0, //
    0.27, 0.38, 0.3,  0, 0, //
    0,    0,    0,    1, 0, //
};

// The pixels of `image` under `logical`, a rectangle in the image's logical pixels.
QRect pixelsUnder(const QImage &image, const QRect &logical)
{
    const qreal ratio = image.devicePixelRatio();
    const QRectF scaled(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio);
    return scaled.toAlignedRect() & image.rect();
}

// The threads a round is shared with count its work in filtered pixels: on full-HD rows one pixel filtered costs
// about as much as three laid over others and six copied or cleared, and a full-screen copy alone is done sooner by
// the painting thread than shared with pool threads it has to wake.
constexpr qsizetype blendsPerFilteredPixel = 3;
constexpr qsizetype copiesPerFilteredPixel = 6;

// Clears `parts` of `picture` (rectangles of its pixels) to transparent, their rows shared with pool threads where
// they are many megabytes.
void clearParts(QImage &picture, std::span<const QRect> parts)
{
    qsizetype count = 0;
    for (const QRect &part : parts)
        count += qsizetype(part.width()) * part.height();
    count /= copiesPerFilteredPixel;
    struct Shared {
        std::span<const QRect> parts;
        uchar *bits;
        qsizetype bytesPerLine;
    } shared{parts, picture.bits(), picture.bytesPerLine()};
    runRowJobs(parts, poolThreadsFor(count), [shared = &shared](int index, int top, int end) {
        const QRect &part = shared->parts[std::size_t(index)];
        for (int y = top; y < end; ++y)
            std::memset(shared->bits + shared->bytesPerLine * y + qsizetype(part.x()) * 4, 0,
                        std::size_t(part.width()) * 4);
    });
}

// A region's rectangles as QRegion holds them: in bands of equal rows from top to bottom, no two bands sharing a row,
// each band's rectangles from left to right, neither overlapping nor touching. The first of them whose band reaches
// `row` or lies below it: those above can neither hold nor cross anything from that row down.
const QRect *firstReaching(std::span<const QRect> banded, int row)
{
    return std::partition_point(banded.data(), banded.data() + banded.size(),
                                [row](const QRect &rect) { return rect.bottom() < row; });
}

// Whether `part` lies wholly within the banded rectangles of a region: the bands over its rows follow one another
// without a gap, each with one rectangle spanning all its columns. A walk over the few bands beside the part, where a
// subtraction of regions builds a region of its own for every part asked.
bool liesWithin(const QRect &part, std::span<const QRect> banded)
{
    const QRect *const end = banded.data() + banded.size();
    const QRect *rect = firstReaching(banded, part.top());
    int row = part.top(); // the first of the part's rows not yet found covered
    while (rect != end && rect->top() <= row) {
        const int bandTop = rect->top();
        const int bandBottom = rect->bottom();
        bool spans = false;
        for (; rect != end && rect->top() == bandTop; ++rect)
            spans = spans || (rect->left() <= part.left() && rect->right() >= part.right());
        if (!spans)
            return false;
        row = bandBottom + 1;
        if (row > part.bottom())
            return true;
    }
    return false;
}

// The pieces of `laid` (rectangles of `picture`'s pixels that share none) that fall within the clip of `pixels`, the
// picture's (0, 0) at `shift` in device pixels: the laid rectangles and the clip's share no pixel, so their crossings
// are laid once each.
struct LaidPieces {
    QVarLengthArray<QRect, 32> pieces;
    qsizetype pixels = 0;
    int top;
    int end = 0; // the rows top..end − 1 hold every piece

    LaidPieces(const QImage &picture, std::span<const QRect> laid, const PainterPixels &onto, QPoint shift)
        : top(picture.height())
    {
        // The clip's rectangles banded as a region holds them: only those beside a part's rows are crossed with it.
        const std::span<const QRect> clips(onto.writable.begin(), onto.writable.end());
        const QRect *const clipsEnd = clips.data() + clips.size();
        for (const QRect &part : laid) {
            const QRect placed = (part & picture.rect()).translated(shift);
            if (placed.isEmpty())
                continue;
            for (const QRect *clip = firstReaching(clips, placed.top());
                 clip != clipsEnd && clip->top() <= placed.bottom(); ++clip) {
                const QRect piece = (placed & *clip).translated(-shift);
                if (!piece.isEmpty()) {
                    pieces.append(piece);
                    pixels += qsizetype(piece.width()) * piece.height();
                    top = std::min(top, piece.top());
                    end = std::max(end, piece.bottom() + 1);
                }
            }
        }
    }
};

// One pool round over a grabbed picture: filters `filtered` (rectangles of its pixels that share none) from
// `source` into `picture` (the two the same size and premultiplied; they may be one picture), lays `laid`
// (rectangles of the picture's pixels that share none), its (0, 0) at `offset` from the painter's origin in device
// pixels, into `pixels`, and where `clearsFiltered` (for laid pixels all filtered) clears the filtered pixels once
// laid, those laid as they are laid. Shared among threads as bands of the picture's rows, each band filtered, laid
// and cleared by the thread that took it while the rows are in its cache: the painting thread waits for one round,
// not one for each step. A band is copied where all its pixels are opaque (those filtered in it, and those outside
// `filtered` where `restOpaque` says so), laid over what is there otherwise: the same bytes as the painter's
// drawImage gives. Says whether every pixel filtered is opaque.
bool filterAndLay(const ColorMatrixFilter &filter, const QImage &source, QImage &picture,
                  std::span<const QRect> filtered, const PainterPixels &pixels, std::span<const QRect> laid,
                  QPoint offset, bool restOpaque, bool clearsFiltered)
{
    const QPoint shift = pixels.origin + offset; // a device pixel less the picture's pixel drawn there
    const LaidPieces laidPieces(picture, laid, pixels, shift);
    const auto &pieces = laidPieces.pieces;
    const qsizetype laidCount = laidPieces.pixels;
    int top = laidPieces.top;
    int end = laidPieces.end;
    // A picture opaque but for what is filtered is mostly copied.
    qsizetype cost = laidCount / (restOpaque ? copiesPerFilteredPixel : blendsPerFilteredPixel);
    for (const QRect &part : filtered) {
        cost += qsizetype(part.width()) * part.height();
        top = std::min(top, part.top());
        end = std::max(end, part.bottom() + 1);
    }
    if (top >= end)
        return true;
    // The filtered pixels the clip left out of the laid ones are cleared apart.
    QVarLengthArray<QRect, 8> clearedApart;
    if (clearsFiltered) {
        QRegion apart;
        for (const QRect &part : filtered)
            apart += part;
        for (const QRect &piece : pieces)
            apart -= piece;
        clearedApart.append(apart.begin(), int(apart.rectCount()));
    }
    uchar *const bits = picture.bits(); // detaches, if it must, before the source is read
    struct Shared {
        ColorMatrixFilter::RowPass pass;
        std::span<const QRect> filtered;
        const QRect *pieces;
        int pieceCount;
        const PainterPixels &pixels;
        const uchar *source;
        qsizetype sourceBytesPerLine;
        uchar *picture;
        qsizetype bytesPerLine;
        QPoint shift;
        bool restOpaque;
        bool clearsFiltered;
        std::span<const QRect> clearedApart;
        std::atomic<bool> opaque{true};
    } shared{ColorMatrixFilter::RowPass(filter, picture.format()),
             filtered,
             pieces.constData(),
             int(pieces.size()),
             pixels,
             source.constBits(),
             source.bytesPerLine(),
             bits,
             picture.bytesPerLine(),
             shift,
             restOpaque,
             clearsFiltered,
             std::span(clearedApart.constData(), std::size_t(clearedApart.size()))};
    const QRect rows(0, top, 1, end - top);
    runRowJobs(std::span(&rows, 1), poolThreadsFor(cost), [shared = &shared](int, int bandTop, int bandEnd) {
        const auto rowsOf = [&](const QRect &rect) {
            return std::pair(std::max(rect.top(), bandTop), std::min(rect.bottom() + 1, bandEnd));
        };
        bool opaque = true;
        for (const QRect &part : shared->filtered) {
            const auto [first, last] = rowsOf(part);
            if (first >= last)
                continue;
            const qsizetype from = qsizetype(part.x()) * 4;
            const uchar *in = shared->source + shared->sourceBytesPerLine * first + from;
            uchar *out = shared->picture + shared->bytesPerLine * first + from;
            opaque = shared->pass.apply(in, shared->sourceBytesPerLine, out, shared->bytesPerLine, part.width(),
                                        last - first)
                     && opaque;
        }
        if (!opaque)
            shared->opaque.store(false, std::memory_order_relaxed);
        const bool copies = opaque && shared->restOpaque;
        for (int index = 0; index < shared->pieceCount; ++index) {
            const QRect &piece = shared->pieces[index];
            const auto [first, last] = rowsOf(piece);
            const std::size_t bytes = std::size_t(piece.width()) * 4;
            for (int y = first; y < last; ++y) {
                auto *in = reinterpret_cast<quint32 *>(shared->picture + shared->bytesPerLine * y) + piece.x();
                quint32 *out = shared->pixels.row(y + shared->shift.y()) + piece.x() + shared->shift.x();
                if (copies) {
                    std::memcpy(out, in, bytes);
                    if (shared->clearsFiltered)
                        std::memset(in, 0, bytes);
                } else if (shared->clearsFiltered) {
                    layRowOverAndClear(in, out, piece.width());
                } else {
                    layRowOver(in, out, piece.width());
                }
            }
        }
        for (const QRect &part : shared->clearedApart) {
            const auto [first, last] = rowsOf(part);
            for (int y = first; y < last; ++y)
                std::memset(shared->picture + shared->bytesPerLine * y + qsizetype(part.x()) * 4, 0,
                            std::size_t(part.width()) * 4);
        }
    });
    return shared.opaque.load(std::memory_order_relaxed);
}

// One pool round over the area of a child drawn anew into `drawn`, where `last` holds its drawing of the frame
// before and `filtered` that drawing filtered (the three pictures the same size and premultiplied): in each of
// `parts` (rectangles of their pixels that share none), the rows the child drew otherwise than in `last` are
// filtered from `drawn` into `filtered` (all of them in a part whose `partsKept` says `filtered` does not hold it),
// `last` is cleared there for its next use as the picture drawn into, and `filtered` is laid over `pixels` in those
// parts, its (0, 0) at `offset` from the painter's origin in device pixels. Shared among threads as bands of rows,
// each compared, filtered, cleared and laid by the thread that took it: the painting thread waits for one round.
void filterChangedAndLay(const ColorMatrixFilter &filter, const QImage &drawn, QImage &last, QImage &filtered,
                         std::span<const QRect> parts, std::span<const unsigned char> partsKept,
                         const PainterPixels &pixels, QPoint offset)
{
    const QPoint shift = pixels.origin + offset;
    const LaidPieces laid(filtered, parts, pixels, shift);
    int top = laid.top;
    int end = laid.end;
    qsizetype area = 0;
    for (const QRect &part : parts) {
        area += qsizetype(part.width()) * part.height();
        top = std::min(top, part.top());
        end = std::max(end, part.bottom() + 1);
    }
    if (top >= end)
        return;
    // Mostly drawn anew (figures that move), so counted as filtered whole; the clear behind the compare is a copy's.
    const qsizetype cost = area + area / copiesPerFilteredPixel + laid.pixels / blendsPerFilteredPixel;
    struct Shared {
        ColorMatrixFilter::RowPass pass;
        std::span<const QRect> parts;
        std::span<const unsigned char> partsKept;
        const QRect *pieces;
        int pieceCount;
        const PainterPixels &pixels;
        const uchar *drawn;
        uchar *last;
        uchar *filtered;
        qsizetype bytesPerLine;
        QPoint shift;
    } shared{ColorMatrixFilter::RowPass(filter, filtered.format()),
             parts,
             partsKept,
             laid.pieces.constData(),
             int(laid.pieces.size()),
             pixels,
             drawn.constBits(),
             last.bits(),
             filtered.bits(),
             filtered.bytesPerLine(),
             shift};
    Q_ASSERT(drawn.bytesPerLine() == shared.bytesPerLine && last.bytesPerLine() == shared.bytesPerLine);
    const QRect rows(0, top, 1, end - top);
    runRowJobs(std::span(&rows, 1), poolThreadsFor(cost), [shared = &shared](int, int bandTop, int bandEnd) {
        const qsizetype bytesPerLine = shared->bytesPerLine;
        for (std::size_t index = 0; index < shared->parts.size(); ++index) {
            const QRect &part = shared->parts[index];
            const int first = std::max(part.top(), bandTop);
            const int end = std::min(part.bottom() + 1, bandEnd);
            if (first >= end)
                continue;
            const qsizetype from = qsizetype(part.x()) * 4;
            const std::size_t bytes = std::size_t(part.width()) * 4;
            const auto filterRows = [&](int y, int count) {
                const qsizetype at = bytesPerLine * y + from;
                shared->pass.apply(shared->drawn + at, bytesPerLine, shared->filtered + at, bytesPerLine,
                                   part.width(), count);
            };
            if (!shared->partsKept[index]) {
                filterRows(first, end - first);
            } else {
                // Runs of rows drawn otherwise than last time, each filtered as one.
                int changedFrom = -1;
                for (int y = first; y < end; ++y) {
                    const qsizetype at = bytesPerLine * y + from;
                    const bool same = std::memcmp(shared->drawn + at, shared->last + at, bytes) == 0;
                    if (!same && changedFrom < 0) {
                        changedFrom = y;
                    } else if (same && changedFrom >= 0) {
                        filterRows(changedFrom, y - changedFrom);
                        changedFrom = -1;
                    }
                }
                if (changedFrom >= 0)
                    filterRows(changedFrom, end - changedFrom);
            }
            for (int y = first; y < end; ++y)
                std::memset(shared->last + bytesPerLine * y + from, 0, bytes);
        }
        for (int index = 0; index < shared->pieceCount; ++index) {
            const QRect &piece = shared->pieces[index];
            const int first = std::max(piece.top(), bandTop);
            const int end = std::min(piece.bottom() + 1, bandEnd);
            for (int y = first; y < end; ++y) {
                const auto *in = reinterpret_cast<const quint32 *>(shared->filtered + bytesPerLine * y) + piece.x();
                layRowOver(in, shared->pixels.row(y + shared->shift.y()) + piece.x() + shared->shift.x(),
                           piece.width());
            }
        }
    });
}

// The painter's pixels where the palette may lay a picture of its own into them (see painterPixels), for a picture
// it can lay there: premultiplied at pixel ratio 1.
std::optional<PainterPixels> pixelsToLayOn(QPainter &painter, const QImage &picture)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || picture.devicePixelRatio() != 1.0)
        return std::nullopt;
    std::optional<PainterPixels> pixels = painterPixels(painter);
    if (!pixels || !pixels->premultipliedRows())
        return std::nullopt;
    return pixels;
}

} // namespace

// Draws the widget it is set on through a colour matrix. The widget is grabbed in device pixels, filtered and
// drawn back where it was, as Qt's own colourize effect does. A kept child (one whose picture changes only when
// the palette is told) is grabbed and filtered once and then drawn from the filtered picture: Qt grabs a widget
// afresh for every paint, and a full-screen background is repainted under every frame of the layers above it.
// A child that names its drawn area is grabbed only there, into a picture kept between repaints: a full-screen
// grab allocates, clears, filters and blends millions of pixels on every frame for a few small targets.
class ColorMatrixEffect : public QGraphicsEffect {
public:
    explicit ColorMatrixEffect(QWidget *child)
        : QGraphicsEffect(child), m_child(child), m_keptSource(dynamic_cast<KeptPictureSource *>(child))
    {
    }

    const ColorMatrixFilter &filter() const { return m_filter; }
    void setFilter(const ColorMatrixFilter &filter)
    {
        if (filter == m_filter)
            return;
        m_filter = filter;
        dropKept();
        m_bandParts = QRegion();
        update();
    }

    void setKeepsSource(bool keeps)
    {
        m_keepsSource = keeps;
        dropKept();
    }
    // The picture's pixels stay for the next grab: a new full-screen picture on every frame of a moving layer costs
    // more (allocation, page faults) than drawing into the old one.
    void dropKept()
    {
        m_kept.current = false;
        m_scaled.current = false;
    }
    // Only `area` of the child (in its own pixels) changed: the next draw grabs and filters only there.
    void dropKeptPart(const QRect &area)
    {
        m_kept.stale.add(area);
        if (!area.isEmpty())
            m_scaled.current = false;
    }
    bool holdsKeptPicture() const { return m_kept.current; }
    int wholeFilters() const { return m_wholeFilters; }
    void setArea(TrainingProjectionPalette::ChildArea area)
    {
        m_area = std::move(area);
        m_band = QImage();
        m_bandParts = QRegion();
    }

protected:
    void draw(QPainter *painter) override
    {
        if (m_filter.isIdentity()) {
            drawSource(painter);
            return;
        }
        if (painter->worldTransform().type() > QTransform::TxTranslate) {
            drawScaledAlone(painter);
            return;
        }
        if (!m_keepsSource && m_area && drawArea(painter))
            return;
        const Kept::Key key{painter->worldTransform(), painter->device()->devicePixelRatio(),
                            QSize(painter->device()->width(), painter->device()->height())};
        if (!m_keepsSource || !(m_kept.key == key) || !m_kept.current
            || (!m_kept.stale.parts.empty() && !grabPart())) {
            ++m_wholeFilters;
            if (!grabWhole(painter)) {
                QPoint offset;
                bool opaque = false;
                QImage image = grabFiltered(offset, opaque);
                if (image.isNull())
                    return;
                m_kept = Kept{key, offset, std::move(image), true, false, opaque, {}, {}, false};
            }
            m_kept.key = key;
            m_kept.current = true;
        }
        m_kept.stale.parts.clear();
        painter->save();
        painter->setWorldTransform(QTransform());
        if (!layKept(*painter)) {
            if (!m_kept.unfiltered.empty()) {
                const bool opaque = m_filter.applyIntoParts(m_kept.unfilteredSource(), m_kept.image,
                                                            m_kept.unfiltered);
                m_kept.opaque = m_kept.opaque && opaque;
                m_kept.unfiltered.clear();
            }
            m_kept.from = nullptr;
            drawFiltered(*painter, m_kept.offset, m_kept.image, m_kept.opaque);
        }
        painter->restore();
        if (!m_keepsSource)
            m_kept.current = false;
    }

    void sourceChanged(ChangeFlags flags) override
    {
        if (flags & (SourceAttached | SourceDetached | SourceBoundingRectChanged))
            dropKept();
    }

private:
    // A drawing at another scale than the screen's (the scene light guard's small copy of the window) is grabbed and
    // filtered on its own, at that scale, and let go: the kept picture and the area's pictures stay those of the
    // screen's frames, so the next frame finds them as it left them instead of grabbing and filtering the whole child
    // again at full size.
    // A kept child's filtered picture at that scale is kept as well, until the child changes: the capture comes back
    // every few frames while the kept picture stays.
    void drawScaledAlone(QPainter *painter)
    {
        const ScaledKey key{painter->worldTransform(), painter->device()->devicePixelRatio(),
                            QSize(painter->device()->width(), painter->device()->height())};
        if (!m_keepsSource || !m_scaled.current || !(m_scaled.key == key)) {
            m_scaled.current = false;
            if (!grabScaledInto(*painter, m_scaled.image, m_scaled.offset, m_scaled.opaque))
                return;
            m_scaled.key = key;
            m_scaled.current = m_keepsSource;
        }
        painter->save();
        painter->setWorldTransform(QTransform());
        drawFiltered(*painter, m_scaled.offset, m_scaled.image, m_scaled.opaque);
        painter->restore();
    }

    // The child rendered through the painter's transform into `target` (made anew only for a new size) and
    // filtered there; false when it covers no pixel. The effect's source pixmap would not do: it renders the child
    // at its own size, cut to the scaled rectangle, so a small copy would show the child's top left corner.
    bool grabScaledInto(QPainter &painter, QImage &target, QPoint &offset, bool &opaque)
    {
        if (!m_child)
            return false;
        const QTransform world = painter.worldTransform();
        const QRect device = world.mapRect(QRectF(m_child->rect())).toAlignedRect();
        const qreal ratio = painter.device()->devicePixelRatio();
        const QSize pixels = device.size() * ratio;
        if (pixels.isEmpty())
            return false;
        if (target.size() != pixels || target.format() != QImage::Format_ARGB32_Premultiplied
            || target.devicePixelRatio() != ratio) {
            target = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            target.setDevicePixelRatio(ratio);
        }
        target.fill(Qt::transparent);
        {
            QPainter onto(&target);
            onto.setWorldTransform(world * QTransform::fromTranslate(-device.x(), -device.y()));
            m_child->render(&onto, QPoint(), QRegion(m_child->rect()), QWidget::DrawChildren);
        }
        offset = device.topLeft();
        opaque = m_filter.applyInto(target, target);
        return true;
    }

    // The child grabbed at the painter's scale and filtered; null when there is nothing to draw. `opaque` tells
    // whether the filtered picture covers every pixel.
    QImage grabFiltered(QPoint &offset, bool &opaque)
    {
        QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return {};
        QImage image = pixmap.toImage();
        pixmap = QPixmap(); // the image is the only owner of its pixels: filtering it copies nothing
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        opaque = m_filter.applyInto(image, image);
        return image;
    }

    // An opaque picture is drawn as the same pixels seen without alpha: copied row by row instead of blended pixel
    // by pixel, which a full-screen background otherwise costs on every frame of the layers above it.
    // Laid in bands of device rows the raster engine keeps on this thread: a picture laid without a turn or scale
    // lays one span a row, which the engine would otherwise hand to its threads in parts on every capture.
    static void drawFiltered(QPainter &painter, QPoint offset, const QImage &image, bool opaque)
    {
        const QRectF area(offset, image.deviceIndependentSize());
        if (!opaque) {
            paintInDeviceRows(painter, area, [&](QPainter &p) { p.drawImage(offset, image); });
            return;
        }
        QImage rows(image.constBits(), image.width(), image.height(), image.bytesPerLine(), QImage::Format_RGB32);
        rows.setDevicePixelRatio(image.devicePixelRatio());
        paintInDeviceRows(painter, area, [&](QPainter &p) { p.drawImage(offset, rows); });
    }

    // Filters what the last grab left unfiltered and lays the kept picture into the painter's pixels in the same
    // round, clearing the picture behind it for a child grabbed whole afresh on every repaint, so that the next grab
    // need not clear it first. False, with nothing done, where the painter draws otherwise.
    bool layKept(QPainter &painter)
    {
        const std::optional<PainterPixels> pixels = pixelsToLayOn(painter, m_kept.image);
        if (!pixels)
            return false;
        const QRect whole = m_kept.image.rect();
        const bool clears = !m_keepsSource && !paintsAllItsPixels() && m_kept.unfiltered.size() == 1
                            && m_kept.unfiltered.front() == whole;
        const bool opaque = filterAndLay(m_filter, m_kept.unfilteredSource(), m_kept.image, m_kept.unfiltered,
                                         *pixels, std::span(&whole, 1), m_kept.offset, m_kept.opaque, clears);
        m_kept.opaque = m_kept.opaque && opaque;
        m_kept.unfiltered.clear();
        m_kept.from = nullptr;
        m_kept.cleared = clears;
        return true;
    }

    // Grabs, filters and draws back only the child's drawn area. False when that area is not known, covers half the
    // child or more, or the painter turns or scales: the whole child is grabbed then.
    bool drawArea(QPainter *painter)
    {
        const QTransform &world = painter->worldTransform();
        if (!m_child || world.type() > QTransform::TxTranslate)
            return false;
        const std::optional<QRegion> drawn = m_area();
        if (!drawn)
            return false;
        const QRegion area = *drawn & m_child->rect();
        if (area.isEmpty())
            return true;
        // An area over half the child or more is grabbed whole: the grab filters and lays the transparent pixels
        // beyond the area as blocks repeated or skipped, which costs less over a frame than comparing so many pixels
        // with the last drawing and clearing that behind them (a moving world over most of the layer).
        qsizetype areaPixels = 0;
        for (const QRect &rect : area)
            areaPixels += qsizetype(rect.width()) * rect.height();
        if (2 * areaPixels >= qsizetype(m_child->width()) * m_child->height())
            return false;

        // The same pictures as a full grab would give (the child's size at the device's pixel ratio), of which
        // only the area's pixels are touched; the rest holds whatever an earlier area left and is never shown.
        const qreal ratio = painter->device()->devicePixelRatio();
        const QSize pixels = m_child->size() * ratio;
        if (m_band.size() != pixels || m_band.devicePixelRatio() != ratio) {
            for (QImage *picture : {&m_band, &m_source, &m_drawn}) {
                *picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
                picture->setDevicePixelRatio(ratio);
            }
            m_bandParts = QRegion();
            m_drawnCleared = QRegion();
        }
        // The area in the pictures' pixels, as rectangles that never share a pixel, so none is filtered twice: at
        // one pixel a unit, the area's own rectangles.
        QRegion parts = ratio == 1.0 ? area : QRegion();
        if (ratio != 1.0) {
            for (const QRect &rect : area)
                parts |= pixelsUnder(m_band, rect);
        }
        const std::span<const QRect> partRects(parts.begin(), parts.end());
        // The last round cleared the picture where the child drew then; what lies beyond is cleared now.
        const QRegion uncleared = parts.subtracted(m_drawnCleared);
        clearParts(m_drawn, std::span<const QRect>(uncleared.begin(), uncleared.end()));
        // Drawn within the area's bounding rectangle: a clip of many rectangles sends every stroke down the
        // raster engine's slow span-clipping path, and pixels drawn outside the area are never shown.
        const QRect bounds = area.boundingRect();
        m_child->render(&m_drawn, bounds.topLeft(), QRegion(bounds), QWidget::DrawChildren);
        // Rows the child drew as it drew them last time keep their filtered pixels: a layer of targets standing
        // still is repainted on every frame the clock moves, mostly the same. The rows drawn anew in every part are
        // filtered as one job: a frame's area is often many small rectangles, each too small to share alone.
        const bool sameParts = parts == m_bandParts;
        m_partsKept.clear();
        const std::span<const QRect> keptParts(m_bandParts.begin(), m_bandParts.end());
        for (const QRect &part : parts)
            m_partsKept.push_back(sameParts || liesWithin(part, keptParts));

        const QPointF at(world.dx(), world.dy());
        painter->save();
        painter->setWorldTransform(QTransform());
        const std::optional<PainterPixels> onto =
            at == QPointF(at.toPoint()) ? pixelsToLayOn(*painter, m_band) : std::nullopt;
        if (onto) {
            // The last drawing is cleared in the same round, once compared: it is the one drawn into next.
            filterChangedAndLay(m_filter, m_drawn, m_source, m_band, partRects,
                                std::span<const unsigned char>(m_partsKept), *onto, at.toPoint());
            m_drawnCleared = parts;
        } else {
            m_changedRows.clear();
            for (std::size_t index = 0; index < partRects.size(); ++index)
                addChangedRows(partRects[index], m_partsKept[index]);
            m_filter.applyIntoParts(m_drawn, m_band, m_changedRows);
            for (const QRect &part : parts) {
                const QRectF target(QPointF(part.topLeft()) / ratio + at, QSizeF(part.size()) / ratio);
                painter->drawImage(target, m_band, QRectF(part));
            }
            m_drawnCleared = QRegion();
        }
        painter->restore();
        std::swap(m_drawn, m_source);
        m_bandParts = parts;
        return true;
    }

    // Adds to m_changedRows the rows of `part` the child drew anew (all of them unless `kept`: the band holds the
    // part filtered from the source's pixels), as runs of rows to filter from the drawn picture into the band.
    void addChangedRows(const QRect &part, bool kept)
    {
        if (!kept) {
            m_changedRows.push_back(part);
            return;
        }
        const qsizetype offset = qsizetype(part.x()) * 4;
        const std::size_t bytes = std::size_t(part.width()) * 4;
        const auto addRows = [&](int top, int end) {
            m_changedRows.push_back(QRect(part.x(), top, part.width(), end - top));
        };
        int changedFrom = -1;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const bool same =
                std::memcmp(m_drawn.constScanLine(y) + offset, m_source.constScanLine(y) + offset, bytes) == 0;
            if (!same && changedFrom < 0) {
                changedFrom = y;
            } else if (same && changedFrom >= 0) {
                addRows(changedFrom, y);
                changedFrom = -1;
            }
        }
        if (changedFrom >= 0)
            addRows(changedFrom, part.bottom() + 1);
    }

    // Grabs the whole child into the kept picture's own pixels (made anew only for a new size) and filters it
    // there: what sourcePixmap() gives, without a new picture and a copy of it on every grab. False when the
    // painter turns or scales, or the device has a fractional pixel ratio: sourcePixmap() does it then.
    bool grabWhole(QPainter *painter)
    {
        const QTransform &world = painter->worldTransform();
        const qreal ratio = painter->device()->devicePixelRatio();
        if (!m_child || world.type() > QTransform::TxTranslate || ratio != std::round(ratio))
            return false;
        const QSize pixels = m_child->size() * ratio;
        if (pixels.isEmpty())
            return false;
        if (m_kept.image.size() != pixels || m_kept.image.devicePixelRatio() != ratio
            || m_kept.image.format() != QImage::Format_ARGB32_Premultiplied) {
            m_kept.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_kept.image.setDevicePixelRatio(ratio);
            m_kept.cleared = false;
        }
        const QRect whole = m_kept.image.rect();
        if (const QImage *picture = keptChildPicture()) {
            // Filtered from the child's own picture, but where what it holds never shows.
            m_kept.from = picture;
            const QRegion shown = QRegion(whole).subtracted(m_keptSource->pixelsLeftOut());
            m_kept.unfiltered.assign(shown.begin(), shown.end());
        } else {
            if (!paintsAllItsPixels() && !m_kept.cleared)
                clearParts(m_kept.image, std::span(&whole, 1));
            m_child->render(&m_kept.image, QPoint(), QRegion(m_child->rect()), QWidget::DrawChildren);
            m_kept.unfiltered.assign(1, whole);
        }
        m_kept.cleared = false;
        // Filtered as it is laid. Whether the picture may be copied rather than blended is learnt in that pass.
        m_kept.opaque = true;
        m_kept.offset = QPointF(world.dx(), world.dy()).toPoint();
        m_kept.whole = true;
        return true;
    }

    // Grabs and filters again only the stale part of a kept picture that grabWhole() made; false for one
    // sourcePixmap() made, which is then grabbed whole. Parts told apart (a hall's girders) are grabbed apart, not
    // with everything between them, and their pixels filtered as one job.
    bool grabPart()
    {
        if (!m_child || !m_kept.whole)
            return false;
        // In the picture's pixels, as rectangles that never share a pixel, so none is filtered twice.
        QRegion pixels;
        for (const QRect &part : m_kept.stale.parts)
            pixels |= pixelsUnder(m_kept.image, part & m_child->rect());
        if (pixels.isEmpty())
            return true;
        if (const QImage *picture = keptChildPicture()) {
            // Filtered from the child's own picture, but where what it holds never shows.
            m_kept.from = picture;
            pixels -= m_keptSource->pixelsLeftOut();
            m_kept.unfiltered.assign(pixels.begin(), pixels.end());
            m_kept.cleared = false;
            return true;
        }
        // One render a told part, each through a clip of one rectangle: through a clip of several, the raster
        // engine copies the child's picture span by span and hands the spans to its own threads, waiting for them.
        // Where parts overlap the later one is cleared and grabbed again: the same pixels, blended once.
        const bool clears = !paintsAllItsPixels();
        for (const QRect &told : m_kept.stale.parts) {
            const QRect part = told & m_child->rect();
            if (part.isEmpty())
                continue;
            if (clears) {
                const QRect cleared = pixelsUnder(m_kept.image, part);
                for (int y = cleared.top(); y <= cleared.bottom(); ++y)
                    std::memset(m_kept.image.scanLine(y) + qsizetype(cleared.x()) * 4, 0,
                                std::size_t(cleared.width()) * 4);
            }
            m_child->render(&m_kept.image, part.topLeft(), QRegion(part), QWidget::DrawChildren);
        }
        // Filtered as the picture is laid.
        m_kept.unfiltered.assign(pixels.begin(), pixels.end());
        m_kept.cleared = false;
        return true;
    }

    // The picture a child that keeps one shows now, where it has the kept picture's pixels: filtered from there,
    // it need not be rendered into the kept picture first. Null for any other child, which is rendered.
    const QImage *keptChildPicture() const
    {
        if (!m_child || !m_keptSource)
            return nullptr;
        const QImage &picture = m_keptSource->pictureNow();
        if (picture.size() != m_kept.image.size() || picture.devicePixelRatio() != m_kept.image.devicePixelRatio()
            || picture.format() != QImage::Format_ARGB32_Premultiplied)
            return nullptr;
        return &picture;
    }

    // A child that says it paints every pixel of what it repaints (a kept scene layer copying its picture) leaves
    // nothing of an earlier grab to show through: the picture is not cleared before it is grabbed into.
    bool paintsAllItsPixels() const { return m_child && m_child->testAttribute(Qt::WA_OpaquePaintEvent); }

    // The parts of a kept child told changed since its picture was grabbed, as told: the teller chose them for
    // its own repaint. A part within another is left out, and when there are more than a few, the two whose
    // bounding rectangle adds the fewest pixels are merged into it, so the grabs stay a few renders.
    struct StaleParts {
        static constexpr std::size_t most = 12;
        std::vector<QRect> parts;

        void add(const QRect &area)
        {
            if (area.isEmpty())
                return;
            for (const QRect &part : parts) {
                if (part.contains(area))
                    return;
            }
            std::erase_if(parts, [&](const QRect &part) { return area.contains(part); });
            parts.push_back(area);
            while (parts.size() > most)
                mergeCheapestPair();
        }

    private:
        void mergeCheapestPair()
        {
            const auto [first, second] = cheapestRectPair(parts);
            const QRect merged = parts[first] | parts[second];
            parts.erase(parts.begin() + qsizetype(second));
            parts.erase(parts.begin() + qsizetype(first));
            std::erase_if(parts, [&](const QRect &part) { return merged.contains(part); });
            parts.push_back(merged);
        }
    };

    // Where a picture of the child was drawn: the painter's transform and its device.
    struct ScaledKey {
        QTransform transform;
        qreal ratio = 0;
        QSize deviceSize;
        bool operator==(const ScaledKey &other) const
        {
            return transform == other.transform && ratio == other.ratio && deviceSize == other.deviceSize;
        }
    };

    struct Kept {
        using Key = ScaledKey;
        Key key;
        QPoint offset;
        QImage image;
        bool current = false; // the image shows the child as it is now, but for `stale`
        bool whole = false;   // the image is the child's size in device pixels, grabbed by grabWhole()
        bool opaque = false;  // every pixel of the image is opaque, once `unfiltered` is filtered
        StaleParts stale;     // the part of the child changed since the image was grabbed
        std::vector<QRect> unfiltered; // grabbed, not yet filtered: rectangles of the image sharing no pixel
        bool cleared = false; // every pixel of the image is transparent (as laid by a grab afresh)
        // Where the unfiltered pixels are read from, until they are filtered: the child's own picture, or (null)
        // the image itself.
        const QImage *from = nullptr;

        const QImage &unfilteredSource() const { return from ? *from : image; }
    };

    QPointer<QWidget> m_child;
    KeptPictureSource *m_keptSource; // the child, where it keeps its picture; used only while m_child lives
    ColorMatrixFilter m_filter;
    bool m_keepsSource = false;
    Kept m_kept;
    // A kept child's filtered picture at another scale than the screen's (drawScaledAlone).
    struct {
        ScaledKey key;
        QPoint offset;
        QImage image;
        bool opaque = false;
        bool current = false;
    } m_scaled;
    TrainingProjectionPalette::ChildArea m_area;
    // A child naming its area: the child's pixels there as drawn now, as drawn last time, and filtered.
    QImage m_drawn;
    QImage m_source;
    QImage m_band;
    QRegion m_bandParts; // where m_source and m_band hold the child's last drawing, unfiltered and filtered
    QRegion m_drawnCleared; // where m_drawn is transparent, ready to be drawn into
    std::vector<unsigned char> m_partsKept; // of the area drawn now, whether m_band holds each part; kept for its room
    std::vector<QRect> m_changedRows; // of the area drawn now, kept for its room
    int m_wholeFilters = 0;
};

TrainingProjectionPalette::TrainingProjectionPalette(QWidget *child, QWidget *parent, CameraCalibration *calibration)
    : QWidget(parent), m_child(child), m_calibration(calibration ? calibration : &CameraCalibration::instance())
{
    if (m_child) {
        m_child->setParent(this);
        m_child->setGeometry(rect());
        m_effect = new ColorMatrixEffect(m_child);
        m_child->setGraphicsEffect(m_effect); // the child owns the effect from here on
    }
    connect(&m_calibration->visuals(), &SceneVisualValues::changed, this, &TrainingProjectionPalette::rebuild);
    connect(&m_calibration->visuals(), &SceneVisualValues::paletteEnabledChanged, this, &TrainingProjectionPalette::rebuild);
    rebuild();
}

TrainingProjectionPalette::~TrainingProjectionPalette() = default;

Matrix TrainingProjectionPalette::matrixForStrength(double strength)
{
    // A NaN strength is treated as 0 rather than spreading NaN into every pixel.
    const double s = std::isnan(strength) ? 0.0 : std::clamp(strength, 0.0, 1.0);
    const bool upper = s > 0.5;
    const Matrix &from = upper ? anchorAtHalf : anchorAtZero;
    const Matrix &to = upper ? anchorAtOne : anchorAtHalf;
    const double t = upper ? (s - 0.5) * 2.0 : s * 2.0;
    Matrix matrix{};
    // std::lerp lands exactly on the upper anchor at t = 1, so strength 0.5 gives the middle anchor itself.
    for (std::size_t i = 0; i < matrix.size(); ++i)
        matrix[i] = std::lerp(from[i], to[i], t);
    return matrix;
}

QSize TrainingProjectionPalette::sizeHint() const
{
    return m_child ? m_child->sizeHint() : QWidget::sizeHint();
}

bool TrainingProjectionPalette::recolouring() const
{
    return m_effect && m_effect->isEnabled();
}

ColorMatrixFilter TrainingProjectionPalette::filter() const
{
    return recolouring() ? m_effect->filter() : ColorMatrixFilter::identity();
}

void TrainingProjectionPalette::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_effect)
        m_effect->dropKept();
    if (m_child)
        m_child->setGeometry(rect());
}

void TrainingProjectionPalette::setKeepsChild(bool keeps)
{
    if (m_effect)
        m_effect->setKeepsSource(keeps);
}

void TrainingProjectionPalette::childChanged()
{
    if (!m_effect)
        return;
    m_effect->dropKept();
    if (m_child)
        m_child->update();
}

void TrainingProjectionPalette::childPartChanged(const QRect &area)
{
    if (m_effect)
        m_effect->dropKeptPart(area);
}

void TrainingProjectionPalette::setChildArea(ChildArea area)
{
    if (m_effect)
        m_effect->setArea(std::move(area));
}

bool TrainingProjectionPalette::holdsKeptPicture() const
{
    return m_effect && m_effect->holdsKeptPicture();
}

int TrainingProjectionPalette::wholeFilters() const
{
    return m_effect ? m_effect->wholeFilters() : 0;
}

void TrainingProjectionPalette::rebuild()
{
    if (!m_effect)
        return;
    const bool on = m_calibration->visuals().paletteEnabled();
    if (on)
        m_effect->setFilter(ColorMatrixFilter(matrixForStrength(m_calibration->visuals().filterStrength())));
    m_effect->setEnabled(on);
}

} // namespace velkor
