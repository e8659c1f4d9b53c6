#pragma once

// What the patrol model and the patrol painters read of the scene's pictures. The model sizes its poses and tests
// shots on the very pixels the painters draw, through this interface; PatrolAssets serves it for the patrol and for
// the journey routes, and model tests serve it with a few hand-made pixels.

#include "scene_kit/city_atlas.h"

#include <QImage>
#include <QRect>

namespace velkor {

class PatrolModelPictures {
public:
    virtual ~PatrolModelPictures() = default;

    // The blurred backdrop, the forest floor and the path's soil strip.
    virtual const QImage &backgroundPicture() const = 0;
    virtual const QImage &floorPicture() const = 0;
    virtual const QImage &soilPicture() const = 0;

    // Cover pictures, by PatrolCover::kind (0 pine, 1 birch, 2 shrub; routes may list more). `cover` must lie in
    // 0..coverCount() − 1.
    virtual int coverCount() const = 0;
    virtual const QImage &coverPicture(int cover) const = 0;
    // The bounds of the pixels with alpha 8 or more; right and bottom one past the last opaque column and row.
    virtual QRect coverBounds(int cover) const = 0;
    // Bounds width / bounds height.
    virtual double coverAspect(int cover) const = 0;
    // The alpha (0..255) at (u, v) of the bounds, u and v running from 0 (left, top) towards 1; 0 when u or v is
    // not finite, negative or 1 or more. The pixel stays inside the bounds also where left + u × width rounds up
    // to the far edge for u just below 1. Allocates nothing: the hit test calls it for every pose under a shot.
    virtual int coverAlpha(int cover, double u, double v) const = 0;

    // Walker sheets, by actor (0 male opponent, 1 female opponent; routes may list more). `actor` must lie in
    // 0..walkerCount() − 1. Patrol poses draw and test a frame's whole cell (PedestrianMask::alphaAt), not its
    // registered figure.
    virtual int walkerCount() const = 0;
    virtual const CityAtlas &walkerAtlas(int actor) const = 0;
};

} // namespace velkor
