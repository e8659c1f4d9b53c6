// The shooter profiles file: what a load keeps of each kind of file, the two-space array a write leaves, a file
// that could not be used, or that holds profiles a replacing list drops, kept aside before it is written over, and
// a failed write that leaves the old file.

#include "qstring_print.h"
#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "records/profiles_backup.h"
#include "records/shooter_profiles_file.h"
#include "support/record_builders.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace velkor {
namespace {

using Status = ShooterProfilesFile::Reading::Status;
using test::namesOf;
using test::profile;

QString profilesPath()
{
    return test::testHome() + QStringLiteral("/Documents/Velkor/shooter_profiles.json");
}

struct LoadCase {
    const char *name;
    const char *content; // nullptr: no file
    Status status;
    QStringList names;
};

TEST(ShooterProfilesFile, loadKeepsTheProfilesWithAnIdOfAnArrayAndNothingOfAnythingElse)
{
    const std::vector<LoadCase> cases = {
        {"no file", nullptr, Status::missing, {}},
        {"two profiles", R"([{"id":"1","name":"Ala"},{"id":"2","name":"Ola"}])", Status::ok, {"Ala", "Ola"}},
        {"blank ids and non-objects skipped", R"([{"id":"  ","name":"Ala"},3,"x",{"id":"2","name":"Ola"}])", Status::ok,
         {"Ola"}},
        {"only blank ids", R"([{"name":"Ala"},{"id":""}])", Status::ok, {}},
        {"an object", R"({"id":"1","name":"Ala"})", Status::unusable, {}},
        {"not JSON", "[{\"id\":", Status::unusable, {}},
        {"a mistyped profile fails the list", R"([{"id":"1","name":"Ala"},{"id":2}])", Status::unusable, {}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(profilesPath());
        if (c.content)
            test::writeBytes(profilesPath(), QByteArray(c.content));
        // The status is the reading's, which load() runs as its job.
        const ShooterProfilesFile::Reading reading = ShooterProfilesFile::readNow(profilesPath());
        EXPECT_EQ(reading.status, c.status);
        EXPECT_EQ(namesOf(reading.profiles), c.names);
        EXPECT_EQ(namesOf(test::await(ShooterProfilesFile(profilesPath()).load())), c.names);
    }
}

// The file holds no more profiles than fit in its size limit as the writer writes them: a longer list is refused
// as it is read, whatever its entries, and nothing of it is used.
TEST(ShooterProfilesFile, aListOfMoreProfilesThanTheFileCouldHoldIsRefusedAsItIsRead)
{
    const qint64 most = ShooterProfilesFile::maxProfiles();
    ASSERT_GT(most, 1000);
    ASSERT_LT(most, file_size_limit::shooterProfiles / 40);
    const auto listOf = [](qint64 count) {
        QByteArray text = R"([{"id":"1","name":"Ala"},)" + QByteArray("{},").repeated(int(count - 1));
        text.chop(1);
        return text + "]";
    };
    test::writeBytes(profilesPath(), listOf(most));
    const ShooterProfilesFile::Reading held = ShooterProfilesFile::readNow(profilesPath());
    EXPECT_EQ(held.status, Status::ok);
    EXPECT_EQ(namesOf(held.profiles), QStringList{QStringLiteral("Ala")});
    EXPECT_EQ(held.skippedEntries, most - 1);

    test::writeBytes(profilesPath(), listOf(most + 1));
    const ShooterProfilesFile::Reading refused = ShooterProfilesFile::readNow(profilesPath());
    EXPECT_EQ(refused.status, Status::unusable);
    EXPECT_TRUE(refused.profiles.isEmpty());
    EXPECT_EQ(refused.skippedEntries, 0);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("more than %1 elements").arg(most)))
        << refused.error.toStdString();
}

TEST(ShooterProfilesFile, writesATwoSpaceArrayInListOrderThatLoadsBack)
{
    const QList<ShooterProfile> profiles = {ShooterProfile::defaultProfile(), profile("2", "Ola")};
    ASSERT_TRUE(test::await(ShooterProfilesFile(profilesPath()).save(profiles)).ok) << "creates the folders too";
    const QByteArray bytes = test::readBytes(profilesPath());
    EXPECT_TRUE(bytes.startsWith("[\n  {\n    \"id\": \"default\",\n    \"name\": \"Strzelec\",\n    \"club\": \"\",\n"))
        << bytes.toStdString();
    EXPECT_EQ(bytes, ShooterProfilesFile::serialize(profiles));
    EXPECT_EQ(test::await(ShooterProfilesFile(profilesPath()).load()), profiles);
}

