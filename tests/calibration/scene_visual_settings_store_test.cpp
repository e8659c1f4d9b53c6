/*
 * These tests save, load and delete scene entries in the settings file and compare the file's
 * exact bytes. Saves and loads are asynchronous and run in the order they were asked for, one
 * queue per file, so a load sees the writes queued before it. A save reads the whole file, changes
 * one entry and replaces the file, which is why the tests also cover overlapping writes, failed
 * writes and content that cannot be read.
 */
#include "calibration/scene_visual_settings_store.h"

#include "calibration_flow_support.h"
#include "platform/atomic_file.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::await;

namespace {

class SceneVisualSettingsStoreTest : public ::testing::Test {
protected:
    // The store of one scene's entry in the user's file.
    static SceneVisualSettingsStore store(const QString &sceneKey) { return SceneVisualSettingsStore(sceneKey); }
    static QString file() { return SceneVisualSettingsStore::defaultFile(); }
    // The fallback text makes a comparison against an absent file fail with a readable message.
    QByteArray content() const { return readFileBytes(file()).value_or(QByteArray("<missing>")); }
    // The file is closed when the helper returns, so the bytes are on disk before the store reads
    // them. A failed ASSERT here leaves this helper but not the calling test.
    void writeContent(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file()).path());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Lists the plain files in the settings directory, which exposes temporary files and copies
    // moved aside.
    QStringList siblings() const
    {
        return QDir(QFileInfo(file()).path()).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(SceneVisualSettingsStoreTest, livesBesideTheCalibrationProfile)
{
    EXPECT_EQ(file(), QDir::cleanPath(qEnvironmentVariable("LOCALAPPDATA")) + "/.velkor/scene_visual_settings.json");
}

TEST_F(SceneVisualSettingsStoreTest, missingFileOrEntryLoadsNothing)
{
    EXPECT_FALSE(await(store("legacy:Stage").load()).has_value());
    writeContent(R"({"legacy:Other":{"filterStrength":0.3,"brightness":0.8}})");
    EXPECT_FALSE(await(store("legacy:Stage").load()).has_value());
    // An entry without paletteEnabled loads with the palette on.
    EXPECT_EQ(await(store("legacy:Other").load()), (SceneVisualSettings{0.3, 0.8, true}));
}

TEST_F(SceneVisualSettingsStoreTest, invalidEntryLoadsNothingAndLeavesTheOthersReadable)
{
    // The brightness 0.1 of entry a lies below the lowest accepted value, 0.2, so that entry
    // counts as absent while b still loads.
    writeContent(R"({"a":{"filterStrength":0.3,"brightness":0.1},"b":{"filterStrength":0.4,"brightness":0.9}})");
    EXPECT_FALSE(await(store("a").load()).has_value());
    EXPECT_EQ(await(store("b").load()), (SceneVisualSettings{0.4, 0.9, true}));
}

TEST_F(SceneVisualSettingsStoreTest, writesKeepEntryOrderAndReplaceInPlace)
{
    ASSERT_TRUE(await(store("legacy:A").save(SceneVisualSettings{0.1, 0.5, true})).ok);
    ASSERT_TRUE(await(store("training:B").save(SceneVisualSettings{0.2, 0.6, false})).ok);
    // The second save of legacy:A must keep its first place in the file; removing and appending it
    // would put it after training:B.
    ASSERT_TRUE(await(store("legacy:A").save(SceneVisualSettings{0.9, 1.0, false})).ok);
    EXPECT_EQ(content(), R"({"legacy:A":{"filterStrength":0.9,"brightness":1.0,"paletteEnabled":false},)"
                         R"("training:B":{"filterStrength":0.2,"brightness":0.6,"paletteEnabled":false}})");

    // Saving no value deletes the entry.
    ASSERT_TRUE(await(store("legacy:A").save(std::nullopt)).ok);
    EXPECT_EQ(content(), R"({"training:B":{"filterStrength":0.2,"brightness":0.6,"paletteEnabled":false}})");
    EXPECT_EQ(siblings(), QStringList{"scene_visual_settings.json"}); // no temporary file left behind
}

TEST_F(SceneVisualSettingsStoreTest, writesQueuedTogetherAllSurviveAndALoadWaitsForThem)
{
    // Not awaited one by one: each write reads the file the previous one left.
    auto first = test::start(store("a").save(SceneVisualSettings{0.1, 0.5, true}));
    auto second = test::start(store("b").save(SceneVisualSettings{0.2, 0.6, true}));
    auto third = test::start(store("a").save(std::nullopt));
    // Queued fourth, this load answers after the three saves. The file goes from a, to a and b, to
    // b alone; a save working from an older copy would lose b or bring a back.
    const auto loaded = await(store("b").load());
    EXPECT_TRUE(*first && *second && *third);
    EXPECT_EQ(loaded, (SceneVisualSettings{0.2, 0.6, true}));
    EXPECT_EQ(content(), R"({"b":{"filterStrength":0.2,"brightness":0.6,"paletteEnabled":true}})");
}

TEST_F(SceneVisualSettingsStoreTest, deletingAnAbsentKeyStillWritesTheFile)
{
    ASSERT_TRUE(await(store("nothing").save(std::nullopt)).ok);
    EXPECT_EQ(content(), "{}");
}

TEST_F(SceneVisualSettingsStoreTest, malformedFileIsMovedAsideBeforeTheFirstWrite)
{
    // The first text is valid JSON but not an object, the second does not parse at all. Both are
    // handled alike.
    for (const QByteArray &bad : {QByteArray(R"([{"filterStrength":0.3}])"), QByteArray("{not json")}) {
        writeContent(bad);
        EXPECT_FALSE(await(store("a").load()).has_value()); // reads as empty
        EXPECT_EQ(content(), bad);                       // and a load changes nothing

        ASSERT_TRUE(await(store("a").save(SceneVisualSettings{0.3, 0.8, true})).ok);
        EXPECT_EQ(content(), R"({"a":{"filterStrength":0.3,"brightness":0.8,"paletteEnabled":true}})");
        // The old bytes are kept under another name rather than lost.
        QStringList kept;
        for (const QString &name : siblings()) {
            if (name.startsWith("scene_visual_settings.json.bad-"))
                kept << name;
        }
        ASSERT_EQ(kept.size(), 1) << siblings().join(", ").toStdString();
        EXPECT_EQ(readFileBytes(QFileInfo(file()).path() + "/" + kept.first()), bad);
        // Removed so that the next round again finds exactly one file moved aside.
        QFile::remove(QFileInfo(file()).path() + "/" + kept.first());
    }
}

TEST_F(SceneVisualSettingsStoreTest, failedWriteKeepsTheOldFileAndTheNextWriteStillRuns)
{
    ASSERT_TRUE(await(store("a").save(SceneVisualSettings{0.1, 0.5, true})).ok);
    const QByteArray before = content();
    {
        // The fault lasts until the end of this block. It strikes at the rename, the step that
        // would put the new content in place, so the old file must remain whole.
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        const WriteResult failed = await(store("a").save(SceneVisualSettings{0.9, 0.9, true}));
        EXPECT_FALSE(failed.ok);
        EXPECT_FALSE(failed.error.isEmpty());
    }
    EXPECT_EQ(content(), before);
    // A failed write must not block the queue or leave its values behind: a keeps 0.1 and 0.5, not
    // the 0.9 that failed.
    ASSERT_TRUE(await(store("b").save(SceneVisualSettings{0.2, 0.6, true})).ok);
    EXPECT_EQ(await(store("a").load()), (SceneVisualSettings{0.1, 0.5, true}));
    EXPECT_EQ(await(store("b").load()), (SceneVisualSettings{0.2, 0.6, true}));
}

TEST_F(SceneVisualSettingsStoreTest, storeDestroyedWhileItsCallsWaitLandsTheWritesAndAnswersTheLoad)
{
    auto doomed = std::make_unique<SceneVisualSettingsStore>("a");
    auto written = test::start(doomed->save(SceneVisualSettings{0.3, 0.8, true}));
    auto loaded = std::make_shared<std::optional<SceneVisualSettings>>();
    // Both parameters are taken by value, so the coroutine itself keeps the task and the result
    // alive while it is suspended.
    auto loading = [](QCoro::Task<std::optional<SceneVisualSettings>> task,
                      std::shared_ptr<std::optional<SceneVisualSettings>> into) -> QCoro::Task<> {
        *into = co_await task;
    };
    auto done = test::start(loading(doomed->load(), loaded));
    // The store goes while its save and load may still be waiting, so those calls cannot depend on
    // the object that started them.
    doomed.reset();

    ASSERT_TRUE(test::waitFor([&] { return *written && *done; }, 10000));
    EXPECT_EQ(*loaded, (SceneVisualSettings{0.3, 0.8, true}));
    EXPECT_EQ(content(), R"({"a":{"filterStrength":0.3,"brightness":0.8,"paletteEnabled":true}})");
}

TEST_F(SceneVisualSettingsStoreTest, storesOnOneFileShareTheirQueue)
{
    // Two store objects on one file: a load through one waits for a write queued through the other.
    SceneVisualSettingsStore other("a");
    auto written = test::start(other.save(SceneVisualSettings{0.3, 0.8, true}));
    EXPECT_EQ(await(store("a").load()), (SceneVisualSettings{0.3, 0.8, true}));
    // The load came through a different object, yet the save had already finished when it
    // answered, so the queue belongs to the file and not to the store object.
    EXPECT_TRUE(*written);
}

} // namespace
