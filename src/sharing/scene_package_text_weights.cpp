#include "sharing/scene_package_text_weights.h"

#include "platform/json_io.h"

#include <algorithm>
#include <optional>
#include <string>

namespace velkor::scene_package {

namespace {

constexpr std::string_view picturesKey = "images";

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0; // not JSON: the parse refuses it
}

// The UTF-8 bytes one "\uXXXX" escape stands for; each half of a surrogate pair counts two of the pair's four.
std::size_t escapedUnitBytes(std::string_view fourDigits)
{
    unsigned unit = 0;
    for (const char c : fourDigits)
        unit = unit * 16 + static_cast<unsigned>(hexDigit(c));
    if (unit < 0x80)
        return 1;
    if (unit < 0x800 || (unit >= 0xD800 && unit < 0xE000))
        return 2;
    return 3;
}

struct ScannedString {
    std::size_t bytes = 0; // once its escapes are read
    std::size_t end = 0;   // the closing quote, or the end of the text
};

// The string whose opening quote is just before `at`.
ScannedString scanString(std::string_view utf8, std::size_t at)
{
    ScannedString scanned;
    std::size_t i = at;
    while (i < utf8.size() && utf8[i] != '"') {
        if (utf8[i] != '\\') {
            ++scanned.bytes;
            ++i;
        } else if (i + 1 < utf8.size() && utf8[i + 1] == 'u') {
            scanned.bytes += escapedUnitBytes(utf8.substr(i + 2, 4));
            i += 6;
        } else {
            ++scanned.bytes;
            i += 2;
        }
    }
    scanned.end = std::min(i, utf8.size());
    return scanned;
}

// Whether the raw text of a key, escapes and all, reads as "images". Another writer may escape any character.
bool namesPictures(std::string_view rawKey)
{
    if (rawKey.find('\\') == std::string_view::npos)
        return rawKey == picturesKey;
    if (rawKey.size() > 6 * picturesKey.size())
        return false;
    const std::optional<Json> key = tryParseJson(QByteArray::fromStdString('"' + std::string(rawKey) + '"'));
    return key && key->is_string() && key->get_ref<const std::string &>() == picturesKey;
}

} // namespace

TextWeights weighTexts(std::string_view utf8)
{
    TextWeights weights;
    std::size_t depth = 0;        // arrays and objects open
    bool rootIsObject = false;
    bool rootExpectsKey = false;  // the next text at the root's level is a key
    bool inPictures = false;      // the array open at depth 2 is the root's "images"
    std::string_view rootKey;     // the last key of the root, raw
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        switch (utf8[i]) {
        case '"': {
            const ScannedString text = scanString(utf8, i + 1);
            if (depth == 1 && rootIsObject && rootExpectsKey)
                rootKey = utf8.substr(i + 1, text.end - i - 1);
            if (depth == 2 && inPictures) {
                weights.pictures += jsonTextWeight(text.bytes);
                weights.pictureBytes += text.bytes;
                weights.longestPictureBytes = std::max(weights.longestPictureBytes, text.bytes);
            } else {
                weights.others += jsonTextWeight(text.bytes);
            }
            i = text.end;
            break;
        }
        case '{':
        case '[':
            ++depth;
            if (depth == 1) {
                rootIsObject = utf8[i] == '{';
                rootExpectsKey = true;
            } else if (depth == 2) {
                inPictures = utf8[i] == '[' && rootIsObject && namesPictures(rootKey);
            }
            break;
        case '}':
        case ']':
            if (depth > 0)
                --depth;
            break;
        case ',':
            if (depth == 1)
                rootExpectsKey = true;
            break;
        case ':':
            if (depth == 1)
                rootExpectsKey = false;
            break;
        default:
            break;
        }
    }
    return weights;
}

} // namespace velkor::scene_package
