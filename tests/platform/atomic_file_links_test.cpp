// A store file that is a symbolic link (say, into a synced folder) stays one: writes land where it leads, a file
// there that cannot be read is kept aside beside itself, and the temporaries of killed writes there are swept.
// Links that lead nowhere writable are refused and left as they are, by the write and by keeping a file aside.
#include "platform/atomic_file.h"

#include "platform/keyed_json_file.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>

using namespace velkor;

namespace {

QString storeFolder()
{
    return test::testHome() + QStringLiteral("/store");
}

QString syncedFolder()
{
    return test::testHome() + QStringLiteral("/synced");
}

QString storeFile()
{
    return storeFolder() + QStringLiteral("/settings.json");
}

QString syncedFile()
{
    return syncedFolder() + QStringLiteral("/settings.json");
}

void makeLink(const QString &target, const QString &link)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
    ASSERT_TRUE(QFile::link(target, link)) << link.toStdString();
}

QStringList allEntriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

TEST(AtomicFileLinks, aWriteLandsWhereTheLinkLeadsAndTheLinkStays)
{
    struct Case {
        const char *name;
        std::function<void()> plant; // links storeFile() to syncedFile(), one way or another
        bool fileThere;              // syncedFile() holds old bytes before the write
    };
    const Case cases[] = {
        {"a link to a file", [] { makeLink(syncedFile(), storeFile()); }, true},
        {"a relative link", [] { makeLink(QStringLiteral("../synced/settings.json"), storeFile()); }, true},
        {"a chain of two links",
         [] {
             makeLink(syncedFile(), storeFolder() + QStringLiteral("/middle.json"));
             makeLink(QStringLiteral("middle.json"), storeFile());
         },
         true},
        // The synced copy was deleted, or is yet to come: it is made where the link leads.
        {"a link to a file that is gone", [] { makeLink(syncedFile(), storeFile()); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(storeFolder()).removeRecursively();
        QDir(syncedFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(syncedFolder()));
        if (c.fileThere)
            test::writeBytes(syncedFile(), "old");
        c.plant();

        const WriteResult written = writeFileAtomically(storeFile(), "new");
        ASSERT_TRUE(written) << written.error.toStdString();
        EXPECT_TRUE(QFileInfo(storeFile()).isSymLink()) << "the link was replaced by a plain file";
        EXPECT_EQ(test::readBytes(syncedFile()), "new");
        EXPECT_EQ(test::readBytes(storeFile()), "new");
        EXPECT_EQ(allEntriesOf(syncedFolder()), QStringList{"settings.json"}) << "no temporary left beside the file";
    }
}

TEST(AtomicFileLinks, aLinkThatLeadsNowhereWritableFailsTheWriteAndStaysAsItWas)
{
    struct Case {
        const char *name;
        std::function<void()> plant;
        const char *errorWords;
    };
    const Case cases[] = {
        // A synced folder that is not mounted is not made up under the mount point.
        {"a link into a folder that is not there",
         [] { makeLink(test::testHome() + QStringLiteral("/unmounted/settings.json"), storeFile()); },
         "no file to write"},
        {"a loop of two links",
         [] {
             makeLink(storeFolder() + QStringLiteral("/other.json"), storeFile());
             makeLink(storeFile(), storeFolder() + QStringLiteral("/other.json"));
         },
         "symbolic links"},
        {"a link to itself", [] { makeLink(storeFile(), storeFile()); }, "symbolic links"},
        {"a link to a folder", [] { makeLink(syncedFolder(), storeFile()); }, "no file to write"},
        {"a link to a FIFO",
         [] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(syncedFolder() + QStringLiteral("/pipe")).constData(), 0600), 0);
             makeLink(syncedFolder() + QStringLiteral("/pipe"), storeFile());
         },
         "no file to write"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(storeFolder()).removeRecursively();
        QDir(syncedFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(syncedFolder()));
        c.plant();
        const QString linkedTo = QFileInfo(storeFile()).symLinkTarget();
        const QStringList storeBefore = allEntriesOf(storeFolder());
        const QStringList syncedBefore = allEntriesOf(syncedFolder());

        const WriteResult written = writeFileAtomically(storeFile(), "new");
        EXPECT_FALSE(written);
        EXPECT_TRUE(written.error.contains(QString::fromLatin1(c.errorWords))) << written.error.toStdString();
        EXPECT_TRUE(QFileInfo(storeFile()).isSymLink());
        EXPECT_EQ(QFileInfo(storeFile()).symLinkTarget(), linkedTo);
        EXPECT_EQ(allEntriesOf(storeFolder()), storeBefore);
        EXPECT_EQ(allEntriesOf(syncedFolder()), syncedBefore);
        EXPECT_FALSE(QFileInfo::exists(test::testHome() + QStringLiteral("/unmounted")));
    }
}

