// The stored form of one stage run: what it writes, in which order, and how tolerant and how strict its reader is.

#include "qstring_print.h"
#include "records_card_data.h"
#include "records/session_record.h"
#include "targets/record_json.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velkor {
namespace {

// Pins the JSON form of SessionRecord in both directions. The writing tests start from
// sampleRecord, change what they need and look at the keys and values of toJson, and one of them
// feeds the result back through fromJson to prove the round trip. The reading tests go the other
// way: raw text passes through parsed into fromJson, and a row of readerCases checks the record
// with its own lambda. A last list holds values of the wrong type, which must end in
// RecordTypeError instead of a default.
Json parsed(const char *text)
{
    return Json::parse(text);
}

// The time is passed as the split too, so shot 2 of the sample has a split of 3.25 although shot 1
// fell at 1.5. The tests here don't measure splits.
ShotRow placedShot(int number, double time, int points, const QString &zone)
{
    ShotRow row = test::targetShot(number, time, time, points, zone, 0);
    row.point = QPointF(0.25, 0.5);
    // 0.1 and 0.2 have no exact binary form, so they survive the trip through text only if enough
    // digits are written.
    row.localPoint = QPointF(0.1, 0.2);
    return row;
}

// Goes through the machine's own time zone, so the expected texts hold wherever the test runs.
// QDateTime stops at milliseconds, so the rest is added after scaling: 12.345 s and 678 end in
// 12.345678.
std::int64_t localMicroseconds(int hour, int minute, int second, int millisecond, int extraMicroseconds)
{
    const QDateTime local(QDate(2026, 12, 14), QTime(hour, minute, second, millisecond), Qt::LocalTime);
    return local.toMSecsSinceEpoch() * 1000 + extraMicroseconds;
}

SessionRecord sampleRecord()
{
    SessionRecord record;
    record.id = QStringLiteral("2026-12-14T10:00:00.000");
    record.status = QStringLiteral("complete");
    record.scenarioName = QStringLiteral("IPSC Short");
    record.shooterName = QStringLiteral("Ala");
    // The flag has to be false for the round trip: the text carries no zone, so a time marked as
    // UTC would come back as a local one.
    record.finishedAt = Timestamp{localMicroseconds(10, 0, 12, 345, 678), false};
    // A score of 10 over 8.0 s gives the hit factor 1.25, which is exact in binary and needs no
    // tolerance.
    record.totalTime = 8.0;
    record.score = 10;
    record.shots = {placedShot(1, 1.5, 5, QStringLiteral("A")), placedShot(2, 3.25, 5, QStringLiteral("A"))};
    return record;
}

TEST(SessionRecordJson, writesItsKeysInOrderAndReadsBackTheSameRecord)
{
    const SessionRecord record = sampleRecord();
    const Json json = record.toJson();

    // Comparing the whole list catches a moved, extra or dropped key alike. The sample sets no hit
    // factor; it is worked out while writing.
    std::vector<std::string> keys;
    for (const auto &member : json.items())
        keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "status", "scenarioName", "shooterName", "finishedAt",
                                              "totalTime", "score", "hitFactor", "shots"}));
    EXPECT_EQ(json["finishedAt"], "2026-12-14T10:00:12.345678");
    EXPECT_EQ(json["hitFactor"].get<double>(), 1.25);
    ASSERT_EQ(json["shots"].size(), 2u);
    EXPECT_EQ(json["shots"][1]["number"], 2);

    EXPECT_EQ(SessionRecord::fromJson(json), record);
}

TEST(SessionRecordJson, writesTheLocalTimeWithoutZoneAndMicrosecondsOnlyWhenThereAreAny)
{
    SessionRecord record = sampleRecord();
    record.finishedAt = Timestamp{localMicroseconds(9, 5, 7, 20, 0), true}; // held as UTC, written as local
    record.totalTime = 0.0;
    const Json json = record.toJson();
    // 20 ms is padded to three digits, and with 0 microseconds left over the fraction ends there
    // instead of running to six.
    EXPECT_EQ(json["finishedAt"], "2026-12-14T09:05:07.020");
    // The type is checked apart from the value, because an integer 0 would also read as 0.0 below.
    EXPECT_TRUE(json["hitFactor"].is_number_float());
    EXPECT_EQ(json["hitFactor"].get<double>(), 0.0) << "no time, no hit factor";
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ReaderCase {
    const char *name;
    const char *json;
    std::function<void(const SessionRecord &)> check;
};

class SessionRecordReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SessionRecordReader, readsAsTheTableSays)
{
    // An ASSERT inside a check leaves that lambda alone, which is enough here because nothing
    // follows the call.
    GetParam().check(SessionRecord::fromJson(parsed(GetParam().json)));
}

