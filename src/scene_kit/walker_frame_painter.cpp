#include "scene_kit/walker_frame_painter.h"

#include "platform/pool_jobs.h"
#include "scene_kit/pedestrian_mask.h"
#include "scene_kit/row_bands.h"
#include "scene_kit/scaled_picture_rows.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace velkor {

QRectF WalkerFramePainter::cellOf(QSizeF sheetSize, int frame)
{
    constexpr int count = PedestrianMask::frameCount;
    const int k = ((frame % count) + count) % count;
    const double cw = sheetSize.width() / PedestrianMask::columns;
    const double ch = sheetSize.height() / PedestrianMask::rows;
    return QRectF((k % PedestrianMask::columns) * cw, (k / PedestrianMask::columns) * ch, cw, ch);
}

QRectF WalkerFramePainter::reach(const QRectF &target, const QRectF &cell, const QRect &figure)
{
    if (figure.isEmpty() || !(cell.width() > 0) || !(cell.height() > 0))
        return target;
    // A pixel is mixed from the two sheet pixels either side of where it samples: one sheet pixel round the figure.
    const QRectF read = QRectF(figure).adjusted(-1, -1, 1, 1) & cell;
    const double sx = target.width() / cell.width();
    const double sy = target.height() / cell.height();
    return QRectF(target.left() + (read.left() - cell.left()) * sx, target.top() + (read.top() - cell.top()) * sy,
                  read.width() * sx, read.height() * sy);
}

namespace {

// Pixels a filtered row runs on past what it must draw. The raster engine filters a row eight pixels at a time
// from its first and the last few one by one, with finer weights: those few then lie where all is transparent.
constexpr int spanTailMargin = 8;

// The matrix the raster engine samples `cell` of a picture with where drawImage(target, picture, cell) is drawn
// through `transform`: the drawing's inverse, nudged by a 65536th of a pixel so that it rounds its 16.16 positions
// down.
QTransform samplingMatrix(const QTransform &transform, const QRectF &target, const QRectF &cell)
{
    QTransform drawing = transform;
    drawing.translate(target.x(), target.y());
    drawing.scale(target.width() / cell.width(), target.height() / cell.height());
    drawing.translate(-cell.x(), -cell.y());
    return (QTransform::fromTranslate(1.0 / 65536, 1.0 / 65536) * drawing).inverted();
}

// The 16.16 picture column the raster engine samples at pixel column `x` when a row starts there; along the row it
// steps on by int(m11 × 65536) a pixel, so a row started elsewhere rounds its samples differently.
int sampleColumn(const QTransform &sampling, int x)
{
    return int((sampling.m11() * (x + 0.5) + sampling.dx()) * 65536) - 32768;
}

// `transform` moved right by a small fraction of a pixel, so that a row of `cell` drawn into `target` and started at
// column `first` samples what the row started at `start` samples there; nothing where that cannot be had.
std::optional<QTransform> startingRowsAt(const QTransform &transform, const QRectF &target, const QRectF &cell,
                                         int start, int first)
{
    const QTransform sampling = samplingMatrix(transform, target, cell);
    if (sampling.type() != QTransform::TxScale || !(sampling.m11() > 0))
        return std::nullopt;
    const int step = int(sampling.m11() * 65536);
    const qint64 wanted = qint64(sampleColumn(sampling, start)) + qint64(first - start) * step;
    if (wanted > std::numeric_limits<int>::max() - 65536 || wanted < std::numeric_limits<int>::min() + 65536)
        return std::nullopt;
    // The engine truncates: aim at the middle of the span of positions that truncate to the one wanted.
    const double dx = (double(wanted) + 32768 + 0.5) / 65536 - sampling.m11() * (first + 0.5);
    const QTransform moved = transform * QTransform::fromTranslate((sampling.dx() - dx) / sampling.m11(), 0);
    const QTransform check = samplingMatrix(moved, target, cell);
    if (check.m11() != sampling.m11() || check.m22() != sampling.m22() || check.dy() != sampling.dy()
        || check.m12() != 0 || check.m21() != 0 || sampleColumn(check, first) != wanted)
        return std::nullopt;
    return moved;
}

// Clears `area` of `scratch` (made larger when it is too small) and draws `cell` of the sheet into `target`,
// mapped by `transform`, at `opacity`.
void drawFrame(QImage &scratch, const QRect &area, const QTransform &transform, const QImage &sheet,
               const QRectF &target, const QRectF &cell, double opacity)
{
    if (scratch.width() <= area.right() || scratch.height() <= area.bottom()) {
        scratch = QImage(std::max(scratch.width(), area.right() + 1), std::max(scratch.height(), area.bottom() + 1),
                         QImage::Format_ARGB32_Premultiplied);
    }
    QPainter layer(&scratch);
    layer.setCompositionMode(QPainter::CompositionMode_Source);
    layer.fillRect(area, Qt::transparent);
    layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
    layer.setClipRect(area);
    layer.setTransform(transform);
    layer.setRenderHint(QPainter::SmoothPixmapTransform);
    layer.setOpacity(opacity);
    paintInRowBands(layer, target, [&](QPainter &p) { p.drawImage(target, sheet, cell); });
}

// Adds `area` of `next` onto the same area of `layer` (the plus mode).
void addFrame(QImage &layer, const QImage &next, const QRect &area)
{
    QPainter onto(&layer);
    onto.setCompositionMode(QPainter::CompositionMode_Plus);
    paintInRowBands(onto, QRectF(area), [&](QPainter &p) { p.drawImage(area.topLeft(), next, area); });
}

} // namespace

