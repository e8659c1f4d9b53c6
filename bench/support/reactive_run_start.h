// The moment of a reactive scene's run the whole-frame benches paint from.
#pragma once

#include "scene_framework/arena_model.h"

#include <QPointF>
#include <QSizeF>

namespace velkor::bench {

// Starts a moving run and takes it four seconds in, a sixtieth of a second a step, with a hit attempt in the middle
// and a miss in a corner, so that targets move and marks show.
inline void startRunFourSecondsIn(ArenaModel &model, QSizeF size)
{
    constexpr double step = 1.0 / 60;
    model.reset({.awaitSignal = false, .demonstration = false, .motion = true});
    for (double elapsed = 0; elapsed < 4.0; elapsed += step)
        model.advance(size, step);
    model.shoot(QPointF(size.width() / 2, size.height() / 2), size);
    model.shoot(QPointF(4, size.height() - 4), size);
    model.advance(size, step);
}

} // namespace velkor::bench
