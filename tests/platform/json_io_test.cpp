#include "platform/json_io.h"

#include "platform/file_size_limits.h"
#include "platform/json_array_file.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace velkor;

namespace {

std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

} // namespace

TEST(JsonWriting, keyOrderSurvivesRoundTrip)
{
    const std::string text = R"({"zeta":1,"alpha":{"mid":2.5,"b":[],"a":{}},"mu":"ż","beta":null})";
    const std::optional<Json> parsed = tryParseJson(QByteArray::fromStdString(text));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(keysOf(*parsed), (std::vector<std::string>{"zeta", "alpha", "mu", "beta"}));
    EXPECT_EQ(keysOf((*parsed)["alpha"]), (std::vector<std::string>{"mid", "b", "a"}));
    EXPECT_EQ(toCompactJson(*parsed), text);

    // Keys added in code keep the order they were added in, not alphabetical order.
    Json built;
    built["version"] = 2;
    built["stages"] = Json::array();
    built["favorite"] = false;
    EXPECT_EQ(toCompactJson(built), R"({"version":2,"stages":[],"favorite":false})");
}

TEST(JsonWriting, integersAndRealsStayApart)
{
    const std::optional<Json> parsed = tryParseJson(R"({"i":5,"r":5.0,"n":-3,"big":1e3})");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(isJsonInteger((*parsed)["i"]));
    EXPECT_FALSE(isJsonInteger((*parsed)["r"]));
    EXPECT_TRUE(isJsonInteger((*parsed)["n"]));
    EXPECT_FALSE(isJsonInteger((*parsed)["big"]));
    EXPECT_EQ(toCompactJson(*parsed), R"({"i":5,"r":5.0,"n":-3,"big":1000.0})");

    Json values = Json::array({4.0, 4, 3.0, -0.5, 0.1, 1.0 / 3.0, 1e15, 2.5e-7, 1e21, -7, 18446744073709551615u});
    EXPECT_EQ(toCompactJson(values),
              "[4.0,4,3.0,-0.5,0.1,0.3333333333333333,1000000000000000.0,2.5e-7,1e+21,-7,18446744073709551615]");
    // Whatever the form, a real reads back as a real and an integer as an integer.
    const std::optional<Json> back = tryParseJson(toCompactJsonBytes(values));
    ASSERT_TRUE(back);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*back)[i].is_number_float(), values[i].is_number_float());
        EXPECT_EQ((*back)[i], values[i]);
    }
}

TEST(JsonWriting, compactAndIndentedFormsHaveNoFinalLineFeed)
{
    Json value;
    value["name"] = "Zażółć \"gęślą\"\n\t\x01/";
    value["list"] = Json::array({1, 2.0});
    value["empty"] = Json::object();
    value["none"] = Json::array();
    value["rows"] = Json::array({Json{{"x", 0.5}, {"k\"ey", nullptr}}, true});
    EXPECT_EQ(toCompactJson(value), R"({"name":"Zażółć \"gęślą\"\n\t\u0001/","list":[1,2.0],"empty":{},"none":[],)"
                                    R"("rows":[{"x":0.5,"k\"ey":null},true]})");
    EXPECT_EQ(toIndentedJson(value), "{\n"
                                     "  \"name\": \"Zażółć \\\"gęślą\\\"\\n\\t\\u0001/\",\n"
                                     "  \"list\": [\n"
                                     "    1,\n"
                                     "    2.0\n"
                                     "  ],\n"
                                     "  \"empty\": {},\n"
                                     "  \"none\": [],\n"
                                     "  \"rows\": [\n"
                                     "    {\n"
                                     "      \"x\": 0.5,\n"
                                     "      \"k\\\"ey\": null\n"
                                     "    },\n"
                                     "    true\n"
                                     "  ]\n"
                                     "}");
    EXPECT_EQ(toIndentedJsonBytes(value), QByteArray::fromStdString(toIndentedJson(value)));
    EXPECT_EQ(toIndentedJson(Json(7)), "7");
    EXPECT_EQ(toIndentedJson(Json::array()), "[]");
    // nlohmann's own indented form is the reference for layout.
    EXPECT_EQ(toIndentedJson(value), value.dump(2));
}

TEST(JsonWriting, nonFiniteRealsAndBrokenUtf8DoNotFailTheWrite)
{
    Json value = Json::array({std::nan(""), std::numeric_limits<double>::infinity()});
    EXPECT_EQ(toCompactJson(value), "[null,null]");
    Json broken = std::string("a\xff" "b");
    EXPECT_EQ(toCompactJson(broken), "\"a\xef\xbf\xbd" "b\"");
}