bool WalkerFramePainter::planAtCellSize(Plan &plan, const QImage &sheet, const WalkerFrames &walker,
                                        const QTransform &toDevice)
{
    const QRectF currentCell = cellOf(sheet.size(), walker.frame);
    if (walker.current.isEmpty() || walker.next.isEmpty())
        return false;
    // Cell coordinates: the current frame's cell at the origin, one unit a sheet pixel.
    const double kx = currentCell.width() / walker.current.width();
    const double ky = currentCell.height() / walker.current.height();
    const QRectF nextInCell((walker.next.x() - walker.current.x()) * kx, (walker.next.y() - walker.current.y()) * ky,
                            walker.next.width() * kx, walker.next.height() * ky);
    const QRect area = QRectF(QPointF(), currentCell.size()).united(nextInCell).toAlignedRect();
    // Frames far apart would make a layer larger than the walker on the canvas.
    if (qint64(area.width()) * area.height() > 4 * qint64(currentCell.width() * currentCell.height()))
        return false;

    const QRect scratchArea(0, 0, area.width(), area.height());
    plan.kind = Plan::Kind::layer;
    plan.area = scratchArea;
    plan.added = scratchArea;
    plan.toScratch = QTransform::fromTranslate(-area.x(), -area.y());
    plan.nextToScratch = plan.toScratch;
    plan.currentTarget = QRectF(QPointF(), currentCell.size());
    plan.nextTarget = nextInCell;
    plan.target = QRectF(walker.current.x() + area.x() / kx, walker.current.y() + area.y() / ky, area.width() / kx,
                         area.height() / ky);
    plan.source = QRectF(scratchArea);
    plan.cellSized = true;
    if (toDevice.type() <= QTransform::TxScale && (!walker.currentFigure.isEmpty() || !walker.nextFigure.isEmpty()))
        trimToFigures(plan, walker, toDevice, QRectF(area).topLeft(), kx, ky);
    return true;
}

void WalkerFramePainter::trimToFigures(Plan &plan, const WalkerFrames &walker, const QTransform &toDevice,
                                       QPointF areaCorner, double kx, double ky)
{
    // Where the layer can hold anything: round each frame's figure, in the layer's pixels.
    const QRect drawn = reach(plan.currentTarget, plan.currentCell, walker.currentFigure)
                            .united(reach(plan.nextTarget, plan.nextCell, walker.nextFigure))
                            .translated(-areaCorner)
                            .toAlignedRect();
    // A canvas pixel mixes the two layer pixels either side of where it samples: beyond a pixel and a half of the
    // drawn part it reads only transparent ones and is left as it was. Laid only up to there (and a span's tail
    // further on the right), it reads the layer no more than a few pixels past the drawn part, and the layer is
    // made only as far, rows and columns.
    const double pixelsPerTexel = std::abs(toDevice.m11()) / kx;
    const int tail = std::max(spanTailMargin, int(std::ceil(spanTailMargin / pixelsPerTexel)));
    const QRectF laid = QRectF(drawn).adjusted(-1.5, -1.5, 1.5, 1.5);
    const QRect laidOnDevice = toDevice
                                   .mapRect(QRectF(plan.target.x() + laid.x() / kx, plan.target.y() + laid.y() / ky,
                                                   laid.width() / kx, laid.height() / ky))
                                   .toAlignedRect()
                                   .adjusted(-1, -1, 1 + spanTailMargin, 1);
    // A row is laid from where it always started, the left of the layer on the device, or it would be sampled
    // from other positions; it ends and starts on other rows freely.
    const QRect layerOnDevice = toDevice.mapRect(plan.target).toAlignedRect();
    plan.layClip = QRect(QPoint(layerOnDevice.left() - 1, laidOnDevice.top()), laidOnDevice.bottomRight());
    // The layer is made where the laying reads it. Its rows start where they did (the frames' left edges); a
    // mirrored walker lays the layer's right end first on the device, so there it is made whole.
    const int reads = 4;
    const QRect read = drawn.adjusted(-reads, -reads, reads + tail, reads);
    QRect made(0, read.top(), plan.area.width(), read.height());
    if (!walker.mirrored)
        made.setRight(std::min(made.right(), read.right()));
    plan.area = made & plan.area;
    plan.added = plan.area;
    plan.layerFigure = drawn.adjusted(-1, -1, 1, 1) & plan.area;
}

