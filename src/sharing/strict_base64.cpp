/*
 * Decodes in groups of four characters, each gathered into 24 bits and split into up to three
 * bytes. The first breach of the rules ends it with nothing, so no partial result gets out; an
 * empty text gives an empty array.
 */
#include "sharing/strict_base64.h"

#include <array>

namespace velkor {

namespace {

constexpr int notInAlphabet = -1;

constexpr std::array<int, 256> decodingTable()
{
    // Zero is the value of "A", so unknown characters need a mark of their own.
    std::array<int, 256> table{};
    for (int &value : table)
        value = notInAlphabet;
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
}

constexpr std::array<int, 256> sextets = decodingTable();

} // namespace

std::optional<QByteArray> decodeStrictBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    // At most two "=" at the very end count as padding; one anywhere else, as in "A===", fails the
    // table lookup below.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size() / 4 * 3));
    for (std::size_t start = 0; start < text.size(); start += 4) {
        const bool last = start + 4 == text.size();
        const std::size_t dataCharacters = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            int sextet = 0;
            if (i < dataCharacters) {
                sextet = sextets[static_cast<unsigned char>(text[start + i])];
                if (sextet == notInAlphabet)
                    return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(sextet);
        }
        const std::size_t byteCount = dataCharacters - 1; // 4 characters carry 3 bytes, 3 carry 2, 2 carry 1
        // The bits below the last byte must be zero, so that each byte string has one text.
        const std::uint32_t strayBits = byteCount == 3 ? 0 : group & ((1u << (8 * (3 - byteCount))) - 1);
        // "QQ==" gathers to 0x410000, whose low 16 bits are zero, and gives the byte 0x41; "QR=="
        // gathers to 0x411000 and is refused.
        if (strayBits != 0)
            return std::nullopt;
        for (std::size_t i = 0; i < byteCount; ++i)
            bytes.append(static_cast<char>((group >> (16 - 8 * i)) & 0xFF));
    }
    return bytes;
}

} // namespace velkor