TEST(ShooterProfilesFile, writesLandInTheOrderTheyWereAsked)
{
    const ShooterProfilesFile file(profilesPath());
    QList<ShooterProfile> profiles{ShooterProfile::defaultProfile()};
    std::vector<std::shared_ptr<bool>> writes;
    for (int count = 2; count <= 6; ++count) {
        profiles.append(profile(QString::number(count), QStringLiteral("Strzelec %1").arg(count)));
        writes.push_back(test::start(file.save(profiles)));
    }
    test::settle();
    for (const auto &done : writes)
        EXPECT_TRUE(*done);
    EXPECT_EQ(test::await(file.load()), profiles);
}

TEST(ShooterProfilesFile, anUnusableFileIsKeptAsideBeforeItIsWrittenOver)
{
    const QByteArray damaged = R"([{"id":"1","name":"Ala"},{"id":2,"name":"Ola"}])";
    test::writeBytes(profilesPath(), damaged);
    ASSERT_TRUE(test::await(ShooterProfilesFile(profilesPath()).save({profile("3", "Ewa")})).ok);

    const QDir folder = QFileInfo(profilesPath()).dir();
    const QStringList kept = folder.entryList({QStringLiteral("shooter_profiles.json.bad-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(test::readBytes(folder.filePath(kept[0])), damaged);
    EXPECT_EQ(namesOf(ShooterProfilesFile::readNow(profilesPath()).profiles), QStringList{"Ewa"});

    // A readable file is simply replaced.
    ASSERT_TRUE(test::await(ShooterProfilesFile(profilesPath()).save({profile("4", "Iza")})).ok);
    EXPECT_EQ(folder.entryList({QStringLiteral("shooter_profiles.json.bad-*")}, QDir::Files).size(), 1);
}

// Entries or members a load leaves out would be lost to the next write, which writes the list as loaded: the file
// is kept aside first, as an unusable one is.
TEST(ShooterProfilesFile, aFileTheLoadLeftEntriesOutOfIsKeptAsideBeforeItIsWrittenOver)
{
    struct Case {
        const char *name;
        QByteArray content;
        int skipped;
        int losingMembers = 0;
    };
    const Case cases[] = {
        {"entries that are no object", R"([{"id":"1","name":"Ala"},[{"id":"2","name":"Ola"}],"Ewa"])", 2},
        {"a profile without an id", R"([{"id":"1","name":"Ala"},{"name":"Bez id"},{"id":" ","name":"Pusty"}])", 2},
        {"a member a profile is not written with", R"([{"id":"1","name":"Ala","licence":"PZSS 123"}])", 0, 1},
        {"every entry read", R"([{"id":"1","name":"Ala"}])", 0},
    };
    QDir folder = QFileInfo(profilesPath()).dir();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        folder.removeRecursively();
        test::writeBytes(profilesPath(), c.content);
        const ShooterProfilesFile::Reading reading = ShooterProfilesFile::readNow(profilesPath());
        EXPECT_EQ(reading.status, Status::ok);
        EXPECT_EQ(namesOf(reading.profiles), QStringList{"Ala"});
        EXPECT_EQ(reading.skippedEntries, c.skipped);
        EXPECT_EQ(reading.profilesLosingMembers, c.losingMembers);
        const bool keptAside = c.skipped > 0 || c.losingMembers > 0;
        EXPECT_EQ(reading.keepAside(), keptAside);

        ASSERT_TRUE(test::await(ShooterProfilesFile(profilesPath()).save(reading.profiles)).ok);
        const QStringList kept = folder.entryList({QStringLiteral("shooter_profiles.json.bad-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), keptAside ? 1 : 0);
        if (!kept.isEmpty())
            EXPECT_EQ(test::readBytes(folder.filePath(kept[0])), c.content);
        EXPECT_EQ(namesOf(ShooterProfilesFile::readNow(profilesPath()).profiles), QStringList{"Ala"});
    }
}

QStringList keptCopies()
{
    return test::copiesKeptBeside(profilesPath());
}

// A list that takes the stored one's place (an import) loses none of the stored profiles: a file holding one the
// list does not hold as it is goes aside whole before the write.
TEST(ShooterProfilesFile, aReplacingWriteKeepsAsideAFileHoldingAProfileTheListDrops)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> stored;
        QList<ShooterProfile> list;
        bool kept;
    };
    const QByteArray alaAndOla = ShooterProfilesFile::serialize({profile("1", "Ala"), profile("2", "Ola")});
    const std::vector<Case> cases = {
        {"a profile dropped", alaAndOla, {profile("1", "Ala")}, true},
        {"a profile renamed under its id", alaAndOla, {profile("1", "Alicja"), profile("2", "Ola")}, true},
        {"every profile kept, reordered, one added", alaAndOla,
         {profile("3", "Ewa"), profile("2", "Ola"), profile("1", "Ala")}, false},
        {"one id thrice, the stored one between the others", ShooterProfilesFile::serialize({profile("1", "Ala")}),
         {profile("1", "Ola"), profile("1", "Ala"), profile("1", "Ewa")}, false},
        {"no file", std::nullopt, {profile("1", "Ala")}, false},
        {"an unusable file", QByteArray("[{\"id\":"), {profile("1", "Ala")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFileInfo(profilesPath()).dir().removeRecursively();
        if (c.stored)
            test::writeBytes(profilesPath(), *c.stored);

        const ShooterProfilesFile::Written written = test::await(ShooterProfilesFile(profilesPath()).replace(c.list));
        ASSERT_TRUE(written.result.ok) << written.result.error.toStdString();
        EXPECT_EQ(ShooterProfilesFile::readNow(profilesPath()).profiles, c.list);
        const QStringList copies = keptCopies();
        ASSERT_EQ(copies.size(), c.kept ? 1 : 0);
        EXPECT_EQ(written.keptCopy, copies.value(0));
        if (!c.kept)
            continue;
        if (copies[0].contains(QStringLiteral(".bad-"))) {
            EXPECT_EQ(test::readBytes(copies[0]), *c.stored) << "an unusable file goes aside as it is";
            continue;
        }
        // A readable list is kept as a backup of profiles alone, its text as it was: the import takes it back.
        const QByteArray copy = test::readBytes(copies[0]);
        EXPECT_TRUE(copy.contains(*c.stored));
        const std::optional<ProfilesBackup> backup = ProfilesBackup::parse(copy);
        ASSERT_TRUE(backup.has_value());
        EXPECT_EQ(backup->profiles, (QList<ShooterProfile>{profile("1", "Ala"), profile("2", "Ola")}));
    }
}

TEST(ShooterProfilesFile, aFailedReplacingWriteLeavesTheStoredListOnTheDisk)
{
    const QByteArray stored = ShooterProfilesFile::serialize({profile("1", "Ala"), profile("2", "Ola")});
    test::writeBytes(profilesPath(), stored);
    {
        // Only the write of the list itself fails: the copy beside it is made.
        ScopedAtomicWriteFault fault([](AtomicWriteStep step, const QString &target) {
            return step == AtomicWriteStep::rename && target == profilesPath();
        });
        const ShooterProfilesFile::Written written =
            test::await(ShooterProfilesFile(profilesPath()).replace({profile("3", "Ewa")}));
        EXPECT_FALSE(written.result.ok);
        ASSERT_EQ(keptCopies(), QStringList{written.keptCopy});
        EXPECT_TRUE(written.keptCopy.contains(QStringLiteral(".replaced-")));
        EXPECT_TRUE(test::readBytes(written.keptCopy).contains(stored)) << "copied aside before the write failed";
        EXPECT_EQ(test::readBytes(profilesPath()), stored) << "the stored list stays in place";
    }
    {
        // Not even the copy can be made: nothing is written over the stored list.
        QFileInfo(profilesPath()).dir().removeRecursively();
        test::writeBytes(profilesPath(), stored);
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        const ShooterProfilesFile::Written written =
            test::await(ShooterProfilesFile(profilesPath()).replace({profile("3", "Ewa")}));
        EXPECT_FALSE(written.result.ok);
        EXPECT_TRUE(written.keptCopy.isEmpty());
        EXPECT_TRUE(keptCopies().isEmpty());
        EXPECT_EQ(test::readBytes(profilesPath()), stored);
    }

    // A list larger than the reader takes is refused before anything is moved.
    QFileInfo(profilesPath()).dir().removeRecursively();
    test::writeBytes(profilesPath(), stored);
    const QList<ShooterProfile> tooLarge = {profile("1", QString(int(file_size_limit::shooterProfiles), u'x'))};
    const ShooterProfilesFile::Written refused = test::await(ShooterProfilesFile(profilesPath()).replace(tooLarge));
    EXPECT_FALSE(refused.result.ok);
    EXPECT_TRUE(refused.keptCopy.isEmpty());
    EXPECT_EQ(test::readBytes(profilesPath()), stored);
    EXPECT_TRUE(keptCopies().isEmpty());
}

// An unusable file is kept aside by the replacing write only once that write lands: one that fails leaves it in
// place under its own name, and the next keeps it aside and tells where.
TEST(ShooterProfilesFile, aFailedReplacingWriteOverAnUnusableFileLeavesItInPlace)
{
    const QByteArray unusable("[{\"id\":");
    struct Case {
        const char *name;
        std::vector<AtomicWriteStep> failing;
    };
    const std::vector<Case> cases = {
        {"the write", {AtomicWriteStep::write}},
        {"the rename", {AtomicWriteStep::rename}},
        {"keeping the copy", {AtomicWriteStep::linkAside, AtomicWriteStep::copyAside}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFileInfo(profilesPath()).dir().removeRecursively();
        test::writeBytes(profilesPath(), unusable);
        {
            ScopedAtomicWriteFault fault([&](AtomicWriteStep step, const QString &) {
                return std::find(c.failing.begin(), c.failing.end(), step) != c.failing.end();
            });
            const ShooterProfilesFile::Written failed =
                test::await(ShooterProfilesFile(profilesPath()).replace({profile("1", "Ala")}));
            EXPECT_FALSE(failed.result.ok);
            EXPECT_TRUE(failed.keptCopy.isEmpty());
        }
        EXPECT_EQ(test::readBytes(profilesPath()), unusable);
        EXPECT_TRUE(keptCopies().isEmpty());

        const ShooterProfilesFile::Written written =
            test::await(ShooterProfilesFile(profilesPath()).replace({profile("1", "Ala")}));
        ASSERT_TRUE(written.result.ok) << written.result.error.toStdString();
        ASSERT_EQ(keptCopies(), QStringList{written.keptCopy});
        EXPECT_TRUE(written.keptCopy.contains(QStringLiteral("shooter_profiles.json.bad-")));
        EXPECT_EQ(test::readBytes(written.keptCopy), unusable);
        EXPECT_EQ(ShooterProfilesFile::readNow(profilesPath()).profiles, QList<ShooterProfile>{profile("1", "Ala")});
    }
}

TEST(ShooterProfilesFile, aFailedWriteLeavesTheOldFileWhole)
{
    const QList<ShooterProfile> old = {profile("1", "Ala")};
    ASSERT_TRUE(test::await(ShooterProfilesFile(profilesPath()).save(old)).ok);
    for (AtomicWriteStep step : {AtomicWriteStep::write, AtomicWriteStep::flush, AtomicWriteStep::rename}) {
        ScopedAtomicWriteFault fault(step);
        const WriteResult result = test::await(ShooterProfilesFile(profilesPath()).save({profile("2", "Ola")}));
        EXPECT_FALSE(result.ok);
    }
    // A list larger than the reader takes is not written: the next start would refuse the file.
    const QList<ShooterProfile> tooLarge = {profile("1", QString(int(file_size_limit::shooterProfiles), u'x'))};
    EXPECT_FALSE(test::await(ShooterProfilesFile(profilesPath()).save(tooLarge)).ok);
    EXPECT_EQ(test::readBytes(profilesPath()), ShooterProfilesFile::serialize(old));
    EXPECT_EQ(QFileInfo(profilesPath()).dir().entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden),
              QStringList());
}

} // namespace
} // namespace velkor