bool WalkerFramePainter::startRowsAt(Plan &plan, int first)
{
    // Each frame's row starts at the first pixel whose centre lies in its rectangle, or at the layer's left edge,
    // and ends at the layer's right edge: the rectangle's right edge must lie past it, so that moving the frame a
    // fraction of a pixel leaves the row's end where it was.
    std::optional<QTransform> moved[2];
    const QRectF targets[2] = {plan.currentTarget, plan.nextTarget};
    const QRectF cells[2] = {plan.currentCell, plan.nextCell};
    const QTransform transforms[2] = {plan.toScratch, plan.nextToScratch};
    for (int k = 0; k < 2; ++k) {
        const QRectF onScratch = transforms[k].mapRect(targets[k]);
        const double left = onScratch.left() + 0.5;
        const double right = onScratch.right() - 0.5;
        // A rectangle's edge on a pixel's centre, to a rounding error, could fall either way.
        if (std::abs(left - std::round(left)) < 1e-6 || std::abs(right - std::round(right)) < 1e-6)
            return false;
        const int start = std::max(plan.area.left(), int(std::floor(left)));
        const int last = int(std::ceil(right)) - 1; // the last pixel whose centre lies in the rectangle
        if (first <= start || plan.area.right() >= last || plan.area.right() + 1 - start > rasterFetchChunk)
            return false;
        moved[k] = startingRowsAt(transforms[k], targets[k], cells[k], start, first);
        if (!moved[k])
            return false;
    }
    plan.toScratch = *moved[0];
    plan.nextToScratch = *moved[1];
    plan.area.setLeft(first);
    return true;
}

