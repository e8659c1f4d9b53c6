#pragma once

// The rectangles a kept layer is repainted by, one clip each. Some hold whole things that a clip must not cut (a pen
// stroke, whose antialiased edge the raster engine lays a level apart where a clip cuts through it); the rest of the
// area may be cut anywhere. Merging keeps that: two rectangles that share a pixel become the one round both, and
// whatever lay whole inside a rectangle lies whole inside the one it became.

#include "platform/cheapest_rect_pair.h"

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velkor {

// Merges rectangles that share a pixel, again and again, until no two do; empty ones are dropped.
inline void mergeOverlappingRects(std::vector<QRect> &rects)
{
    std::erase_if(rects, [](const QRect &rect) { return rect.isEmpty(); });
    for (std::size_t i = 0; i < rects.size();) {
        const auto met = std::find_if(rects.begin() + std::ptrdiff_t(i) + 1, rects.end(),
                                      [&](const QRect &other) { return rects[i].intersects(other); });
        if (met == rects.end()) {
            ++i;
            continue;
        }
        rects[i] |= *met;
        rects.erase(met);
        // The grown rectangle may now meet one it was checked against already.
        i = 0;
    }
}

// `whole` (each holding whole what a clip must not cut) and the rest of `area` outside them, as at most `most`
// rectangles that share no pixel: while there are more, the two whose rectangle round both adds the fewest pixels
// are merged, with whatever that rectangle then meets.
inline std::vector<QRect> repaintParts(std::vector<QRect> whole, const QRegion &area, std::size_t most)
{
    mergeOverlappingRects(whole);
    QRegion held;
    for (const QRect &part : whole)
        held += part;
    const QRegion rest = area.subtracted(held);
    std::vector<QRect> parts = std::move(whole);
    parts.insert(parts.end(), rest.begin(), rest.end());
    while (parts.size() > std::max<std::size_t>(most, 1)) {
        const auto [first, second] = cheapestRectPair(parts);
        parts[first] |= parts[second];
        parts.erase(parts.begin() + std::ptrdiff_t(second));
        mergeOverlappingRects(parts);
    }
    return parts;
}

} // namespace velkor
