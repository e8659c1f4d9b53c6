// Splitting a JSON array or object into the texts of its parts: where each part begins and ends (brackets and
// separators inside strings included), and texts that are not one array or object refused.

#include "platform/json_io.h"
#include "platform/json_text_split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

std::vector<std::string> texts(const std::vector<std::string_view> &parts)
{
    return {parts.begin(), parts.end()};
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
        EXPECT_EQ(texts(*parts), c.parts);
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
        const auto members = splitJsonObjectText(c.text);
        ASSERT_TRUE(members);
        std::vector<std::string> parts;
        for (const JsonMemberText &member : *members) {
            parts.emplace_back(member.key);
            parts.emplace_back(member.value);
        }
        EXPECT_EQ(parts, c.parts);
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

TEST(JsonTextSplit, theOpeningCharacterIsFoundPastAByteOrderMarkAndSpace)
{
    EXPECT_EQ(jsonTextOpening("\xEF\xBB\xBF \n[1]"), '[');
    EXPECT_EQ(jsonTextOpening("  {}"), '{');
    EXPECT_EQ(jsonTextOpening(" \t"), '\0');
    EXPECT_EQ(jsonTextOpening("null"), 'n');
}

} // namespace
} // namespace velkor
