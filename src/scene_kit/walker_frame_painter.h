#pragma once

// Draws a walker of a 4 × 4 sheet as a cross-fade of two neighbouring frames of its walk cycle: frame k at
// 1 − blend, frame k + 1 added on top at blend (the plus mode, so the fade never darkens where the two frames
// overlap), both in one layer that is then laid on the canvas at the walker's opacity. The layer is a scratch
// picture (two, in fact) kept between walkers and frames, so drawing allocates only when a larger walker comes along. Callers
// pass the rectangles: the registered ones of CityAtlas::frameRect, or one pose rectangle for both frames; the
// hit test samples the same rectangles with the same blend. A crowd's layers are blended side by side on pool
// threads, each in a layer of its own.

#include "scene_kit/alpha_run.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

class QPainter;

namespace velkor {

struct WalkerFrames {
    int frame = 0;          // the walk frame; any whole number, taken modulo 16; the next is frame + 1
    double blend = 0;       // 0..1, the share of the next frame
    QRectF current;         // where the cell of `frame` is drawn
    QRectF next;            // where the cell of the next frame is drawn
    double opacity = 1;     // of the whole walker
    bool mirrored = false;  // drawn mirrored about the vertical line x = mirrorAxis
    double mirrorAxis = 0;
    // The sheet pixels of each frame's cell that hold any alpha (CityAtlas::figureBounds); empty: the whole cell.
    // The rest of a cell is transparent: a walker no larger than its cell is then filtered on the figures' rows
    // only, and added and laid only round the figures (reach).
    QRect currentFigure;
    QRect nextFigure;
    // Each frame's figure row by row (CityAtlas::figureRuns: one run a row of the figure); none: not known. A layer
    // row is then faded and added only where it samples the figure's columns.
    std::span<const AlphaRun> currentRuns;
    std::span<const AlphaRun> nextRuns;
};

// One walker of a crowd and the sheet it is drawn from.
struct SheetWalker {
    const QImage *sheet = nullptr;
    WalkerFrames frames;
};

class WalkerFramePainter {
public:
    // Draws `walker` from `sheet` with medium (smooth) filtering. The layer covers both rectangles, cut to the
    // device and to the painter's clip; nothing is drawn at an opacity of 0 or below.
    void paint(QPainter &painter, const QImage &sheet, const WalkerFrames &walker);
    // Draws `walkers` in their order with the same pixels as paint() one after another, calling `before(i)` (when
    // given) just before walker i is laid, for what lies under it. The walkers' layers are blended each into one
    // of its own kept between frames, on up to four threads at once where there is much to blend, and laid in
    // order on the painting thread as they come.
    void paintCrowd(QPainter &painter, std::span<const SheetWalker> walkers,
                    const std::function<void(std::size_t)> &before = {});

    // The source rectangle of frame `frame` (taken modulo 16) in a sheet of `sheetSize`.
    static QRectF cellOf(QSizeF sheetSize, int frame);
    // The part of `target`, where `cell` of a sheet is drawn, that the filtered figure `figure` (sheet pixels, as
    // CityAtlas::figureBounds gives them; empty: the whole cell) can reach: the figure and the one sheet pixel round
    // it that the filter mixes it into. The rest of the cell is transparent and leaves the canvas as it was.
    static QRectF reach(const QRectF &target, const QRectF &cell, const QRect &figure);

private:
    // How one walker reaches the canvas: one frame straight from the sheet, or its two frames blended into a
    // layer first (made apart from the canvas) that is then laid.
    struct Plan {
        enum class Kind { nothing, frame, layer } kind = Kind::nothing;
        const QImage *sheet = nullptr;
        bool mirrored = false;
        double mirrorAxis = 0;
        double opacity = 1;
        // Laid as drawImage(target, picture, source), the picture the sheet (one frame) or the layer.
        QRectF target;
        QRectF source;
        bool deviceSpace = false; // the target is in device pixels: laid with the painter's transform reset
        bool cellSized = false;   // laid without edge antialiasing
        QRect layClip;            // when set, laid only within these device pixels: the rest stays transparent
        // The layer: `area` of it cleared and each frame drawn into it through `toScratch` (the next frame
        // through `nextToScratch`), then `added` of the next frame added.
        QRect area;
        QRect added;
        QTransform toScratch;
        QTransform nextToScratch;
        QRectF currentTarget, nextTarget, currentCell, nextCell;
        QRect currentFigure, nextFigure; // as WalkerFrames has them
        std::span<const AlphaRun> currentRuns, nextRuns;
        QRect layerFigure;               // when set, the layer is clear outside these pixels
        double blend = 0;
    };
    static Plan plan(QPainter &painter, const QImage &sheet, const WalkerFrames &walker);
    // A walker drawn larger than its cell: the frames are blended at the sheet's resolution and the blend is scaled
    // onto the canvas once, one smooth scaling over the walker's area instead of two plus three passes over the
    // layer. False when the frames stand too far apart for one cell-sized layer.
    static bool planAtCellSize(Plan &plan, const QImage &sheet, const WalkerFrames &walker,
                               const QTransform &toDevice);
    // A cell-sized layer whose figures are known is made only round them and laid only as far as they reach,
    // the same pixels: `areaCorner` is where the layer's origin lies in cell coordinates.
    static void trimToFigures(Plan &plan, const WalkerFrames &walker, const QTransform &toDevice, QPointF areaCorner,
                              double kx, double ky);
    // A layer scaled down onto the canvas is filtered from `first`, a column near the figures, instead of from its
    // left edge, each frame under a transform that gives the samples of the rows started at the edge; false (and
    // the plan as it was) where that cannot be had exactly.
    static bool startRowsAt(Plan &plan, int first);
    // Makes the layer and, where `written` holds a run for each row of the plan's area and the rows were made
    // straight, tells it each row's columns the frames may have left anything but transparent in; false where not.
    static bool make(const Plan &plan, QImage &layer, QImage &next, std::span<AlphaRun> written = {});
    // Lays the layer; a layer laid one to one whose `written` runs are known is laid only there.
    static void lay(QPainter &painter, const Plan &plan, const QImage &layer, std::span<const AlphaRun> written = {});

    QImage m_scratch; // the layer
    QImage m_next;    // the next frame, faded before it is added to the layer
    std::vector<QImage> m_crowdLayers; // a crowd's walkers' layers, by place in the crowd
    std::vector<std::vector<AlphaRun>> m_crowdRuns; // where each layer's rows hold anything, by place in the crowd
    std::vector<char> m_crowdRunsKnown;
    std::vector<Plan> m_plans;         // kept for their room: a crowd's frame allocates nothing
    std::vector<std::size_t> m_blended;
};

} // namespace velkor
