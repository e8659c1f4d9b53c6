#pragma once

// A journey route's catalogue picture: the route's backdrop scaled to cover the card, with nothing drawn over it.

#include "journeys/journey_kind.h"

#include <QImage>
#include <QSize>

namespace velkor {

class JourneyPreview {
public:
    // The picture at `size`; the card's dark ground when the backdrop cannot be read.
    static QImage picture(JourneyKind kind, QSize size);
};

} // namespace velkor
