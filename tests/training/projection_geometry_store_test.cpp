/*
 * Checks the store that keeps the screen diagonal and the shooter distance in a small JSON file.
 * Some tests write raw bytes to the store's path and load them through the store; others save and
 * then look at the bytes on disk. A load that cannot make sense of the file gives the defaults,
 * while a failed save reports itself in its WriteResult and leaves the old file as it was. Loads
 * and saves are asynchronous and are awaited, except in the last test, which leaves a save running
 * to check the order of the two.
 */
#include "training/projection_geometry_store.h"

#include "platform/atomic_file.h"
#include "support/task_runner.h"
#include "support/test_environment.h"
#include "training/training_timer_settings.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::await;
using test::readBytes;
using test::writeBytes;

TEST(ProjectionGeometryStore, fileLivesInTheHomeDocumentsFolder)
{
    EXPECT_EQ(ProjectionGeometryStore::local().file(),
              test::testHome() + QStringLiteral("/Documents/Velkor/projection_geometry.json"));
}

TEST(ProjectionGeometryStore, defaultsAreItsOwnNotTheTimerDistances)
{
    const ProjectionGeometrySettings defaults;
    EXPECT_EQ(defaults.screenDiagonalInches, 100.0);
    EXPECT_EQ(defaults.shooterDistanceMeters, 5.0);
    EXPECT_EQ(defaultTrainingTimerSettings.shooterDistanceMeters, 3.0);
    // Nothing has been saved in this test, so this relies on a test home without a settings file:
    // a missing file reads as the defaults.
    EXPECT_EQ(await(ProjectionGeometryStore::local().load()), defaults);
}

TEST(ProjectionGeometryStore, fileContentsReadAs)
{
    struct Case {
        const char *json;
        double diagonal;
        double distance;
    };
    // The ranges are 40 to 200 inches and 1 to 25 metres, ends included. A number out of range
    // costs only its own field: 250 and 10 read as 100 and 10. A value of the wrong type costs
    // both: the text "120" with 10 reads as 100 and 5. A missing key gives the default for that
    // field alone.
    const Case cases[] = {
        {R"({"version":1,"screenDiagonalInches":120.0,"shooterDistanceMeters":7.5})", 120, 7.5},
        {R"({"screenDiagonalInches":80,"shooterDistanceMeters":3})", 80, 3},    // integers
        {R"({"screenDiagonalInches":250,"shooterDistanceMeters":10})", 100, 10}, // out of range: default, not 200
        {R"({"screenDiagonalInches":39.9,"shooterDistanceMeters":25.5})", 100, 5},
        {R"({"screenDiagonalInches":40,"shooterDistanceMeters":25})", 40, 25}, // bounds included
        {R"({"screenDiagonalInches":200,"shooterDistanceMeters":1})", 200, 1},
        {R"({"shooterDistanceMeters":12})", 100, 12},
        {R"({"screenDiagonalInches":null})", 100, 5},
        {R"({"screenDiagonalInches":"120","shooterDistanceMeters":10})", 100, 5}, // a text spoils both
        {R"({"screenDiagonalInches":120,"shooterDistanceMeters":true})", 100, 5},
        {R"([120, 10])", 100, 5},
        {R"("text")", 100, 5},
        {R"({"screenDiagonalInches":)", 100, 5},
        {"", 100, 5},
    };
    const ProjectionGeometryStore store = ProjectionGeometryStore::local();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        // Every row overwrites the same file, and the load is awaited before the next row is
        // written, so the rows cannot mix.
        writeBytes(store.file(), c.json);
        const ProjectionGeometrySettings read = await(store.load());
        EXPECT_EQ(read.screenDiagonalInches, c.diagonal);
        EXPECT_EQ(read.shooterDistanceMeters, c.distance);
    }
}

TEST(ProjectionGeometryStore, folderInPlaceOfTheFileReadsAsDefaults)
{
    const ProjectionGeometryStore store = ProjectionGeometryStore::local();
    // Creates a folder under the file's own name, parents included, so that there is something at
    // the path which cannot be read as a file.
    QDir().mkpath(store.file());
    EXPECT_EQ(await(store.load()), ProjectionGeometrySettings{});
}

