#pragma once

#include <QColor>
#include <QRegion>
#include <QSizeF>

#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace velkor {

// One layer of an animated scene (its background, its targets), painted from the scene model's state into a view
// of the given size. The same state and size give the same pixels.
//
// The host paints a scene's background once per size and keeps the picture; it paints the targets layer again on
// every change of the model. A background that moves with the model (a street that scrolls, a route that turns)
// says so with followsModel, and is then painted again on every change like the targets.
class ScenePainter {
public:
    virtual ~ScenePainter() = default;
    virtual void paint(QPainter &painter, QSizeF size) = 0;
    virtual bool followsModel() const { return false; }
    // The drawing moves with the scene clock only through the run time (elapsed()) and the ages of the shot
    // markers; all else it draws changes only with the run (a shot, a fall, a start, a reset, the lead-in's end).
    // The host then leaves the layer as it is on the frames of a scene at rest: awaiting its start, paused, or over
    // with no marker fading. A layer that animates on the clock itself (a waving flag, falling snow) says no.
    // The host asks after every change of the model, so a layer whose own motion on the clock comes to an end (a
    // plate that has risen, one that has landed) may say no while it moves and yes once it stands still; the host
    // then paints it once more as it stands before it leaves it as it is.
    virtual bool followsRunTimeOnly() const { return false; }
    // Where paint() would draw now at `size`, in whole pixels of the layer; nothing: anywhere. A full-screen
    // layer that draws a few small things then repaints and recolours only around them.
    virtual std::optional<QRegion> paintedArea(QSizeF size) const
    {
        Q_UNUSED(size);
        return std::nullopt;
    }
    // Where paint() leaves only fully opaque pixels now at `size`, whatever lay under them, in whole pixels of the
    // layer: nothing of a layer under this one shows there. Nothing: not known. A part of it is always a right
    // answer.
    virtual std::optional<QRegion> opaqueArea(QSizeF size) const
    {
        Q_UNUSED(size);
        return std::nullopt;
    }
    // A uniform colour laid over the whole layer (a tint, a flicker), which paint() leaves out; nothing: none. The
    // host lays it over the recoloured layer in the colour recoloured alike, so that the layer can keep to its
    // paintedArea instead of being grabbed and recoloured whole for one colour.
    virtual std::optional<QColor> veil() const { return std::nullopt; }
    // paint() lays an opaque colour on every pixel of the layer at any size (a picture or sky over all of it): the
    // host then leaves out clearing a kept layer's picture to black before painting it, whole or where it moved.
    virtual bool coversItsArea() const { return false; }
    // For a background that follows the model: where its drawing changes with the model now at `size` (its moving
    // parts as they stand), in whole pixels of the layer; nothing: anywhere. The host then paints again and
    // recolours only where the moving parts were and are, and keeps the rest of the picture.
    virtual std::optional<QRegion> movingArea(QSizeF size) const
    {
        Q_UNUSED(size);
        return std::nullopt;
    }
    // The moving area now as rectangles that the host may repaint one by one, each through a clip of its own,
    // instead of through one rectangle round all of it: together they hold movingArea(size), no two share a pixel,
    // and each holds whole every moving thing it reaches that a clip must not cut (the raster engine lays a pen
    // stroke's antialiased edge a level apart where a clip cuts through it). None: one rectangle round the area.
    virtual std::vector<QRect> movingParts(QSizeF size) const
    {
        Q_UNUSED(size);
        return {};
    }
    // Where a layer above covers this one with opaque pixels during the paints that follow, in device pixels of the
    // painter paint() is given; empty: nowhere. A painter that may leave those pixels as they are returns true (the
    // host of a kept layer then paints them again once they show); one that paints them all the same, false.
    virtual bool setCovered(std::span<const QRect> covered)
    {
        Q_UNUSED(covered);
        return false;
    }
    // Whether setCovered() may have paint() leave pixels out at all: the host asks what covers the layer only then.
    virtual bool leavesCoveredOut() const { return false; }
};

} // namespace velkor