TEST(JsonText, polishTextsSurviveQStringConversion)
{
    const QString polish = QStringLiteral("Nieprawidłowy zapis strzałów – ąęśćźżń");
    EXPECT_EQ(fromUtf8(toUtf8(polish)), polish);
    Json value;
    value["t"] = jsonString(polish);
    const std::optional<Json> back = tryParseJson(toCompactJsonBytes(value));
    ASSERT_TRUE(back);
    EXPECT_EQ(readString(*back, "t", {}), polish);
}

TEST(JsonParsing, reportsErrorsWithoutThrowing)
{
    for (const char *bad : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1} trailing", "NaN"}) {
        SCOPED_TRACE(bad);
        const JsonParseResult result = parseJson(QByteArray(bad));
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error.isEmpty());
    }
    const JsonParseResult withBom = parseJson(QByteArray("\xEF\xBB\xBF{\"a\":1}"));
    ASSERT_TRUE(withBom.ok());
    EXPECT_EQ((*withBom.value)["a"], 1);
}

TEST(JsonParsing, strictParseThrowsTheUserText)
{
    try {
        parseJsonOrThrow("{oops", QStringLiteral("Nieprawidłowy plik sceny"));
        FAIL() << "no FormatError";
    } catch (const FormatError &error) {
        EXPECT_EQ(error.userText(), QStringLiteral("Nieprawidłowy plik sceny"));
        EXPECT_STREQ(error.what(), "Nieprawidłowy plik sceny");
    }
    EXPECT_EQ(parseJsonOrThrow("[1]", QStringLiteral("x")), Json::array({1}));
}

