/*
 * Measures the figure in every cell of a walker sheet once, then places frames and answers alpha
 * queries from the results. registerFrames looks at alpha above 127 to find head, feet and torso
 * axis, while figureBounds and figureRuns count any non-zero alpha. prepareAnimation runs all
 * three scans into state that copies of an atlas share; registration, figureBounds and figureRuns
 * call it first, so callers need no set order. frameRect turns a registration into a drawing
 * rectangle, and registeredAlpha maps a point back through it.
 */
#include "scene_kit/city_atlas.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace velkor {

struct CityAtlas::Shared {
    PedestrianMask mask;
    // Loaders may prepare the registration on a worker thread before the painters read it.
    std::once_flag registered;
    std::array<FrameRegistration, PedestrianMask::frameCount> registration;
    std::array<QRect, PedestrianMask::frameCount> figures;
    std::array<std::vector<AlphaRun>, PedestrianMask::frameCount> figureRuns;
};

namespace {

int wrappedFrame(int frame)
{
    // The remainder keeps the sign of its dividend, so the count is added before the second one:
    // with 16 frames, -1 becomes 15 and 17 becomes 1.
    return ((frame % PedestrianMask::frameCount) + PedestrianMask::frameCount) % PedestrianMask::frameCount;
}

FrameRegistration registerFrame(const PedestrianMask &mask, int frame, std::vector<int> &columns,
                                std::vector<int> &rows)
{
    const int fw = mask.width() / PedestrianMask::columns;
    const int fh = mask.height() / PedestrianMask::rows;
    // Every sample sits at a pixel centre of the cell; its picture pixel is looked up once per column and row, as
    // alphaAt would find it.
    columns.resize(std::size_t(std::max(fw, 0)));
    rows.resize(std::size_t(std::max(fh, 0)));
    for (int j = 0; j < fw; ++j)
        columns[j] = mask.pixelColumn(frame, (j + 0.5) / fw);
    for (int i = 0; i < fh; ++i)
        rows[i] = mask.pixelRow(frame, (i + 0.5) / fh);

    int first = -1;
    int end = -1;
    for (int i = 0; i < fh; ++i) {
        for (int j = 0; j < fw; ++j) {
            if (mask.pixelAlpha(columns[j], rows[i]) > 127) {
                if (first < 0)
                    first = i;
                end = i + 1;
                break;
            }
        }
    }
    if (first < 0)
        return FrameRegistration{};

    // The upper body (from 15 % to 45 % of the figure's height) gives the centre: legs and arms swing, the torso
    // stays over the feet.
    const int h = end - first;
    // A figure in rows 10 to 109 has h = 100, so the band is rows 25 to 54.
    const int bandStart = first + int(std::lround(0.15 * h));
    const int bandEnd = first + int(std::lround(0.45 * h));
    double sum = 0;
    double moment = 0;
    for (int i = bandStart; i < bandEnd; ++i) {
        for (int j = 0; j < fw; ++j) {
            const int a = mask.pixelAlpha(columns[j], rows[i]);
            if (a > 127) {
                sum += a;
                moment += (j + 0.5) * a;
            }
        }
    }
    FrameRegistration result;
    // The mean of the pixel centres weighted by alpha: equal alpha in columns 10 to 19 of a
    // 50-pixel cell averages 15, giving 0.3. A band without opaque pixels falls back to the cell's
    // middle, as for a figure one row high, whose band ends both round to its first row.
    result.centre = sum != 0 ? moment / sum / fw : 0.5;
    result.top = double(first) / fh;
    result.bottom = double(end) / fh;
    return result;
}

} // namespace

std::array<FrameRegistration, PedestrianMask::frameCount> registerFrames(const PedestrianMask &mask)
{
    std::array<FrameRegistration, PedestrianMask::frameCount> result;
    std::vector<int> columns;
    std::vector<int> rows;
    for (int frame = 0; frame < PedestrianMask::frameCount; ++frame)
        result[frame] = registerFrame(mask, frame, columns, rows);
    return result;
}

std::array<QRect, PedestrianMask::frameCount> figureBounds(const PedestrianMask &mask)
{
    std::array<QRect, PedestrianMask::frameCount> result;
    if (mask.width() <= 0 || mask.height() <= 0)
        return result;
    const double cw = double(mask.width()) / PedestrianMask::columns;
    const double ch = double(mask.height()) / PedestrianMask::rows;
    for (int frame = 0; frame < PedestrianMask::frameCount; ++frame) {
        // Every pixel the cell touches, as a painter's filter reads the cell's own rectangle.
        const int column = frame % PedestrianMask::columns;
        const int row = frame / PedestrianMask::columns;
        // Fractional cells are rounded outwards, so neighbours may share a pixel: at 25.5 pixels a
        // cell, column 0 covers pixels 0 to 25 and column 1 pixels 25 to 50.
        const int left = int(std::floor(column * cw));
        const int right = std::min(int(std::ceil((column + 1) * cw)), mask.width());
        const int top = int(std::floor(row * ch));
        const int bottom = std::min(int(std::ceil((row + 1) * ch)), mask.height());
        // The limits start inside out, so a cell without alpha ends with last < first and keeps
        // the default, empty QRect.
        int first = right;
        int last = left - 1;
        int firstRow = bottom;
        int lastRow = top - 1;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (mask.pixelAlpha(x, y) == 0)
                    continue;
                first = std::min(first, x);
                last = std::max(last, x);
                firstRow = std::min(firstRow, y);
                lastRow = y;
            }
        }
        if (last >= first)
            result[std::size_t(frame)] = QRect(QPoint(first, firstRow), QPoint(last, lastRow));
    }
    return result;
}

