// The elements of a JSON array read a piece at a time: the same parts and refusals as the walk of the whole text,
// wherever the pieces are cut, and an element's texts weighed as they come.

#include "platform/json_array_stream.h"
#include "platform/json_io.h"
#include "platform/json_text_split.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {
namespace {

using namespace std::string_literals;

struct Walk {
    bool whole = false;
    QString error;
    std::vector<std::string> parts;
};

Walk wholeWalk(std::string_view text, std::size_t maxElements, std::size_t outerDepth = 0)
{
    Walk walk;
    walk.whole = forEachJsonArrayElement(
        text, maxElements, [&](std::string_view part) { return walk.parts.emplace_back(part), true; }, &walk.error,
        outerDepth);
    return walk;
}

// The text fed in pieces that end at each of `cuts` (ascending), then the rest.
Walk streamWalk(std::string_view text, const std::vector<std::size_t> &cuts, std::size_t maxElements,
                std::size_t outerDepth = 0)
{
    Walk walk;
    JsonArrayElementStream stream(
        maxElements, [&](std::string_view part) { return walk.parts.emplace_back(part), true; }, SIZE_MAX,
        outerDepth);
    std::size_t from = 0;
    bool going = true;
    for (std::size_t cut : cuts) {
        going = going && stream.feed(text.substr(from, cut - from));
        from = cut;
    }
    going = going && stream.feed(text.substr(from));
    walk.whole = going && stream.finish();
    walk.error = stream.error();
    return walk;
}

void expectSameWalk(const Walk &stream, const Walk &whole, const std::string &how)
{
    EXPECT_EQ(stream.whole, whole.whole) << how;
    EXPECT_EQ(stream.error.toStdString(), whole.error.toStdString()) << how;
    EXPECT_EQ(stream.parts, whole.parts) << how;
}

std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// Every text is fed whole, cut in two at each byte, and a byte at a time: each token (a byte order mark, a
// string with escaped quotes and brackets, a number, a literal, a separator, a bracket) is cut somewhere.
TEST(JsonArrayStream, findsWhatTheWholeTextsWalkFindsWhereverThePiecesAreCut)
{
    struct Case {
        const char *name;
        std::string text;
        std::size_t maxElements = SIZE_MAX;
        std::size_t outerDepth = 0;
    };
    const std::vector<Case> cases = {
        {"empty", "[]"},
        {"empty with space", " [ \n ] \n"},
        {"a byte order mark and parts", "\xEF\xBB\xBF\t[ 1 ,-2.5e3,true , null]"},
        {"strings holding separators and brackets", R"(["a,]", "}{", "q\"],["])"},
        {"escaped backslashes and quotes", R"(["\\", "\\\"", {"k\"}":"\\\\]"}, 1])"},
        {"a unicode escape", R"(["\u0105\"]", {"\u005d":"\ud83d\ude00"}])"},
        {"records", R"([{"id":"a","shots":[{"x":1.5},{}]},{"id":"b]","shots":[]}])"},
        {"nested containers", R"([{"k":[1,{"m":"]"}]},[[],{}] ,{}])"},
        {"a number last", "[1,22"},
        {"a literal broken by a NUL", "[tr\0ue]"s},
        {"a NUL before a part", "[1,\0 2]"s},
        {"a NUL inside a container", "[[1\0]]"s},
        {"junk after the list", "[1] x"},
        {"a second list", "[1] [2]"},
        {"nothing", ""},
        {"space only", "  \n"},
        {"an object", "{}"},
        {"a lone number", "1"},
        {"half a byte order mark", "\xEF\xBB[1]"},
        {"a byte order mark alone", "\xEF\xBB\xBF"},
        {"an open list", "["},
        {"an open list after a part", "[1,"},
        {"a trailing separator", "[1,]"},
        {"a leading separator", "[,1]"},
        {"a missing separator", "[1 2]"},
        {"a part closed by a brace", "[1}"},
        {"an open string", "[\"open]"},
        {"an open container", "[{\"a\":[1}"},
        {"a stray byte", "[+1]"},
        {"nested to the limit", "[" + nested(127) + "]"},
        {"nested past the limit", "[" + nested(128) + "]"},
        {"nested past the limit inside an object", "[" + nested(126) + "]", SIZE_MAX, 1},
        {"more parts than allowed", "[1,2,3]", 2},
        {"as many parts as allowed", "[1,2,3]", 3},
        {"a part due past the limit", "[1,2,", 2},
        {"no part allowed", "[ ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Walk whole = wholeWalk(c.text, c.maxElements, c.outerDepth);
        expectSameWalk(streamWalk(c.text, {}, c.maxElements, c.outerDepth), whole, "in one piece");
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            expectSameWalk(streamWalk(c.text, {cut}, c.maxElements, c.outerDepth), whole,
                           "cut at " + std::to_string(cut));
            everyByte.push_back(cut);
        }
        expectSameWalk(streamWalk(c.text, everyByte, c.maxElements, c.outerDepth), whole, "a byte at a time");
    }
}

