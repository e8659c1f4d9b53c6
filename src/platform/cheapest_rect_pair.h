#pragma once

// Of several rectangles, the two whose rectangle round both adds the fewest pixels to theirs: the pair to merge when
// an area kept as rectangles must shrink to a few, so the merged area grows as little as it can.

#include <QRect>

#include <cstddef>
#include <limits>
#include <span>

namespace velkor {

struct RectPair {
    std::size_t first = 0;
    std::size_t second = 1; // first < second
};

// The earliest such pair where several add as few; `rects` holds two or more.
inline RectPair cheapestRectPair(std::span<const QRect> rects)
{
    const auto pixels = [](const QRect &rect) { return qint64(rect.width()) * rect.height(); };
    RectPair cheapest;
    qint64 fewest = std::numeric_limits<qint64>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const qint64 added = pixels(rects[i] | rects[j]) - pixels(rects[i]) - pixels(rects[j]);
            if (added < fewest) {
                fewest = added;
                cheapest = {i, j};
            }
        }
    }
    return cheapest;
}

} // namespace velkor
