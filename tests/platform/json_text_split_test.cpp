// Splitting a JSON array or object into the texts of its parts: where each part begins and ends (brackets and
// separators inside strings included), and texts that are not one array or object refused.

#include "platform/json_io.h"
#include "platform/json_text_split.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {
namespace {

// The elements the walk hands on, when it succeeds.
std::optional<std::vector<std::string>> splitJsonArrayText(std::string_view text, QString *error = nullptr,
                                                           std::size_t maxElements = SIZE_MAX)
{
    std::vector<std::string> parts;
    if (!forEachJsonArrayElement(
            text, maxElements, [&](std::string_view element) { return parts.emplace_back(element), true; }, error))
        return std::nullopt;
    return parts;
}

std::optional<std::vector<std::string>> splitJsonObjectText(std::string_view text, QString *error = nullptr)
{
    std::vector<std::string> parts;
    const bool whole = forEachJsonObjectMember(
        text, SIZE_MAX,
        [&](const JsonMemberText &member) {
            parts.emplace_back(member.key);
            parts.emplace_back(member.value);
            return true;
        },
        error);
    if (!whole)
        return std::nullopt;
    return parts;
}

struct SplitCase {
    const char *name;
    std::string text;
    std::vector<std::string> parts; // keys and values in turn for an object
};

TEST(JsonTextSplit, arrayElementsEndWhereTheirBracketsCloseOutsideStrings)
{
    const std::vector<SplitCase> cases = {
        {"empty", "[]", {}},
        {"empty with space", " [ \n ] \n", {}},
        {"a byte order mark and space", "\xEF\xBB\xBF\t[ 1 ,-2.5e3,true , null]", {"1", "-2.5e3", "true", "null"}},
        {"strings holding separators and brackets", R"(["a,]", "}{", "q\"],["])", {R"("a,]")", R"("}{")", R"("q\"],[")"}},
        {"a string ending in an escaped backslash", R"(["\\", 1])", {R"("\\")", "1"}},
        {"nested containers", R"([{"k":[1,{"m":"]"}]},[[],{}] ,{}])", {R"({"k":[1,{"m":"]"}]})", "[[],{}]", "{}"}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = splitJsonArrayText(c.text);
        ASSERT_TRUE(parts);
        EXPECT_EQ(*parts, c.parts);
    }
}

TEST(JsonTextSplit, objectMembersKeepTheirKeysAsWritten)
{
    const std::vector<SplitCase> cases = {
        {"empty", " {} ", {}},
        {"members", R"({"a" : 1, "b\"}" :[2,"}"] ,"a":{"c":null}})",
         {R"("a")", "1", R"("b\"}")", R"([2,"}"])", R"("a")", R"({"c":null})"}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = splitJsonObjectText(c.text);
        ASSERT_TRUE(parts);
        EXPECT_EQ(*parts, c.parts);
    }
}

