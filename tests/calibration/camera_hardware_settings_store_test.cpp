/*
 * Checks how one JSON file keeps camera control values for each device: a baseline, which is what
 * the camera held at the first read, and an entry for each saved scene. load() returns the scene's
 * values or else the baseline, recording a baseline if there is none, and save() replaces the
 * scene's entry. Results are largely compared as whole file bytes, so key order and number format
 * count as well. Operations of different store objects on that file must still run in the order
 * they were asked.
 */
#include "calibration/camera_hardware_settings_store.h"

#include "calibration_flow_support.h"
#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "support/test_environment.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::await;
using test::webcam;

// A file that cannot be read gives a text that is not JSON, so it never matches expected content
// and the failure message shows why.
QByteArray fileBytes(const QString &path)
{
    return readFileBytes(path).value_or(QByteArray("<missing>"));
}

// WriteOnly cuts off earlier content. The file is closed when the function returns, so the bytes
// are in place before a store opens it. A failed open ends only this helper; the test goes on.
void writeText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The store of a camera's values for a scene (none: its baseline), given what the camera holds now.
CameraHardwareSettingsStore store(const QString &deviceId, std::optional<QString> sceneKey,
                                  CameraHardwareValues cameraNow = {})
{
    return CameraHardwareSettingsStore(deviceId, std::move(sceneKey), std::move(cameraNow));
}

class CameraHardwareSettings : public ::testing::Test {
protected:
    QString path = CameraHardwareSettingsStore::defaultFile();
};

TEST_F(CameraHardwareSettings, fileLivesInTheCalibrationFolder)
{
    EXPECT_EQ(path, test::testHome() + "/.velkor/camera_hardware_settings.json");
}

TEST_F(CameraHardwareSettings, firstReadRecordsTheBaselineAndScenesFallBackToIt)
{
    const CameraHardwareValues current{{"exposureMode", 2}, {"gain", 40}};
    EXPECT_EQ(await(store(webcam, QStringLiteral("arena"), current).load()), current);
    EXPECT_EQ(fileBytes(path), R"j({"USB Camera (/dev/video0)":{"baseline":{"exposureMode":2,"gain":40}}})j");

    // The baseline stays what it was first; a scene without values gets it back.
    const CameraHardwareValues later{{"gain", 90}};
    EXPECT_EQ(await(store(webcam, QStringLiteral("arena"), later).load()), current);
    EXPECT_EQ(await(store(webcam, std::nullopt, later).load()), current);

    ASSERT_TRUE(await(store(webcam, QStringLiteral("arena")).save(later)).ok);
    // A scene's entry is used as it stands and not merged: exposureMode, present only in the
    // baseline, is absent here.
    EXPECT_EQ(await(store(webcam, QStringLiteral("arena"), current).load()), later);
    EXPECT_EQ(await(store(webcam, QStringLiteral("range"), later).load()), current);
    EXPECT_EQ(fileBytes(path), R"j({"USB Camera (/dev/video0)":{"baseline":{"exposureMode":2,"gain":40},)j"
                               R"j("scenes":{"arena":{"gain":90}}}})j");
}

TEST_F(CameraHardwareSettings, keysItDoesNotKnowAreWrittenBackUnchanged)
{
    writeText(path, R"j({"note":[1,2.5,"x"],"USB Camera (/dev/video0)":{"serial":"A1","baseline":{"gain":5},)j"
                    R"j("scenes":{"arena":{"gain":7,"label":"x","focus":2.0,"zoom":1.5},"old":{"gain":1}}},)j"
                    R"j("Other (/dev/video4)":{"baseline":"broken"}})j");
    // Saving replaces the whole arena entry, so its label, focus and zoom go. The keys around it,
    // the old scene and the other device stay, each in its place.
    ASSERT_TRUE(await(store(webcam, QStringLiteral("arena")).save({{"gain", 8}})).ok);
    EXPECT_EQ(fileBytes(path),
              R"j({"note":[1,2.5,"x"],"USB Camera (/dev/video0)":{"serial":"A1","baseline":{"gain":5},)j"
              R"j("scenes":{"arena":{"gain":8},"old":{"gain":1}}},"Other (/dev/video4)":{"baseline":"broken"}})j");
    // Only whole numbers count as values; a baseline that is not an object gives none.
    writeText(path, R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":5},)j"
                    R"j("scenes":{"arena":{"gain":7,"label":"x","focus":2.0,"zoom":1.5,"nested":{"a":1}}}},)j"
                    R"j("Other (/dev/video4)":{"baseline":"broken"}})j");
    // 2.0 is whole and reads as 2; 1.5, the text and the nested object are dropped.
    const CameraHardwareValues expected{{"gain", 7}, {"focus", 2}};
    EXPECT_EQ(await(store(webcam, QStringLiteral("arena"), {}).load()), expected);
    // The result is empty although the camera holds gain 3: its current values do not stand in for
    // a damaged baseline.
    EXPECT_TRUE(await(store(QStringLiteral("Other (/dev/video4)"), std::nullopt, {{"gain", 3}}).load()).isEmpty());
}