TEST(JsonArrayStream, aWrittenListIsFoundPartByPartInPiecesOfAnySize)
{
    Json list = Json::array();
    for (int i = 0; i < 200; ++i) {
        list.push_back(Json{{"id", "r" + std::to_string(i)},
                            {"name", i % 3 == 0 ? "Ala \"[x]\", {y}\\" : "Ola\n\u0105"},
                            {"shots", Json::array({Json{{"n", i}, {"t", i * 0.25}}, Json::object()})}});
    }
    for (const std::string &text : {toCompactJson(list), toIndentedJson(list)}) {
        const Walk whole = wholeWalk(text, SIZE_MAX);
        ASSERT_TRUE(whole.whole);
        ASSERT_EQ(whole.parts.size(), list.size());
        for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(4096)}) {
            std::vector<std::size_t> cuts;
            for (std::size_t cut = piece; cut < text.size(); cut += piece)
                cuts.push_back(cut);
            expectSameWalk(streamWalk(text, cuts, SIZE_MAX), whole, "pieces of " + std::to_string(piece));
        }
    }
}

// The caller's refusal ends the walk where it came, keeping the caller's reason; nothing after it is handed on.
TEST(JsonArrayStream, theCallerStopsTheWalk)
{
    int seen = 0;
    JsonArrayElementStream stream(SIZE_MAX, [&](std::string_view part) { return ++seen, part != "2"; });
    EXPECT_TRUE(stream.feed("[1,"));
    EXPECT_FALSE(stream.feed("2,3,"));
    EXPECT_FALSE(stream.feed("4]"));
    EXPECT_FALSE(stream.finish());
    EXPECT_TRUE(stream.stopped());
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(stream.error().isEmpty());
}

// A part whose strings alone weigh more than a parse of it allows is refused with the parse's reason as soon as
// the piece that passes the limit is read, before the rest of the part is held; what a parse takes, the walk
// never refuses (an escape counts no more than the bytes it stands for).
TEST(JsonArrayStream, aPartsTextsAreWeighedAsTheyCome)
{
    constexpr std::size_t maxValues = 10;
    const std::string longName(jsonTextBytesPerValue * (maxValues + 1), 'a');
    const std::string element = R"({"name":")" + longName + R"("})";
    ASSERT_FALSE(parseJson(element, maxValues).ok());

    int seen = 0;
    JsonArrayElementStream stream(SIZE_MAX, [&](std::string_view) { return ++seen, true; }, maxValues);
    ASSERT_TRUE(stream.feed("[" + element.substr(0, element.size() - 4)));
    // Still open: the rest of the string comes in the next piece, which passes the limit.
    const std::string rest = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    EXPECT_FALSE(stream.feed(rest));
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(stream.error(), parseJson(element, maxValues).error);

    // Texts a parse takes at the limit, written with escapes that take more bytes than they stand for.
    const auto repeated = [](std::string_view text) {
        std::string texts;
        for (std::size_t i = 0; i < (maxValues - 3) * jsonTextBytesPerValue; ++i)
            texts += text;
        return R"({"a":")" + texts + R"("})";
    };
    for (const std::string &part : {repeated("b"), repeated("\\n"), repeated("\\u0041"), repeated("\\\\")}) {
        SCOPED_TRACE(part.substr(0, 16));
        ASSERT_TRUE(parseJson(part, maxValues).ok());
        std::vector<std::string> parts;
        JsonArrayElementStream weighing(
            SIZE_MAX, [&](std::string_view p) { return parts.emplace_back(p), true; }, maxValues);
        EXPECT_TRUE(weighing.feed("[" + part.substr(0, 9)) && weighing.feed(part.substr(9) + "]") &&
                    weighing.finish())
            << weighing.error().toStdString();
        EXPECT_EQ(parts, std::vector<std::string>{part});
    }
}

} // namespace
} // namespace velkor