WalkerFramePainter::Plan WalkerFramePainter::plan(QPainter &painter, const QImage &sheet, const WalkerFrames &walker)
{
    Plan plan;
    if (!(walker.opacity > 0) || sheet.isNull() || painter.device() == nullptr)
        return plan;
    plan.sheet = &sheet;
    plan.blend = std::clamp(std::isfinite(walker.blend) ? walker.blend : 0.0, 0.0, 1.0);
    plan.opacity = std::min(walker.opacity, 1.0);
    plan.mirrored = walker.mirrored;
    plan.mirrorAxis = walker.mirrorAxis;
    plan.currentCell = cellOf(sheet.size(), walker.frame);
    plan.nextCell = cellOf(sheet.size(), walker.frame + 1);
    plan.currentFigure = walker.currentFigure;
    plan.nextFigure = walker.nextFigure;
    plan.currentRuns = walker.currentRuns;
    plan.nextRuns = walker.nextRuns;

    // One frame alone needs no layer: drawn at the walker's opacity it is what the layer would give.
    if (plan.blend <= 0 || plan.blend >= 1) {
        plan.kind = Plan::Kind::frame;
        plan.target = plan.blend <= 0 ? walker.current : walker.next;
        plan.source = plan.blend <= 0 ? plan.currentCell : plan.nextCell;
        return plan;
    }

    painter.save();
    if (walker.mirrored)
        painter.setTransform(QTransform(-1, 0, 0, 1, 2 * walker.mirrorAxis, 0), true);
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.mapRect(walker.current).height() > plan.currentCell.height()
        && planAtCellSize(plan, sheet, walker, toDevice)) {
        painter.restore();
        return plan;
    }
    const double ratio = painter.device()->devicePixelRatioF();
    QRectF used = toDevice.mapRect(walker.current.united(walker.next));
    used &= QRectF(0, 0, painter.device()->width() * ratio, painter.device()->height() * ratio);
    if (painter.hasClipping())
        used &= toDevice.mapRect(painter.clipBoundingRect());
    painter.restore();
    const QRect pixels = used.toAlignedRect();
    if (pixels.isEmpty())
        return plan;
    // Where the figures can show: the layer is transparent elsewhere, so only that part of it is added and laid.
    QRect figures = pixels;
    if (!walker.currentFigure.isEmpty() || !walker.nextFigure.isEmpty()) {
        figures = toDevice
                      .mapRect(reach(walker.current, plan.currentCell, walker.currentFigure)
                                   .united(reach(walker.next, plan.nextCell, walker.nextFigure)))
                      .toAlignedRect()
                  & pixels;
        if (figures.isEmpty())
            return plan;
    }
    plan.kind = Plan::Kind::layer;
    plan.toScratch = toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    // The frames are filtered on the figures' rows only, each row from where it always started: the raster engine
    // steps a row's sample positions on from its first pixel, and a row started elsewhere would round them
    // differently. A row may end sooner, a little past the figures: the last pixels of a span go through the
    // engine's narrower tail code, and past the figures they stay transparent either way.
    const int width = std::min(pixels.width(), figures.right() + 1 + spanTailMargin - pixels.left());
    plan.area = QRect(0, figures.top() - pixels.top(), width, figures.height());
    plan.added = figures.translated(-pixels.topLeft());
    plan.currentTarget = walker.current;
    plan.nextTarget = walker.next;
    plan.nextToScratch = plan.toScratch;
    // The figures' cells are transparent left of them too: a few pixels before the figures are enough.
    startRowsAt(plan, plan.added.left() - 2);
    plan.target = QRectF(QPointF(figures.topLeft()) / ratio, QSizeF(figures.size()) / ratio);
    plan.source = QRectF(plan.added);
    plan.deviceSpace = true;
    return plan;
}

bool WalkerFramePainter::make(const Plan &plan, QImage &layer, QImage &next, std::span<AlphaRun> written)
{
    if (layer.width() <= plan.area.right() || layer.height() <= plan.area.bottom()) {
        layer = QImage(std::max(layer.width(), plan.area.right() + 1), std::max(layer.height(), plan.area.bottom() + 1),
                       QImage::Format_ARGB32_Premultiplied);
    }
    // Both frames faded and added row by row straight into the layer, where the raster engine's arithmetic gives
    // its pixels.
    if (crossFadeRows(layer, plan.area, plan.added,
                      {plan.sheet, plan.currentTarget, plan.currentCell, plan.toScratch, 1 - plan.blend,
                       plan.currentFigure, plan.currentRuns},
                      {plan.sheet, plan.nextTarget, plan.nextCell, plan.nextToScratch, plan.blend, plan.nextFigure,
                       plan.nextRuns},
                      written))
        return written.size() == std::size_t(plan.area.height());
    // The raster engine draws a picture in the plus mode as source-over once the opacity is below 1: the next
    // frame is faded on a scratch of its own, then added at full opacity.
    drawFrame(layer, plan.area, plan.toScratch, *plan.sheet, plan.currentTarget, plan.currentCell, 1 - plan.blend);
    drawFrame(next, plan.area, plan.nextToScratch, *plan.sheet, plan.nextTarget, plan.nextCell, plan.blend);
    addFrame(layer, next, plan.added);
    return false;
}

