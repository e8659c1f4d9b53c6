/*
 * Checks that a file is either replaced whole or left as it was, and that files which could not be
 * read are kept aside rather than lost. Most tests put a plain file in the test home, run one
 * operation and compare both the bytes and the complete folder listing, so a stray temporary fails
 * them as well. ScopedAtomicWriteFault is asked at each step of a write while it is in scope: it
 * can refuse the step, or only look at the folder in the middle of a write. The aside tests follow
 * the old bytes to their new name and check that earlier copies survive.
 */
#include "platform/atomic_file.h"

#include "platform/time_format.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace velkor;

namespace {

QString folderPath(const QString &name)
{
    return test::testHome() + QLatin1Char('/') + name;
}

// Writes directly, so the starting state does not depend on the code under test. A failed ASSERT
// leaves only this helper; the calling test goes on.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker keeps a file that cannot be opened apart from an empty one, which gives empty bytes.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Names the step in SCOPED_TRACE, so a failure inside a loop says which round it belongs to. A new
// step needs a case here, or it shows as "?".
const char *stepName(AtomicWriteStep step)
{
    switch (step) {
    case AtomicWriteStep::createFolders: return "createFolders";
    case AtomicWriteStep::openTemporary: return "openTemporary";
    case AtomicWriteStep::write: return "write";
    case AtomicWriteStep::flush: return "flush";
    case AtomicWriteStep::linkAside: return "linkAside";
    case AtomicWriteStep::copyAside: return "copyAside";
    case AtomicWriteStep::rename: return "rename";
    }
    return "?";
}

// The steps a plain write with default options goes through; the test over them expects a failure
// at each. linkAside and copyAside are left out because they belong to keeping an old file aside,
// and a fault there would not stop a plain write.
const AtomicWriteStep everyStep[] = {AtomicWriteStep::createFolders, AtomicWriteStep::openTemporary,
                                     AtomicWriteStep::write, AtomicWriteStep::flush, AtomicWriteStep::rename};

} // namespace

TEST(AtomicFile, replacesTheTargetAndLeavesNoTemporaryFile)
{
    const QString folder = folderPath("store");
    const QString target = folder + "/settings.json";
    // The old content is longer than the new, so bytes overwritten in place without cutting the
    // file would leave a visible tail.
    writePlain(target, "{\"old\":true,\"padding\":\"a longer old content\"}");

    const WriteResult result = writeFileAtomically(target, "{\"new\":1}");
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(contentOf(target), "{\"new\":1}");
    EXPECT_EQ(entriesOf(folder), QStringList{"settings.json"});
}

TEST(AtomicFile, createsMissingParentFoldersOnlyWhenAsked)
{
    const QString target = folderPath("Documents/Velkor/drill_sessions/1.json");
    AtomicWriteOptions noFolders;
    noFolders.createParentFolders = false;
    EXPECT_FALSE(writeFileAtomically(target, "x", noFolders).ok);
    // Not even the topmost missing folder may appear when folders were not asked for.
    EXPECT_FALSE(QFileInfo::exists(folderPath("Documents")));

    EXPECT_TRUE(writeFileAtomically(target, "[]").ok);
    EXPECT_EQ(contentOf(target), "[]");
    EXPECT_EQ(entriesOf(folderPath("Documents/Velkor/drill_sessions")), QStringList{"1.json"});
}

TEST(AtomicFile, aFailureAtAnyStepKeepsTheOldBytesAndRemovesTheTemporaryFile)
{
    const QString folder = folderPath("store");
    const QString target = folder + "/history.json";
    const QByteArray old = "[{\"id\":\"kept\"}]";
    // createFolders is refused here although the folder exists, so the step must be announced even
    // when there is nothing to create.
    for (AtomicWriteStep step : everyStep) {
        SCOPED_TRACE(stepName(step));
        writePlain(target, old);
        // Lives for one round only, so each round refuses exactly one step.
        const ScopedAtomicWriteFault fault(step);
        const WriteResult result = writeFileAtomically(target, "[]");
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(contentOf(target), old);
        EXPECT_EQ(entriesOf(folder), QStringList{"history.json"});
    }
}

