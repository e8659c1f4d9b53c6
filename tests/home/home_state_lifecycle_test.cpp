// The home state's start and end: the order of its set-up (the concerns' operations included), what it loads,
// what dispose() stops, and what its destruction leaves behind on the camera service.

#include "home/home_equipment.h"
#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_stage_builder.h"
#include "home/home_target_zoom.h"
#include "home_state_support.h"
#include "platform/storage_paths.h"
#include "training/timer_start_controller.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::cameraDevice;
using test::cameraListing;
using test::HomeServices;
using test::ScriptedCameraPort;

// Creates the folder first, because opening a QFile for writing does not make missing folders. The
// bytes are flushed and the file closed when `file` goes out of scope, so a state started
// afterwards reads the complete text. An ASSERT here ends only this helper, not the calling test.
void writeFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(StoragePaths::join(folder, name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the index of the first matching entry, or -1 when the log has none. Callers that compare
// positions must therefore rule out -1 for the earliest entry.
qsizetype positionOf(const QStringList &log, const QString &entry)
{
    return log.indexOf(entry);
}

TEST(HomeStateLifecycle, setUpRunsItsStepsInOrder)
{
    // Must be on disk before initState. The 80.0 differs from the 100.0 seen before the geometry
    // is read, so the diagonal noted at an operation tells on which side of that read it ran.
    writeFile(StoragePaths::homeDocumentsFolder(), "projection_geometry.json",
              R"({"version":1,"screenDiagonalInches":80.0,"shooterDistanceMeters":4.0})");
    auto log = test::newCallLog();
    ScriptedCameraPort camera(log);
    camera.answer("listDevices", cameraListing("authorized", {cameraDevice("cam-1")}));
    camera.answer("listDisplays", ChannelMap{{"displays", ChannelList{}}});
    camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
    HomeServices services(camera.port(), log);
    // What the state holds when each later part's operation runs.
    struct Seen {
        double diagonal = 0;
        bool startController = false;
    };
    // Keyed by operation name; an operation that runs twice leaves only its latest snapshot.
    std::map<QString, Seen> seen;
    // Declared empty ahead of the state, because the snapshot code needs the finished state while
    // the state needs the callback at construction. Calling an empty std::function throws, so no
    // operation may be traced before the assignment below.
    std::function<void(const QString &)> atOperation;
    TrainerHomeState state(services.tracedServices([&](const QString &step) { atOperation(step); }));
    atOperation = [&](const QString &operation) {
        seen[operation] = Seen{state.equipment().devices().screenDiagonalInches, state.runControl().trainingStart() != nullptr};
    };

    state.initState();
    // Nothing is awaited: the synchronous part of every step has run when initState returns.
    EXPECT_EQ(log->mid(0, 5), QStringList({"loadSceneReviewMarks", "installHandler", "loadSavedStageConfigurations",
                                           "loadSessionHistory", "loadShooterProfiles"}));
    EXPECT_EQ(seen["loadSceneReviewMarks"].diagonal, 100.0);      // before the geometry is read
    EXPECT_EQ(seen["loadSavedStageConfigurations"].diagonal, 80.0); // after
    // Together with the next check this places the start controller's creation between the two
    // loads: absent at the stage configurations, present at the session history.
    EXPECT_FALSE(seen["loadSavedStageConfigurations"].startController);
    EXPECT_TRUE(seen["loadSessionHistory"].startController);
    EXPECT_EQ(state.equipment().devices().shooterDistanceMeters, 4.0);
    EXPECT_TRUE(state.mounted());

    test::settle();
    // The cameras come after the calibration and the home scene's laser tuning; the displays are listed too.
    const qsizetype activation = positionOf(*log, "activateLaserTuning legacy:IPSC Short");
    const qsizetype listing = positionOf(*log, "listDevices");
    const qsizetype configuring = positionOf(*log, "configureLaserDetector");
    // The first five entries hold indexes 0 to 4, so 5 or more means after all of them. It also
    // rules out -1 here, and the rising comparisons below then rule it out for the listing and the
    // configuration.
    ASSERT_GE(activation, 5) << log->join(u',').toStdString();
    EXPECT_LT(activation, listing);
    EXPECT_LT(listing, configuring);
    EXPECT_TRUE(log->contains("listDisplays"));
    EXPECT_EQ(state.equipment().devices().displayStatus, "Wykryte ekrany: 0");
    EXPECT_TRUE(state.targetZoom().loaded().isFinished());
    EXPECT_TRUE(state.recordKeeper().historyLoaded().isFinished());

    // A second call starts nothing again.
    const qsizetype calls = log->size();
    state.initState();
    test::settle();
    EXPECT_EQ(log->size(), calls);
}

TEST(HomeStateLifecycle, loadsTheSharedTimerSettings)
{
    // Written to the scene documents folder, not the home one: the home state reads the timer
    // settings from there.
    writeFile(StoragePaths::sceneDocumentsFolder(), "training_timer_settings.json", R"({"volume":0.3})");
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    TrainerHomeState state(services.services());
    state.initState();
    test::settle();

    EXPECT_EQ(state.runControl().run().timerSettings.volume, 0.3);
    EXPECT_EQ(state.runControl().run().status, "gotowy");
}

TEST(HomeStateLifecycle, unreadableSettingsAndZoomLeaveTheLastFailureInTheStatus)
{
    // The two files are broken in different ways, one being no JSON at all and the other an array
    // cut short. Each load must report its own failure.
    writeFile(StoragePaths::sceneDocumentsFolder(), "training_timer_settings.json", "nie JSON");
    writeFile(StoragePaths::homeDocumentsFolder(), "target_zoom.json", "[1, 2");
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    TrainerHomeState state(services.services());
    // Collects every status as it passes, since the second failure overwrites the first. Repeats
    // in a row are dropped because the signal also comes for changes that leave the status alone.
    QStringList statuses;
    // The status line is the run's: its changes come with the run's signal.
    QObject::connect(&state.runControl(), &HomeConcern::changed, [&] {
        if (statuses.isEmpty() || statuses.last() != state.runControl().run().status)
            statuses.append(state.runControl().run().status);
    });
    state.initState();
    test::settle();

    const QStringList failures{"Nie udało się odczytać ustawień timera", "Nie udało się odczytać skali celów"};
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_TRUE(statuses.contains(failures[0])) << statuses.join(u',').toStdString();
    EXPECT_TRUE(statuses.contains(failures[1])) << statuses.join(u',').toStdString();
    // Which of the two loads fails last is left open; the line must simply show the latest status.
    EXPECT_EQ(state.runControl().run().status, statuses.last());
    EXPECT_EQ(state.runControl().run().timerSettings, defaultTrainingTimerSettings);
    EXPECT_EQ(state.targetZoom().store().value(state.stageBuilder().zoomSceneKey()), 1.0);
}

TEST(HomeStateLifecycle, disposeStopsTheRunTheListenersAndTheDetectorButKeepsTheHandler)
{
    auto log = test::newCallLog();
    ScriptedCameraPort camera(log);
    camera.answer("listDevices", cameraListing("authorized", {cameraDevice("cam-1")}));
    camera.answer("configureLaserDetector", ChannelMap{{"running", false}, {"status", "Kamera nieuruchomiona"}});
    HomeServices services(camera.port(), log);
    TrainerHomeState state(services.tracedServices());
    state.initState();
    test::settle();
    // Stands in for an open tuning overlay. dispose() has to call it, and does so before it
    // cancels the timers and stops the detector.
    state.setLaserTuningEntry([log] { log->append("closeLaserTuningOverlay"); });
    int updates = 0;
    QObject::connect(&state, &TrainerHomeState::changed, [&] { ++updates; });

    // Drops the start-up entries so that the comparison below covers dispose() alone, including
    // the order of its steps.
    log->clear();
    state.dispose();
    test::settle();
    EXPECT_EQ(*log, QStringList({"closeLaserTuningOverlay", "cancelRunTimers", "stopLaserDetector"}));
    EXPECT_FALSE(state.laserTuningOpen());
    // The controller is disposed but not deleted, so code still holding the state can ask for it.
    ASSERT_NE(state.runControl().trainingStart(), nullptr);
    EXPECT_TRUE(state.runControl().trainingStart()->isDisposed());
    EXPECT_EQ(state.runControl().run().runGeneration, 1);
    EXPECT_FALSE(state.mounted());

    // Nothing it listened to reaches it any more, and a late load changes nothing.
    log->clear();
    // The laser and calibration services belong to the test and outlive the state's listening.
    // Changing both would trigger an update or a new configuration if a connection were left.
    services.laser.setSettings(LaserDetectionSettings::outdoor());
    services.calibration.run().invalidate(QStringLiteral("Powtórz kalibrację."));
    test::await(state.runControl().loadTrainingSettings());
    test::settle();
    // The one configuration is the start-up's; clearing the log does not reset the camera's own
    // count.
    EXPECT_EQ(camera.count("configureLaserDetector"), 1);
    EXPECT_EQ(updates, 0);

    // The handler stays until the state is destroyed.
    EXPECT_TRUE(camera.hasHandler());
}

TEST(HomeStateLifecycle, destructionRemovesTheCameraHandler)
{
    auto log = test::newCallLog();
    ScriptedCameraPort camera(log);
    HomeServices services(camera.port(), log);
    // Held by pointer so the test can destroy the state while the camera and services live on.
    auto state = std::make_unique<TrainerHomeState>(services.services());
    state->initState();
    test::settle();
    ASSERT_TRUE(camera.hasHandler());

    state.reset();
    EXPECT_FALSE(camera.hasHandler());
    EXPECT_EQ(log->last(), "removeHandler");
    EXPECT_EQ(camera.count("stopLaserDetector"), 1); // destroyed while mounted: disposed first
    // An event after the state is gone goes nowhere.
    EXPECT_FALSE(camera.send("cameraFrameRate", ChannelMap{{"fps", 30}, {"width", 640}, {"height", 480}}));
    // The service still shows its waiting text, so the late frame rate did not reach it either.
    EXPECT_EQ(services.laser.cameraFrameRate(), LaserDetectionRuntime::waitingForFramesText());
}

TEST(HomeStateLifecycle, destroyedWhileTheCameraAnswersChangesNothing)
{
    ScriptedCameraPort camera;
    camera.hold("listDevices");
    camera.hold("listDisplays");
    camera.hold("configureLaserDetector");
    HomeServices services(camera.port());
    auto state = std::make_unique<TrainerHomeState>(services.services());
    state->initState();
    test::settle();
    // The detector's configuration is not among them yet, because it waits for the camera listing.
    ASSERT_EQ(camera.heldCount(), 2u); // the displays and the cameras

    // A configuration in flight as well.
    camera.release(camera.calls()[0].method == "listDevices" ? 0 : 1,
                   cameraListing("authorized", {cameraDevice("cam-1")}));
    test::settle();
    // The answered listing still counts: two listings and the configuration make 3.
    ASSERT_EQ(camera.heldCount(), 3u);

    state.reset();
    // One map answers every call, carrying the keys of the detector and of the displays alike.
    for (std::size_t i = 0; i < camera.heldCount(); ++i)
        camera.release(i, ChannelMap{{"running", true}, {"status", "za późno"}, {"displays", ChannelList{}}});
    test::settle();
    EXPECT_FALSE(services.hardware.connectedDevice());
}

} // namespace
} // namespace velkor
