// The backup of profiles and records: its exact text, and what the backup import reads back from it.

#include "records/profiles_backup_writer.h"

#include "records/profiles_backup.h"
#include "session_export_fixtures.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(ProfilesBackupWriter, writesVersionProfilesAndSessionsIndentedByTwoSpaces)
{
    // The quotes in the club name check escaping, and the missing creation date must be written as
    // null instead of dropping the key.
    const ShooterProfile profile{QStringLiteral("p1"), QStringLiteral("Ala"), QStringLiteral("KS \"Cel\""),
                                 std::nullopt};
    SessionRecord record;
    record.id = QStringLiteral("s1");
    record.status = QStringLiteral("complete");
    record.scenarioName = QStringLiteral("Bill Drill");
    record.shooterName = QStringLiteral("Ala");
    // Milliseconds are kept and the local time is written without a zone suffix.
    record.finishedAt = test::localTime(2026, 7, 9, 14, 3, 27, 512);
    // The expected hitFactor follows from these two: 24 / 12.0 = 2.0. Whole doubles keep their .0,
    // while the integer score does not get one.
    record.totalTime = 12.0;
    record.score = 24;
    ShotRow shot = test::exportShot(1, 1.5, 1.5, 10, "A", true);
    shot.point = {0.25, 0.5};
    shot.localPoint = {0.5, 1.0};
    record.shots = {shot};

    // The comparison is byte for byte, so key order, indentation and the lack of a closing line
    // break all count. In this raw string the backslashes before the quotes are part of the
    // output.
    const QByteArray expected = R"({
  "version": 1,
  "profiles": [
    {
      "id": "p1",
      "name": "Ala",
      "club": "KS \"Cel\"",
      "createdAt": null
    }
  ],
  "sessions": [
    {
      "id": "s1",
      "status": "complete",
      "scenarioName": "Bill Drill",
      "shooterName": "Ala",
      "finishedAt": "2026-07-09T14:03:27.512",
      "totalTime": 12.0,
      "score": 24,
      "hitFactor": 2.0,
      "shots": [
        {
          "number": 1,
          "time": 1.5,
          "split": 1.5,
          "points": 10,
          "zone": "A",
          "isHit": true,
          "x": 0.25,
          "y": 0.5,
          "attachment": "screen",
          "localX": 0.5,
          "localY": 1.0,
          "stageTargetIndex": 0
        }
      ]
    }
  ]
})";
    EXPECT_EQ(profilesBackupBytes({profile}, {record}), expected);
    // Empty lists stay on one line as [], and the version is still written.
    EXPECT_EQ(profilesBackupBytes({}, {}), "{\n  \"version\": 1,\n  \"profiles\": [],\n  \"sessions\": []\n}");
}

TEST(ProfilesBackupWriter, theImportReadsBackEveryProfileAndRecord)
{
    // Between them the profiles cover an empty club, a set and a missing creation date, and quotes
    // inside a name.
    const QList<ShooterProfile> profiles = {
        ShooterProfile{QStringLiteral("default"), QStringLiteral("Strzelec"), {}, test::localTime(2026, 7, 9, 0, 0, 0, 0)},
        ShooterProfile{QStringLiteral("p2"), QStringLiteral("Ola \"O\""), QStringLiteral("KS"), std::nullopt},
    };
    QList<SessionRecord> sessions = test::exportedSessions();
    sessions.removeAt(1); // the import keeps only runs with shots
    // Runs after the removal, so it changes the last record that is really written; the flag must
    // match what the import reads back for the lists to compare equal.
    sessions.back().finishedAt.isUtc = false; // records are stored in local time

    QString error;
    const std::optional<ProfilesBackup> read = ProfilesBackup::parse(profilesBackupBytes(profiles, sessions), &error);
    ASSERT_TRUE(read) << error.toStdString();
    // Whole lists are compared, so a changed order or a missing entry fails as well.
    EXPECT_EQ(read->profiles, profiles);
    EXPECT_EQ(read->sessions, sessions);
}

} // namespace
} // namespace velkor
