// Reading a backup of profiles and session records: what each kind of backup brings, and that a damaged one is
// refused whole.

#include "qstring_print.h"
#include "records/profiles_backup.h"
#include "records/session_history_file.h"
#include "records/shooter_profiles_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

QStringList entryIdsOf(const ProfilesBackup &backup)
{
    QStringList ids;
    for (const ShooterProfile &profile : backup.profiles)
        ids.append(QStringLiteral("p:") + profile.id);
    for (const SessionRecord &record : backup.sessions)
        ids.append(QStringLiteral("s:") + record.id);
    return ids;
}

constexpr const char *shotJson = R"({"number":1,"time":1.0,"split":1.0,"points":5,"zone":"A","isHit":true})";

QByteArray withShot(const char *format)
{
    return QString::fromUtf8(format).arg(QString::fromUtf8(shotJson)).toUtf8();
}

struct BackupCase {
    const char *name;
    QByteArray bytes;
    QStringList ids;
    int skipped = 0; // entries of the lists that are not objects
};

TEST(ProfilesBackup, takesTheProfilesWithAnIdAndTheRecordsWithShots)
{
    const std::vector<BackupCase> cases = {
        {"an export", withShot(R"({"version":1,"profiles":[{"id":"a","name":"Ala"}],"sessions":[{"id":"r1","shots":[%1]}]})"),
         {"p:a", "s:r1"}},
        {"no keys", "{}", {}},
        {"nulls as missing", R"({"profiles":null,"sessions":null})", {}},
        {"empty profiles, sessions kept", withShot(R"({"profiles":[],"sessions":[{"id":"r1","shots":[%1]}]})"), {"s:r1"}},
        {"blank ids, records without shots and non-objects skipped",
         withShot(R"({"profiles":[{"id":" "},7,{"id":"b"}],"sessions":[{"id":"r0","shots":[]},"x",[],{"id":"r2","shots":[%1]}]})"),
         {"p:b", "s:r2"}, 3},
        {"other keys ignored", R"({"version":"two","extra":[1,{"profiles":[]}],"profiles":[{"id":"c"}]})", {"p:c"}},
        {"a byte order mark, space and brackets inside texts",
         "\xEF\xBB\xBF {\n \"profiles\" : [ {\"id\": \"d]\", \"name\": \"}{\\\"\"} ] }\n", {"p:d]"}},
        {"of a repeated key the last counts", R"({"profiles":[{"id":"first"}],"profiles":[{"id":"last"}]})", {"p:last"}},
        {"an escaped key", R"({"pro\u0066iles":[{"id":"e"}]})", {"p:e"}},
    };
    for (const BackupCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProfilesBackup> backup = ProfilesBackup::parse(c.bytes);
        ASSERT_TRUE(backup);
        EXPECT_EQ(entryIdsOf(*backup), c.ids);
        EXPECT_EQ(backup->skippedEntries, c.skipped);
    }
}