// A keyed store whose file is linked: a damaged file is kept aside beside itself and made anew where the link
// leads, so the synced copy keeps being updated; a link to something that is no file fails the write and stays.
TEST(AtomicFileLinks, aLinkedFileThatCannotBeReadIsKeptAsideWhereItIs)
{
    const KeyedJsonFile file(storeFile());
    ASSERT_TRUE(QDir().mkpath(syncedFolder()));
    test::writeBytes(syncedFile(), R"({"a":)");
    makeLink(syncedFile(), storeFile());

    ASSERT_TRUE(file.setNow(QStringLiteral("k"), Json(1)));
    EXPECT_TRUE(QFileInfo(storeFile()).isSymLink());
    EXPECT_EQ(test::readBytes(syncedFile()), R"({"k":1})");
    const QStringList keptAside = QDir(syncedFolder()).entryList({"settings.json.bad-*"}, QDir::Files);
    ASSERT_EQ(keptAside.size(), 1);
    EXPECT_EQ(test::readBytes(syncedFolder() + u'/' + keptAside.front()), R"({"a":)");
    EXPECT_EQ(allEntriesOf(storeFolder()), QStringList{"settings.json"});

    // A readable linked file is simply written through.
    ASSERT_TRUE(file.setNow(QStringLiteral("m"), Json(2)));
    EXPECT_EQ(test::readBytes(syncedFile()), R"({"k":1,"m":2})");
    EXPECT_EQ(QDir(syncedFolder()).entryList({"settings.json.bad-*"}, QDir::Files).size(), 1);

    // A link to a folder: neither the folder nor the link is moved, and no plain file takes the link's place.
    QFile::remove(storeFile());
    makeLink(syncedFolder(), storeFile());
    const WriteResult refused = file.setNow(QStringLiteral("k"), Json(3));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_TRUE(QFileInfo(storeFile()).isSymLink());
    EXPECT_EQ(QFileInfo(storeFile()).symLinkTarget(), syncedFolder());
    EXPECT_TRUE(QFileInfo(syncedFolder()).isDir());
    EXPECT_EQ(allEntriesOf(storeFolder()), QStringList{"settings.json"});
}

// Keeping aside what a store could not read: a file a link leads to goes aside beside itself; a link to nothing in
// a folder that is there has nothing to keep; any other link is the user's and stays, and the write that was to
// follow is refused.
TEST(AtomicFileLinks, keepingAsideNeverMovesALink)
{
    struct Case {
        const char *name;
        std::function<void()> plant;
        bool ok;
        bool keptBesideItself; // the file the link leads to goes aside in its own folder
    };
    const Case cases[] = {
        {"a link to a file",
         [] {
             test::writeBytes(syncedFile(), "{");
             makeLink(syncedFile(), storeFile());
         },
         true, true},
        {"a link to a file not there yet", [] { makeLink(syncedFile(), storeFile()); }, true, false},
        {"a link into a folder that is not there",
         [] { makeLink(test::testHome() + QStringLiteral("/unmounted/settings.json"), storeFile()); }, false, false},
        {"a link to itself", [] { makeLink(storeFile(), storeFile()); }, false, false},
        {"a link to a folder", [] { makeLink(syncedFolder(), storeFile()); }, false, false},
        {"a link to a FIFO",
         [] {
             ASSERT_EQ(::mkfifo(QFile::encodeName(syncedFolder() + QStringLiteral("/pipe")).constData(), 0600), 0);
             makeLink(syncedFolder() + QStringLiteral("/pipe"), storeFile());
         },
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(storeFolder()).removeRecursively();
        QDir(syncedFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(syncedFolder()));
        c.plant();
        const QString linkedTo = QFileInfo(storeFile()).symLinkTarget();
        const QStringList syncedBefore = allEntriesOf(syncedFolder());

        const MoveAsideResult moved = moveFileAside(storeFile());
        EXPECT_EQ(moved.ok, c.ok) << moved.error.toStdString();
        EXPECT_EQ(moved.error.isEmpty(), c.ok);
        EXPECT_TRUE(QFileInfo(storeFile()).isSymLink());
        EXPECT_EQ(QFileInfo(storeFile()).symLinkTarget(), linkedTo);
        EXPECT_EQ(allEntriesOf(storeFolder()), QStringList{"settings.json"});
        if (c.keptBesideItself) {
            EXPECT_TRUE(moved.movedTo.startsWith(syncedFile() + QStringLiteral(".bad-"))) << moved.movedTo.toStdString();
            EXPECT_EQ(test::readBytes(moved.movedTo), "{");
        } else {
            EXPECT_TRUE(moved.movedTo.isEmpty()) << moved.movedTo.toStdString();
            EXPECT_EQ(allEntriesOf(syncedFolder()), syncedBefore);
        }
    }
}

TEST(AtomicFileLinks, theTemporaryOfAKilledWriteThroughALinkIsSweptWhereItWasLeft)
{
    ASSERT_TRUE(QDir().mkpath(syncedFolder()));
    test::writeBytes(syncedFile(), "old");
    makeLink(syncedFile(), storeFile());
    // What a writer killed at its rename leaves: its temporary beside the file it was to replace. Beside it, a
    // "<name>.tmp" of some other program syncing the folder.
    const QString dead = syncedFile() + QStringLiteral(".2000000000-1f-3.tmp");
    const QString others = syncedFile() + QStringLiteral(".tmp");
    test::writeBytes(dead, "half");
    test::writeBytes(others, "theirs");

    EXPECT_EQ(removeLeftoverTemporaries(storeFile()), 1);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(others)) << "a fixed name in a folder not the store's own may be another's";
    EXPECT_EQ(test::readBytes(syncedFile()), "old");
    EXPECT_TRUE(QFileInfo(storeFile()).isSymLink());
}

#endif
