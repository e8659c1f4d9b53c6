#pragma once

// The union of many rectangles (the areas a painter marks for each thing it draws) as one region. Uniting them one
// by one walks the growing region once for every rectangle; uniting them in pairs, then those in pairs, keeps the
// regions being merged small, some ten times faster for a forest of a hundred and more. The region is the same.

#include <QRect>
#include <QRegion>

#include <span>
#include <vector>

namespace velkor {

inline QRegion unitedRects(std::span<const QRect> rects)
{
    std::vector<QRegion> level;
    level.reserve(rects.size());
    for (const QRect &rect : rects) {
        if (!rect.isEmpty())
            level.emplace_back(rect);
    }
    while (level.size() > 1) {
        std::size_t merged = 0;
        for (std::size_t i = 0; i < level.size(); i += 2)
            level[merged++] = i + 1 < level.size() ? level[i].united(level[i + 1]) : std::move(level[i]);
        level.resize(merged);
    }
    return level.empty() ? QRegion() : std::move(level.front());
}

} // namespace velkor
