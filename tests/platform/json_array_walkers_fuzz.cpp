// The two walks of a JSON array's elements held against each other on any bytes: the walk of the whole text
// (forEachJsonArrayElement) and the stream that reads it a piece at a time (JsonArrayElementStream), fed the same
// text in pieces of every size from one byte to the whole. Any difference in whether the text is taken, in the
// elements handed on, in the reason for a refusal or in where the caller's own stop ends the walk is a fault, and
// aborts. libFuzzer calls it when `tools/fuzz/run_fuzz json_array_walkers` builds it with clang; the test run
// replays the kept seeds through it.
//
// The first byte sets the walk, the rest is the text: its low three bits the element limit (7: none), the next two
// how many arrays hold the text in its file, the top three the element at which the caller stops the walk (7:
// never).

#include "platform/json_array_stream.h"
#include "platform/json_text_split.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct WalkSeen {
    bool whole = false;
    bool stopped = false; // the caller's stop ended it
    std::string error;
    std::vector<std::string> parts;
};

struct WalkSettings {
    std::size_t maxElements = std::numeric_limits<std::size_t>::max();
    std::size_t outerDepth = 0;
    std::size_t stopAt = std::numeric_limits<std::size_t>::max(); // the element whose taking stops the walk
};

// Takes an element as a caller would, stopping at `stopAt`.
bool takePart(WalkSeen &walk, const WalkSettings &settings, std::string_view part)
{
    walk.parts.emplace_back(part);
    if (walk.parts.size() - 1 == settings.stopAt) {
        walk.stopped = true;
        return false;
    }
    return true;
}

WalkSeen walkedWhole(std::string_view text, const WalkSettings &settings)
{
    WalkSeen walk;
    QString error;
    walk.whole = velkor::forEachJsonArrayElement(
        text, settings.maxElements, [&](std::string_view part) { return takePart(walk, settings, part); }, &error,
        settings.outerDepth);
    walk.error = error.toStdString();
    return walk;
}

WalkSeen walkedInPieces(std::string_view text, const WalkSettings &settings, std::size_t piece)
{
    WalkSeen walk;
    velkor::JsonArrayElementStream stream(
        settings.maxElements, [&](std::string_view part) { return takePart(walk, settings, part); },
        std::numeric_limits<std::size_t>::max(), settings.outerDepth);
    bool going = true;
    for (std::size_t from = 0; going && from < text.size(); from += piece)
        going = stream.feed(text.substr(from, piece));
    walk.whole = going && stream.finish();
    walk.error = stream.error().toStdString();
    if (walk.stopped != stream.stopped()) {
        std::fprintf(stderr, "in pieces of %zu the stream says it was %sstopped\n", piece,
                     stream.stopped() ? "" : "not ");
        std::abort();
    }
    return walk;
}

void abortUnlessSame(const WalkSeen &whole, const WalkSeen &streamed, std::size_t piece)
{
    if (whole.whole == streamed.whole && whole.stopped == streamed.stopped && whole.error == streamed.error
        && whole.parts == streamed.parts)
        return;
    std::fprintf(stderr,
                 "in pieces of %zu: whole %d stopped %d error \"%s\" %zu parts; streamed %d stopped %d error \"%s\" "
                 "%zu parts\n",
                 piece, whole.whole, whole.stopped, whole.error.c_str(), whole.parts.size(), streamed.whole,
                 streamed.stopped, streamed.error.c_str(), streamed.parts.size());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    WalkSettings settings;
    const unsigned limit = data[0] & 0x7u;
    if (limit != 7)
        settings.maxElements = limit;
    settings.outerDepth = (data[0] >> 3) & 0x3u;
    const unsigned stopAt = data[0] >> 5;
    if (stopAt != 7)
        settings.stopAt = stopAt;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);

    const WalkSeen whole = walkedWhole(text, settings);
    // A text of no bytes is fed as no piece at all.
    for (std::size_t piece = 1; piece <= std::max<std::size_t>(text.size(), 1); ++piece)
        abortUnlessSame(whole, walkedInPieces(text, settings, piece), piece);
    return 0;
}
