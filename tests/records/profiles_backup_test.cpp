// Reading a backup of profiles and session records: what each kind of backup brings, and that a damaged one is
// refused whole.

#include "qstring_print.h"
#include "records/profiles_backup.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

QStringList idsOf(const ProfilesBackup &backup)
{
    QStringList ids;
    for (const ShooterProfile &profile : backup.profiles)
        ids.append(QStringLiteral("p:") + profile.id);
    for (const SessionRecord &record : backup.sessions)
        ids.append(QStringLiteral("s:") + record.id);
    return ids;
}

constexpr const char *shot = R"({"number":1,"time":1.0,"split":1.0,"points":5,"zone":"A","isHit":true})";

QByteArray withShot(const char *format)
{
    return QString::fromUtf8(format).arg(QString::fromUtf8(shot)).toUtf8();
}

struct BackupCase {
    const char *name;
    QByteArray bytes;
    QStringList ids;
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
         withShot(R"({"profiles":[{"id":" "},7,{"id":"b"}],"sessions":[{"id":"r0","shots":[]},"x",{"id":"r2","shots":[%1]}]})"),
         {"p:b", "s:r2"}},
        {"other keys ignored", R"({"version":"two","extra":[1,2],"profiles":[{"id":"c"}]})", {"p:c"}},
    };
    for (const BackupCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ProfilesBackup> backup = ProfilesBackup::parse(c.bytes);
        ASSERT_TRUE(backup);
        EXPECT_EQ(idsOf(*backup), c.ids);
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
    };
    for (const BackupCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(ProfilesBackup::parse(c.bytes, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
} // namespace velkor
