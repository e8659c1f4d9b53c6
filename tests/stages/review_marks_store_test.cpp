// The review marks store: a file it cannot use is kept aside before the first write over it, toggles queued one
// after another all land, a failed write changes nothing, and what a killed writer left is gone at the next load.

#include "qstring_print.h"
#include "stage_library_test_support.h"

#include "platform/atomic_file.h"
#include "stages/review_marks_store.h"
#include "support/killed_writer.h"
#include "support/task_runner.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velkor {
namespace {

using Status = ReviewMarksFile::Reading::Status;

QStringList besideTheMarks()
{
    return QDir(StoragePaths::homeDocumentsFolder())
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList setAside()
{
    return besideTheMarks().filter(QStringLiteral(".bad-"));
}

QStringList temporaries()
{
    return besideTheMarks().filter(QStringLiteral(".tmp"));
}

struct Toggled {
    WriteResult result;
    QSet<QString> marks; // what the store holds once the save has ended
};

// A toggle as the home screen makes one: the marks with `key` set, or cleared when the saves queued before leave
// it set.
QCoro::Task<Toggled> toggle(ReviewMarksStore &store, QString key)
{
    QSet<QString> marks = store.expectedMarks();
    if (!marks.remove(key))
        marks.insert(key);
    QCoro::Task<WriteResult> saving = store.save(std::move(marks));
    const WriteResult result = co_await saving;
    co_return Toggled{result, store.marks()};
}

TEST(ReviewMarksStore, aFileItCannotUseIsKeptAsideBeforeTheFirstToggleWritesOverIt)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> plant;
        Status loaded;
        QSet<QString> written; // after toggling "builtin:-1"
    };
    const auto bytes = [](QByteArray content) {
        return [content](const QString &path) { test::writeBytes(path, content); };
    };
    std::vector<Case> cases = {
        {"not JSON", bytes("[\"saved:A\", \"sav"), Status::unusable, {"builtin:-1"}},
        {"empty", bytes(""), Status::unusable, {"builtin:-1"}},
        {"an object", bytes(R"({"saved:A": true})"), Status::unusable, {"builtin:-1"}},
        {"a number", bytes("42"), Status::unusable, {"builtin:-1"}},
        {"a string", bytes(R"("saved:A")"), Status::unusable, {"builtin:-1"}},
        {"null", bytes("null"), Status::unusable, {"builtin:-1"}},
        {"bytes that are not UTF-8", bytes("[\"saved:\xff\"]"), Status::unusable, {"builtin:-1"}},
        {"larger than a settings file", bytes("[\"" + QByteArray(5 << 20, 'x') + "\"]"), Status::unusable,
         {"builtin:-1"}},
        // Read, but a rewrite would drop what is not a mark.
        {"a number beside a mark", bytes(R"([7, "saved:A"])"), Status::ok, {"saved:A", "builtin:-1"}},
        {"a nested array", bytes(R"(["saved:A", ["saved:B"]])"), Status::ok, {"saved:A", "builtin:-1"}},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path + "/inside")); }, Status::unusable,
         {"builtin:-1"}},
    };
#ifndef _WIN32
    cases.push_back(
        {"a FIFO", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         Status::unusable, {"builtin:-1"}});
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(StoragePaths::homeDocumentsFolder()).removeRecursively();
        const QString path = ReviewMarksFile::localPath();
        QDir().mkpath(StoragePaths::homeDocumentsFolder());
        c.plant(path);
        const QFileInfo planted(path);
        const QByteArray before = planted.isFile() ? test::readBytes(path) : QByteArray();

        ReviewMarksStore store(path);
        EXPECT_EQ(test::await(store.load()).status, c.loaded);
        const Toggled toggled = test::await(toggle(store, QStringLiteral("builtin:-1")));
        ASSERT_TRUE(toggled.result) << toggled.result.error.toStdString();
        EXPECT_EQ(toggled.marks, c.written);
        EXPECT_EQ(ReviewMarksFile::read(path).marks, c.written);

        const QStringList kept = setAside();
        ASSERT_EQ(kept.size(), 1) << besideTheMarks().join(", ").toStdString();
        if (!before.isEmpty())
            EXPECT_EQ(test::readBytes(StoragePaths::join(StoragePaths::homeDocumentsFolder(), kept.front())), before);
    }
}