TEST_F(CameraHardwareSettings, brokenFileOrEntryIsKeptAsideAndTheOperationGoesOn)
{
    // Each operation on a file it cannot fully read keeps the old bytes aside and writes what it could read
    // with its change, so that one damaged file does not block every camera operation until it is deleted.
    struct Case {
        const char *name;
        QByteArray content;
        bool save; // else the settings read, which records a baseline
        QByteArray written;
    };
    // Both expected files hold only what the operation adds: a read adds a baseline, a save adds a
    // scene entry and no baseline.
    const QByteArray baseline = R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":1}}})j";
    const QByteArray saved = R"j({"USB Camera (/dev/video0)":{"scenes":{"arena":{"gain":1}}}})j";
    // Only the damaged level is replaced. An unusable root loses everything, a device entry of 5
    // gives way beside an untouched "other", and a scenes array gives way while the baseline of 4
    // stays.
    const Case cases[] = {
        {"array, read", "[1,2]", false, baseline},
        {"text, saved", "\"x\"", true, saved},
        {"not JSON, read", "{\"a\":", false, baseline},
        {"not JSON, saved", "{\"a\":", true, saved},
        {"device entry not an object, read", R"j({"USB Camera (/dev/video0)":5,"other":{"k":1}})j", false,
         R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":1}},"other":{"k":1}})j"},
        {"device entry not an object, saved", R"j({"USB Camera (/dev/video0)":5})j", true, saved},
        {"scenes not an object, saved", R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":4},"scenes":[]}})j", true,
         R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":4},"scenes":{"arena":{"gain":1}}}})j"},
    };
    const QString folder = QFileInfo(path).path();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies kept by the case before must go, since exactly one is expected for each case.
        for (const QString &name : QDir(folder).entryList({"camera_hardware_settings.json.bad-*"}))
            QFile::remove(folder + "/" + name);
        writeText(path, c.content);
        if (c.save)
            ASSERT_TRUE(await(store(webcam, QStringLiteral("arena")).save({{"gain", 1}})).ok);
        else
            EXPECT_EQ(await(store(webcam, std::nullopt, {{"gain", 1}}).load()), (CameraHardwareValues{{"gain", 1}}));
        EXPECT_EQ(fileBytes(path), c.written);
        const QStringList kept = QDir(folder).entryList({"camera_hardware_settings.json.bad-*"});
        // Fatal, because first() below needs a list that is not empty.
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(fileBytes(folder + "/" + kept.first()), c.content);
    }
}

TEST_F(CameraHardwareSettings, aSceneEntryItOnlyReadsIsNotReplaced)
{
    // Reading falls back to the baseline past a scene entry that is not an object, and keeps it as it is.
    const QByteArray content = R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":4},"scenes":{"arena":[1]}}})j";
    writeText(path, content);
    EXPECT_EQ(await(store(webcam, QStringLiteral("arena"), {{"gain", 1}}).load()),
              (CameraHardwareValues{{"gain", 4}}));
    // A baseline is already there, so the read has nothing to record and the bytes stay the same.
    EXPECT_EQ(fileBytes(path), content);
    EXPECT_TRUE(QDir(QFileInfo(path).path()).entryList({"camera_hardware_settings.json.bad-*"}).isEmpty());
}

TEST_F(CameraHardwareSettings, operationsAskedBeforeTheStoreIsDestroyedStillLand)
{
    auto reading = std::make_unique<CameraHardwareSettingsStore>(store(webcam, QStringLiteral("arena"), {{"gain", 2}}));
    auto saving = std::make_unique<CameraHardwareSettingsStore>(store(webcam, QStringLiteral("arena")));
    auto read = test::start(reading->load());
    auto saved = test::start(saving->save({{"gain", 3}}));
    // Both operations are started but not awaited when their stores go, so they must not depend on
    // the store objects. The file also shows the outcome of each: the read recorded gain 2 as the
    // baseline, and the save added gain 3 for the scene.
    reading.reset();
    saving.reset();
    ASSERT_TRUE(test::waitFor([&] { return *read && *saved; }, 10000));
    EXPECT_EQ(fileBytes(path),
              R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":2},"scenes":{"arena":{"gain":3}}}})j");
}

TEST_F(CameraHardwareSettings, failedWriteKeepsTheFileAndDoesNotStopTheNext)
{
    ASSERT_TRUE(await(store(webcam, QStringLiteral("arena")).save({{"gain", 1}})).ok);
    const QByteArray before = fileBytes(path);
    {
        // Fails the rename, the step that would put the new content in place, so the old file must
        // be intact and no temporary file left. The braces end the fault before the next save.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_FALSE(await(store(webcam, QStringLiteral("arena")).save({{"gain", 2}})).ok);
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    ASSERT_TRUE(await(store(webcam, QStringLiteral("arena")).save({{"gain", 3}})).ok);
    EXPECT_EQ(await(store(webcam, QStringLiteral("arena"), {}).load()), (CameraHardwareValues{{"gain", 3}}));
}

TEST_F(CameraHardwareSettings, updatesRunInTheOrderTheyWereAsked)
{
    // Each store is a temporary that is gone at the end of its statement, so the order has to hold
    // across objects. Were the first save to land after the third, arena would end with 1 instead
    // of 3.
    auto first = test::start(store(webcam, QStringLiteral("arena")).save({{"gain", 1}}));
    auto second = test::start(store(webcam, QStringLiteral("range")).save({{"gain", 2}}));
    auto third = test::start(store(webcam, QStringLiteral("arena")).save({{"gain", 3}}));
    ASSERT_TRUE(test::waitFor([&] { return *first && *second && *third; }, 10000));
    EXPECT_EQ(fileBytes(path), R"j({"USB Camera (/dev/video0)":{"scenes":{"arena":{"gain":3},"range":{"gain":2}}}})j");
}

} // namespace
} // namespace velkor