void WalkerFramePainter::lay(QPainter &painter, const Plan &plan, const QImage &layer,
                             std::span<const AlphaRun> written)
{
    if (plan.kind == Plan::Kind::nothing)
        return;
    painter.save();
    if (plan.mirrored)
        painter.setTransform(QTransform(-1, 0, 0, 1, 2 * plan.mirrorAxis, 0), true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!plan.layClip.isNull()) {
        // The clip is in device pixels, set as the device-space layers are drawn.
        const QTransform world = painter.worldTransform();
        const qreal ratio = painter.device()->devicePixelRatioF();
        painter.resetTransform();
        painter.setClipRect(QRectF(QPointF(plan.layClip.topLeft()) / ratio, QSizeF(plan.layClip.size()) / ratio),
                            Qt::IntersectClip);
        painter.setWorldTransform(world);
    }
    if (plan.deviceSpace)
        painter.resetTransform();
    painter.setOpacity(painter.opacity() * plan.opacity);
    // A layer laid one to one is transparent beside the columns its rows were made in: only those are laid.
    if (plan.kind == Plan::Kind::layer && plan.deviceSpace && !written.empty()) {
        const QRect source = plan.source.toRect();
        if (source.top() >= plan.area.top() && source.bottom() <= plan.area.bottom()
            && plan.target == QRectF(plan.target.toRect()) && plan.target.size() == plan.source.size()
            && layRuns(painter, plan.target.topLeft().toPoint(), layer, source,
                       written.subspan(std::size_t(source.top() - plan.area.top()), std::size_t(source.height())))) {
            painter.restore();
            return;
        }
    }
    // Edge antialiasing would send the scaled picture through the textured-polygon path, several times slower; the
    // layer's own edges are transparent.
    if (plan.cellSized)
        painter.setRenderHint(QPainter::Antialiasing, false);
    const QImage &picture = plan.kind == Plan::Kind::frame ? *plan.sheet : layer;
    // A layer scaled up is laid row by row straight into a picture where that gives the painter's pixels.
    std::span<const AlphaRun> figureRuns;
    if (plan.kind == Plan::Kind::layer && !written.empty() && plan.area.contains(plan.layerFigure))
        figureRuns = written.subspan(std::size_t(plan.layerFigure.top() - plan.area.top()),
                                     std::size_t(plan.layerFigure.height()));
    if (plan.cellSized && layScaledRows(painter, plan.target, picture, plan.source, plan.layerFigure, figureRuns)) {
        painter.restore();
        return;
    }
    paintInRowBands(painter, plan.target, [&](QPainter &p) { p.drawImage(plan.target, picture, plan.source); });
    painter.restore();
}

void WalkerFramePainter::paint(QPainter &painter, const QImage &sheet, const WalkerFrames &walker)
{
    const Plan walkerPlan = plan(painter, sheet, walker);
    if (walkerPlan.kind == Plan::Kind::layer)
        make(walkerPlan, m_scratch, m_next);
    lay(painter, walkerPlan, m_scratch);
}

void WalkerFramePainter::paintCrowd(QPainter &painter, std::span<const SheetWalker> walkers,
                                    const std::function<void(std::size_t)> &before)
{
    m_plans.clear();
    m_blended.clear();
    qsizetype pixels = 0;
    for (const SheetWalker &walker : walkers) {
        m_plans.push_back(walker.sheet ? plan(painter, *walker.sheet, walker.frames) : Plan());
        if (m_plans.back().kind == Plan::Kind::layer) {
            m_blended.push_back(m_plans.size() - 1);
            pixels += qsizetype(m_plans.back().area.width()) * m_plans.back().area.height();
        }
    }
    if (m_crowdLayers.size() < walkers.size()) {
        m_crowdLayers.resize(walkers.size());
        m_crowdRuns.resize(walkers.size());
    }
    m_crowdRunsKnown.assign(walkers.size(), 0);
    // Room for the runs on this thread: the helpers allocate nothing.
    for (const std::size_t walker : m_blended)
        m_crowdRuns[walker].resize(std::size_t(std::max(m_plans[walker].area.height(), 0)));
    const std::function<void(int)> blend = [this](int job) {
        // The next frame's scratch is the thread's own: only the layer is kept until it is laid.
        thread_local QImage next;
        const std::size_t walker = m_blended[std::size_t(job)];
        m_crowdRunsKnown[walker] = make(m_plans[walker], m_crowdLayers[walker], next, m_crowdRuns[walker]);
    };
    // Layers are blended in the crowd's order and each laid as soon as it is there, while the helpers go on.
    PoolJobsInOrder jobs(int(m_blended.size()), poolThreadsFor(pixels), blend);
    int job = 0;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        if (before)
            before(i);
        if (m_plans[i].kind == Plan::Kind::layer)
            jobs.await(job++);
        lay(painter, m_plans[i], m_crowdLayers[i],
            m_crowdRunsKnown[i] != 0 ? std::span<const AlphaRun>(m_crowdRuns[i]) : std::span<const AlphaRun>());
    }
}

} // namespace velkor
