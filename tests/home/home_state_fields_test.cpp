// A fresh home state: the values every view shows before any file is read, and a construction that touches
// neither a file nor the camera.

#include "home/built_in_catalogues.h"
#include "home/home_device_fields.h"
#include "home/home_equipment.h"
#include "home/home_run_control.h"
#include "home/home_run_records.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home_state_support.h"
#include "platform/storage_paths.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// Checks what a TrainerHomeState holds straight after construction; initState() is not called in
// these tests, so nothing here depends on a start routine. The states are const and are read
// through their parts: run control, record keeper, stage library, stage builder, equipment and
// view. Defaults are compared with the built-in catalogues where those define them and with
// literal values elsewhere. The later tests check that construction leaves a stored file and the
// camera port alone, and that two states do not share view keys.
TEST(HomeStateFields, freshStateIsReadyWithTheDefaultShooterAndAnInterruptedRecord)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    const TrainerHomeState state(services.services());

    const HomeRun &run = state.runControl().run();
    EXPECT_EQ(run.status, "gotowy");
    EXPECT_EQ(run.score, 0);
    EXPECT_EQ(run.shotCount, 0);
    EXPECT_TRUE(run.shotRows.isEmpty());
    EXPECT_FALSE(run.running);
    EXPECT_FALSE(run.live);
    EXPECT_EQ(run.sessionStatus, "interrupted"); // what a stop without completion stores
    EXPECT_FALSE(run.sessionSaved);
    EXPECT_EQ(run.visibleTargetIndexes, QList<int>{0});
    EXPECT_EQ(run.timerSettings, defaultTrainingTimerSettings);

    // The record id is the local time of construction.
    const std::optional<Timestamp> id = parseIsoTimestamp(run.sessionId);
    // A fatal check, because the optional is dereferenced next; an id that does not parse is
    // printed instead.
    ASSERT_TRUE(id) << run.sessionId.toStdString();
    EXPECT_FALSE(id->isUtc);
    // The id was made a moment before this comparison, so an exact match cannot be expected. A
    // minute either way leaves room for a slow run and still catches a time read in the wrong
    // zone.
    EXPECT_LE(qAbs(id->toDateTime().secsTo(QDateTime::currentDateTime())), 60);

    const HomeRecords &records = state.recordKeeper().records();
    ASSERT_EQ(records.shooterProfiles.size(), 1);
    EXPECT_EQ(records.selectedShooterIndex, 0);
    const ShooterProfile &shooter = records.shooterProfiles[records.selectedShooterIndex];
    EXPECT_EQ(shooter.id, "default");
    EXPECT_EQ(shooter.name, "Strzelec");
    EXPECT_TRUE(shooter.club.isEmpty());
    ASSERT_TRUE(shooter.createdAt);
    EXPECT_FALSE(shooter.createdAt->isUtc);
    // The default shooter's creation date is fixed, not the time of construction as for the run's
    // id. Because the timestamp is local, its calendar date stays the same in whatever time zone
    // the test runs.
    EXPECT_EQ(shooter.createdAt->toDateTime().date(), QDate(2026, 7, 9));
    EXPECT_TRUE(state.recordKeeper().sessionsShown().isEmpty());
}

