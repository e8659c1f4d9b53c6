// The stored form of a shooter profile: its keys and their order, the time with or without its zone, and a
// reader tolerant of missing values but strict about types.

#include "qstring_print.h"
#include "records/shooter_profile.h"
#include "targets/record_json.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velkor {
namespace {

// Writes profiles with toJson and reads them with fromJson, checking the exact text, the round
// trip and the limits of the reader. The creation time is optional, so an unreadable or absent one
// leaves the profile undated, where a session record falls back to the epoch. A table covers input
// that is accepted with defaults, and a short list covers input that must throw. The difference
// lies in the type: a text that is no date is tolerated, a number in its place is not.
TEST(ShooterProfileJson, writesItsFourKeysInOrderAndReadsBackTheSameProfile)
{
    // Built from local time, so the expected text is the same in any time zone. 250 ms and 17
    // microseconds become .250017.
    const std::int64_t localNoon =
        QDateTime(QDate(2026, 12, 14), QTime(12, 0, 0, 250), Qt::LocalTime).toMSecsSinceEpoch() * 1000 + 17;
    const ShooterProfile profile{QStringLiteral("1765710000000000"), QStringLiteral("Ala"), QStringLiteral("KS Grom"),
                                 Timestamp{localNoon, false}};
    const Json json = profile.toJson();
    // Compares the dumped text, which fixes the order of the keys and rules out extra ones.
    EXPECT_EQ(json.dump(), R"({"id":"1765710000000000","name":"Ala","club":"KS Grom","createdAt":"2026-12-14T12:00:00.250017"})");
    EXPECT_EQ(ShooterProfile::fromJson(json), profile);

    // A time read with a zone is written back with "Z"; no time is null.
    const ShooterProfile utc = ShooterProfile::fromJson(Json::parse(R"({"id":"u","createdAt":"2026-07-09T10:00:00Z"})"));
    // The input has no fraction, but the writer puts out three digits all the same.
    EXPECT_EQ(utc.toJson()["createdAt"], "2026-07-09T10:00:00.000Z");
    ShooterProfile undated = profile;
    undated.createdAt.reset();
    EXPECT_TRUE(undated.toJson()["createdAt"].is_null());
    // Null has to read back as no time, or the two profiles would differ.
    EXPECT_EQ(ShooterProfile::fromJson(undated.toJson()), undated);

    // The default profile stores and reads back as itself.
    EXPECT_EQ(ShooterProfile::fromJson(ShooterProfile::defaultProfile().toJson()), ShooterProfile::defaultProfile());
}

// The name labels the case; shooterName is what the profile's name should be. For the time, dated
// asks just whether there is one.
struct ReadCase {
    const char *name;
    const char *json;
    QString id;
    QString shooterName;
    QString club;
    bool dated;
};

TEST(ShooterProfileJson, readsMissingNullAndUnparsableValuesAsTheirDefaults)
{
    // A blank name is trimmed to "" and stays so, while an absent or null one becomes "Strzelec".
    // A date without a time of day is enough to count as dated.
    const std::vector<ReadCase> cases = {
        {"empty object", "{}", "", "Strzelec", "", false},
        {"nulls", R"({"id":null,"name":null,"club":null,"createdAt":null})", "", "Strzelec", "", false},
        {"texts trimmed", R"({"id":"  7 ","name":"  Ala ","club":" KS ","createdAt":"2026-01-02"})", "7", "Ala", "KS",
         true},
        {"blank name stays blank", R"({"id":"7","name":"   "})", "7", "", "", false},
        {"time that does not parse", R"({"id":"7","createdAt":"yesterday"})", "7", "Strzelec", "", false},
        {"unknown keys ignored", R"({"id":"7","name":"Ola","rank":3})", "7", "Ola", "", false},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ShooterProfile profile = ShooterProfile::fromJson(Json::parse(c.json));
        EXPECT_EQ(profile.id, c.id);
        EXPECT_EQ(profile.name, c.shooterName);
        EXPECT_EQ(profile.club, c.club);
        EXPECT_EQ(profile.createdAt.has_value(), c.dated);
    }
}

TEST(ShooterProfileJson, aValueOfTheWrongTypeFailsTheRead)
{
    // One wrong field per text. The number 20260709 throws although its digits look like a date,
    // whereas "yesterday" above just leaves the profile undated.
    for (const char *json : {R"({"id":7})", R"({"name":["Ala"]})", R"({"club":false})", R"({"createdAt":20260709})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(ShooterProfile::fromJson(Json::parse(json)), RecordTypeError);
    }
}

} // namespace
} // namespace velkor
