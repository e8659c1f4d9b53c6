#pragma once

// A walker sheet with its mask and, per frame, where the figure stands in its cell. Artists place a figure a little
// differently in every cell; painters draw each frame through frameRect, so that the feet stay on one line and the
// upper body on one vertical axis from frame to frame, and hit tests read the alpha through the same rectangle
// (registeredAlpha), so that what is hit is exactly what is drawn.
//
// Copies share one picture, one mask and one registration. The registration scans every pixel of the sheet once,
// at the first frameRect, registeredAlpha, figureBounds or prepareAnimation, which loaders call so that the first painted frame
// does not pay for it.

#include "scene_kit/alpha_run.h"
#include "scene_kit/pedestrian_mask.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace velkor {

// Where the figure of one frame stands, in fractions of its cell: `top` is the highest row holding an opaque
// pixel, `bottom` one row past the lowest (of the cell height); `centre` the horizontal centre of the upper body
// (of the cell width). An empty frame registers as (1, 0.5, 0): its whole cell is drawn.
struct FrameRegistration {
    double bottom = 1;
    double centre = 0.5;
    double top = 0;

    bool operator==(const FrameRegistration &) const = default;
};

class CityAtlas {
public:
    // The atlas of a decoded sheet (drawn as it is, read by the mask).
    explicit CityAtlas(QImage sheet);
    explicit CityAtlas(PedestrianMask mask);

    // The picture the painters draw: the mask's own, one decoded copy.
    const QImage &image() const;
    const PedestrianMask &mask() const;
    // The pixel bytes of the picture, what a picture cache counts for the atlas.
    qint64 pictureBytes() const { return image().sizeInBytes(); }

    // The cell of `frame` (0..15) in the picture, in picture pixels (the cell size is not rounded).
    QRectF sourceRect(int frame) const;

    // The registration of `frame` (0..15), computed with the other frames' at the first use.
    const FrameRegistration &registration(int frame) const;
    // The picture pixels of the cell of `frame` (0..15; other numbers wrap) that hold any alpha, found with the
    // registration; empty for an empty frame. Painters draw only around them: the rest of a cell is transparent.
    QRect figureBounds(int frame) const;
    // The figure of `frame` row by row: for each row of figureBounds(frame), top to bottom, the picture columns
    // that hold any alpha.
    std::span<const AlphaRun> figureRuns(int frame) const;
    void prepareAnimation() const;

    // Where the whole cell of `frame` (0..15; other numbers wrap) is drawn so that its figure fills the pose box
    // `box` from 3 % to 97 % of its height, its upper body centred on the box. Callers give the box the cell's
    // aspect ratio.
    QRectF frameRect(const QRectF &box, int frame) const;

    // The alpha (0..255) of `frame` at `point` of the cell drawn at frameRect(box, frame); 0 outside it.
    double registeredAlpha(int frame, const QRectF &box, QPointF point) const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// The registration of every frame of `mask`, in frame order: what CityAtlas computes once.
std::array<FrameRegistration, PedestrianMask::frameCount> registerFrames(const PedestrianMask &mask);

// The pixels of every frame's cell of `mask` that hold any alpha, in frame order: what CityAtlas computes once.
std::array<QRect, PedestrianMask::frameCount> figureBounds(const PedestrianMask &mask);

// The runs of every frame's figure of `mask` within `bounds` (figureBounds(mask)), one a row of its bounds, in frame
// order: what CityAtlas computes once.
std::array<std::vector<AlphaRun>, PedestrianMask::frameCount>
figureRuns(const PedestrianMask &mask, const std::array<QRect, PedestrianMask::frameCount> &bounds);

// Loaders refuse a sheet whose cells do not start transparent (a sheet with a background, or cut into the wrong
// grid): throws std::runtime_error carrying `failureText` (UTF-8) when the top-left pixel of any frame's cell has
// an alpha above `maxCornerAlpha`.
void requireTransparentCellCorners(const PedestrianMask &mask, int maxCornerAlpha, const QString &failureText);

} // namespace velkor
