/*
 * Checks how a shot record is read from JSON, defaulted and written back. Each test parses text
 * with the json fixture, hands it to ShotRow::fromJson and compares the fields, the thrown error
 * or the compact text made from toJson. Absent keys take defaults, numbers are cut down to int
 * where the field is one, and a wrong JSON type ends the reading with RecordTypeError, except for
 * isHit.
 */
#include "targets/record_json.h"
#include "targets/shot_row.h"

#include "record_fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velkor;
using velkor::test::json;

TEST(ShotRow, emptyObjectReadsAsAMissOnTheScreen)
{
    const ShotRow row = ShotRow::fromJson(json("{}"));
    EXPECT_EQ(row, ShotRow{});
    EXPECT_EQ(row.zone, "MISS");
    EXPECT_EQ(row.attachment, ShotAttachment::screen);
    EXPECT_FALSE(row.stageTargetIndex.has_value());
    // The exact text pins the key order and the number style: doubles keep ".0" while ints do not.
    // An unset index is written as null, so the key is present in either case.
    EXPECT_EQ(toCompactJson(row.toJson()),
              R"({"number":0,"time":0.0,"split":0.0,"points":0,"zone":"MISS","isHit":false,"x":0.0,"y":0.0,)"
              R"("attachment":"screen","localX":0.0,"localY":0.0,"stageTargetIndex":null})");
}

TEST(ShotRow, readsFieldsByTheirRules)
{
    struct Case {
        const char *json;
        ShotAttachment attachment;
        std::optional<int> index;
        const char *zone;
        int points;
    };
    // Attachment needs an exact match, so other case or a leading space falls back to screen. Zone
    // is trimmed, but an empty string stays empty and does not become "MISS". Numbers lose their
    // fraction towards zero (-10.7 gives -10) and are clamped to the int range (1e300 gives the
    // highest int).
    const Case cases[] = {
        {R"({"attachment": "movingObject"})", ShotAttachment::movingObject, {}, "MISS", 0},
        {R"({"attachment": "MovingObject"})", ShotAttachment::screen, {}, "MISS", 0},
        {R"({"attachment": " movingObject"})", ShotAttachment::screen, {}, "MISS", 0},
        {R"({"attachment": null})", ShotAttachment::screen, {}, "MISS", 0},
        {R"({"stageTargetIndex": 2.0})", ShotAttachment::screen, 2, "MISS", 0},
        {R"({"stageTargetIndex": 2.9})", ShotAttachment::screen, 2, "MISS", 0},
        {R"({"stageTargetIndex": null})", ShotAttachment::screen, {}, "MISS", 0},
        {R"({"stageTargetIndex": 1e300})", ShotAttachment::screen, std::numeric_limits<int>::max(), "MISS", 0},
        {R"({"zone": "  CENTRUM "})", ShotAttachment::screen, {}, "CENTRUM", 0},
        {R"({"zone": ""})", ShotAttachment::screen, {}, "", 0},
        {R"({"zone": null})", ShotAttachment::screen, {}, "MISS", 0},
        {R"({"points": -10})", ShotAttachment::screen, {}, "MISS", -10},
        {R"({"points": -10.7})", ShotAttachment::screen, {}, "MISS", -10},
        {R"({"points": -1e300})", ShotAttachment::screen, {}, "MISS", std::numeric_limits<int>::min()},
    };
    for (const Case &c : cases) {
        const ShotRow row = ShotRow::fromJson(json(c.json));
        EXPECT_EQ(row.attachment, c.attachment) << c.json;
        EXPECT_EQ(row.stageTargetIndex, c.index) << c.json;
        EXPECT_EQ(row.zone, QString::fromUtf8(c.zone)) << c.json;
        EXPECT_EQ(row.points, c.points) << c.json;
    }
    // A string is neither converted nor refused here: isHit becomes true only for a JSON true.
    EXPECT_FALSE(ShotRow::fromJson(json(R"({"isHit": "true"})")).isHit);
    EXPECT_TRUE(ShotRow::fromJson(json(R"({"isHit": true})")).isHit);
}

TEST(ShotRow, wrongJsonTypeFailsTheReading)
{
    // Each text holds a single key of the wrong type, so a missing throw points at one field.
    const char *cases[] = {
        R"({"points": "5"})",       R"({"number": true})",    R"({"time": "1.5"})",
        R"({"zone": 5})",           R"({"attachment": 1})",   R"({"stageTargetIndex": "2"})",
        R"({"localX": [0.5]})",
    };
    for (const char *text : cases)
        EXPECT_THROW(ShotRow::fromJson(json(text)), RecordTypeError) << text;
}

TEST(ShotRow, writtenRowReadsBackEqual)
{
    ShotRow row;
    row.number = 3;
    row.time = 4.25;
    row.split = 1.5;
    row.points = -10;
    row.zone = QStringLiteral("NO-SHOOT");
    row.isHit = true;
    row.point = QPointF(0.3, 0.7);
    row.attachment = ShotAttachment::movingObject;
    row.localPoint = QPointF(0.5, 0.25);
    row.stageTargetIndex = std::nullopt;
    const std::string text = toCompactJson(row.toJson());
    EXPECT_EQ(text, R"({"number":3,"time":4.25,"split":1.5,"points":-10,"zone":"NO-SHOOT","isHit":true,"x":0.3,)"
                    R"("y":0.7,"attachment":"movingObject","localX":0.5,"localY":0.25,"stageTargetIndex":null})");
    EXPECT_EQ(ShotRow::fromJson(Json::parse(text)), row);

    // The second pass takes the other attachment and a set index, so both states of the optional
    // survive a round trip.
    row.attachment = ShotAttachment::screen;
    row.stageTargetIndex = 4;
    EXPECT_EQ(ShotRow::fromJson(Json::parse(toCompactJson(row.toJson()))), row);
}
