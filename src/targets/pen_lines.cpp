#include "targets/pen_lines.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velkor {

namespace {

// Cells of the grid that records where the lines of a run lie, in device pixels a side.
constexpr int cellSize = 2;
// A grid larger than this many cells is not worth its memory: such lines are drawn one by one.
constexpr qsizetype largestGrid = 1 << 20;

// Kept per thread between calls, so that a frame's lines allocate nothing once the first frame has run.
struct Runs {
    std::vector<quint32> lastRun; // per cell, the run that last put a line there
    quint32 run = 0;
    std::array<std::vector<QLineF>, 2> lines;
};

bool drawnLineByLine(const QPen &pen)
{
    return pen.style() != Qt::SolidLine || pen.capStyle() == Qt::RoundCap;
}

void drawOneByOne(QPainter &painter, std::span<const PenLine> lines, const std::array<QPen, 2> &pens)
{
    for (const PenLine &line : lines) {
        painter.setPen(pens[std::size_t(line.pen)]);
        painter.drawLine(line.line);
    }
}

} // namespace

double penLineReach(const QPen &pen, double scale)
{
    return (pen.isCosmetic() ? std::max(pen.widthF(), 1.0) : pen.widthF() * scale) + 2;
}

void drawLinesWithTwoPens(QPainter &painter, std::span<const PenLine> lines, const std::array<QPen, 2> &pens)
{
    if (lines.empty())
        return;
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toDevice = painter.worldTransform() * QTransform::fromScale(ratio, ratio);
    if (toDevice.type() > QTransform::TxScale || std::ranges::any_of(pens, drawnLineByLine)) {
        drawOneByOne(painter, lines, pens);
        return;
    }
    const double scale = std::max(std::abs(toDevice.m11()), std::abs(toDevice.m22()));
    const double reach = std::max(penLineReach(pens[0], scale), penLineReach(pens[1], scale));
    QRectF all;
    for (const PenLine &line : lines)
        all |= penLineBox(toDevice, line.line, reach);
    const QRect grid = all.toAlignedRect();
    const int columns = (grid.width() + cellSize - 1) / cellSize;
    const int rows = (grid.height() + cellSize - 1) / cellSize;
    if (!all.isValid() || !std::isfinite(all.width()) || !std::isfinite(all.height())
        || qsizetype(columns) * rows > largestGrid) {
        drawOneByOne(painter, lines, pens);
        return;
    }

    thread_local Runs kept;
    Runs &runs = kept;
    const auto cells = std::size_t(columns) * std::size_t(rows);
    if (runs.lastRun.size() < cells)
        runs.lastRun.resize(cells, 0);
    const auto nextRun = [&runs] {
        if (++runs.run == 0) { // after four billion runs: forget them all
            std::ranges::fill(runs.lastRun, 0);
            runs.run = 1;
        }
    };
    const auto flush = [&painter, &pens, &runs] {
        for (std::size_t pen = 0; pen < 2; ++pen) {
            std::vector<QLineF> &queued = runs.lines[pen];
            if (queued.empty())
                continue;
            painter.setPen(pens[pen]);
            painter.drawLines(queued.data(), int(queued.size()));
            queued.clear();
        }
    };
    const auto cell = [](double at, int from, int count) {
        return std::clamp(int(std::floor((at - from) / cellSize)), 0, count - 1);
    };
    nextRun();
    quint32 *const lastRun = runs.lastRun.data();
    for (const PenLine &line : lines) {
        const QRectF box = penLineBox(toDevice, line.line, reach);
        const int left = cell(box.left(), grid.left(), columns);
        const int right = cell(box.right(), grid.left(), columns);
        const int top = cell(box.top(), grid.top(), rows);
        const int bottom = cell(box.bottom(), grid.top(), rows);
        // The lines of a run are laid pen by pen, and the raster engine may merge lines of one call where they
        // meet: a line near any line of the run starts the next run.
        bool near = false;
        for (int y = top; y <= bottom && !near; ++y) {
            const quint32 *row = lastRun + y * columns;
            for (int x = left; x <= right; ++x)
                near = near || row[x] == runs.run;
        }
        if (near) {
            flush();
            nextRun();
        }
        for (int y = top; y <= bottom; ++y)
            std::fill(lastRun + y * columns + left, lastRun + y * columns + right + 1, runs.run);
        runs.lines[std::size_t(line.pen)].push_back(line.line);
    }
    flush();
}

} // namespace velkor
