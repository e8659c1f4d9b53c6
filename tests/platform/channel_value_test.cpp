/*
 * Checks a value that holds one of several types and the string-keyed map that can be nested in
 * it. The tests build values through the implicit and explicit constructors, then read them back
 * through typed accessors, equality and the debug text. Int and double stay distinct in all three,
 * so 5 and 5.0 are unequal and only `toNumber` accepts both. Map order shows in `keys()` and in
 * the debug text but does not count for equality.
 */
#include "platform/channel_value.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velkor;

TEST(ChannelValue, intAndDoubleStayApart)
{
    const ChannelValue whole(5);
    const ChannelValue real(5.0);

    EXPECT_TRUE(whole.isInt());
    EXPECT_TRUE(real.isDouble());
    EXPECT_NE(whole, real);
    EXPECT_EQ(whole.toInt(), 5);
    EXPECT_EQ(whole.toDouble(), std::nullopt);
    EXPECT_EQ(real.toInt(), std::nullopt);
    EXPECT_EQ(real.toDouble(), 5.0);
    // Numeric readers may take either.
    EXPECT_EQ(whole.toNumber(), 5.0);
    EXPECT_EQ(real.toNumber(), 5.0);
    // `<<` binds tighter than `|`, so this is 2^53 + 1 = 9007199254740993, the first positive
    // integer a double cannot hold. A detour through double would round it to 9007199254740992.
    EXPECT_EQ(ChannelValue(qint64(1) << 53 | 1).toInt(), (qint64(1) << 53) | 1); // no trip through double
}

TEST(ChannelValue, constructorsPickTheIntendedType)
{
    struct Case {
        const char *name;
        ChannelValue value;
        ChannelValue::Type type;
    };
    // The bytes row passes its length because the data starts with a zero byte; a length found by
    // scanning would be 0.
    const Case cases[] = {
        {"default", ChannelValue(), ChannelValue::Type::Null},
        {"nullptr", ChannelValue(nullptr), ChannelValue::Type::Null},
        {"bool", ChannelValue(true), ChannelValue::Type::Bool},
        {"int", ChannelValue(7), ChannelValue::Type::Int},
        {"unsigned", ChannelValue(7u), ChannelValue::Type::Int},
        {"float", ChannelValue(0.5f), ChannelValue::Type::Double},
        // A string literal must not decay to a pointer and turn into a bool.
        {"literal", ChannelValue("prepare"), ChannelValue::Type::String},
        {"QString", ChannelValue(QStringLiteral("beep")), ChannelValue::Type::String},
        {"bytes", ChannelValue(QByteArray("\x00\x01", 2)), ChannelValue::Type::Bytes},
        {"list", ChannelValue(ChannelList{1, "a"}), ChannelValue::Type::List},
        {"map", ChannelValue(ChannelMap{{"run", 1}}), ChannelValue::Type::Map},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value.type(), c.type) << c.name;
}

TEST(ChannelValue, accessorsAnswerOnlyForTheirOwnType)
{
    const ChannelValue values[] = {ChannelValue(), ChannelValue(false), ChannelValue(3), ChannelValue(3.5),
                                   ChannelValue("x"), ChannelValue(QByteArray("b")), ChannelValue(ChannelList{1}),
                                   ChannelValue(ChannelMap{{"k", 1}})};
    // Indexed in the same order as `values`, so a type added to one array needs its partner at the
    // same place in the other. Lists and maps come back as plain containers, so "answered" means
    // non-empty here, and their samples must hold an element.
    const std::function<bool(const ChannelValue &)> answers[] = {
        [](const ChannelValue &) { return false; }, // null has no accessor
        [](const ChannelValue &v) { return v.toBool().has_value(); },
        [](const ChannelValue &v) { return v.toInt().has_value(); },
        [](const ChannelValue &v) { return v.toDouble().has_value(); },
        [](const ChannelValue &v) { return v.toString().has_value(); },
        [](const ChannelValue &v) { return v.toBytes().has_value(); },
        [](const ChannelValue &v) { return !v.toList().isEmpty(); },
        [](const ChannelValue &v) { return !v.toMap().isEmpty(); },
    };
    // Of the 64 pairs only the diagonal may answer, except at 0, where null has nothing to read.
    for (int value = 0; value < 8; ++value) {
        for (int accessor = 0; accessor < 8; ++accessor)
            EXPECT_EQ(answers[accessor](values[value]), value == accessor && value != 0)
                << values[value].debugText().toStdString() << " accessor " << accessor;
    }
}