const ReaderCase readerCases[] = {
    {"emptyObjectTakesEveryDefault", "{}",
     [](const SessionRecord &r) {
         EXPECT_EQ(r.status, "complete");
         EXPECT_EQ(r.id, "");
         EXPECT_EQ(r.scenarioName, "Stage");
         EXPECT_EQ(r.shooterName, "Strzelec");
         // A run without a time gets the epoch, marked as local, so callers can't tell it from a
         // stored time of 0.
         EXPECT_EQ(r.finishedAt, (Timestamp{0, false}));
         EXPECT_EQ(r.totalTime, 0.0);
         EXPECT_EQ(r.score, 0);
         EXPECT_TRUE(r.shots.isEmpty());
     }},
    {"nullsTakeTheDefaultsToo",
     R"({"status":null,"scenarioName":null,"shooterName":null,"finishedAt":null,"score":null,"shots":null})",
     [](const SessionRecord &r) {
         EXPECT_EQ(r.status, "complete");
         EXPECT_EQ(r.scenarioName, "Stage");
         EXPECT_EQ(r.shooterName, "Strzelec");
         EXPECT_EQ(r.finishedAt.microsecondsSinceEpoch, 0);
     }},
    {"namesAndIdAreTrimmedStatusIsNot", R"({"id":" x1 ","scenarioName":"  ","shooterName":" Ola ","status":" active"})",
     [](const SessionRecord &r) {
         EXPECT_EQ(r.id, "x1");
         EXPECT_EQ(r.scenarioName, "") << "a blank name stays empty, only a missing one takes the default";
         EXPECT_EQ(r.shooterName, "Ola");
         // The leading space is kept, so this status does not equal "active".
         EXPECT_EQ(r.status, " active");
     }},
    {"scoreIsTruncatedTowardZero", R"({"score":-12.9,"totalTime":3})",
     [](const SessionRecord &r) {
         // Rounding or flooring would give -13.
         EXPECT_EQ(r.score, -12);
         // An integer is accepted where a fraction is expected; the quoted "8" in the list of
         // wrong types is not.
         EXPECT_EQ(r.totalTime, 3.0);
     }},
    {"unreadableTimeIsTheEpoch", R"({"finishedAt":"yesterday"})",
     [](const SessionRecord &r) { EXPECT_EQ(r.finishedAt, (Timestamp{0, false})); }},
    {"timeWithAZoneIsUtc", R"({"finishedAt":"2026-12-14T10:00:00.000Z"})",
     [](const SessionRecord &r) {
         EXPECT_TRUE(r.finishedAt.isUtc);
         EXPECT_EQ(r.finishedAt.toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC));
     }},
    {"shotsThatAreNotObjectsAreSkipped", R"({"shots":[1,"x",null,{"number":4,"points":5}],"hitFactor":"ignored"})",
     [](const SessionRecord &r) {
         // Three of the four entries are dropped without an error, and the size must hold before
         // shots[0] is read. The text in hitFactor does no harm because the reader doesn't take
         // that key.
         ASSERT_EQ(r.shots.size(), 1);
         EXPECT_EQ(r.shots[0].number, 4);
         EXPECT_EQ(r.shots[0].points, 5);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, SessionRecordReader, ::testing::ValuesIn(readerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SessionRecordJson, aValueOfTheWrongTypeFailsTheRecord)
{
    // One wrong value per text, so no other field can cause the throw. Numbers in quotes are not
    // converted, and a bad field inside a shot object fails the whole record, unlike an entry that
    // is no object at all.
    const char *wrong[] = {
        R"({"score":"12"})",        R"({"status":1})",           R"({"id":{}})",
        R"({"finishedAt":20261214})", R"({"totalTime":"8"})",      R"({"shots":{}})",
        R"({"shots":[{"points":"5"}]})", R"({"shooterName":["Ala"]})",
    };
    for (const char *text : wrong)
        EXPECT_THROW(SessionRecord::fromJson(parsed(text)), RecordTypeError) << text;
}

} // namespace
} // namespace velkor