TEST(HomeStateFields, freshStateShowsTheTrainingCentreOnTheBuiltInLibraryWithStageZeroSelected)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    const TrainerHomeState state(services.services());

    EXPECT_TRUE(state.view().showTrainingCenter);
    EXPECT_FALSE(state.view().panelOpen);
    EXPECT_FALSE(state.view().calibrationPromptEnabled);

    // The catalogues are compared whole with the functions that supply them, so extending a
    // catalogue needs no change here, while the lists checked only by size do.
    const HomeLibrary &library = state.stageLibrary().library();
    EXPECT_EQ(library.stageConfigurations, builtInStages());
    EXPECT_EQ(library.targetTypes, builtInTargetTypes());
    EXPECT_EQ(library.backgrounds, builtInBackgrounds());
    EXPECT_EQ(library.distanceOptions, shootingDistances());
    EXPECT_EQ(library.gongs.size(), 3);
    EXPECT_EQ(library.motionPaths.size(), 3);
    EXPECT_EQ(library.motionSpeeds.size(), 3);
    EXPECT_EQ(library.movingObjects.size(), 3);
    EXPECT_EQ(library.sceneReviewMarks, QSet<QString>{"saved:IPSC Short"}); // the built-in favourite

    // The builder holds the first stage as it is stored: the stage shown and run before any other is applied.
    const HomeBuilder &builder = state.stageBuilder().builder();
    const StageConfiguration &first = builtInStages().at(0);
    EXPECT_EQ(builder.selectedStageIndex, 0);
    // The builder stores positions, not values, so the distance is looked up in the library.
    // value() returns a default for an index out of range, so a wrong index fails the comparison
    // instead of stopping the test.
    EXPECT_EQ(library.distanceOptions.value(builder.distanceIndex), 15.0);
    EXPECT_EQ(library.motionSpeeds.value(builder.motionSpeedIndex).name, "Średnio");
    EXPECT_TRUE(builder.timedTargets);
    EXPECT_FALSE(builder.movingTargets);
    EXPECT_EQ(builder.stageFeatures, first.stageFeatures);
    EXPECT_EQ(builder.stageTargets, first.targets);
    EXPECT_EQ(builder.stageTargets[0].exposureSeconds, 10.0);
    EXPECT_EQ(builder.parTimeSeconds, first.parTimeSeconds);
    // The same stage name carries a different prefix here than in the review mark above, "legacy:"
    // against "saved:", so the two keys are not interchangeable.
    EXPECT_EQ(state.stageBuilder().zoomSceneKey(), "legacy:IPSC Short");
    EXPECT_EQ(state.stageBuilder().activeScenario().targets, first.targets);

    const HomeDevices &devices = state.equipment().devices();
    // These texts stand until the first listings replace them; the permission is "unknown" because
    // nothing has been asked yet.
    EXPECT_EQ(devices.cameraStatus, "sprawdzanie kamer");
    EXPECT_EQ(devices.displayStatus, "sprawdzanie ekranów");
    EXPECT_EQ(devices.cameraPermission, "unknown");
    EXPECT_EQ(devices.screenDiagonalInches, 100.0);
    EXPECT_EQ(devices.shooterDistanceMeters, 5.0);
}

TEST(HomeStateFields, constructionTouchesNoFileAndNoCamera)
{
    // A projection geometry file that the start routine would read: construction leaves the defaults in place.
    const QString folder = StoragePaths::homeDocumentsFolder();
    // The folder may not exist yet in the test's home, and opening a file for writing does not
    // create it.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile geometry(StoragePaths::join(folder, QStringLiteral("projection_geometry.json")));
    ASSERT_TRUE(geometry.open(QIODevice::WriteOnly));
    // 80.0 and 4.0 differ from the defaults of 100.0 and 5.0, so a constructor that read the file
    // would be noticed.
    geometry.write(R"({"version":1,"screenDiagonalInches":80.0,"shooterDistanceMeters":4.0})");
    // Closing writes out what is still buffered, so the complete file is on disk before the state
    // is constructed.
    geometry.close();

    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    const TrainerHomeState state(services.services());
    // Work queued by the constructor would run here, so the empty call list below also covers
    // requests that are merely postponed.
    test::settle();

    EXPECT_TRUE(camera.calls().empty());
    // No receiver for camera events is registered either; that too is left to the start.
    EXPECT_FALSE(camera.hasHandler());
    EXPECT_EQ(state.equipment().devices().screenDiagonalInches, 100.0);
    EXPECT_EQ(state.runControl().trainingStart(), nullptr);
    EXPECT_FALSE(state.mounted());
}

TEST(HomeStateFields, eachStateHasItsOwnViewKeys)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    const TrainerHomeState first(services.services());
    const TrainerHomeState second(services.services());

    const QStringList keys{first.view().stageKey, first.view().controlAreaKey, second.view().stageKey,
                           second.view().controlAreaKey};
    // A set drops duplicates, so its size is 4 only if the keys differ both within one state and
    // between the two. Equal keys would make it smaller, and the joined list is printed to show
    // which ones.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 4) << keys.join(u' ').toStdString();
}

} // namespace
} // namespace velkor