namespace {

std::string nestedArrays(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

std::string nestedObjects(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "1";
    return text + std::string(static_cast<std::size_t>(depth), '}');
}

// {"k0":0,"k1":1,…} with `count` members.
std::string objectWithMembers(int count)
{
    std::string text = "{";
    for (int i = 0; i < count; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text + "}";
}

} // namespace

TEST(JsonParsingLimits, nestingBeyond128LevelsIsRefusedWithoutBuildingIt)
{
    struct Case {
        const char *name;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"arrays 127", nestedArrays(127), true},
        {"arrays 128", nestedArrays(128), true},
        {"arrays 129", nestedArrays(129), false},
        {"arrays 100000", nestedArrays(100'000), false},
        {"objects 128", nestedObjects(128), true},
        {"objects 129", nestedObjects(129), false},
        {"objects 100000", nestedObjects(100'000), false},
        {"mixed 129", "{\"a\":" + nestedArrays(128) + "}", false},
        {"never closed 100000", std::string(100'000, '['), false},
        {"128 then a sibling", "[" + nestedArrays(127) + "," + nestedArrays(127) + "]", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JsonParseResult result = parseJson(c.text);
        EXPECT_EQ(result.ok(), c.accepted);
        if (c.accepted) {
            // What was read can be written back as it was: nothing deeper than the limit reaches the writer.
            EXPECT_EQ(toCompactJson(*result.value), c.text);
        } else {
            EXPECT_FALSE(result.error.isEmpty());
            EXPECT_THROW(parseJsonOrThrow(QByteArray::fromStdString(c.text), QStringLiteral("Zły plik")), FormatError);
        }
    }
}

TEST(JsonParsingLimits, objectsAreBoundedInMembersButListsAreNot)
{
    const JsonParseResult largest = parseJson(objectWithMembers(10'000));
    ASSERT_TRUE(largest.ok()) << largest.error.toStdString();
    ASSERT_EQ(largest.value->size(), 10'000u);
    EXPECT_EQ(keysOf(*largest.value).back(), "k9999");
    EXPECT_EQ((*largest.value)["k4321"], 4321);

    for (int count : {10'001, 100'000}) {
        SCOPED_TRACE(count);
        const JsonParseResult result = parseJson(objectWithMembers(count));
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error.isEmpty());
    }
    // The bound is on one object, not on the text.
    const JsonParseResult nested = parseJson("[" + objectWithMembers(10'000) + "," + objectWithMembers(10'000) + "]");
    EXPECT_TRUE(nested.ok());

    std::string list = "[0";
    for (int i = 1; i < 100'000; ++i)
        list += "," + std::to_string(i);
    const JsonParseResult longList = parseJson(list + "]");
    ASSERT_TRUE(longList.ok());
    EXPECT_EQ(longList.value->size(), 100'000u);
}

// Every value counts towards the node limit, containers and scalars alike, on both passes of a text with an
// overflowing number; a text refused for its size says so, and one refused for its syntax does not.
TEST(JsonParsingLimits, textsWithMoreValuesThanTheLimitAreRefusedAsTooLarge)
{
    struct Case {
        const char *name;
        std::string text;
        std::size_t maxNodes;
        bool accepted;
        bool tooLarge;
    };
    const Case cases[] = {
        {"one scalar", "7", 1, true, false},
        {"empty lists at the limit", "[[],[]]", 3, true, false},
        {"empty lists past it", "[[],[]]", 2, false, true},
        {"members at the limit", R"({"a":[1,2],"b":null})", 5, true, false},
        {"members past it", R"({"a":[1,2],"b":null})", 4, false, true},
        {"overflowing number at the limit", "[1e400,2]", 3, true, false},
        {"overflowing number past it", "[1e400,2]", 2, false, true},
        {"broken text within the limit", "[[],", 10, false, false},
        {"nesting too deep", nestedArrays(129), 1000, false, false},
        {"default limit", "[[],[],{}]", maxJsonNodes, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JsonParseResult result = parseJson(c.text, c.maxNodes);
        EXPECT_EQ(result.ok(), c.accepted);
        EXPECT_EQ(result.tooLarge, c.tooLarge);
        EXPECT_EQ(result.error.isEmpty(), c.accepted) << result.error.toStdString();
    }
    // The error names the limit, so that a refused file's log line says why.
    std::string lists = "[";
    for (int i = 0; i < 1'000'000; ++i)
        lists += "[],";
    lists += "[]]";
    const JsonParseResult refused = parseJson(lists, 1000);
    EXPECT_TRUE(refused.tooLarge);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("1000"))) << refused.error.toStdString();
}

// The value limit of a reader follows the most its file may hold: one value per ten bytes, so that nothing this
// program writes meets it while a hostile file's tree stops at a few times the file's cap.
TEST(JsonParsingLimits, theValueLimitScalesWithTheTextsSizeCap)
{
    EXPECT_EQ(maxJsonNodesFor(0), minJsonNodes);
    EXPECT_EQ(maxJsonNodesFor(qint64(4) << 20), std::size_t((qint64(4) << 20) / 10));
    EXPECT_EQ(maxJsonNodesFor(qint64(32) << 20), std::size_t((qint64(32) << 20) / 10));
    EXPECT_EQ(maxJsonNodesFor(qint64(4) << 30), maxJsonNodes);

    // Three bytes a value: a settings-sized file of empty lists is refused as too large, not built whole.
    const QString path = test::testHome() + QStringLiteral("/lists.json");
    QByteArray lists = "[";
    for (int i = 0; i < 600'000; ++i)
        lists += "[],";
    lists += "[]]";
    ASSERT_LT(lists.size(), file_size_limit::settings);
    test::writeBytes(path, lists);
    // A list file is read element by element, each parsed on its own: its count limit turns the list down.
    std::size_t taken = 0;
    const JsonArrayFileReading reading = readJsonArrayFile(path, file_size_limit::settings,
                                                           maxJsonNodesFor(file_size_limit::settings),
                                                           [&taken](Json &&) { ++taken; });
    EXPECT_EQ(reading.status, JsonArrayFileReading::Status::unusable);
    EXPECT_LE(taken, maxJsonNodesFor(file_size_limit::settings));
    EXPECT_TRUE(reading.error.contains(QString::number(maxJsonNodesFor(file_size_limit::settings))))
        << reading.error.toStdString();
}

// A list file is handed on element by element, each parsed on its own; a list longer than the caller's count
// stops the walk there and is unusable, and so is one broken after good elements.
TEST(JsonParsingLimits, aListFileIsReadElementByElementAndStopsAtItsCount)
{
    const QString path = test::testHome() + QStringLiteral("/list.json");
    struct Case {
        const char *name;
        QByteArray text;
        JsonArrayFileReading::Status status;
        std::vector<int> taken;
    };
    const Case cases[] = {
        {"within the count", "[1, [2], {\"a\": 3}]", JsonArrayFileReading::Status::ok, {1, 2, 3}},
        {"past the count", "[1,2,3,4,5,6,7,8,9]", JsonArrayFileReading::Status::unusable, {1, 2, 3}},
        {"broken after good elements", "[1,2,{]", JsonArrayFileReading::Status::unusable, {1, 2}},
        {"an object", "{\"a\": 1}", JsonArrayFileReading::Status::unusable, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(path, c.text);
        std::vector<int> taken;
        const JsonArrayFileReading reading =
            readJsonArrayFile(path, file_size_limit::settings, 3, [&taken](Json &&element) {
                const Json *number = element.is_number() ? &element : element.is_array() ? &element[0] : &element["a"];
                taken.push_back(number->get<int>());
            });
        EXPECT_EQ(reading.status, c.status) << reading.error.toStdString();
        EXPECT_EQ(taken, c.taken);
    }
    test::writeBytes(path, "[1,2,3,4]");
    EXPECT_EQ(readJsonArrayFile(path, file_size_limit::settings, 3, [](Json &&) {}).error,
              QStringLiteral("a JSON array of more than 3 elements"));
}

// Each element is parsed with no more values allowed than one entry of a list holds, whatever the length of its
// text: one element filling the file builds a tree of a few megabytes at most, and the list is unusable.
TEST(JsonParsingLimits, oneElementOfMoreValuesThanAnEntryHoldsMakesTheListUnusable)
{
    const QString path = test::testHome() + QStringLiteral("/list.json");
    // A list of one element: a list of ten-digit numbers, `values` values in all.
    const auto oneElementOf = [](std::size_t values) {
        QByteArray numbers;
        for (std::size_t i = 1; i < values; ++i)
            numbers += i == 1 ? "1000000000" : ",1000000000";
        return "[[" + numbers + "]]";
    };
    for (const std::size_t values : {maxJsonEntryNodes, maxJsonEntryNodes + 1}) {
        SCOPED_TRACE(values);
        test::writeBytes(path, oneElementOf(values));
        std::size_t taken = 0;
        const JsonArrayFileReading reading =
            readJsonArrayFile(path, file_size_limit::settings, 10, [&taken](Json &&) { ++taken; });
        const bool fits = values <= maxJsonEntryNodes;
        EXPECT_EQ(reading.status, fits ? JsonArrayFileReading::Status::ok : JsonArrayFileReading::Status::unusable);
        EXPECT_EQ(taken, fits ? 1u : 0u);
    }
}

// The check without a tree takes and refuses what parseJson does.
TEST(JsonParsingLimits, theCheckWithoutATreeAgreesWithTheParse)
{
    const std::string texts[] = {"[1,{\"a\":[null,true]}]", "\xEF\xBB\xBF {}", "[1e400, -1e999]", "\"x\"",
                                 "[1,", "{\"a\" 1}", "[1] 2", "", nestedArrays(129), nestedArrays(128)};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        const JsonParseResult parsed = parseJson(text);
        EXPECT_EQ(jsonTextError(text).isEmpty(), parsed.ok()) << jsonTextError(text).toStdString();
    }
    std::string members = "{";
    for (std::size_t i = 0; i <= maxJsonObjectMembers; ++i)
        members += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    members += "}";
    EXPECT_FALSE(jsonTextError(members).isEmpty());
}

// The parser would take a NUL byte for the end of the text: "[1]<NUL>junk" would read as [1] and lose the rest
// at the next write. A NUL belongs nowhere in JSON text, inside strings neither, and refuses it, checked or parsed.
TEST(JsonParsingLimits, aNulByteAnywhereRefusesTheText)
{
    using namespace std::string_literals;
    const std::string texts[] = {"[1]\0junk"s, "{\"fixed\":0.75\0}"s, "[1,\0 2]"s, "[\"a\0\"]"s, "\0[1]"s, "7\0"s};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseJson(text).ok());
        EXPECT_FALSE(jsonTextError(text).isEmpty());
    }
}

// Repeated keys keep their first place and take the last value, in small objects and in large ones alike.
TEST(JsonParsingLimits, repeatedKeysKeepTheirPlaceAndTakeTheLastValue)
{
    const JsonParseResult small = parseJson(std::string_view(R"({"a":1,"b":2,"a":3})"));
    ASSERT_TRUE(small.ok());
    EXPECT_EQ(keysOf(*small.value), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ((*small.value)["a"], 3);

    std::string text = objectWithMembers(40);
    text.pop_back();
    text += R"(,"k3":"again","k39":"last","k0":{"x":1},"k40":40})";
    const JsonParseResult large = parseJson(text);
    ASSERT_TRUE(large.ok());
    const Json &object = *large.value;
    ASSERT_EQ(object.size(), 41u);
    EXPECT_EQ(keysOf(object)[3], "k3");
    EXPECT_EQ(keysOf(object).back(), "k40");
    EXPECT_EQ(object["k3"], "again");
    EXPECT_EQ(object["k39"], "last");
    EXPECT_EQ(object["k0"], Json({{"x", 1}}));
    EXPECT_EQ(object["k17"], 17);
}

// A number beyond the double range reads as an infinite real: the tolerant readers then take their default
// for that value alone, where before the whole text was refused.
TEST(JsonParsingLimits, numbersBeyondTheDoubleRangeReadAsInfinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string text;
        Json expected;
    };
    const Case cases[] = {
        {R"({"x": 1e400})", {{"x", inf}}},
        {R"({"x": -1e400})", {{"x", -inf}}},
        {R"({"x": 1.5E+400})", {{"x", inf}}},
        {"[1" + std::string(400, '0') + "]", Json::array({inf})},
        {R"([1, 1e400, 2, -1e999, 3.5, 18446744073709551616])", Json::array({1, inf, 2, -inf, 3.5, 1.8446744073709552e19})},
        // Strings that look like numbers are neither read as numbers nor counted as ones.
        {R"({"s": "1e400", "t": "a\"1e400", "x": -2e400, "y": 7})", {{"s", "1e400"}, {"t", "a\"1e400"}, {"x", -inf}, {"y", 7}}},
        {R"({"1e400": 1e400})", {{"1e400", inf}}},
        // Too small is not too large: it stays the 0 it always read as.
        {R"({"x": 1e-400, "y": 1e400})", {{"x", 0.0}, {"y", inf}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const JsonParseResult result = parseJson(c.text);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(*result.value, c.expected);
    }

    const Json object = *parseJson(std::string_view(R"({"x": 1e400, "n": -1e400})")).value;
    EXPECT_EQ(readDouble(object, "x", 7.5), 7.5);
    EXPECT_EQ(readDouble(object, "n", 7.5, 0, 10), 7.5);
    EXPECT_EQ(readInt(object, "x", 3), 3);
    EXPECT_THROW(requireNumber(object, "x", QStringLiteral("zła liczba")), FormatError);
    EXPECT_THROW(optionalStrictNumber(object, "n", QStringLiteral("zła liczba")), FormatError);
    EXPECT_EQ(toCompactJson(object), R"({"x":null,"n":null})");

    // Still refused when the text is bad for another reason as well.
    for (const std::string bad : {std::string(R"({"x": 1e400)"), std::string(R"({"x": 1e400,})"),
                                  "[1e400," + nestedArrays(128) + "]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseJson(bad).ok());
    }
}

TEST(JsonTolerantReaders, doubleTakesDefaultForBadValuesThenClamps)
{
    Json object;
    object["inRange"] = 50.5;
    object["integer"] = 60;
    object["tooHigh"] = 500.0;
    object["tooLow"] = -5;
    object["text"] = "72";
    object["flag"] = true;
    object["null"] = nullptr;
    object["nan"] = std::nan("");
    object["inf"] = -std::numeric_limits<double>::infinity();
    object["list"] = Json::array({1});

    struct Case {
        const char *key;
        double expected;
    };
    const Case cases[] = {
        {"inRange", 50.5}, {"integer", 60}, {"tooHigh", 95}, {"tooLow", 40}, {"text", 72}, {"flag", 72},
        {"null", 72},      {"nan", 72},     {"inf", 72},     {"list", 72},  {"missing", 72},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(readDouble(object, c.key, 72, 40, 95), c.expected);
    }
    // A default outside the range is clamped as well; without a range nothing is clamped.
    EXPECT_DOUBLE_EQ(readDouble(object, "missing", 120, 40, 95), 95);
    EXPECT_DOUBLE_EQ(readDouble(object, "tooHigh", 1), 500);
    // Not an object at all: every key reads as its default.
    EXPECT_DOUBLE_EQ(readDouble(Json::array({1, 2}), "0", 7), 7);
    EXPECT_DOUBLE_EQ(readDouble(Json(), "x", 7), 7);
}

TEST(JsonTolerantReaders, intBoolAndString)
{
    Json object;
    object["whole"] = 160;
    object["real"] = 159.9;
    object["negativeReal"] = -2.7;
    object["huge"] = 1e300;
    object["unsigned"] = std::numeric_limits<std::uint64_t>::max();
    object["text"] = "160";
    object["flag"] = true;
    object["name"] = "  Czerwony laser  ";

    EXPECT_EQ(readInt(object, "whole", 1), 160);
    EXPECT_EQ(readInt(object, "real", 1), 159); // cut toward zero
    EXPECT_EQ(readInt(object, "negativeReal", 1), -2);
    EXPECT_EQ(readInt(object, "huge", 1), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(readInt(object, "unsigned", 1), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(readInt(object, "text", 1), 1);
    EXPECT_EQ(readInt(object, "flag", 1), 1);
    EXPECT_EQ(readInt(object, "whole", 1, 60, 150), 150);
    EXPECT_EQ(readInt(object, "missing", 10, 60, 150), 60);

    EXPECT_TRUE(readBool(object, "flag", false));
    EXPECT_FALSE(readBool(object, "whole", false)); // 160 is not a bool
    EXPECT_TRUE(readBool(object, "text", true));

    EXPECT_EQ(readString(object, "name", QStringLiteral("d")), QStringLiteral("  Czerwony laser  "));
    EXPECT_EQ(readString(object, "whole", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(readString(object, "missing", QStringLiteral("d")), QStringLiteral("d"));
}

TEST(JsonStrictReaders, acceptGoodValues)
{
    const Json object = *tryParseJson(R"({"n":5,"r":2.5,"b":false,"s":"tekst","z":null})");
    const QString text = QStringLiteral("Nieprawidłowy zapis");
    EXPECT_DOUBLE_EQ(requireNumber(object, "n", text), 5);
    EXPECT_DOUBLE_EQ(requireNumber(object, "r", text), 2.5);
    EXPECT_EQ(requireInteger(object, "n", text), 5);
    EXPECT_FALSE(requireBool(object, "b", text));
    EXPECT_EQ(requireString(object, "s", text), QStringLiteral("tekst"));
    EXPECT_EQ(optionalStrictNumber(object, "z", text), std::nullopt);
    EXPECT_EQ(optionalStrictInteger(object, "missing", text), std::nullopt);
    EXPECT_EQ(optionalStrictBool(object, "b", text), false);
    EXPECT_EQ(optionalStrictString(object, "s", text), QStringLiteral("tekst"));
}

TEST(JsonStrictReaders, rejectMissingAndMistypedValuesWithTheUserText)
{
    const Json object = *tryParseJson(R"({"n":5,"r":5.0,"b":false,"s":"tekst","z":null,"a":[]})");
    const QString text = QStringLiteral("Nieprawidłowa ścieżka ruchu");
    auto expectRejected = [&](const char *what, auto &&read) {
        SCOPED_TRACE(what);
        try {
            read();
            ADD_FAILURE() << "accepted";
        } catch (const FormatError &error) {
            EXPECT_EQ(error.userText(), text);
        }
    };
    expectRejected("missing number", [&] { requireNumber(object, "x", text); });
    expectRejected("null number", [&] { requireNumber(object, "z", text); });
    expectRejected("text as number", [&] { requireNumber(object, "s", text); });
    expectRejected("real as integer", [&] { requireInteger(object, "r", text); });
    expectRejected("number as bool", [&] { requireBool(object, "n", text); });
    expectRejected("number as text", [&] { requireString(object, "n", text); });
    expectRejected("array as object", [&] { requireObject(object["a"], text); });
    expectRejected("object as array", [&] { requireArray(object, text); });
    expectRejected("optional of wrong type", [&] { optionalStrictString(object, "b", text); });
    expectRejected("optional real as integer", [&] { optionalStrictInteger(object, "r", text); });
    expectRejected("optional in a non-object", [&] { optionalStrictNumber(Json::array(), "n", text); });

    Json nonFinite;
    nonFinite["v"] = std::nan("");
    expectRejected("NaN number", [&] { requireNumber(nonFinite, "v", text); });
}

TEST(JsonText, numbersReadAsWholeOrShortest)
{
    const struct {
        const char *json;
        const char *text;
    } cases[] = {{"3", "3"}, {"3.0", "3"}, {"-12", "-12"}, {"2.5", "2.5"}, {"0.1", "0.1"}};
    for (const auto &c : cases)
        EXPECT_EQ(velkor::wholeOrShortestNumberText(velkor::Json::parse(c.json)), QString::fromLatin1(c.text)) << c.json;
}
