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

const QString webcam = QStringLiteral("USB Camera (/dev/video0)");

QByteArray fileBytes(const QString &path)
{
    return readFileBytes(path).value_or(QByteArray("<missing>"));
}

void writeText(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class CameraHardwareSettings : public ::testing::Test {
protected:
    QString path = CameraHardwareSettingsStore::defaultFile();
    CameraHardwareSettingsStore store;
};

TEST_F(CameraHardwareSettings, fileLivesInTheCalibrationFolder)
{
    EXPECT_EQ(path, test::testHome() + "/.velkor/camera_hardware_settings.json");
}

TEST_F(CameraHardwareSettings, firstReadRecordsTheBaselineAndScenesFallBackToIt)
{
    const CameraHardwareValues current{{"exposureMode", 2}, {"gain", 40}};
    EXPECT_EQ(await(store.settings(webcam, QStringLiteral("arena"), current)), current);
    EXPECT_EQ(fileBytes(path), R"j({"USB Camera (/dev/video0)":{"baseline":{"exposureMode":2,"gain":40}}})j");

    // The baseline stays what it was first; a scene without values gets it back.
    const CameraHardwareValues later{{"gain", 90}};
    EXPECT_EQ(await(store.settings(webcam, QStringLiteral("arena"), later)), current);
    EXPECT_EQ(await(store.settings(webcam, std::nullopt, later)), current);

    await(store.save(webcam, QStringLiteral("arena"), later));
    EXPECT_EQ(await(store.settings(webcam, QStringLiteral("arena"), current)), later);
    EXPECT_EQ(await(store.settings(webcam, QStringLiteral("range"), later)), current);
    EXPECT_EQ(fileBytes(path), R"j({"USB Camera (/dev/video0)":{"baseline":{"exposureMode":2,"gain":40},)j"
                               R"j("scenes":{"arena":{"gain":90}}}})j");
}

TEST_F(CameraHardwareSettings, keysItDoesNotKnowAreWrittenBackUnchanged)
{
    writeText(path, R"j({"note":[1,2.5,"x"],"USB Camera (/dev/video0)":{"serial":"A1","baseline":{"gain":5},)j"
                    R"j("scenes":{"arena":{"gain":7,"label":"x","focus":2.0,"zoom":1.5},"old":{"gain":1}}},)j"
                    R"j("Other (/dev/video4)":{"baseline":"broken"}})j");
    await(store.save(webcam, QStringLiteral("arena"), {{"gain", 8}}));
    EXPECT_EQ(fileBytes(path),
              R"j({"note":[1,2.5,"x"],"USB Camera (/dev/video0)":{"serial":"A1","baseline":{"gain":5},)j"
              R"j("scenes":{"arena":{"gain":8},"old":{"gain":1}}},"Other (/dev/video4)":{"baseline":"broken"}})j");
    // Only whole numbers count as values; a baseline that is not an object gives none.
    writeText(path, R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":5},)j"
                    R"j("scenes":{"arena":{"gain":7,"label":"x","focus":2.0,"zoom":1.5,"nested":{"a":1}}}},)j"
                    R"j("Other (/dev/video4)":{"baseline":"broken"}})j");
    const CameraHardwareValues expected{{"gain", 7}, {"focus", 2}};
    EXPECT_EQ(await(store.settings(webcam, QStringLiteral("arena"), {})), expected);
    EXPECT_TRUE(await(store.settings(QStringLiteral("Other (/dev/video4)"), std::nullopt, {{"gain", 3}})).isEmpty());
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
    const QByteArray baseline = R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":1}}})j";
    const QByteArray saved = R"j({"USB Camera (/dev/video0)":{"scenes":{"arena":{"gain":1}}}})j";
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
        for (const QString &name : QDir(folder).entryList({"camera_hardware_settings.json.bad-*"}))
            QFile::remove(folder + "/" + name);
        writeText(path, c.content);
        if (c.save)
            await(store.save(webcam, QStringLiteral("arena"), {{"gain", 1}}));
        else
            EXPECT_EQ(await(store.settings(webcam, std::nullopt, {{"gain", 1}})), (CameraHardwareValues{{"gain", 1}}));
        EXPECT_EQ(fileBytes(path), c.written);
        const QStringList kept = QDir(folder).entryList({"camera_hardware_settings.json.bad-*"});
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(fileBytes(folder + "/" + kept.first()), c.content);
    }
}

TEST_F(CameraHardwareSettings, aSceneEntryItOnlyReadsIsNotReplaced)
{
    // Reading falls back to the baseline past a scene entry that is not an object, and keeps it as it is.
    const QByteArray content = R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":4},"scenes":{"arena":[1]}}})j";
    writeText(path, content);
    EXPECT_EQ(await(store.settings(webcam, QStringLiteral("arena"), {{"gain", 1}})),
              (CameraHardwareValues{{"gain", 4}}));
    EXPECT_EQ(fileBytes(path), content);
    EXPECT_TRUE(QDir(QFileInfo(path).path()).entryList({"camera_hardware_settings.json.bad-*"}).isEmpty());
}

TEST_F(CameraHardwareSettings, operationsAskedBeforeTheStoreIsDestroyedStillLand)
{
    auto doomed = std::make_unique<CameraHardwareSettingsStore>();
    auto read = test::start(doomed->settings(webcam, QStringLiteral("arena"), {{"gain", 2}}));
    auto saved = test::start(doomed->save(webcam, QStringLiteral("arena"), {{"gain", 3}}));
    doomed.reset();
    ASSERT_TRUE(test::waitFor([&] { return *read && *saved; }, 10000));
    EXPECT_EQ(fileBytes(path),
              R"j({"USB Camera (/dev/video0)":{"baseline":{"gain":2},"scenes":{"arena":{"gain":3}}}})j");
}

TEST_F(CameraHardwareSettings, failedWriteKeepsTheFileAndDoesNotStopTheNext)
{
    await(store.save(webcam, QStringLiteral("arena"), {{"gain", 1}}));
    const QByteArray before = fileBytes(path);
    {
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        EXPECT_THROW(await(store.save(webcam, QStringLiteral("arena"), {{"gain", 2}})), std::runtime_error);
    }
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    await(store.save(webcam, QStringLiteral("arena"), {{"gain", 3}}));
    EXPECT_EQ(await(store.settings(webcam, QStringLiteral("arena"), {})), (CameraHardwareValues{{"gain", 3}}));
}

TEST_F(CameraHardwareSettings, updatesRunInTheOrderTheyWereAsked)
{
    auto first = test::start(store.save(webcam, QStringLiteral("arena"), {{"gain", 1}}));
    auto second = test::start(store.save(webcam, QStringLiteral("range"), {{"gain", 2}}));
    auto third = test::start(store.save(webcam, QStringLiteral("arena"), {{"gain", 3}}));
    ASSERT_TRUE(test::waitFor([&] { return *first && *second && *third; }, 10000));
    EXPECT_EQ(fileBytes(path), R"j({"USB Camera (/dev/video0)":{"scenes":{"arena":{"gain":3},"range":{"gain":2}}}})j");
}

} // namespace
} // namespace velkor
