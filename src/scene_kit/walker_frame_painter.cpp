#include "scene_kit/walker_frame_painter.h"

#include "scene_kit/pedestrian_mask.h"
#include "scene_kit/row_bands.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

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

bool WalkerFramePainter::paintBlendedAtCellSize(QPainter &painter, const QImage &sheet, const WalkerFrames &walker,
                                                double blend, double opacity)
{
    const QRectF currentCell = cellOf(sheet.size(), walker.frame);
    const QRectF nextCell = cellOf(sheet.size(), walker.frame + 1);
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
    const QTransform toScratch = QTransform::fromTranslate(-area.x(), -area.y());
    drawFrame(m_scratch, scratchArea, toScratch, sheet, QRectF(QPointF(), currentCell.size()), currentCell, 1 - blend);
    drawFrame(m_next, scratchArea, toScratch, sheet, nextInCell, nextCell, blend);
    addFrame(m_scratch, m_next, scratchArea);
    const QRectF target(walker.current.x() + area.x() / kx, walker.current.y() + area.y() / ky, area.width() / kx,
                        area.height() / ky);
    painter.setOpacity(painter.opacity() * opacity);
    // Edge antialiasing would send the scaled picture through the textured-polygon path, several times slower; the
    // layer's own edges are transparent.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintInRowBands(painter, target, [&](QPainter &p) { p.drawImage(target, m_scratch, QRectF(scratchArea)); });
    return true;
}

void WalkerFramePainter::paint(QPainter &painter, const QImage &sheet, const WalkerFrames &walker)
{
    if (!(walker.opacity > 0) || sheet.isNull() || painter.device() == nullptr)
        return;
    const double blend = std::clamp(std::isfinite(walker.blend) ? walker.blend : 0.0, 0.0, 1.0);
    const double opacity = std::min(walker.opacity, 1.0);
    const QRectF currentCell = cellOf(sheet.size(), walker.frame);
    const QRectF nextCell = cellOf(sheet.size(), walker.frame + 1);

    painter.save();
    if (walker.mirrored)
        painter.setTransform(QTransform(-1, 0, 0, 1, 2 * walker.mirrorAxis, 0), true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // One frame alone needs no layer: drawn at the walker's opacity it is what the layer would give.
    if (blend <= 0 || blend >= 1) {
        painter.setOpacity(painter.opacity() * opacity);
        const QRectF &target = blend <= 0 ? walker.current : walker.next;
        const QRectF &cell = blend <= 0 ? currentCell : nextCell;
        paintInRowBands(painter, target, [&](QPainter &p) { p.drawImage(target, sheet, cell); });
        painter.restore();
        return;
    }

    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.mapRect(walker.current).height() > currentCell.height()
        && paintBlendedAtCellSize(painter, sheet, walker, blend, opacity)) {
        painter.restore();
        return;
    }
    const double ratio = painter.device()->devicePixelRatioF();
    QRectF used = toDevice.mapRect(walker.current.united(walker.next));
    used &= QRectF(0, 0, painter.device()->width() * ratio, painter.device()->height() * ratio);
    if (painter.hasClipping())
        used &= toDevice.mapRect(painter.clipBoundingRect());
    const QRect pixels = used.toAlignedRect();
    if (pixels.isEmpty()) {
        painter.restore();
        return;
    }
    // Where the figures can show: the layer is transparent elsewhere, so only that part of it is added and laid.
    QRect figures = pixels;
    if (!walker.currentFigure.isEmpty() || !walker.nextFigure.isEmpty()) {
        figures = toDevice
                      .mapRect(reach(walker.current, currentCell, walker.currentFigure)
                                   .united(reach(walker.next, nextCell, walker.nextFigure)))
                      .toAlignedRect()
                  & pixels;
        if (figures.isEmpty()) {
            painter.restore();
            return;
        }
    }
    const QTransform toScratch = toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    // The frames are filtered on the figures' rows only but across the layer's whole width, from where they
    // always were: the raster engine steps a row's sample positions on from its first pixel, and a row started
    // elsewhere would round them differently.
    const QRect filtered(0, figures.top() - pixels.top(), pixels.width(), figures.height());
    const QRect laid = figures.translated(-pixels.topLeft());
    // The raster engine draws a picture in the plus mode as source-over once the opacity is below 1: the next
    // frame is faded on a scratch of its own, then added at full opacity.
    drawFrame(m_scratch, filtered, toScratch, sheet, walker.current, currentCell, 1 - blend);
    drawFrame(m_next, filtered, toScratch, sheet, walker.next, nextCell, blend);
    addFrame(m_scratch, m_next, laid);

    painter.resetTransform();
    painter.setOpacity(painter.opacity() * opacity);
    const QRectF target(QPointF(figures.topLeft()) / ratio, QSizeF(figures.size()) / ratio);
    paintInRowBands(painter, target, [&](QPainter &p) { p.drawImage(target, m_scratch, QRectF(laid)); });
    painter.restore();
}

} // namespace velkor