TEST(ProjectionGeometryStore, saveWritesVersionAndRealsAndReadsBack)
{
    const ProjectionGeometryStore store = ProjectionGeometryStore::local();
    const ProjectionGeometrySettings saved{.screenDiagonalInches = 150, .shooterDistanceMeters = 2.5};
    ASSERT_TRUE(await(store.save(saved)));
    // The comparison is byte for byte: compact JSON, a fixed key order, and 150 written as 150.0
    // so that it stays a real number. The version is written but not needed for reading, as the
    // rows without it in fileContentsReadAs show.
    EXPECT_EQ(readBytes(store.file()),
              QByteArray(R"({"version":1,"screenDiagonalInches":150.0,"shooterDistanceMeters":2.5})"));
    // The finished file is renamed into place, so no temporary one may remain beside it.
    EXPECT_FALSE(QFile::exists(store.file() + QStringLiteral(".tmp")));
    EXPECT_EQ(await(store.load()), saved);
}

TEST(ProjectionGeometryStore, failedWriteKeepsThePreviousFile)
{
    const ProjectionGeometryStore store = ProjectionGeometryStore::local();
    // Gives the failing saves below a good file to lose.
    ASSERT_TRUE(await(store.save({.screenDiagonalInches = 90, .shooterDistanceMeters = 4})));
    const QByteArray before = readBytes(store.file());
    for (const AtomicWriteStep step : {AtomicWriteStep::createFolders, AtomicWriteStep::write,
                                       AtomicWriteStep::flush, AtomicWriteStep::rename}) {
        // Forces one step to fail for this round only; the fault ends with the loop body.
        const ScopedAtomicWriteFault fault(step);
        const WriteResult result = await(store.save({.screenDiagonalInches = 120, .shooterDistanceMeters = 6}));
        // The failure comes back as a result with a text, not as an exception.
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
    // One comparison covers all four rounds: they tried to write 120 and 6, so none of them could
    // have put 90 and 4 back.
    EXPECT_EQ(readBytes(store.file()), before);
}

TEST(ProjectionGeometryStore, fileItCannotFullyReadIsMovedAsideBeforeTheSave)
{
    const ProjectionGeometryStore store = ProjectionGeometryStore::local();
    const QFileInfo info(store.file());
    // Not JSON, not an object, and an object whose value has the wrong type: each read as the defaults, so
    // writing over it would lose what the user may still want back.
    for (const QByteArray bytes : {QByteArray("{broken"), QByteArray("[120, 10]"),
                                   QByteArray(R"({"screenDiagonalInches":"120","shooterDistanceMeters":10})")}) {
        SCOPED_TRACE(bytes.toStdString());
        // Clears the copy kept by the round before, so that the count of exactly one below speaks
        // for this round.
        for (const QString &name : QDir(info.path()).entryList({info.fileName() + QStringLiteral(".bad-*")}))
            QFile::remove(info.path() + u'/' + name);
        writeBytes(store.file(), bytes);
        // No load comes between writing these bytes and the save, so the save itself has to look
        // at the old file before replacing it.
        ASSERT_TRUE(await(store.save({.screenDiagonalInches = 120, .shooterDistanceMeters = 6})));
        EXPECT_EQ(await(store.load()).screenDiagonalInches, 120.0);
        const QStringList kept = QDir(info.path()).entryList({info.fileName() + QStringLiteral(".bad-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        // The copy must hold the original bytes unchanged, broken syntax included.
        EXPECT_EQ(readBytes(info.path() + u'/' + kept.first()), bytes);
    }
    // A file that reads, out-of-range values included, is simply replaced.
    writeBytes(store.file(), R"({"screenDiagonalInches":250,"shooterDistanceMeters":10})");
    ASSERT_TRUE(await(store.save({.screenDiagonalInches = 90, .shooterDistanceMeters = 6})));
    // The one copy is left from the last round of the loop; a second would mean that a readable
    // file had been moved aside too.
    EXPECT_EQ(QDir(info.path()).entryList({info.fileName() + QStringLiteral(".bad-*")}, QDir::Files).size(), 1);
}

TEST(ProjectionGeometryStore, loadAskedAfterASaveThroughAnotherStoreObjectSeesIt)
{
    // Store objects are plain values, made afresh where needed; one file still has one queue.
    auto saved = test::start(ProjectionGeometryStore::local().save({.screenDiagonalInches = 60, .shooterDistanceMeters = 2}));
    // The save above was only started. If the load did not queue behind it, this could read the
    // defaults, 100 and 5, instead of 60 and 2.
    EXPECT_EQ(await(ProjectionGeometryStore::local().load()),
              (ProjectionGeometrySettings{.screenDiagonalInches = 60, .shooterDistanceMeters = 2}));
    // Read without waiting: the load has finished, and the save was ahead of it in the same queue.
    EXPECT_TRUE(*saved);
}

} // namespace
} // namespace velkor
