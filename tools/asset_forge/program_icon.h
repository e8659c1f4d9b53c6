#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace velkor::forge {

// The program's icon for Windows (the executable's icon group): one picture drawn at 16, 24, 32, 48 and 256 px.
std::vector<QImage> programIconImages();

// An .ico file of `images` (square, at most 256 px): 32-bit bitmaps with an empty mask below 256 px, PNG at
// 256 px, as Windows expects them.
QByteArray encodeIco(const std::vector<QImage> &images);

} // namespace velkor::forge
