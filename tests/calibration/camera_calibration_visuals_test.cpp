#include "calibration/camera_calibration.h"

#include "calibration_flow_support.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

class SceneVisuals : public ::testing::Test {
protected:
    void SetUp() override { controller = makeController(camera); }
    void TearDown() override { settle(); }

    SceneVisualSettingsStore &store() { return controller->visualSettingsStore(); }
    std::vector<double> strengthsSent() const
    {
        std::vector<double> sent;
        for (const CameraCall &call : camera.calls()) {
            if (call.method == "setLaserFilterStrength")
                sent.push_back(call.arguments[u"strength"].toNumber().value_or(-1));
        }
        return sent;
    }
    // A loaded profile as a calibration leaves it, with an old key that saving drops.
    void loadProfile()
    {
        calibrateExactly(*controller);
        Json profile = *controller->profile();
        profile["stationTuning"] = Json::object();
        ASSERT_TRUE(writeFileAtomically(CameraCalibration::profileFile(), toCompactJsonBytes(profile)).ok);
        controller = makeController(camera);
        await(controller->load());
        ASSERT_TRUE(controller->profile().has_value());
    }

    ScriptedCamera camera;
    std::unique_ptr<CameraCalibration> controller;
};

TEST_F(SceneVisuals, brightnessIsClampedAndNotSaved)
{
    QSignalSpy changed(controller.get(), &CameraCalibration::changed);
    for (const auto &[asked, got] : {std::pair{0.1, 0.2}, std::pair{1.5, 1.0}, std::pair{0.7, 0.7}}) {
        controller->setSceneBrightness(asked);
        EXPECT_EQ(controller->sceneBrightness(), got);
    }
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(controller->profileSceneBrightness(), 0.65);
}

TEST_F(SceneVisuals, savingWithoutSceneOrProfileWritesNothing)
{
    controller->setSceneBrightness(0.4);
    const QString status = controller->status();
    await(controller->saveSceneBrightness());
    settle();
    EXPECT_EQ(controller->status(), status);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(CameraCalibration::profileFile()).path()));
    EXPECT_EQ(controller->profileSceneBrightness(), 0.65);
}

TEST_F(SceneVisuals, savingForTheActiveSceneGoesToTheStore)
{
    await(controller->activateSceneVisual(QString("legacy:Stal")));
    controller->setSceneBrightness(0.45);
    controller->setPaletteEnabled(false);
    await(controller->saveSceneBrightness());
    EXPECT_EQ(await(store().load("legacy:Stal")), (SceneVisualSettings{0.5, 0.45, false}));
    EXPECT_FALSE(QFile::exists(CameraCalibration::profileFile()));

    ScopedAtomicWriteFault fault(AtomicWriteStep::write);
    await(controller->saveSceneBrightness());
    EXPECT_EQ(controller->status().toStdString(), "Nie udało się zapisać ustawień sceny.");
}