std::array<std::vector<AlphaRun>, PedestrianMask::frameCount>
figureRuns(const PedestrianMask &mask, const std::array<QRect, PedestrianMask::frameCount> &bounds)
{
    std::array<std::vector<AlphaRun>, PedestrianMask::frameCount> result;
    for (int frame = 0; frame < PedestrianMask::frameCount; ++frame) {
        const QRect &figure = bounds[std::size_t(frame)];
        std::vector<AlphaRun> &runs = result[std::size_t(frame)];
        runs.resize(std::size_t(std::max(figure.height(), 0)));
        for (int y = figure.top(); y <= figure.bottom(); ++y) {
            AlphaRun &run = runs[std::size_t(y - figure.top())];
            for (int x = figure.left(); x <= figure.right(); ++x) {
                if (mask.pixelAlpha(x, y) == 0)
                    continue;
                // A run starts as 0 to -1; the first alpha sets both ends and later ones move only
                // last, so alpha in columns 12, 13 and 17 gives 12 to 17, clear gap included.
                if (run.empty())
                    run.first = x;
                run.last = x;
            }
        }
    }
    return result;
}

void requireTransparentCellCorners(const PedestrianMask &mask, int maxCornerAlpha, const QString &failureText)
{
    for (int frame = 0; frame < PedestrianMask::frameCount; ++frame) {
        if (mask.alphaAt(frame, 0, 0) > maxCornerAlpha)
            throw std::runtime_error(failureText.toStdString());
    }
}

CityAtlas::CityAtlas(QImage sheet)
    : CityAtlas(PedestrianMask(std::move(sheet)))
{
}

CityAtlas::CityAtlas(PedestrianMask mask)
    : m_shared(std::make_shared<Shared>())
{
    // A once_flag can be neither copied nor moved, so Shared is built in place and given its mask
    // afterwards.
    m_shared->mask = std::move(mask);
}

const QImage &CityAtlas::image() const
{
    return m_shared->mask.image();
}

const PedestrianMask &CityAtlas::mask() const
{
    return m_shared->mask;
}

QRectF CityAtlas::sourceRect(int frame) const
{
    const double cw = double(m_shared->mask.width()) / PedestrianMask::columns;
    const double ch = double(m_shared->mask.height()) / PedestrianMask::rows;
    const int k = wrappedFrame(frame);
    return QRectF((k % PedestrianMask::columns) * cw, (k / PedestrianMask::columns) * ch, cw, ch);
}

void CityAtlas::prepareAnimation() const
{
    Shared &shared = *m_shared;
    // Concurrent callers wait here until the one scan is done; if it throws, the flag stays unset
    // and the next call scans again.
    std::call_once(shared.registered, [&shared] {
        shared.registration = registerFrames(shared.mask);
        // Qualified because the members of the same names hide the free functions. The bounds come
        // first, as the runs are read within them.
        shared.figures = velkor::figureBounds(shared.mask);
        shared.figureRuns = velkor::figureRuns(shared.mask, shared.figures);
    });
}

const FrameRegistration &CityAtlas::registration(int frame) const
{
    prepareAnimation();
    return m_shared->registration[std::size_t(wrappedFrame(frame))];
}

QRect CityAtlas::figureBounds(int frame) const
{
    prepareAnimation();
    return m_shared->figures[std::size_t(wrappedFrame(frame))];
}

// The span points into the shared state, so it is valid only while some copy of this atlas lives.
std::span<const AlphaRun> CityAtlas::figureRuns(int frame) const
{
    prepareAnimation();
    return m_shared->figureRuns[std::size_t(wrappedFrame(frame))];
}

QRectF CityAtlas::frameRect(const QRectF &box, int frame) const
{
    const FrameRegistration &r = registration(frame);
    // The figure's opaque rows span 94 % of the box, its feet at 97 %.
    const double s = 0.94 / (r.bottom - r.top);
    const double dw = box.width() * s;
    const double dh = box.height() * s;
    const double left = box.center().x() - r.centre * dw;
    const double top = box.top() + 0.97 * box.height() - s * box.height() * r.bottom;
    return QRectF(left, top, dw, dh);
}

double CityAtlas::registeredAlpha(int frame, const QRectF &box, QPointF point) const
{
    const QRectF r = frameRect(box, frame);
    // Written as !(x > 0) so that a NaN size is refused along with zero and negative ones, before
    // the divisions below.
    if (!(r.width() > 0) || !(r.height() > 0))
        return 0;
    return m_shared->mask.alphaAt(frame, (point.x() - r.left()) / r.width(), (point.y() - r.top()) / r.height());
}

} // namespace velkor
