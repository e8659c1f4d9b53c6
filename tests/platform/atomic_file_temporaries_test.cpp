// Temporary files of atomic writes: unique per process and write, and swept when their writer is gone.
#include "platform/atomic_file.h"

#include "support/test_environment.h"
#include "support/test_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace velkor;

namespace {

// Hidden entries and folders are listed too, so a leftover of either sort shows up in the
// comparisons.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// No process runs with this id (it is far above any pid_max).
constexpr qint64 goneProcess = 2'000'000'000;

// Builds a name as a writer of that process would leave it: "settings.json" with goneProcess gives
// "settings.json.2000000000-1f2e3d-17.tmp". The token tells apart processes that had the same id
// at different times.
QString temporaryOf(const QString &target, qint64 processId, const QString &token = QStringLiteral("1f2e3d"))
{
    return QStringLiteral("%1.%2-%3-17.tmp").arg(target).arg(processId).arg(token);
}

} // namespace

TEST(AtomicFileTemporaries, temporaryNamesAreUniquePerWriteAndNamedAfterTheProcess)
{
    const QString folder = test::testHome() + QStringLiteral("/store");
    const QString target = folder + QStringLiteral("/settings.json");
    QStringList seen;
    // A fault callback that returns false refuses nothing, so it serves as a spy. At the rename
    // step the temporary is still in the folder under its own name.
    const ScopedAtomicWriteFault spy([&](AtomicWriteStep step, const QString &) {
        if (step == AtomicWriteStep::rename)
            seen << folderEntries(folder).filter(QStringLiteral(".tmp"));
        return false;
    });
    ASSERT_TRUE(writeFileAtomically(target, "1").ok);
    ASSERT_TRUE(writeFileAtomically(target, "2").ok);

    // One temporary per write: a second one present at either rename would make this three or
    // more.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_NE(seen[0], seen[1]);
    // Target name, process id, hexadecimal token, decimal number. The pattern is anchored, so a
    // name with anything before or after these parts does not match.
    const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("settings\\.json\\.%1-[0-9a-f]+-[0-9]+\\.tmp").arg(QCoreApplication::applicationPid())));
    for (const QString &name : seen)
        EXPECT_TRUE(shape.match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(folderEntries(folder), QStringList{"settings.json"});
}

TEST(AtomicFileTemporaries, writersOfOneFileNeverTearIt)
{
    // Each writer's versions have a length of their own, so bytes mixed from two writes would show.
    const QString target = test::testHome() + QStringLiteral("/shared.json");
    // Writer 0 makes 100 to 249 bytes of 'a', writer 1 makes 5100 to 5249 of 'b', writer 2 makes
    // 10100 to 10249 of 'c'. The first byte thus names the writer and the length gives the index.
    auto version = [](int writer, int index) { return QByteArray(100 + writer * 5000 + index, char('a' + writer)); };
    std::vector<std::thread> writers;
    std::atomic<int> failures = 0;
    for (int writer = 0; writer < 3; ++writer) {
        // `writer` is copied because the loop variable changes while the thread runs; the rest is
        // shared by reference and must live until the joins.
        writers.emplace_back([&, writer] {
            for (int index = 0; index < 150; ++index) {
                if (!writeFileAtomically(target, version(writer, index), {.flush = false}).ok)
                    ++failures;
            }
        });
    }
    for (std::thread &writer : writers)
        writer.join();
    EXPECT_EQ(failures, 0);
    const QByteArray last = test::readBytes(target);
    ASSERT_FALSE(last.isEmpty());
    // Which write came last is not known, so it is worked out from the bytes: 5249 times 'b' is
    // writer 1 with index 5249 - 100 - 5000 = 149. A mixed file would differ from that version in
    // length or in content.
    const int writer = last.front() - 'a';
    EXPECT_EQ(last, version(writer, last.size() - 100 - writer * 5000));
    EXPECT_EQ(folderEntries(test::testHome()).filter(QStringLiteral(".tmp")), QStringList());
}

