#pragma once

// The columns of one row of a picture that hold any alpha. A walker's figure known row by row lets a painter work
// only those columns and the few its filter mixes them into: a walking figure fills a little over half of the box
// round it.

namespace velkor {

struct AlphaRun {
    int first = 0;
    int last = -1; // none where last < first

    bool empty() const { return last < first; }
    bool operator==(const AlphaRun &) const = default;
};

} // namespace velkor
