/*
 * Checks where scene brightness, the palette switch and the filter strength come from and where a
 * save puts them. With no active scene the live values fall back to the calibration profile and
 * are saved into its file; with one they belong to a store addressed by scene key. Activating a
 * scene loads its values, or the profile's if it has none, and sends the filter strength to a
 * scripted camera. Injected write faults and a killed child process cover saves that stop halfway,
 * where both the old file and the status text matter.
 */
#include "calibration/camera_calibration.h"

#include "calibration_flow_support.h"
#include "platform/atomic_file.h"
#include "support/killed_writer.h"
#include "support/wait_limits.h"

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
    // Runs while the controller and camera still exist, since members are destroyed only after
    // TearDown.
    void TearDown() override { settle(); }

    // Asks the current controller on each call, because loadProfile replaces the controller during
    // a test.
    SceneVisualSettingsStore store(const QString &sceneKey)
    {
        return controller->visuals().visualSettingsStore(sceneKey);
    }
    // Keeps the order of the calls, so a test can check how many strengths were sent and in which
    // sequence. A strength that is not a number appears as -1 and fails the comparison instead of
    // vanishing.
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
        // A copy, so the added key reaches the file but not the profile this controller holds.
        Json profile = *controller->run().profile();
        profile["stationTuning"] = Json::object();
        ASSERT_TRUE(writeFileAtomically(CalibrationRun::profileFile(), toCompactJsonBytes(profile)).ok);
        // A fresh controller has to get its profile from the edited file; the previous one would
        // still hold its own from the calibration.
        controller = makeController(camera);
        await(controller->run().load());
        ASSERT_TRUE(controller->run().profile().has_value());
    }

    // Declared before the controller, which is built on it, so that the controller is destroyed
    // first.
    ScriptedCamera camera;
    std::unique_ptr<CameraCalibration> controller;
};

TEST_F(SceneVisuals, brightnessIsClampedAndNotSaved)
{
    QSignalSpy changed(&controller->visuals(), &SceneVisualValues::changed);
    // Too low, too high and in range: 0.1 is raised to 0.2, 1.5 is lowered to 1.0 and 0.7 passes
    // unchanged. Starting from 0.65, each step lands on a new value, hence the three signals
    // below.
    for (const auto &[asked, got] : {std::pair{0.1, 0.2}, std::pair{1.5, 1.0}, std::pair{0.7, 0.7}}) {
        controller->visuals().setSceneBrightness(asked);
        EXPECT_EQ(controller->visuals().sceneBrightness(), got);
    }
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(controller->visuals().profileSceneBrightness(), 0.65);
}

TEST_F(SceneVisuals, savingWithoutSceneOrProfileWritesNothing)
{
    controller->visuals().setSceneBrightness(0.4);
    // The status must be the same afterwards: with nowhere to save to, the call does nothing and
    // reports no failure.
    const QString status = controller->run().status();
    await(controller->saveSceneBrightness());
    settle();
    EXPECT_EQ(controller->run().status(), status);
    // Looks for the folder, not just the file, so creating an empty directory would also fail the
    // test.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(CalibrationRun::profileFile()).path()));
    EXPECT_EQ(controller->visuals().profileSceneBrightness(), 0.65);
}

TEST_F(SceneVisuals, savingForTheActiveSceneGoesToTheStore)
{
    await(controller->visuals().activateSceneVisual(QString("legacy:Stal")));
    controller->visuals().setSceneBrightness(0.45);
    controller->visuals().setPaletteEnabled(false);
    await(controller->saveSceneBrightness());
    // The fields are filter strength, brightness and palette. The 0.5 was never set here; the
    // scene had no stored values and took it from the profile on activation.
    EXPECT_EQ(await(store("legacy:Stal").load()), (SceneVisualSettings{0.5, 0.45, false}));
    EXPECT_FALSE(QFile::exists(CalibrationRun::profileFile()));

    // Lasts until the end of the test, so it must come after the save that has to succeed.
    ScopedAtomicWriteFault fault(AtomicWriteStep::write);
    await(controller->saveSceneBrightness());
    EXPECT_EQ(controller->run().status().toStdString(), "Nie udało się zapisać ustawień sceny.");
}