TEST(ProfilesBackup, aDamagedBackupIsRefusedWhole)
{
    const std::vector<BackupCase> cases = {
        {"not JSON", "{\"profiles\": [", {}},
        {"an array", R"([{"id":"a"}])", {}},
        {"a text", R"("backup")", {}},
        {"profiles not a list", R"({"profiles":{"id":"a"}})", {}},
        {"sessions not a list", R"({"profiles":[{"id":"a"}],"sessions":"none"})", {}},
        {"a mistyped profile after good ones", R"({"profiles":[{"id":"a"},{"id":"b","name":5}]})", {}},
        {"a mistyped record", withShot(R"({"profiles":[{"id":"a"}],"sessions":[{"id":"r1","score":"ten","shots":[%1]}]})"), {}},
        {"a mistyped shot", R"({"sessions":[{"id":"r1","shots":[{"number":"one"}]}]})", {}},
        {"text after the object", R"({"profiles":[]} {})", {}},
        {"broken JSON in a key the import ignores", R"({"extra":[1,,2],"profiles":[{"id":"a"}]})", {}},
        {"broken JSON in a list a later key replaces", R"({"profiles":[{"id":"a"},],"profiles":[]})", {}},
        {"broken JSON in a list element", R"({"profiles":[{"id":"a"}, tru]})", {}},
    };
    for (const BackupCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(ProfilesBackup::parse(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// Lists no store of this program could take in are refused as they are read, before what they hold costs many
// times the backup's size: more profiles than the profiles file holds, records and shots more than the
// sessions' bytes could hold as the history writes them.
TEST(ProfilesBackup, listsHoldingMoreThanTheirStoresCouldAreRefused)
{
    const auto listOf = [](const QByteArray &entry, int count) {
        QByteArray list = "[";
        for (int i = 0; i < count; ++i)
            list += (i > 0 ? "," : "") + entry;
        return list + "]";
    };
    const qint64 shortestProfile = ShooterProfilesFile::serialize({ShooterProfile{}}).size();
    const int profilesPastTheFile = static_cast<int>(2 * (file_size_limit::shooterProfiles / shortestProfile));
    const std::vector<BackupCase> cases = {
        {"more profiles than the profiles file holds",
         "{\"profiles\":" + listOf(R"({"id":"p"})", profilesPastTheFile) + "}", {}},
        {"a hundred thousand records of one empty shot",
         "{\"sessions\":" + listOf(R"({"shots":[{}]})", 100'000) + "}", {}},
        {"a record of a hundred thousand shots",
         "{\"sessions\":[{\"shots\":" + listOf(R"({"number":123456789})", 100'000) + "}]}", {}},
    };
    for (const BackupCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(ProfilesBackup::parse(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // A thousand records written by hand with keys left out are still taken.
    const std::optional<ProfilesBackup> few =
        ProfilesBackup::parse("{\"sessions\":" + listOf(R"({"id":"x","shots":[{}]})", 1000) + "}");
    ASSERT_TRUE(few);
    EXPECT_EQ(few->sessions.size(), 1000);
}

// Each entry is parsed on its own, and yet held to what the whole file may hold: no more values than one entry of
// its list could (a profile has a few, however long its text), nested no deeper from the backup's root than a
// parse of the whole backup takes.
TEST(ProfilesBackup, anEntryPastWhatOneEntryOrTheWholeFileHoldsRefusesTheBackup)
{
    // A profile of `values` values: its object, its id, a list and ten-digit numbers in it.
    const auto profileOfValues = [](std::size_t values) {
        QByteArray numbers;
        for (std::size_t i = 3; i < values; ++i)
            numbers += i == 3 ? "1000000000" : ",1000000000";
        return R"({"profiles":[{"id":"p","numbers":[)" + numbers + "]}]}";
    };
    const auto sessionNested = [](std::size_t depth) {
        return "{\"sessions\":[" + QByteArray(qsizetype(depth), '[') + QByteArray(qsizetype(depth), ']') + "]}";
    };
    const std::optional<ProfilesBackup> largest = ProfilesBackup::parse(profileOfValues(maxJsonEntryNodes));
    ASSERT_TRUE(largest);
    EXPECT_EQ(entryIdsOf(*largest), QStringList{"p:p"});
    const std::optional<ProfilesBackup> deepest = ProfilesBackup::parse(sessionNested(126));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->skippedEntries, 1);

    const std::vector<BackupCase> cases = {
        {"a profile of more values than one holds", profileOfValues(maxJsonEntryNodes + 1), {}},
        {"an entry nested past the depth limit", sessionNested(127), {}},
    };
    for (const BackupCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(ProfilesBackup::parse(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// What an import writes must read back: a backup whose profiles or merged history pass their files' limits is
// refused before anything changes.
TEST(ProfilesBackup, anImportWhoseFilesWouldPassTheirReadersLimitsIsTold)
{
    const auto profileOf = [](int i) {
        return ShooterProfile{QString::number(i), QStringLiteral("Strzelec %1").arg(i), QString(), std::nullopt};
    };
    const auto recordOf = [](const QString &id, std::int64_t finishedAtSeconds) {
        SessionRecord made;
        made.id = id;
        made.finishedAt = Timestamp{finishedAtSeconds * 1'000'000, false};
        made.shots = {ShotRow{.number = 1, .points = 5}};
        return made;
    };
    ProfilesBackup backup;
    backup.profiles = {profileOf(1), profileOf(2)};
    backup.sessions = {recordOf("b1", 100), recordOf("shared", 200)};
    const QList<SessionRecord> inMemory{recordOf("m1", 300), recordOf("shared", 250)};
    const qint64 profilesBytes = ShooterProfilesFile::serialize(backup.profiles).size();
    const qint64 historyBytes =
        SessionHistoryFile::serialize(SessionHistoryFile::merged(backup.sessions, inMemory)).size();

    EXPECT_FALSE(backup.oversizedImport(inMemory, {profilesBytes, historyBytes})) << "exactly at the limits";
    EXPECT_TRUE(backup.oversizedImport(inMemory, {profilesBytes - 1, historyBytes}));
    // The history counted is the merged one: the records in memory, one of them shared, and the backup's.
    EXPECT_TRUE(backup.oversizedImport(inMemory, {profilesBytes, historyBytes - 1}));
    EXPECT_FALSE(backup.oversizedImport({}, {profilesBytes, historyBytes - 1}));

    // Lists the import leaves alone are not counted: no profiles keep the current ones, no records merge nothing.
    EXPECT_FALSE(ProfilesBackup{}.oversizedImport(inMemory, {0, 0}));

    // A backup of 30,000 club members makes a profiles file of some 6 MB, which the profiles reader refuses.
    ProfilesBackup crowd;
    for (int i = 0; i < 30'000; ++i) {
        ShooterProfile member = profileOf(i);
        member.club = QStringLiteral("Klub Strzelecki Ligi Obrony Kraju, koło nr 12, sekcja strzelectwa dynamicznego");
        member.createdAt = Timestamp{1'765'710'000'000'000, false};
        crowd.profiles.append(member);
    }
    EXPECT_GT(ShooterProfilesFile::serialize(crowd.profiles).size(), file_size_limit::shooterProfiles);
    EXPECT_TRUE(crowd.oversizedImport({}));
}

} // namespace
} // namespace velkor
