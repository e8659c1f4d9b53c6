#pragma once

// Base64 as RFC 4648 writes it (standard alphabet, padded) and nothing else: no line breaks, no spaces, no URL
// alphabet, no missing padding and no stray bits after the last byte. Qt's own decoder skips what it does not
// know, which would let two different texts stand for one image.

#include <QByteArray>

#include <optional>
#include <string_view>

namespace velkor {

std::optional<QByteArray> decodeStrictBase64(std::string_view text);

} // namespace velkor