TEST_F(SceneVisuals, savingWithoutASceneRewritesTheProfileInPlace)
{
    loadProfile();
    const Json before = *controller->run().profile();
    controller->visuals().setSceneBrightness(0.9);
    controller->visuals().setPaletteEnabled(false);
    await(controller->saveSceneBrightness());

    const auto stored = tryParseJson(readFileBytes(CalibrationRun::profileFile()).value_or(QByteArray()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["sceneBrightness"], 0.9);
    EXPECT_EQ((*stored)["neutralProjection"], false);
    EXPECT_FALSE(stored->contains("stationTuning"));
    // Alphabetical order would put neutralProjection first, so this also shows that the keys are
    // not sorted on saving.
    EXPECT_EQ(stored->begin().key(), "sceneBrightness"); // the values keep their places
    // Built from the whole earlier profile, so a change to any other key fails the comparison,
    // both on disk and in memory.
    Json expected = before;
    expected.erase("stationTuning");
    expected["sceneBrightness"] = 0.9;
    expected["neutralProjection"] = false;
    EXPECT_EQ(*stored, expected);
    EXPECT_EQ(*controller->run().profile(), expected);
    EXPECT_EQ(controller->visuals().profileSceneBrightness(), 0.9);
    EXPECT_FALSE(controller->visuals().profilePaletteEnabled());
    // A successful rewrite leaves no set-aside copy of the old file next to the new one.
    EXPECT_EQ(QDir(QFileInfo(CalibrationRun::profileFile()).path()).entryList(QDir::Files),
              QStringList{"calibration_v2.json"});
}

TEST_F(SceneVisuals, aProfileFileThatNoLongerLoadsIsKeptAsideByTheRewrite)
{
    loadProfile();
    // Replaces the file behind the controller's back. The profile loaded earlier is still in
    // memory, so the save has something to write.
    const QByteArray replaced("{\"mapping\": \"hand edited\"}");
    ASSERT_TRUE(writeFileAtomically(CalibrationRun::profileFile(), replaced).ok);
    controller->visuals().setSceneBrightness(0.8);
    await(controller->saveSceneBrightness());

    const auto stored = tryParseJson(readFileBytes(CalibrationRun::profileFile()).value_or(QByteArray()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["sceneBrightness"], 0.8);
    const QDir folder = QFileInfo(CalibrationRun::profileFile()).dir();
    // The end of the name varies, hence the pattern; the content must match the replaced bytes
    // exactly.
    const QStringList kept = folder.entryList({"calibration_v2.json.bad-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFileBytes(folder.filePath(kept.front())), replaced);
}

TEST_F(SceneVisuals, failedProfileRewriteKeepsTheFileAndSaysSo)
{
    loadProfile();
    const QByteArray before = readFileBytes(CalibrationRun::profileFile()).value_or(QByteArray());
    const Json profile = *controller->run().profile();
    controller->visuals().setSceneBrightness(0.3);
    // Set only now because loadProfile has to write the file itself.
    ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
    await(controller->saveSceneBrightness());
    EXPECT_EQ(controller->run().status().toStdString(), "Nie udało się zapisać jasności sceny.");
    EXPECT_EQ(readFileBytes(CalibrationRun::profileFile()), before);
    // The new brightness must not enter the profile in memory when the write fails, or memory and
    // disk would disagree.
    EXPECT_EQ(*controller->run().profile(), profile);
}

// The child of aBrightnessSaveKilledBeforeItsRenameLeavesNothingForTheNextLoad.
TEST(SceneVisualsChild, DISABLED_saveBrightnessUntilKilled)
{
    // The DISABLED_ prefix keeps this out of normal runs; if disabled tests are run directly, a
    // false result here skips it.
    if (!holdWritesForKill())
        GTEST_SKIP();
    ScriptedCamera camera;
    const std::unique_ptr<CameraCalibration> controller = makeController(camera);
    await(controller->run().load());
    controller->visuals().setSceneBrightness(0.3);
    await(controller->saveSceneBrightness(), 60000);
}

TEST_F(SceneVisuals, aBrightnessSaveKilledBeforeItsRenameLeavesNothingForTheNextLoad)
{
    loadProfile();
    const QByteArray before = readFileBytes(CalibrationRun::profileFile()).value_or(QByteArray());
    const QDir folder = QFileInfo(CalibrationRun::profileFile()).dir();
    // The second child loads and saves in the folder as the first one left it.
    for (int kill = 0; kill < 2; ++kill)
        ASSERT_TRUE(killWriterAtRename(QStringLiteral("SceneVisualsChild.DISABLED_saveBrightnessUntilKilled")));
    // Without a leftover here, the check after the load would pass with nothing to clean up.
    ASSERT_FALSE(folder.entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());

    controller = makeController(camera);
    await(controller->run().load());
    // The load itself removes the leftovers. Hidden files are listed too, as QDir::Files alone
    // would miss them.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"calibration_v2.json"});
    EXPECT_EQ(readFileBytes(CalibrationRun::profileFile()), before);
}

TEST_F(SceneVisuals, aSceneWithoutStoredValuesTakesTheProfilesOnes)
{
    // Moves the live values away from the profile's, so 0.65 and true below prove that activation
    // replaced them.
    controller->visuals().setSceneBrightness(0.3);
    controller->visuals().setPaletteEnabled(false);
    await(controller->visuals().activateSceneVisual(QString("training:drill_sessions")));
    EXPECT_EQ(controller->visuals().activeSceneKey(), QString("training:drill_sessions"));
    EXPECT_EQ(controller->visuals().sceneBrightness(), 0.65);
    EXPECT_EQ(controller->visuals().filterStrength(), 0.5);
    EXPECT_TRUE(controller->visuals().paletteEnabled());
    EXPECT_EQ(strengthsSent(), std::vector<double>{0.5});
    // The camera service has no filter to set; that is not a failure.
    EXPECT_EQ(controller->run().status().toStdString(), "Ustaw kamerę tak, aby widziała cały obraz aplikacji.");
}

TEST_F(SceneVisuals, storedValuesOfTheSceneWinAndNoSceneMeansTheProfile)
{
    ASSERT_TRUE(await(store("legacy:A").save(SceneVisualSettings{0.8, 0.4, false})).ok);
    QSignalSpy palette(&controller->visuals(), &SceneVisualValues::paletteEnabledChanged);
    await(controller->visuals().activateSceneVisual(QString("legacy:A")));
    EXPECT_EQ(controller->visuals().sceneBrightness(), 0.4);
    EXPECT_EQ(controller->visuals().filterStrength(), 0.8);
    EXPECT_FALSE(controller->visuals().paletteEnabled());
    EXPECT_EQ(palette.count(), 1);

    // Leaving the scene also sends the filter strength again, so the camera gets 0.8 and then 0.5.
    await(controller->visuals().activateSceneVisual(std::nullopt));
    EXPECT_FALSE(controller->visuals().activeSceneKey().has_value());
    EXPECT_EQ(controller->visuals().sceneBrightness(), 0.65);
    EXPECT_TRUE(controller->visuals().paletteEnabled());
    EXPECT_EQ(strengthsSent(), (std::vector<double>{0.8, 0.5}));
}

TEST_F(SceneVisuals, theLaterOfTwoActivationsWins)
{
    // A and B differ in all three values, so a mixture of the two would show.
    ASSERT_TRUE(await(store("A").save(SceneVisualSettings{0.9, 0.3, false})).ok);
    ASSERT_TRUE(await(store("B").save(SceneVisualSettings{0.1, 0.8, true})).ok);
    // A write is queued, so both activations wait for the store and read after B has started.
    auto pending = start(store("C").save(SceneVisualSettings{0.5, 0.5, true}));
    auto a = start(controller->visuals().activateSceneVisual(QString("A")));
    // The key changes before the stored values arrive, so for a while it is ahead of them.
    EXPECT_EQ(controller->visuals().activeSceneKey(), QString("A")); // at once
    auto b = start(controller->visuals().activateSceneVisual(QString("B")));
    // Waits for A as well, so its late result has had its chance to overwrite B's.
    ASSERT_TRUE(test::waitFor([&] { return *a && *b && *pending; }));

    EXPECT_EQ(controller->visuals().activeSceneKey(), QString("B"));
    EXPECT_EQ(controller->visuals().sceneBrightness(), 0.8);
    EXPECT_EQ(controller->visuals().filterStrength(), 0.1);
    EXPECT_TRUE(controller->visuals().paletteEnabled());
    // A's values never reached the camera.
    EXPECT_EQ(strengthsSent(), std::vector<double>{0.1});
}

TEST_F(SceneVisuals, aFilterCallThatFailsOtherwiseIsShown)
{
    // Unlike a camera without a filter, this error must reach the status.
    camera.answer("setLaserFilterStrength", [](const ChannelValue &) -> ChannelValue {
        throw MethodCallError(ChannelError("error", "kamera zajęta"));
    });
    await(controller->visuals().activateSceneVisual(QString("A")));
    EXPECT_EQ(controller->run().status().toStdString(), "Nie udało się ustawić mocy filtra kamery.");
}

TEST_F(SceneVisuals, savingForASceneStoresTheActiveValuesAndPassesAFailureOn)
{
    controller->visuals().setSceneBrightness(0.55);
    // No scene is active; the key is passed in and the live values are stored under it: the
    // untouched 0.5 and true, with the new 0.55.
    EXPECT_TRUE(await(controller->visuals().saveVisualSettingsForScene("legacy:Nowa")).ok);
    EXPECT_EQ(await(store("legacy:Nowa").load()), (SceneVisualSettings{0.5, 0.55, true}));

    ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
    const WriteResult failed = await(controller->visuals().saveVisualSettingsForScene("legacy:Inna"));
    EXPECT_FALSE(failed.ok);
    // The failure comes back only in the result and the status stays as it was, so telling the
    // user is up to the caller.
    EXPECT_EQ(controller->run().status().toStdString(), "Ustaw kamerę tak, aby widziała cały obraz aplikacji.");
}

TEST_F(SceneVisuals, aCalibrationWithoutASceneMakesTheActiveValuesTheProfiles)
{
    controller->visuals().setSceneBrightness(0.9);
    controller->visuals().setPaletteEnabled(false);
    // With no scene active, calibrating copies the live 0.9 and false into the profile.
    calibrateExactly(*controller);
    EXPECT_EQ(controller->visuals().profileSceneBrightness(), 0.9);
    EXPECT_FALSE(controller->visuals().profilePaletteEnabled());
    EXPECT_EQ((*controller->run().profile())["sceneBrightness"], 0.9);
    EXPECT_EQ((*controller->run().profile())["neutralProjection"], false);

    // With a scene active, its values stay its own.
    await(controller->visuals().activateSceneVisual(QString("A")));
    // Now 0.3 belongs to scene A, so the second calibration must leave the profile at 0.9.
    controller->visuals().setSceneBrightness(0.3);
    calibrateExactly(*controller);
    EXPECT_EQ(controller->visuals().profileSceneBrightness(), 0.9);
    EXPECT_EQ((*controller->run().profile())["sceneBrightness"], 0.9);
}

} // namespace