TEST(AtomicFile, aFailedFirstWriteLeavesNoFileBehind)
{
    const QString folder = folderPath("fresh");
    QDir().mkpath(folder);
    // One failure while the temporary is being filled and one when it is complete; in both cases
    // it has to be removed again.
    for (AtomicWriteStep step : {AtomicWriteStep::write, AtomicWriteStep::rename}) {
        SCOPED_TRACE(stepName(step));
        const ScopedAtomicWriteFault fault(step);
        EXPECT_FALSE(writeFileAtomically(folder + "/new.json", "{}").ok);
        EXPECT_TRUE(entriesOf(folder).isEmpty()) << entriesOf(folder).join(',').toStdString();
    }
}

TEST(AtomicFile, realFailuresFromTheFileSystemAreReported)
{
    // A parent that is a file, and a target that is a folder: both refuse the write even for root.
    const QString blocker = folderPath("blocker");
    writePlain(blocker, "i am a file");
    // The path runs through a plain file, so its parent folder cannot be created. The error has to
    // name the path for the user to find the cause.
    const WriteResult underFile = writeFileAtomically(blocker + "/settings.json", "{}");
    EXPECT_FALSE(underFile.ok);
    EXPECT_TRUE(underFile.error.contains("blocker")) << underFile.error.toStdString();
    EXPECT_EQ(contentOf(blocker), "i am a file");

    const QString folder = folderPath("parent");
    QDir().mkpath(folder + "/target.json");
    // A file cannot be renamed over a folder, so this fails at the very end, and the listing below
    // shows that the temporary was cleaned up.
    const WriteResult overFolder = writeFileAtomically(folder + "/target.json", "{}");
    EXPECT_FALSE(overFolder.ok);
    EXPECT_EQ(entriesOf(folder), QStringList{"target.json"});
    EXPECT_TRUE(QFileInfo(folder + "/target.json").isDir());
}

TEST(AtomicFile, temporaryNameUsesTheGivenSuffix)
{
    const QString target = folderPath("stage_configurations.json");
    AtomicWriteOptions options;
    options.temporarySuffix = ".1783598607512345.tmp";
    options.flush = false;
    QStringList seenAtRename;
    // The temporary bears its name only until the rename, so the folder is listed at that step.
    // Returning false lets the write go on.
    const ScopedAtomicWriteFault spy([&](AtomicWriteStep step, const QString &) {
        if (step == AtomicWriteStep::rename)
            seenAtRename = entriesOf(test::testHome());
        return false;
    });
    ASSERT_TRUE(writeFileAtomically(target, "{\"version\":2}", options).ok);
    EXPECT_TRUE(seenAtRename.contains("stage_configurations.json.1783598607512345.tmp"))
        << seenAtRename.join(',').toStdString();
    EXPECT_EQ(contentOf(target), "{\"version\":2}");
}

TEST(AtomicFile, writesWithoutFlushSkipTheFlushStep)
{
    const QString target = folderPath("laser_tuning_scenes.json");
    // Refuses only the flush, which makes it visible whether a write gets to that step: the first
    // write passes, and the second, with default options, fails and leaves "{}" in place.
    const ScopedAtomicWriteFault fault(AtomicWriteStep::flush);
    AtomicWriteOptions options;
    options.flush = false;
    EXPECT_TRUE(writeFileAtomically(target, "{}", options).ok);
    EXPECT_FALSE(writeFileAtomically(target, "[]").ok);
    EXPECT_EQ(contentOf(target), "{}");
}

TEST(AtomicFile, faultInjectionEndsWithItsScope)
{
    const QString target = folderPath("a.json");
    {
        const ScopedAtomicWriteFault outer(AtomicWriteStep::write);
        {
            // The inner fault takes the place of the outer one and hands back to it at the end of
            // its scope. So "1" lands although the outer one refuses writing, "2" is refused
            // again, and "3" lands once both are gone.
            const ScopedAtomicWriteFault inner([](AtomicWriteStep, const QString &) { return false; });
            EXPECT_TRUE(writeFileAtomically(target, "1").ok);
        }
        EXPECT_FALSE(writeFileAtomically(target, "2").ok);
    }
    EXPECT_TRUE(writeFileAtomically(target, "3").ok);
    EXPECT_EQ(contentOf(target), "3");
}

