/*
 * Exercises the storage of timer settings in one JSON file below the home folder: where it lies,
 * what a load gives back and what a save leaves on disk. The tests await the asynchronous load and
 * save, and go round the store with plain file access to plant bad content or inspect the result.
 * A missing file means defaults, while content that cannot be understood makes the load throw
 * FormatError, and the next save moves it aside before writing.
 */
#include "training/timer_settings_store.h"

#include "platform/atomic_file.h"
#include "platform/file_size_limits.h"
#include "platform/json_io.h"
#include "support/test_environment.h"
#include "support/task_runner.h"
#include "support/test_files.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace velkor {
namespace {

using test::await;

using test::readBytes;
using test::writeBytes;

TEST(TimerSettingsStore, localFileLivesInTheScenesDocumentsFolder)
{
    EXPECT_EQ(TimerSettingsStore::local().file(),
              test::testHome() + QStringLiteral("/Documents/Velkor/training_timer_settings.json"));

    // An empty HOME must not put the file at the file-system root.
    qputenv("HOME", "");
    // HOME names the home folder on Unix and USERPROFILE on Windows, so both are emptied to reach
    // the fallback on either.
    qputenv("USERPROFILE", "");
    const QString file = TimerSettingsStore::local().file();
    EXPECT_FALSE(file.startsWith(QStringLiteral("/Documents"))) << file.toStdString();
    EXPECT_FALSE(file.contains(u'\\'));
    EXPECT_TRUE(file.endsWith(QStringLiteral("Documents/Velkor/training_timer_settings.json")));
}

TEST(TimerSettingsStore, missingFileLoadsDefaults)
{
    EXPECT_EQ(await(TimerSettingsStore::local().load()), defaultTrainingTimerSettings);
}

TEST(TimerSettingsStore, saveThenLoadRoundTrip)
{
    const TimerSettingsStore store = TimerSettingsStore::local();
    const TrainingTimerSettings saved{.voice = false, .fixedDelay = 1.25, .hud = TrainingHudLayout::hidden,
                                      .shotVolume = 0.4};
    ASSERT_TRUE(await(store.save(saved)).ok);
    EXPECT_EQ(await(store.load()), saved);
    // The distance was not set above, so 3.0 is the field's default: a setting left alone is
    // written out too.
    EXPECT_TRUE(readBytes(store.file()).startsWith("{\"version\":1,\"shooterDistanceMeters\":3.0,"));
    EXPECT_FALSE(QFile::exists(store.file() + QStringLiteral(".tmp")));
}

TEST(TimerSettingsStore, unreadableContentFailsTheLoad)
{
    const TimerSettingsStore store = TimerSettingsStore::local();
    // In turn: JSON cut off in the middle, two valid documents whose root is not an object, and an
    // object with text where a number belongs.
    for (const QByteArray bytes : {QByteArray("{\"voice\":"), QByteArray("[1,2]"), QByteArray("\"text\""),
                                   QByteArray("{\"frequency\":\"3000\"}")}) {
        SCOPED_TRACE(bytes.toStdString());
        writeBytes(store.file(), bytes);
        EXPECT_THROW(await(store.load()), FormatError);
    }
}

// The file is read as one tree: past one value per thirty bytes of its cap it is refused before its tree grows to
// many times its size, and kept aside by the next save like any file that does not load.
TEST(TimerSettingsStore, aFileOfMoreValuesThanSettingsHoldFailsTheLoad)
{
    const TimerSettingsStore store = TimerSettingsStore::local();
    const std::size_t limit = maxJsonTreeNodesFor(file_size_limit::settings);
    writeBytes(store.file(), test::objectOfValues(limit));
    // A tree exactly at the limit still loads, and none of its members alters a setting; one more
    // value tips it over.
    EXPECT_EQ(await(store.load()), defaultTrainingTimerSettings);
    const QByteArray tooMany = test::objectOfValues(limit + 1);
    writeBytes(store.file(), tooMany);
    EXPECT_THROW(await(store.load()), FormatError);

    ASSERT_TRUE(await(store.save(defaultTrainingTimerSettings)).ok);
    const QStringList kept = QDir(QFileInfo(store.file()).absolutePath())
                                 .entryList({QStringLiteral("training_timer_settings.json.bad-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readBytes(QFileInfo(store.file()).absolutePath() + u'/' + kept.first()), tooMany);
}

TEST(TimerSettingsStore, folderInPlaceOfTheFileFailsTheLoad)
{
    const TimerSettingsStore store = TimerSettingsStore::local();
    // Makes a folder at the file's own path, so something exists there but cannot be read; that
    // must not pass for a missing file and load defaults.
    QDir().mkpath(store.file());
    EXPECT_THROW(await(store.load()), FormatError);
}

TEST(TimerSettingsStore, failedWriteKeepsThePreviousFile)
{
    const TimerSettingsStore store = TimerSettingsStore::local();
    const TrainingTimerSettings first{.frequency = 2500.0};
    ASSERT_TRUE(await(store.save(first)).ok);
    const QByteArray before = readBytes(store.file());

    // The fault lives for one pass of the loop, so each step fails on its own and the load after
    // the loop runs without one.
    for (const auto step : {AtomicWriteStep::write, AtomicWriteStep::rename}) {
        ScopedAtomicWriteFault fault(step);
        const WriteResult result = await(store.save(TrainingTimerSettings{.frequency = 3500.0}));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
    EXPECT_EQ(readBytes(store.file()), before);
    EXPECT_EQ(await(store.load()), first);
}

TEST(TimerSettingsStore, saveMovesAnUnreadableFileAsideFirst)
{
    const TimerSettingsStore store = TimerSettingsStore::local();
    // Well-formed JSON with the wrong type for voice: a load would refuse it, so the save has to
    // keep these bytes instead of replacing them.
    writeBytes(store.file(), "{\"voice\":\"on\"}");
    ASSERT_TRUE(await(store.save(defaultTrainingTimerSettings)).ok);
    EXPECT_EQ(await(store.load()), defaultTrainingTimerSettings);

    const QStringList kept = QDir(QFileInfo(store.file()).absolutePath())
                                 .entryList({QStringLiteral("training_timer_settings.json.bad-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readBytes(QFileInfo(store.file()).absolutePath() + u'/' + kept.first()), "{\"voice\":\"on\"}");
}

TEST(TimerSettingsStore, loadThroughAnotherStoreObjectWaitsForTheSavesAskedBeforeIt)
{
    // Each save comes from a store made for it and gone before its write runs; saves land in the order asked.
    auto first = test::start(TimerSettingsStore::local().save(TrainingTimerSettings{.frequency = 2500.0}));
    auto second = test::start(TimerSettingsStore::local().save(TrainingTimerSettings{.frequency = 3500.0}));
    // Neither save is awaited before this load, so 3500 is certain only if the load queues behind
    // both; an unordered one could find 2500 or the defaults.
    EXPECT_EQ(await(TimerSettingsStore::local().load()), TrainingTimerSettings{.frequency = 3500.0});
    EXPECT_TRUE(*first && *second);
}

} // namespace
} // namespace velkor
