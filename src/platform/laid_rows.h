#pragma once

// Premultiplied pixels laid over others as the raster engine's drawImage lays a premultiplied picture at full opacity
// with no transform but a move by whole pixels: the same bytes, for rows written straight into a painter's picture
// (off the painting thread, or stripe by stripe) instead of handed to the engine.

#include <QtGlobal>

namespace velkor {

// Each byte of `x` times `alpha` (0..255) over 255, rounded as the raster engine rounds when it blends:
// (t + t / 256 + 128) / 256.
inline quint32 bytesTimesAlpha(quint32 x, quint32 alpha)
{
    quint32 redBlue = (x & 0xff00ff) * alpha;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 alphaGreen = ((x >> 8) & 0xff00ff) * alpha;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return alphaGreen | redBlue;
}

// `pixel` laid over `under` (source over): the pixel plus the one under it times what the pixel's alpha leaves.
inline quint32 pixelLaidOver(quint32 pixel, quint32 under)
{
    return pixel + bytesTimesAlpha(under, 255 - (pixel >> 24));
}

// Lays `count` pixels of `source` over those of `target` (premultiplied ARGB32, or RGB32 with every alpha byte
// set): an opaque pixel replaces the one beneath, a transparent one leaves it, any other is pixelLaidOver. Sixteen
// at a time where the processor has AVX-512, eight where it has AVX2.
void layRowOver(const quint32 *source, quint32 *target, int count);
// layRowOver, leaving every pixel of `source` transparent: a layer cleared for its next use as it is laid.
void layRowOverAndClear(quint32 *source, quint32 *target, int count);

} // namespace velkor
