#pragma once

// The columns of one row of a picture that hold any alpha. A walker's figure known row by row lets a painter work
// only those columns and the few its filter mixes them into: a walking figure fills a little over half of the box
// round it.

#include <algorithm>

namespace velkor {

struct AlphaRun {
    int first = 0;
    int last = -1; // none where last < first

    bool empty() const { return last < first; }
    // The columns of both, and those between.
    AlphaRun united(const AlphaRun &other) const
    {
        if (other.empty())
            return *this;
        if (empty())
            return other;
        return {std::min(first, other.first), std::max(last, other.last)};
    }
    bool operator==(const AlphaRun &) const = default;
};

} // namespace velkor
