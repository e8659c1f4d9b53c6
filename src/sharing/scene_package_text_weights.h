#pragma once

// What the texts of a package's JSON weigh, found by a walk over its bytes before any of it is parsed. Only the
// pictures (the base64 texts of the root's "images") may take tens of megabytes; every other text of a package is
// a name, a description or a rule of a few hundred bytes. Weighing the two apart lets the reader grant the room
// of the pictures to the pictures alone, and refuse a long text anywhere else before its tree is built.

#include <cstddef>
#include <string_view>

namespace velkor::scene_package {

struct TextWeights {
    // jsonTextWeight of each text in "images", summed: what parseJson counts for them beyond one value each.
    std::size_t pictures = 0;
    // Their bytes once their escapes are read, together and of the longest one.
    std::size_t pictureBytes = 0;
    std::size_t longestPictureBytes = 0;
    // jsonTextWeight of every other text and key, summed.
    std::size_t others = 0;
};

// The weights of the texts of the JSON text `utf8`, as parseJson would weigh them. Text that is not JSON is
// weighed as far as its quotes and brackets say; the parse refuses it afterwards.
TextWeights weighTexts(std::string_view utf8);

} // namespace velkor::scene_package