TEST(ChannelValue, argumentsThatAreNotAMapReadAsAnEmptyMap)
{
    const ChannelValue notAMap(ChannelList{1, 2});
    EXPECT_TRUE(notAMap.toMap().isEmpty());
    // A lookup on a value of the wrong type gives null, the same result as a missing key.
    EXPECT_TRUE(notAMap[u"width"].isNull());
    EXPECT_TRUE(ChannelValue()[u"width"].isNull());
}

TEST(ChannelMap, keepsInsertionOrderAndReplacesInPlace)
{
    ChannelMap map{{"running", true}, {"status", "Kamera uruchomiona: 1280×720 @ 30 fps"}};
    map.insert("fps", 30);
    // "running" stays first with its new value, while the new key "fps" went to the end.
    map.insert("running", false); // an existing key keeps its place

    EXPECT_EQ(map.keys(), (QStringList{"running", "status", "fps"}));
    EXPECT_EQ(map.value(u"running"), ChannelValue(false));
    EXPECT_EQ(map.value(u"status").toString(), QStringLiteral("Kamera uruchomiona: 1280×720 @ 30 fps"));
    EXPECT_TRUE(map.value(u"missing").isNull());

    EXPECT_TRUE(map.remove(u"status"));
    // The result tells whether the key was there, so a second removal answers false.
    EXPECT_FALSE(map.remove(u"status"));
    EXPECT_EQ(map.keys(), (QStringList{"running", "fps"}));
}

TEST(ChannelValue, equalityLooksIntoListsAndMaps)
{
    const ChannelValue a(ChannelMap{{"x", 0.25}, {"list", ChannelList{1, "two", QByteArray("3")}}});
    const ChannelValue sameOtherOrder(ChannelMap{{"list", ChannelList{1, "two", QByteArray("3")}}, {"x", 0.25}});
    // Differs from `a` only in the first list element, double 1.0 in place of int 1.
    const ChannelValue intInside(ChannelMap{{"x", 0.25}, {"list", ChannelList{1.0, "two", QByteArray("3")}}});
    // Holds everything `a` does plus "y", so a comparison that only looked up the keys of `a`
    // would wrongly call them equal.
    const ChannelValue extraKey(ChannelMap{{"x", 0.25}, {"list", ChannelList{1, "two", QByteArray("3")}}, {"y", 1}});

    EXPECT_EQ(a, sameOtherOrder);
    EXPECT_NE(a, intInside);
    EXPECT_NE(a, extraKey);
    EXPECT_NE(ChannelValue("1"), ChannelValue(1));
    EXPECT_NE(ChannelValue(QByteArray("a")), ChannelValue("a"));
    EXPECT_NE(ChannelValue(), ChannelValue(false));
}

TEST(ChannelValue, debugTextShowsTypes)
{
    const ChannelValue value(ChannelMap{{"run", 3},
                                        {"volume", 1.0},
                                        {"ratio", 0.1},
                                        {"name", "a\"b"},
                                        {"voiceData", QByteArray(5, 'x')},
                                        {"list", ChannelList{ChannelValue(), true}}});
    // The text tells the types apart: 1.0 keeps its decimal so it cannot pass for an int, and
    // bytes show only their length. In the raw literal `\"` is a real backslash and quote, the
    // escaped form of the quote in the name.
    EXPECT_EQ(value.debugText(), QStringLiteral(R"({"run": 3, "volume": 1.0, "ratio": 0.1, "name": "a\"b", )"
                                                R"("voiceData": bytes(5), "list": [null, true]})"));
}
