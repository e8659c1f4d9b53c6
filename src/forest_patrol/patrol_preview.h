#pragma once

// The forest patrol's catalogue picture: the backdrop scaled to cover the card, with nothing drawn over it (the
// patrol's world needs a seeded run to stand in, which a card never starts).

#include <QImage>
#include <QSize>

namespace velkor {

class PatrolPreview {
public:
    // The picture at `size`; the card's dark ground when the backdrop cannot be read.
    static QImage picture(QSize size);
};

} // namespace velkor