TEST(ReviewMarksStore, aFileThatBreaksAfterTheLoadIsKeptAsideAndTheMarksHeldAreWritten)
{
    const QString path = ReviewMarksFile::localPath();
    test::writeBytes(path, R"(["saved:A","saved:B"])");
    ReviewMarksStore store(path);
    ASSERT_EQ(test::await(store.load()).marks, (QSet<QString>{"saved:A", "saved:B"}));

    test::writeBytes(path, "uszkodzony");
    EXPECT_TRUE(test::await(toggle(store, QStringLiteral("saved:C"))).result);
    EXPECT_EQ(test::readBytes(path), R"(["saved:A","saved:B","saved:C"])");
    ASSERT_EQ(setAside().size(), 1);

    // A missing file starts from the marks held as well.
    QFile::remove(path);
    EXPECT_TRUE(test::await(toggle(store, QStringLiteral("saved:A"))).result);
    EXPECT_EQ(test::readBytes(path), R"(["saved:B","saved:C"])");
}

TEST(ReviewMarksStore, togglesQueuedOneAfterAnotherAllLand)
{
    const QString path = ReviewMarksFile::localPath();
    test::writeBytes(path, R"(["saved:A"])");
    ReviewMarksStore store(path);
    test::await(store.load());

    // Asked before any of them has landed: a key toggled twice comes back, the others are kept.
    std::vector<std::shared_ptr<bool>> done;
    for (const char *key : {"saved:B", "builtin:-3", "saved:B", "saved:A", "builtin:-4"})
        done.push_back(test::start(toggle(store, QString::fromUtf8(key))));
    test::settle();
    for (const std::shared_ptr<bool> &finished : done)
        EXPECT_TRUE(*finished);
    EXPECT_EQ(test::readBytes(path), R"(["builtin:-3","builtin:-4"])");
    EXPECT_TRUE(temporaries().isEmpty());

    // Another copy of the program marks a stage meanwhile: the next toggle keeps its mark.
    test::writeBytes(path, R"(["builtin:-3","builtin:-4","saved:Inna"])");
    const Toggled toggled = test::await(toggle(store, QStringLiteral("builtin:-3")));
    EXPECT_EQ(toggled.marks, (QSet<QString>{"builtin:-4", "saved:Inna"}));
    EXPECT_EQ(test::readBytes(path), R"(["builtin:-4","saved:Inna"])");
}

TEST(ReviewMarksStore, aFailedToggleChangesNothingAndTheNextOneStartsFromTheMarksAsTheyWere)
{
    const QString path = ReviewMarksFile::localPath();
    test::writeBytes(path, R"(["saved:A"])");
    ReviewMarksStore store(path);
    test::await(store.load());
    {
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        const Toggled failed = test::await(toggle(store, QStringLiteral("saved:B")));
        EXPECT_FALSE(failed.result);
        EXPECT_EQ(failed.marks, QSet<QString>{"saved:A"});
    }
    EXPECT_EQ(test::readBytes(path), R"(["saved:A"])");
    EXPECT_TRUE(temporaries().isEmpty());
    // The failed toggle is not counted: toggling the same key again sets it.
    EXPECT_EQ(test::await(toggle(store, QStringLiteral("saved:B"))).marks, (QSet<QString>{"saved:A", "saved:B"}));
}