TEST(AtomicFile, readToldMissingFromUnreadable)
{
    const QString file = folderPath("data.json");
    EXPECT_EQ(readFile(file).status, FileReadResult::Status::missing);
    EXPECT_EQ(readFileBytes(file), std::nullopt);

    // Text beyond ASCII shows that the bytes come back as they were stored, with no conversion.
    writePlain(file, "zażółć");
    const FileReadResult read = readFile(file);
    EXPECT_EQ(read.status, FileReadResult::Status::ok);
    EXPECT_EQ(read.bytes, QByteArray("zażółć"));
    EXPECT_EQ(readFileBytes(file), QByteArray("zażółć"));

    writePlain(folderPath("empty.json"), "");
    // An empty file is a successful read of no bytes, unlike the nullopt of a missing one.
    EXPECT_EQ(readFileBytes(folderPath("empty.json")), QByteArray());

    const QString folder = folderPath("folder.json");
    QDir().mkpath(folder);
    const FileReadResult fromFolder = readFile(folder);
    // Something is there but gives no bytes, so a caller must not treat it as missing and start
    // afresh over it.
    EXPECT_EQ(fromFolder.status, FileReadResult::Status::unreadable);
    EXPECT_FALSE(fromFolder.error.isEmpty());
}

TEST(AtomicFile, unreadableFileIsMovedAsideWithAStamp)
{
    const QString folder = folderPath("velkor");
    const QString file = folder + "/laser_tuning_scenes.json";
    // The time is passed in, so the expected name can be built from the same value. Integer
    // division cuts it to whole milliseconds: 1234567 becomes 1234000.
    const std::int64_t now = Timestamp::localNow().microsecondsSinceEpoch / 1000 * 1000;
    const QString expected = file + ".bad-" + fileNameStamp(now);

    writePlain(file, "{broken");
    const MoveAsideResult first = moveFileAside(file, now);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.movedTo, expected);
    EXPECT_EQ(contentOf(expected), "{broken");
    EXPECT_FALSE(QFileInfo::exists(file));

    // Same stamp again: the earlier copy is not overwritten.
    writePlain(file, "{broken again");
    const MoveAsideResult second = moveFileAside(file, now);
    ASSERT_TRUE(second.ok);
    // A name already taken gets a number, counted from 2.
    EXPECT_EQ(second.movedTo, expected + "-2");
    EXPECT_EQ(contentOf(expected), "{broken");
    EXPECT_EQ(contentOf(expected + "-2"), "{broken again");

    // The file has just been moved away. Nothing to keep is a success, and the empty movedTo is
    // what tells it from a real move.
    const MoveAsideResult nothing = moveFileAside(file, now);
    EXPECT_TRUE(nothing.ok);
    EXPECT_TRUE(nothing.movedTo.isEmpty());
}