TEST(AtomicFileTemporaries, sweepRemovesOnlyTheLeftoversOfWritersThatAreGone)
{
    const QString folder = test::testHome() + QStringLiteral("/store");
    const QString target = QStringLiteral("settings.json");
    const qint64 self = QCoreApplication::applicationPid();
    struct Case {
        QString name;
        bool removed;
    };
    // Exactly three cases are marked as removed, and the count expected from the sweep below has
    // to follow any change here.
    const std::vector<Case> cases = {
        {temporaryOf(target, goneProcess), true},
        {target + QStringLiteral(".tmp"), true},                     // the fixed name of older versions
        {temporaryOf(target, self, QStringLiteral("0")), true},      // an earlier process that had our id
        {temporaryOf(target, 1), false},                             // a process still running
        {temporaryOf(QStringLiteral("other.json"), goneProcess), false}, // another store's file
        {QStringLiteral("settings.tmp"), false},
        {QStringLiteral("settings.json.bad-20260101T000000"), false},
        {QStringLiteral("settings.json.x-y-z.tmp.keep"), false},
        {target, false},
    };
    for (const Case &c : cases)
        test::writeBytes(folder + u'/' + c.name, "x");
    // A folder with the name of a dead writer's temporary; the other process id keeps it apart
    // from the first case.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/") + temporaryOf(target, goneProcess + 1)));

    EXPECT_EQ(removeLeftoverTemporaries(folder + u'/' + target), 3);
    const QStringList left = folderEntries(folder);
    for (const Case &c : cases)
        EXPECT_EQ(left.contains(c.name), !c.removed) << c.name.toStdString();
    EXPECT_TRUE(left.contains(temporaryOf(target, goneProcess + 1))) << "a folder is not a temporary";

    // A store of many files names its own targets.
    EXPECT_EQ(removeLeftoverTemporaries(folder, [](const QString &name) { return name.endsWith(".json"); }), 1);
    // The file spared by the sweep for settings.json goes now, as its target ends with ".json"
    // too. It is the only one: the temporary of process 1 and the folder still stay.
    EXPECT_FALSE(folderEntries(folder).contains(temporaryOf(QStringLiteral("other.json"), goneProcess)));
    // A folder that does not exist has nothing to sweep and counts as zero.
    EXPECT_EQ(removeLeftoverTemporaries(test::testHome() + QStringLiteral("/missing/settings.json")), 0);
}

TEST(AtomicFileTemporaries, sweepDuringAWriteOfThisProcessKeepsItsTemporary)
{
    const QString target = test::testHome() + QStringLiteral("/settings.json");
    // Stays -1 if the callback never reaches the rename step, which the check for 0 would then
    // catch.
    int removedMidWrite = -1;
    // Sweeps from inside the write, when the temporary is complete but not yet renamed. It carries
    // this process's id like the "0" token case above, but must be known as its own and spared.
    const ScopedAtomicWriteFault sweepAtRename([&](AtomicWriteStep step, const QString &) {
        if (step == AtomicWriteStep::rename)
            removedMidWrite = removeLeftoverTemporaries(target);
        return false;
    });
    EXPECT_TRUE(writeFileAtomically(target, "new").ok);
    EXPECT_EQ(removedMidWrite, 0);
    // Had the sweep taken the temporary, the rename would have had nothing to put in place.
    EXPECT_EQ(test::readBytes(target), "new");
}

TEST(AtomicFileTemporaries, sweepOfAKindTakesOnlyThatKind)
{
    // A folder the user chose holds a package, a file another program named "<package>.tmp", leftovers of a
    // killed export, and folders built under a temporary name.
    const QString folder = test::testHome() + QStringLiteral("/chosen");
    const QString package = QStringLiteral("scena.vkscene");
    const QString deadFile = temporaryOf(package, goneProcess);
    const QString fixedFile = package + QStringLiteral(".tmp");
    const QString deadFolder = temporaryOf(QStringLiteral("scene-00ab"), goneProcess);
    const QString liveFolder = temporaryOf(QStringLiteral("scene-00cd"), 1);
    const QString fixedFolder = QStringLiteral("scene-00ef.tmp");
    for (const QString &file : {package, deadFile, fixedFile})
        test::writeBytes(folder + u'/' + file, "x");
    // Each folder gets a file inside, so removing one means removing its content as well.
    for (const QString &made : {deadFolder, liveFolder, fixedFolder})
        test::writeBytes(folder + u'/' + made + QStringLiteral("/image-0.img"), "x");
    // The link bears the name of a dead writer but leads to the folder of a live one, so following
    // it would destroy work in progress.
    const QString linkToFolder = temporaryOf(QStringLiteral("scene-0011"), goneProcess);
    ASSERT_TRUE(QFile::link(folder + u'/' + liveFolder, folder + u'/' + linkToFolder));
    // Accepts every target name, which leaves the kind of entry and its writer to decide.
    const auto any = [](const QString &) { return true; };

    // Only deadFolder goes: liveFolder has a running writer, fixedFolder names no process, and the
    // link is not itself a folder.
    EXPECT_EQ(removeLeftoverTemporaries(folder, any, LeftoverKind::folders), 1);
    QStringList left = folderEntries(folder);
    EXPECT_FALSE(left.contains(deadFolder));
    for (const QString &kept : {liveFolder, fixedFolder, linkToFolder, package, deadFile, fixedFile})
        EXPECT_TRUE(left.contains(kept)) << kept.toStdString();

    // A link goes as a file would, never what it points at.
    EXPECT_EQ(removeLeftoverTemporaries(folder, any, LeftoverKind::uniqueFiles), 2);
    // The two removed are deadFile and the link, both named after a process that is gone.
    left = folderEntries(folder);
    EXPECT_FALSE(left.contains(deadFile));
    EXPECT_FALSE(left.contains(linkToFolder));
    EXPECT_TRUE(left.contains(fixedFile)) << "a fixed name in a chosen folder may be another program's";
    EXPECT_TRUE(QFile::exists(folder + u'/' + liveFolder + QStringLiteral("/image-0.img")));
}