TEST(JsonTextSplit, textThatIsNotOneArrayOrObjectIsRefused)
{
    const std::vector<std::string> notArrays = {"",        "   ",     "{}",      "1",   "[1,",   "[1 2]", "[1,]",
                                                "[,1]",    "[\"open]", "[1] [2]", "[1]x", "[{]",   "[{\"a\":[1}"};
    for (const std::string &text : notArrays) {
        QString error;
        EXPECT_FALSE(splitJsonArrayText(text, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    const std::vector<std::string> notObjects = {"",          "[]",      "{\"a\"}",    "{a:1}",     "{\"a\":1,}",
                                                 "{\"a\" 1}", "{\"a\":}", "{\"a\":1} {}", "{\"a\":\"}"};
    for (const std::string &text : notObjects)
        EXPECT_FALSE(splitJsonObjectText(text)) << text;
}

TEST(JsonTextSplit, theElementsOfAWrittenListParseToWhatTheWholeTextHolds)
{
    Json list = Json::array();
    for (int i = 0; i < 50; ++i) {
        list.push_back(Json{{"id", "r" + std::to_string(i)},
                            {"name", i % 3 == 0 ? "Ala \"[x]\", {y}\\" : "Ola\n\u0105"},
                            {"shots", Json::array({Json{{"n", i}, {"t", i * 0.25}}, Json::object()})},
                            {"none", nullptr}});
    }
    list.push_back(Json::array({1, "two", Json::array()}));
    for (const std::string &text : {toCompactJson(list), toIndentedJson(list)}) {
        const auto parts = splitJsonArrayText(text);
        ASSERT_TRUE(parts);
        ASSERT_EQ(parts->size(), list.size());
        for (std::size_t i = 0; i < parts->size(); ++i) {
            const JsonParseResult parsed = parseJson((*parts)[i]);
            ASSERT_TRUE(parsed.ok()) << i;
            EXPECT_EQ(*parsed.value, list[i]) << i;
        }
    }
}

// Each part is handed on as it is found, and the walk stops at the first part past the caller's limit or at a part
// the caller refuses, with the limit's or the caller's reason: a list of a hundred million entries is turned down
// at its limit, not collected first.
TEST(JsonTextSplit, theWalkStopsAtThePartPastTheLimitOrAtThePartTheCallerRefuses)
{
    QString error;
    EXPECT_TRUE(splitJsonArrayText("[1,2,3]", &error, 3));
    EXPECT_FALSE(splitJsonArrayText("[1,2,3]", &error, 2));
    EXPECT_TRUE(error.contains(QStringLiteral("2"))) << error.toStdString();

    std::string zeros = "[";
    for (int i = 0; i < 1000; ++i)
        zeros += "0,";
    zeros += "0]";
    int seen = 0;
    EXPECT_FALSE(forEachJsonArrayElement(zeros, 10, [&](std::string_view) { return ++seen, true; }));
    EXPECT_EQ(seen, 10);

    seen = 0;
    error = QStringLiteral("mine");
    EXPECT_FALSE(forEachJsonArrayElement(
        "[1,2,3", SIZE_MAX, [&](std::string_view element) { return ++seen, element != "2"; }, &error));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(error, QStringLiteral("mine")) << "the caller's reason is kept";

    int members = 0;
    EXPECT_FALSE(forEachJsonObjectMember(R"({"a":1,"b":2,"c":3})", 2, [&](const JsonMemberText &) {
        return ++members, true;
    }));
    EXPECT_EQ(members, 2);
}

TEST(JsonTextSplit, compactTextHasNoSpaceOutsideItsStrings)
{
    EXPECT_TRUE(isCompactJsonText(R"({"a":"b c","d":[1,"\" "]})"));
    EXPECT_TRUE(isCompactJsonText("7"));
    for (const char *spaced : {"{ \"a\":1}", "[1,\n2]", "{\"a\":\t1}", "[1]\r"})
        EXPECT_FALSE(isCompactJsonText(spaced)) << spaced;
}

TEST(JsonTextSplit, theOpeningCharacterIsFoundPastAByteOrderMarkAndSpace)
{
    EXPECT_EQ(jsonTextOpening("\xEF\xBB\xBF \n[1]"), '[');
    EXPECT_EQ(jsonTextOpening("  {}"), '{');
    EXPECT_EQ(jsonTextOpening(" \t"), '\0');
    EXPECT_EQ(jsonTextOpening("null"), 'n');
}

// `depth` arrays, one inside the other, around nothing.
std::string nestedArrayText(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// A reader that walks a file and parses each part on its own takes exactly what a parse of the whole file takes:
// no byte the part's parse would skip (a byte order mark before a part, a NUL it takes for the end of its text),
// and no nesting past the limit counted from the file. `outerDepth` walks the list found inside an object, as
// the backup walks its "sessions"; the whole file is then that object.
TEST(JsonTextSplit, theWalkAndAWholeParseAgree)
{
    using namespace std::string_literals;
    struct Case {
        const char *name;
        std::string text;
        std::size_t outerDepth = 0;
    };
    const std::vector<Case> cases = {
        {"plain parts", R"([1, -2.5, true, null, "a", [], {"b": [3]}])"},
        {"a byte order mark before the text", "\xEF\xBB\xBF[1]"},
        {"a byte order mark before a string", "[\"a\",\xEF\xBB\xBF\"b\"]"},
        {"a byte order mark before a number", "[\xEF\xBB\xBF" "1]"},
        {"a byte order mark before a member's value", "{\"a\":\xEF\xBB\xBF" "1}"},
        {"a stray byte before a literal", "[+1]"},
        {"a NUL after a member's number", "{\"fixed\":0.75\0}"s},
        {"a NUL inside a literal", "[tr\0ue]"s},
        {"a NUL before the next part", "[1,\0 2]"s},
        {"junk after a NUL after the list", "[1]\0junk"s},
        {"a NUL inside a part's container", "[[1\0]]"s},
        {"a part nested to the limit", "[" + nestedArrayText(127) + "]"},
        {"a part nested past the limit", "[" + nestedArrayText(128) + "]"},
        {"a member nested past the limit", "{\"a\":" + nestedArrayText(128) + "}"},
        {"a list in an object, nested to the limit", "[" + nestedArrayText(126) + "]", 1},
        {"a list in an object, nested past the limit", "[" + nestedArrayText(127) + "]", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parses = [](std::string_view part) { return parseJson(part).ok(); };
        QString walkError;
        const bool walked =
            jsonTextOpening(c.text) == '{'
                ? forEachJsonObjectMember(
                      c.text, SIZE_MAX,
                      [&](const JsonMemberText &member) { return parses(member.key) && parses(member.value); },
                      &walkError, c.outerDepth)
                : forEachJsonArrayElement(c.text, SIZE_MAX, parses, &walkError, c.outerDepth);
        std::string whole = c.text;
        for (std::size_t level = 0; level < c.outerDepth; ++level)
            whole = "{\"k\":" + whole + "}";
        const JsonParseResult parsed = parseJson(whole);
        EXPECT_EQ(walked, parsed.ok()) << "walk: " << walkError.toStdString()
                                       << " / whole: " << parsed.error.toStdString();
        EXPECT_EQ(jsonTextError(whole).isEmpty(), parsed.ok());
    }
}

} // namespace
} // namespace velkor