// The file a store could not read is kept aside only once the new bytes are ready to land: until their rename it
// stays where the next load reads it, so a write that fails (a full disk), is killed or is left at the quit loses
// nothing of it.
TEST(AtomicFile, anUnreadableFileStaysInPlaceUntilItsReplacementLands)
{
    const QString folder = folderPath("kept");
    const QString file = folder + "/session_history.json";
    const QByteArray old = "[{\"id\":\"read in part\"}";
    struct Case {
        const char *name;
        // Steps refused in this round. Keeping aside tries a second link first and falls back to a
        // copy, so refusing linkAside alone still lands, while refusing both stops the write.
        std::vector<AtomicWriteStep> refused;
        bool lands;
    };
    const Case cases[] = {
        {"a second name for the old file", {}, true},
        {"a copy where the file system has no links", {AtomicWriteStep::linkAside}, true},
        {"no room for a copy", {AtomicWriteStep::linkAside, AtomicWriteStep::copyAside}, false},
        {"no room for the new bytes", {AtomicWriteStep::write}, false},
        {"a flush that fails", {AtomicWriteStep::flush}, false},
        {"a rename that fails", {AtomicWriteStep::rename}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies from an earlier round would spoil the count of exactly one.
        QDir(folder).removeRecursively();
        writePlain(file, old);
        bool inPlaceAtRename = false;
        // The callback form can refuse several steps at once and look at the file on the way.
        const ScopedAtomicWriteFault fault([&](AtomicWriteStep step, const QString &) {
            if (step == AtomicWriteStep::rename) {
                // A kill here leaves the old file where it was.
                inPlaceAtRename = contentOf(file) == old;
            }
            return std::find(c.refused.begin(), c.refused.end(), step) != c.refused.end();
        });
        const WriteResult result = replaceUnreadableAndWrite(file, true, "[]");
        EXPECT_EQ(result.ok, c.lands) << result.error.toStdString();
        const QStringList copies = QDir(folder).entryList({"session_history.json.bad-*"}, QDir::Files);
        if (c.lands) {
            // The old bytes were still under the file's own name just before the new ones took it,
            // so there is no moment without a readable file.
            EXPECT_TRUE(inPlaceAtRename);
            EXPECT_EQ(contentOf(file), "[]");
            ASSERT_EQ(copies.size(), 1);
            EXPECT_EQ(contentOf(folder + '/' + copies[0]), old);
        } else {
            EXPECT_FALSE(result.error.isEmpty());
            EXPECT_EQ(contentOf(file), old);
            // The last round is refused after the old file already has its second name, so that
            // name has to be taken back as well.
            EXPECT_EQ(entriesOf(folder), QStringList{"session_history.json"}) << "no copy or temporary is left";
        }
    }

    // What holds nothing a reader takes goes aside by a rename, and comes back when the write does not land.
    QDir(folder).removeRecursively();
    // Makes a folder where the file should be, which can be neither linked nor copied like a file.
    QDir().mkpath(file);
    {
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_FALSE(replaceUnreadableAndWrite(file, true, "[]").ok);
        // The folder is back under its own name and no ".bad-" entry remains.
        EXPECT_EQ(entriesOf(folder), QStringList{"session_history.json"});
        EXPECT_TRUE(QFileInfo(file).isDir());
    }
    ASSERT_TRUE(replaceUnreadableAndWrite(file, true, "[]").ok);
    EXPECT_EQ(contentOf(file), "[]");
    // What was kept is a folder, so the filter asks for folders and not for files.
    const QStringList kept = QDir(folder).entryList({"session_history.json.bad-*"}, QDir::Dirs);
    EXPECT_EQ(kept.size(), 1);
}

TEST(AtomicFile, aCopyAsideLeavesTheFileInPlaceAndNeverOverwritesAnEarlierCopy)
{
    const QString folder = folderPath("velkor");
    const QString file = folder + "/shooter_profiles.json";
    writePlain(file, "[\"Ala\"]");

    const MoveAsideResult first = copyFileAside(file, u"replaced", 1024);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    // The label given by the caller becomes part of the name, where moveFileAside uses "bad".
    EXPECT_TRUE(first.movedTo.startsWith(file + ".replaced-"));
    EXPECT_EQ(contentOf(first.movedTo), "[\"Ala\"]");
    EXPECT_EQ(contentOf(file), "[\"Ala\"]");

    writePlain(file, "[\"Ola\"]");
    const MoveAsideResult second = copyFileAside(file, u"replaced", 1024);
    ASSERT_TRUE(second.ok);
    // Both copies may be made within the same stamp, and the names must differ even then.
    EXPECT_NE(second.movedTo, first.movedTo);
    EXPECT_EQ(contentOf(first.movedTo), "[\"Ala\"]");
    EXPECT_EQ(contentOf(second.movedTo), "[\"Ola\"]");

    // Too large to read whole: refused, and no partial copy is left.
    const MoveAsideResult tooLarge = copyFileAside(file, u"replaced", 3);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_TRUE(tooLarge.movedTo.isEmpty());
    // Still the two earlier copies; the refused one added nothing.
    EXPECT_EQ(QDir(folder).entryList({"shooter_profiles.json.replaced-*"}, QDir::Files).size(), 2);

    // With no file there is nothing to copy, which counts as success with an empty movedTo, as it
    // does for moveFileAside.
    QFile::remove(file);
    const MoveAsideResult nothing = copyFileAside(file, u"replaced", 1024);
    EXPECT_TRUE(nothing.ok);
    EXPECT_TRUE(nothing.movedTo.isEmpty());
}
