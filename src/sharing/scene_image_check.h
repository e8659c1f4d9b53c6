#pragma once

// Whether the bytes of an image from a scene package (or picked for the image library) are an acceptable picture:
// not empty, at most 20 MiB, a raster format the stage pictures use, and at most 24 million pixels. Only the
// header is read; the pixels are decoded later, by whoever shows the picture.

#include <QByteArray>

namespace velkor {

// The image reader's format ("png", "jpeg", "gif", "bmp", "webp") that the bytes start like; empty for anything
// else, whatever name or extension it came with (an SVG or any vector or script format is never read).
QByteArray sniffedRasterFormat(const QByteArray &bytes);

// Throws FormatError with the image's user text when the bytes are not acceptable; gives the image's pixel count
// (width × height, as its header tells) when they are.
qint64 checkSceneImage(const QByteArray &bytes);

} // namespace velkor