// The reader refuses a marks file larger than a settings file, or of more values than it builds for one, and
// every mark with it: a toggle that would write one fails and leaves the file as it was.
TEST(ReviewMarksStore, aToggleTheReaderWouldRefuseFailsAndLeavesTheFile)
{
    const QString path = ReviewMarksFile::localPath();
    // Long marks, each within what one entry may hold and their characters (three bytes of the file, two of
    // memory each) within what the file's bytes allow: the file a byte short of the size limit.
    QSet<QString> longMark{QStringLiteral("a"), u'1' + QString(465'000, QChar(0x20AC)),
                           u'2' + QString(465'000, QChar(0x20AC))};
    QString lastMark = u'3' + QString(465'000, QChar(0x20AC));
    lastMark += QString(int(file_size_limit::settings - 1 - ReviewMarksFile::encode(longMark + QSet{lastMark}).size()),
                        u'x');
    longMark.insert(lastMark);
    // Short marks: as many values as the reader builds, the array included.
    QSet<QString> manyMarks;
    for (std::size_t i = 1; i < maxJsonNodesFor(file_size_limit::settings); ++i)
        manyMarks.insert(QString::number(i, 36));

    for (const QSet<QString> &marks : {longMark, manyMarks}) {
        SCOPED_TRACE(marks.size());
        const QByteArray before = ReviewMarksFile::encode(marks);
        ASSERT_LE(before.size(), file_size_limit::settings);
        test::writeBytes(path, before);
        ASSERT_EQ(ReviewMarksFile::read(path).status, Status::ok) << "the reader takes the file";

        // Refused only when the file was read: one the reader refused would be kept aside and written anew.
        QSet<QString> written;
        const WriteResult refused = ReviewMarksStore::setNow(path, {{QStringLiteral("saved:B")}, {}}, {}, written);
        EXPECT_FALSE(refused);
        EXPECT_TRUE(written.isEmpty());
        EXPECT_EQ(test::readBytes(path), before);
        EXPECT_EQ(besideTheMarks(), QStringList{ReviewMarksFile::fileName});
    }

    // Through the store: the failed toggle leaves the marks as they were, and clearing a mark, which shortens the
    // file, lands.
    test::writeBytes(path, ReviewMarksFile::encode(longMark));
    ReviewMarksStore store(path);
    ASSERT_EQ(test::await(store.load()).status, Status::ok);
    const Toggled refused = test::await(toggle(store, QStringLiteral("saved:B")));
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.marks, longMark);
    const Toggled cleared = test::await(toggle(store, QStringLiteral("a")));
    ASSERT_TRUE(cleared.result) << cleared.result.error.toStdString();
    EXPECT_EQ(ReviewMarksFile::read(path).marks, longMark - QSet<QString>{QStringLiteral("a")});
}

TEST(ReviewMarksStore, aToggleOfAStoreDestroyedWhileItWaitsStillLands)
{
    const QString path = ReviewMarksFile::localPath();
    auto store = std::make_unique<ReviewMarksStore>(path);
    const std::shared_ptr<bool> done = test::start(store->save({QStringLiteral("builtin:-2")}));
    store.reset();
    test::settle();
    EXPECT_TRUE(*done);
    EXPECT_EQ(test::readBytes(path), R"(["builtin:-2"])");
}

// The child of theTemporariesOfKilledTogglesAreGoneAtTheNextLoad.
TEST(ReviewMarksStoreChild, DISABLED_toggleUntilKilled)
{
    if (!test::holdWritesForKill())
        GTEST_SKIP();
    ReviewMarksStore store(ReviewMarksFile::localPath());
    test::await(store.load());
    test::await(toggle(store, QStringLiteral("saved:Przerwana")), 60000);
}

TEST(ReviewMarksStore, theTemporariesOfKilledTogglesAreGoneAtTheNextLoad)
{
    const QString path = ReviewMarksFile::localPath();
    test::writeBytes(path, R"(["saved:A"])");
    for (int kill = 0; kill < 2; ++kill)
        ASSERT_TRUE(test::killWriterAtRename(QStringLiteral("ReviewMarksStoreChild.DISABLED_toggleUntilKilled")));
    ASSERT_FALSE(temporaries().isEmpty()) << "a killed toggle leaves its temporary";

    ReviewMarksStore store(path);
    const ReviewMarksFile::Reading reading = test::await(store.load());
    EXPECT_EQ(reading.marks, QSet<QString>{"saved:A"});
    EXPECT_EQ(besideTheMarks(), QStringList{ReviewMarksFile::fileName});
}

} // namespace
} // namespace velkor
