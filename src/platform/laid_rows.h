#pragma once

// Rows of a premultiplied ARGB32 picture laid onto the rows of another (premultiplied ARGB32, or RGB32 with every
// alpha byte set) as the raster engine draws a picture at full opacity with no transform but a move by whole
// pixels: the bytes QPainter::drawImage gives, for drawing a picture row by row off the painting thread.

#include <QtGlobal>

namespace velkor {

// Lays `count` pixels of `source` over those of `target` (source over): a pixel that is opaque replaces the one
// beneath, a transparent one leaves it, any other adds the one beneath weighted by its transparency, rounded as the
// raster engine rounds.
void layRowOver(const quint32 *source, quint32 *target, int count);

} // namespace velkor