TEST_F(SceneVisuals, savingWithoutASceneRewritesTheProfileInPlace)
{
    loadProfile();
    const Json before = *controller->profile();
    controller->setSceneBrightness(0.9);
    controller->setPaletteEnabled(false);
    await(controller->saveSceneBrightness());

    const auto stored = tryParseJson(readFileBytes(CameraCalibration::profileFile()).value_or(QByteArray()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["sceneBrightness"], 0.9);
    EXPECT_EQ((*stored)["neutralProjection"], false);
    EXPECT_FALSE(stored->contains("stationTuning"));
    EXPECT_EQ(stored->begin().key(), "sceneBrightness"); // the values keep their places
    Json expected = before;
    expected.erase("stationTuning");
    expected["sceneBrightness"] = 0.9;
    expected["neutralProjection"] = false;
    EXPECT_EQ(*stored, expected);
    EXPECT_EQ(*controller->profile(), expected);
    EXPECT_EQ(controller->profileSceneBrightness(), 0.9);
    EXPECT_FALSE(controller->profilePaletteEnabled());
    EXPECT_EQ(QDir(QFileInfo(CameraCalibration::profileFile()).path()).entryList(QDir::Files),
              QStringList{"calibration_v2.json"});
}

TEST_F(SceneVisuals, failedProfileRewriteKeepsTheFileAndSaysSo)
{
    loadProfile();
    const QByteArray before = readFileBytes(CameraCalibration::profileFile()).value_or(QByteArray());
    const Json profile = *controller->profile();
    controller->setSceneBrightness(0.3);
    ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
    await(controller->saveSceneBrightness());
    EXPECT_EQ(controller->status().toStdString(), "Nie udało się zapisać jasności sceny.");
    EXPECT_EQ(readFileBytes(CameraCalibration::profileFile()), before);
    EXPECT_EQ(*controller->profile(), profile);
}

TEST_F(SceneVisuals, aSceneWithoutStoredValuesTakesTheProfilesOnes)
{
    controller->setSceneBrightness(0.3);
    controller->setPaletteEnabled(false);
    await(controller->activateSceneVisual(QString("training:drill_sessions")));
    EXPECT_EQ(controller->activeSceneKey(), QString("training:drill_sessions"));
    EXPECT_EQ(controller->sceneBrightness(), 0.65);
    EXPECT_EQ(controller->filterStrength(), 0.5);
    EXPECT_TRUE(controller->paletteEnabled());
    EXPECT_EQ(strengthsSent(), std::vector<double>{0.5});
    // The camera service has no filter to set; that is not a failure.
    EXPECT_EQ(controller->status().toStdString(), "Ustaw kamerę tak, aby widziała cały obraz aplikacji.");
}

TEST_F(SceneVisuals, storedValuesOfTheSceneWinAndNoSceneMeansTheProfile)
{
    ASSERT_TRUE(await(store().update("legacy:A", SceneVisualSettings{0.8, 0.4, false})).ok);
    QSignalSpy palette(controller.get(), &CameraCalibration::paletteEnabledChanged);
    await(controller->activateSceneVisual(QString("legacy:A")));
    EXPECT_EQ(controller->sceneBrightness(), 0.4);
    EXPECT_EQ(controller->filterStrength(), 0.8);
    EXPECT_FALSE(controller->paletteEnabled());
    EXPECT_EQ(palette.count(), 1);

    await(controller->activateSceneVisual(std::nullopt));
    EXPECT_FALSE(controller->activeSceneKey().has_value());
    EXPECT_EQ(controller->sceneBrightness(), 0.65);
    EXPECT_TRUE(controller->paletteEnabled());
    EXPECT_EQ(strengthsSent(), (std::vector<double>{0.8, 0.5}));
}

TEST_F(SceneVisuals, theLaterOfTwoActivationsWins)
{
    ASSERT_TRUE(await(store().update("A", SceneVisualSettings{0.9, 0.3, false})).ok);
    ASSERT_TRUE(await(store().update("B", SceneVisualSettings{0.1, 0.8, true})).ok);
    // A write is queued, so both activations wait for the store and read after B has started.
    auto pending = start(store().update("C", SceneVisualSettings{0.5, 0.5, true}));
    auto a = start(controller->activateSceneVisual(QString("A")));
    EXPECT_EQ(controller->activeSceneKey(), QString("A")); // at once
    auto b = start(controller->activateSceneVisual(QString("B")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return *a && *b && *pending; }));

    EXPECT_EQ(controller->activeSceneKey(), QString("B"));
    EXPECT_EQ(controller->sceneBrightness(), 0.8);
    EXPECT_EQ(controller->filterStrength(), 0.1);
    EXPECT_TRUE(controller->paletteEnabled());
    // A's values never reached the camera.
    EXPECT_EQ(strengthsSent(), std::vector<double>{0.1});
}

TEST_F(SceneVisuals, aFilterCallThatFailsOtherwiseIsShown)
{
    camera.answer("setLaserFilterStrength", [](const ChannelValue &) -> ChannelValue {
        throw MethodCallError(ChannelError("error", "kamera zajęta"));
    });
    await(controller->activateSceneVisual(QString("A")));
    EXPECT_EQ(controller->status().toStdString(), "Nie udało się ustawić mocy filtra kamery.");
}

TEST_F(SceneVisuals, savingForASceneStoresTheActiveValuesAndPassesAFailureOn)
{
    controller->setSceneBrightness(0.55);
    EXPECT_TRUE(await(controller->saveVisualSettingsForScene("legacy:Nowa")).ok);
    EXPECT_EQ(await(store().load("legacy:Nowa")), (SceneVisualSettings{0.5, 0.55, true}));

    ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
    const WriteResult failed = await(controller->saveVisualSettingsForScene("legacy:Inna"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(controller->status().toStdString(), "Ustaw kamerę tak, aby widziała cały obraz aplikacji.");
}

TEST_F(SceneVisuals, aCalibrationWithoutASceneMakesTheActiveValuesTheProfiles)
{
    controller->setSceneBrightness(0.9);
    controller->setPaletteEnabled(false);
    calibrateExactly(*controller);
    EXPECT_EQ(controller->profileSceneBrightness(), 0.9);
    EXPECT_FALSE(controller->profilePaletteEnabled());
    EXPECT_EQ((*controller->profile())["sceneBrightness"], 0.9);
    EXPECT_EQ((*controller->profile())["neutralProjection"], false);

    // With a scene active, its values stay its own.
    await(controller->activateSceneVisual(QString("A")));
    controller->setSceneBrightness(0.3);
    calibrateExactly(*controller);
    EXPECT_EQ(controller->profileSceneBrightness(), 0.9);
    EXPECT_EQ((*controller->profile())["sceneBrightness"], 0.9);
}

} // namespace
