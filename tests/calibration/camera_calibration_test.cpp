/*
 * Checks a calibration run from its first marker board to the profile file it leaves behind. One
 * group of tests uses the camera service over a synthetic capture and judges how exact the fitted
 * mapping is; the other uses a scripted camera and judges the order of channel calls, the status
 * texts and what cancelling, resizing or a failure leaves behind. In both, a callback stands in
 * for the points dialog and answers at once or when the test lets it. A controller needs a
 * viewport before it can calibrate, and its detached calls have to settle before their effects are
 * read. The profile file is shared by the controllers of a test, which is how a restart is
 * imitated.
 */
#include "calibration/camera_calibration.h"

#include "calibration/calibration_runtime.h"
#include "calibration/camera_service.h"
#include "calibration/platform_camera_channel.h"
#include "calibration_flow_support.h"
#include "platform/atomic_file.h"
#include "platform/file_size_limits.h"
#include "platform/json_io.h"
#include "support/synthetic_camera_capture.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace velkor;
using namespace velkor::test;

namespace {

// Listed in the order the profile holds them. The test compares lists and not sets, so a key that
// is added, dropped or moved makes it fail.
const char *const profileKeys[] = {"sceneBrightness", "filterStrength", "neutralProjection", "version",
                                   "mapping",         "camera",         "viewportWidth",     "viewportHeight",
                                   "widthCm",         "meanPixels",     "maxPixels",         "verifiedAt"};

// Gives the keys in the object's own order, without sorting, which is what makes the comparison
// with profileKeys sensitive to order.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &[key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Lists every plain file beside the profile and not just the profile itself, so leftovers of an
// unfinished write and files kept aside show up as well.
QStringList calibrationFolderFiles()
{
    return QDir(QFileInfo(velkor::CalibrationRun::profileFile()).path()).entryList(QDir::Files, QDir::Name);
}

// Puts a profile on disk for a controller to load. A failed write is recorded as a test failure
// but ends only this helper, so the caller still goes on.
void writeProfile(const Json &profile)
{
    ASSERT_TRUE(writeFileAtomically(velkor::CalibrationRun::profileFile(), toCompactJsonBytes(profile)).ok);
}

// Scene points away from the markers, for checking a fitted mapping.
std::vector<QPointF> probePoints()
{
    return {{0.05, 0.07}, {0.31, 0.62}, {0.5, 0.5}, {0.77, 0.21}, {0.93, 0.94}, {0.4, 0.88}};
}

// ---- full runs over the camera service with a synthetic camera -------------------------------------------------

class CalibrationWithSyntheticCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto capture = std::make_unique<SyntheticCameraCapture>();
        capture->cameraNames = {"Kamera testowa"};
        // Kept before the capture is moved into the service, which owns it from then on; tests
        // deliver frames through this pointer.
        m_capture = capture.get();
        m_service = std::make_unique<CameraService>(std::move(capture));
        m_channel = std::make_unique<PlatformCameraChannel>(*m_service);
        ChannelValue configuration = ChannelMap{{"deviceId", "Kamera testowa"}, {"width", 1280}, {"height", 720}};
        const ChannelValue reply = await(m_channel->invokeMethod("configureLaserDetector", configuration));
        ASSERT_EQ(reply[u"running"], ChannelValue(true)) << reply;
        // One plain frame is enough for a snapshot. It shows no markers, because in these tests
        // the points come from the pick callback and not from the picture.
        ASSERT_TRUE(m_capture->deliver(SyntheticFrame(1280, 720, QColor(40, 40, 40)).frame()));

        PlatformCameraChannel *channel = m_channel.get();
        controller = std::make_unique<CameraCalibration>(
            [channel](QString method, ChannelValue arguments) { return channel->invokeMethod(method, arguments); });
        controller->setBoardSettleTime(std::chrono::milliseconds(0));
        // Without a viewport a run ends at once for lack of a projection surface, so every test
        // here depends on this line.
        controller->run().setViewport(QSizeF(1280, 720), 1.0);
    }

    // The order of these members matters on destruction: the controller goes first, as its camera
    // method holds a plain pointer to the channel, then the channel, then the service that owns
    // the capture.
    SyntheticCameraCapture *m_capture = nullptr;
    std::unique_ptr<CameraService> m_service;
    std::unique_ptr<PlatformCameraChannel> m_channel;
    std::unique_ptr<CameraCalibration> controller;
};

// The reference case: picks that land exactly where the camera geometry puts the markers, so
// whatever error remains comes from the arithmetic and not from the clicks.
TEST_F(CalibrationWithSyntheticCamera, exactPicksGiveAnExactMappingAndAProfileOfTwelveKeys)
{
    auto log = std::make_shared<PickLog>();
    await(controller->run().calibrate(pickLike({}, log), 210.0));

    EXPECT_EQ(controller->run().status().toStdString(), "Położenie ekranu sprawdzone. Filtr czerwonego impulsu jest aktywny.");
    EXPECT_FALSE(controller->run().calibrating());
    EXPECT_FALSE(controller->run().invalidated());
    EXPECT_FALSE(controller->run().board().has_value());
    ASSERT_TRUE(controller->run().mapping().has_value());

    // The user was shown the fit grid, then the check grid, on the camera's own snapshot.
    ASSERT_EQ(log->points.size(), 2u);
    EXPECT_EQ(log->points[0], CalibrationBoard::fitGrid());
    EXPECT_EQ(log->points[1], CalibrationBoard::checkGrid());
    EXPECT_EQ(log->sizes[0], QSizeF(1280, 720));
    // The first byte of a PNG file is 0x89, followed by the letters. The escape ends before the P,
    // since P is no hexadecimal digit.
    EXPECT_TRUE(log->images[0].startsWith("\x89PNG"));

    for (const QPointF &scene : probePoints()) {
        const auto mapped = CalibrationRuntime::mapCameraPointToScene(controller->run(), cameraPointOf(scene));
        ASSERT_TRUE(mapped.has_value());
        // These points were not among the fitted ones, so the check covers the mapping between the
        // markers too. The tolerance only leaves room for rounding in floating-point arithmetic.
        EXPECT_NEAR(mapped->x(), scene.x(), 1e-6);
        EXPECT_NEAR(mapped->y(), scene.y(), 1e-6);
    }
    // Nine numbers are the 3 by 3 matrix of the homography.
    EXPECT_EQ(CalibrationRuntime::activeHomography(controller->run()).size(), 9u);

    // An unreadable file becomes empty bytes, which do not parse, so a missing profile fails at
    // the assertion below instead of being read.
    const auto stored = tryParseJson(readFileBytes(velkor::CalibrationRun::profileFile()).value_or(QByteArray()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(keysOf(*stored), std::vector<std::string>(std::begin(profileKeys), std::end(profileKeys)));
    EXPECT_EQ(*stored, *controller->run().profile());
    EXPECT_EQ((*stored)["version"], 2);
    EXPECT_EQ((*stored)["camera"], Json::parse(R"({"deviceId":"Kamera testowa","width":1280,"height":720})"));
    EXPECT_EQ((*stored)["viewportWidth"], 1280.0);
    EXPECT_EQ((*stored)["viewportHeight"], 720.0);
    EXPECT_EQ((*stored)["widthCm"], 210.0);
    EXPECT_EQ((*stored)["neutralProjection"], true);
    EXPECT_LT((*stored)["maxPixels"].get<double>(), 1e-3);
    // Compared without a tolerance: writing the matrix as JSON and reading it back must not change
    // a single number.
    EXPECT_EQ(ScreenMapping::fromJson((*stored)["mapping"]).h(), controller->run().mapping()->h());
    // Also shows that writing the profile left no temporary file beside it.
    EXPECT_EQ(calibrationFolderFiles(), QStringList{"calibration_v2.json"});
}

TEST_F(CalibrationWithSyntheticCamera, halfPixelPickNoiseStaysWithinTwoThousandths)
{
    await(controller->run().calibrate(pickLike({.noisePixels = 0.5}), std::nullopt));
    ASSERT_TRUE(controller->run().mapping().has_value()) << controller->run().status().toStdString();
    for (const QPointF &scene : probePoints()) {
        const auto mapped = controller->run().map(cameraPointOf(scene));
        ASSERT_TRUE(mapped.has_value());
        // 0.002 of the scene is 2.56 pixels across 1280 and 1.44 down 720, a few times the noise
        // of half a pixel that the picks carry.
        EXPECT_NEAR(mapped->x(), scene.x(), 0.002);
        EXPECT_NEAR(mapped->y(), scene.y(), 0.002);
    }
    // Without a screen width the key stays in the profile with null as its value, so the set of
    // twelve keys doesn't depend on the input.
    EXPECT_EQ((*controller->run().profile())["widthCm"], nullptr);
}

TEST_F(CalibrationWithSyntheticCamera, lensCorrectionPassesTheCheckGridOfADistortingCamera)
{
    // The picks are bent by a radial distortion and carry noise as well, so the fit has to find
    // the distortion from imperfect points.
    const PickScript barrel{.radial = 0.08, .noisePixels = 0.5};
    await(controller->run().calibrate(pickLike(barrel), std::nullopt, /*lens=*/true));
    ASSERT_TRUE(controller->run().mapping().has_value()) << controller->run().status().toStdString();
    ASSERT_TRUE(controller->run().lastError().has_value());
    EXPECT_TRUE(controller->run().lastError()->acceptable(controller->run().pixels()));
    // A radial term other than zero shows that the lens correction really took part and the check
    // was not passed by a plain homography.
    EXPECT_NE(controller->run().mapping()->radial(), 0.0);
    for (const QPointF &scene : probePoints()) {
        // The probe points go through the same distortion as the picks, since a laser hit would be
        // seen through the same lens.
        const auto mapped = controller->run().map(cameraPointOf(scene, barrel.radial));
        ASSERT_TRUE(mapped.has_value());
        EXPECT_NEAR(mapped->x(), scene.x(), 0.003);
        EXPECT_NEAR(mapped->y(), scene.y(), 0.003);
    }
}

TEST_F(CalibrationWithSyntheticCamera, withoutLensCorrectionTheSameCameraFailsWithTheLensAdvice)
{
    // The distortion is the same as in the test before and the noise is left out, so the missing
    // lens correction alone accounts for the failure.
    await(controller->run().calibrate(pickLike({.radial = 0.08}), std::nullopt));
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_TRUE(controller->run().invalidated());
    // Only the beginning and the end are compared, because the measured figures stand between
    // them.
    EXPECT_TRUE(controller->run().status().startsWith("Kontrola dokładności nie przeszła: średnio "))
        << controller->run().status().toStdString();
    EXPECT_TRUE(controller->run().status().endsWith(" px. Włącz korekcję obiektywu i powtórz pomiar."));
    EXPECT_FALSE(QFile::exists(velkor::CalibrationRun::profileFile()));
}

// ---- runs over a scripted camera ---------------------------------------------------------------------------------

// The fixture is named after the class it drives, for its test names; its own namespace keeps it apart from
// velkor::CalibrationRun, which the other files of its unity batch name unqualified.
namespace scripted {

// Gives each test a scripted camera, which records its calls, and a controller made on it. Derived
// fixtures add failure cases and stored profiles.
class CalibrationRun : public ::testing::Test {
protected:
    void SetUp() override { controller = makeController(camera); }
    void TearDown() override { settle(); } // detached calls of invalidate finish before the camera goes

    // Declared before the controller so that it is destroyed after it: the controller calls into
    // this camera.
    ScriptedCamera camera;
    std::unique_ptr<CameraCalibration> controller;
};

TEST_F(CalibrationRun, beforeTheWindowHasASizeEndsAtOnce)
{
    // Built directly and never given a viewport, which is the condition under test.
    CameraCalibration fresh(camera.method());
    const quint64 generation = fresh.run().generation();
    await(fresh.run().calibrate(pickLike({}), std::nullopt));
    EXPECT_EQ(fresh.run().status().toStdString(), "Brak powierzchni projekcji");
    // An unchanged generation shows that no run was begun, so nothing was invalidated and the
    // camera was never called.
    EXPECT_EQ(fresh.run().generation(), generation);
    EXPECT_FALSE(fresh.run().calibrating());
    EXPECT_FALSE(fresh.run().invalidated());
    EXPECT_TRUE(camera.calls().empty());
}

TEST_F(CalibrationRun, statusAndStateFollowTheRun)
{
    // The held pick sets `called` when the run reaches it and does not answer until `released` is
    // set. That gives the test a fixed point in the middle of the run.
    auto held = std::make_shared<HeldPick>();
    auto done = start(controller->run().calibrate(pickHeld(held), std::nullopt));
    // The run goes as far as it can inside the starting call, so its state is already visible
    // without processing events.
    EXPECT_TRUE(controller->run().calibrating());
    EXPECT_EQ(controller->run().status().toStdString(), "Pomiar dziewięciu punktów…");
    ASSERT_TRUE(test::waitFor([&] { return held->called; }));
    // While the user clicks, laser hits are not mapped, however plain they are.
    EXPECT_FALSE(CalibrationRuntime::mapCameraPointToScene(controller->run(), cameraPointOf({0.5, 0.5})).has_value());
    EXPECT_FALSE(controller->run().board().has_value()); // the board is down while the user clicks

    // The flag stays set, so the second pick, for the check grid, is answered without another step
    // by the test.
    held->released = true;
    ASSERT_TRUE(test::waitFor([&] { return *done; }));
    EXPECT_EQ(controller->run().status().toStdString(),
              "Położenie ekranu sprawdzone. Filtr czerwonego impulsu jest aktywny.");
    EXPECT_TRUE(CalibrationRuntime::mapCameraPointToScene(controller->run(), cameraPointOf({0.5, 0.5})).has_value());
    // A camera point beyond the window's edge maps to nothing.
    EXPECT_FALSE(CalibrationRuntime::mapCameraPointToScene(controller->run(), cameraPointOf({1.1, 0.5})).has_value());

    // The camera learnt the cleared mapping first and the new one with the reference meta last.
    EXPECT_EQ(camera.methods(), (QStringList{"setScreenMapping", "calibrationMarkers", "cameraSnapshot",
                                             "calibrationMarkers", "cameraSnapshot", "setScreenMapping"}));
    // An empty map stands for "no mapping": the run takes the old one away from the camera before
    // it measures anything.
    EXPECT_EQ(camera.calls().front().arguments, ChannelValue(ChannelMap()));
    const ChannelValue published = camera.lastArguments("setScreenMapping");
    EXPECT_EQ(published[u"camera"], ChannelValue(camera.meta()));
    EXPECT_EQ(published[u"mapping"][u"h"].toList().size(), 9);
    // Call 1 asks for the fit markers and call 3 for the check markers. Their tags differ in the
    // last letter, which keeps the two boards apart.
    EXPECT_EQ(camera.calls()[1].arguments, ChannelValue(ChannelMap{{"tag", "VKR123456M"}, {"count", 9}}));
    EXPECT_EQ(camera.calls()[3].arguments[u"tag"], ChannelValue("VKR123456N"));
}

TEST_F(CalibrationRun, cancelWhileTheUserClicksWritesNothingAndIgnoresTheLateAnswer)
{
    auto held = std::make_shared<HeldPick>();
    auto done = start(controller->run().calibrate(pickHeld(held), std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return held->called; }));

    // The pick has not answered yet, so the cancelled run is still suspended inside it and resumes
    // only further down.
    controller->run().cancel();
    EXPECT_EQ(controller->run().status().toStdString(), "Kalibracja przerwana. Poprzedni profil pozostał na dysku.");
    EXPECT_FALSE(controller->run().calibrating());
    EXPECT_TRUE(controller->run().invalidated());

    held->released = true; // the dialog answers after all
    ASSERT_TRUE(test::waitFor([&] { return *done; }));
    // Lets the calls that cancelling detached reach the camera; the count of cancelCalibration
    // below relies on it.
    settle();
    EXPECT_EQ(controller->run().status().toStdString(), "Kalibracja przerwana. Poprzedni profil pozostał na dysku.");
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_TRUE(calibrationFolderFiles().isEmpty());
    EXPECT_EQ(camera.count("calibrationMarkers"), 1); // the check grid never came up
    EXPECT_EQ(camera.count("cancelCalibration"), 1);
}

TEST_F(CalibrationRun, aSecondStartWhileOneRunsDoesNothing)
{
    auto held = std::make_shared<HeldPick>();
    auto first = start(controller->run().calibrate(pickHeld(held), std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return held->called; }));
    const quint64 generation = controller->run().generation();
    // Completes without waiting for the run in progress. If it queued behind that run, this line
    // would never return, as the first pick is not released until later.
    await(controller->run().calibrate(pickLike({}), std::nullopt));
    EXPECT_EQ(controller->run().generation(), generation);
    held->released = true;
    ASSERT_TRUE(test::waitFor([&] { return *first; }));
    // Two boards belong to the first run, one for each grid; a second run would have added its
    // own.
    EXPECT_EQ(camera.count("calibrationMarkers"), 2);
    EXPECT_TRUE(controller->run().mapping().has_value());
}

// One row of the failure table: what to change on the camera, how to answer the picks, and the
// status text expected at the end. An empty pick stands for exact answers.
struct FailureCase {
    const char *name;
    std::function<void(ScriptedCamera &)> script;
    CameraCalibration::PickCallback pick;
    const char *status;
};

class CalibrationRunFailure : public CalibrationRun, public ::testing::WithParamInterface<FailureCase> {};

// Whatever the cause, a failed run has to end in the same state: no mapping, no board, marked as
// invalidated, no file written, and the camera told last of all to use no mapping.
TEST_P(CalibrationRunFailure, showsItsTextClearsTheMappingAndWritesNothing)
{
    const FailureCase &row = GetParam();
    row.script(camera);
    // An empty callback counts as false here, so rows that fail on the camera's side get a user
    // who clicks exactly.
    await(controller->run().calibrate(row.pick ? row.pick : pickLike({}), std::nullopt));
    EXPECT_EQ(controller->run().status().toStdString(), row.status);
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_TRUE(controller->run().invalidated());
    EXPECT_FALSE(controller->run().calibrating());
    EXPECT_FALSE(controller->run().board().has_value());
    EXPECT_EQ(camera.methods().last(), "setScreenMapping");
    EXPECT_EQ(camera.calls().back().arguments, ChannelValue(ChannelMap()));
    EXPECT_TRUE(calibrationFolderFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalibrationRunFailure,
    ::testing::Values(
        FailureCase{"markerCountShort",
                    [](ScriptedCamera &camera) {
                        camera.answer("calibrationMarkers", [](const ChannelValue &) {
                            // One picture where nine were asked for. A short list must fail just
                            // as no list does in the next row.
                            return ChannelValue(ChannelList{QByteArray("png")});
                        });
                    },
                    {}, "Nie udało się utworzyć znaczników"},
        FailureCase{"markersNone",
                    [](ScriptedCamera &camera) {
                        camera.answer("calibrationMarkers", [](const ChannelValue &) { return ChannelValue(); });
                    },
                    {}, "Nie udało się utworzyć znaczników"},
        FailureCase{"noSnapshot",
                    [](ScriptedCamera &camera) {
                        camera.answer("cameraSnapshot", [](const ChannelValue &) { return ChannelValue(); });
                    },
                    {}, "Brak obrazu kamery"},
        FailureCase{"snapshotWithoutImageBytes",
                    [](ScriptedCamera &camera) {
                        camera.answer("cameraSnapshot", [](const ChannelValue &) {
                            // The image is present but is text and not bytes, so checking merely
                            // that the key exists would not be enough.
                            return ChannelValue(ChannelMap{{"image", "not bytes"}, {"meta", ChannelMap()}});
                        });
                    },
                    {}, "Brak obrazu kamery"},
        FailureCase{"snapshotWithoutSize",
                    [](ScriptedCamera &camera) {
                        camera.setMeta(ChannelMap{{"deviceId", "Kamera testowa"}, {"width", 0}, {"height", 720}});
                    },
                    {}, "Brak obrazu kamery"},
        FailureCase{"userCancelsThePick", [](ScriptedCamera &) {}, cancelledPick, "Przerwano ręczne wskazywanie"},
        FailureCase{"resolutionChangesBetweenGrids",
                    [](ScriptedCamera &camera) {
                        // Shared through a pointer because the answer may be copied; a counter
                        // held by value would then count for each copy separately.
                        auto shots = std::make_shared<int>(0);
                        camera.answer("cameraSnapshot", [shots](const ChannelValue &) {
                            // The first snapshot, for the fit grid, is 720 high and the second is
                            // 1080. The mapping fitted on one size must not be checked on the
                            // other.
                            const int height = ++*shots == 1 ? 720 : 1080;
                            return ScriptedCamera::snapshot(
                                ChannelMap{{"deviceId", "Kamera testowa"}, {"width", 1280}, {"height", height}});
                        });
                    },
                    {}, "Zmieniła się kamera lub jej rozdzielczość"},
        FailureCase{"picksOnALine",
                    [](ScriptedCamera &) {},
                    [](QByteArray, std::vector<QPointF> scene, QSizeF) -> QCoro::Task<std::optional<std::vector<QPointF>>> {
                        std::vector<QPointF> line;
                        // Gives nine points at the same height, with x from 0.1 to 0.1 + 0.08 * 8
                        // = 0.74. Points on one line don't determine a homography, so the fit has
                        // to report them as inconsistent.
                        for (std::size_t i = 0; i < scene.size(); ++i)
                            line.emplace_back(0.1 + 0.08 * static_cast<double>(i), 0.5);
                        co_return line;
                    },
                    "Odczyty są niespójne. Ustaw kamerę stabilnie i powtórz."},
        FailureCase{"cameraRefusesTheMapping",
                    [](ScriptedCamera &camera) {
                        camera.answer("setScreenMapping", [](const ChannelValue &arguments) -> ChannelValue {
                            // The empty map that clears the mapping at the start has to succeed,
                            // or the run would fail before it measured anything. Only a real
                            // mapping is refused, which happens after both grids; still no profile
                            // file may remain.
                            if (!arguments.toMap().isEmpty())
                                throw MethodCallError(ChannelError("busy", "kamera zajęta"));
                            return true;
                        });
                    },
                    {}, "Nie udało się skalibrować: kamera zajęta"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CalibrationRun, accuracyFailureShowsOneDecimalAndKeepsTheMeasuredError)
{
    // The check clicks land 12.04 px off on one marker and 6.6625 px off on the others: 7.26 px on average.
    PickScript script;
    // The offsets are fractions of the picture, hence the division by its width of 1280. They
    // apply to the check grid alone, so the fit is exact and the whole offset appears as measured
    // error.
    script.checkOffsets.assign(9, QPointF(6.6625 / 1280.0, 0));
    script.checkOffsets[4] = QPointF(12.04 / 1280.0, 0);
    await(controller->run().calibrate(pickLike(script), std::nullopt));

    EXPECT_EQ(controller->run().status().toStdString(),
              "Kontrola dokładności nie przeszła: średnio 7.3 px, maks. 12.0 px. "
              "Włącz korekcję obiektywu i powtórz pomiar.");
    ASSERT_TRUE(controller->run().lastError().has_value());
    // (8 * 6.6625 + 12.04) / 9 = 65.34 / 9 = 7.26, shown as 7.3; the largest, 12.04, is shown as
    // 12.0.
    EXPECT_NEAR(controller->run().lastError()->meanPixels, 7.26, 1e-4);
    EXPECT_NEAR(controller->run().lastError()->maxPixels, 12.04, 1e-4);
    EXPECT_TRUE(calibrationFolderFiles().isEmpty());

    // With the correction already on, advice to switch it on would be no help, so the same error
    // must end in different advice.
    await(controller->run().calibrate(pickLike(script), std::nullopt, /*lens=*/true));
    EXPECT_TRUE(controller->run().status().endsWith(
        " px. Powiększ obraz ekranu w kadrze lub zmniejsz kąt ustawienia kamery."));
}

TEST_F(CalibrationRun, failedProfileWriteKeepsTheOldProfile)
{
    calibrateExactly(*controller);
    const QByteArray before = readFileBytes(velkor::CalibrationRun::profileFile()).value_or(QByteArray());
    // Guards the comparison at the end: if the first calibration had left no file, empty bytes
    // would equal empty bytes.
    ASSERT_FALSE(before.isEmpty());
    const Json profileBefore = *controller->run().profile();

    // Makes the rename step of the atomic write fail for the rest of this test, the step at which
    // the new file would take the old one's place.
    ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
    // The noise makes this mapping differ from the first, so a profile that was replaced after all
    // would be noticed.
    await(controller->run().calibrate(pickLike({.noisePixels = 0.4}), std::nullopt));
    EXPECT_TRUE(controller->run().status().startsWith("Nie udało się skalibrować: ")) << controller->run().status().toStdString();
    // The earlier mapping was given up when the run began and doesn't come back, whereas the
    // stored profile stays both on disk and in memory.
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_EQ(readFileBytes(velkor::CalibrationRun::profileFile()), before);
    EXPECT_EQ(*controller->run().profile(), profileBefore);
}

// ---- the stored profile ------------------------------------------------------------------------------------------

class StoredProfile : public CalibrationRun {
protected:
    // A profile as a calibration on a 1280 x 720 window leaves it.
    Json storedProfile()
    {
        // A camera of its own keeps these calls out of the counts of the fixture's camera. It is
        // declared before its controller and the calls are settled, so nothing reaches it after it
        // is gone.
        ScriptedCamera other;
        auto first = makeController(other);
        calibrateExactly(*first);
        settle();
        return *first->run().profile();
    }
};

TEST_F(StoredProfile, restartLoadsTheProfileButLeavesTheMappingUnset)
{
    Json profile = storedProfile();
    // Below the lowest brightness allowed: 0.05 is applied as 0.2, while the profile kept in
    // memory still holds the 0.05 that was in the file.
    profile["sceneBrightness"] = 0.05; // clamped on the way in
    profile["filterStrength"] = 0.8;
    profile["neutralProjection"] = false;
    writeProfile(profile);

    // Attached before the load, to catch the one change of the palette from its default of on to
    // the stored value of off.
    QSignalSpy palette(&controller->visuals(), &SceneVisualValues::paletteEnabledChanged);
    await(controller->run().load());
    EXPECT_EQ(controller->run().status().toStdString(), "Zapisany profil — sprawdź go po ustawieniu kamery.");
    ASSERT_TRUE(controller->run().profile().has_value());
    EXPECT_EQ(*controller->run().profile(), profile);
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_FALSE(CalibrationRuntime::mapCameraPointToScene(controller->run(), cameraPointOf({0.5, 0.5})).has_value());
    EXPECT_TRUE(CalibrationRuntime::activeHomography(controller->run()).empty());
    EXPECT_EQ(controller->visuals().sceneBrightness(), 0.2);
    EXPECT_EQ(controller->visuals().profileSceneBrightness(), 0.2);
    EXPECT_EQ(controller->visuals().filterStrength(), 0.8);
    EXPECT_FALSE(controller->visuals().paletteEnabled());
    EXPECT_FALSE(controller->visuals().profilePaletteEnabled());
    EXPECT_EQ(palette.count(), 1);
    EXPECT_EQ(camera.lastArguments("setLaserFilterStrength"), ChannelValue(ChannelMap{{"strength", 0.8}}));

    // Loading again shares the first load.
    await(controller->run().load());
    // The strength is sent to the camera as part of a load, so a count that stays at one shows
    // that the second call did not load again.
    EXPECT_EQ(camera.count("setLaserFilterStrength"), 1);
}

TEST_F(StoredProfile, twoCallersWaitForOneLoad)
{
    writeProfile(storedProfile());
    // Both loads are started before either is awaited, so the second meets the first while it may
    // still be under way and must join it.
    auto first = start(controller->run().load());
    auto second = start(controller->run().load());
    ASSERT_TRUE(test::waitFor([&] { return *first && *second; }));
    EXPECT_EQ(camera.count("setLaserFilterStrength"), 1);
    EXPECT_TRUE(controller->run().profile().has_value());
}

// A profile the load refused is not the calibration's to destroy (a newer program's file, a hand edit gone wrong):
// the next calibration keeps it aside before it writes its own.
TEST_F(StoredProfile, badProfilesLoadAsNoProfileChangeNothingAndAreKeptAsideByTheNextCalibration)
{
    const Json good = storedProfile();
    std::vector<std::pair<const char *, QByteArray>> rows;
    Json radial = good;
    radial["mapping"]["radial"] = 0.5;
    rows.emplace_back("radialOutOfRange", toCompactJsonBytes(radial));
    Json palette = good;
    palette["neutralProjection"] = "yes";
    rows.emplace_back("paletteFlagText", toCompactJsonBytes(palette));
    Json noMapping = good;
    noMapping.erase("mapping");
    rows.emplace_back("mappingMissing", toCompactJsonBytes(noMapping));
    // Cut off in the middle, as a file that was never finished would be.
    rows.emplace_back("notJson", QByteArray("{\"version\":"));
    // Read as one tree: one value past one per thirty bytes of the file's cap.
    Json crowded = good;
    // The array counts as a value itself. With a limit of 100 and 30 values in the good profile,
    // 70 zeros and the array make 101, one too many; the assertion below confirms the sum.
    const std::size_t zeros = maxJsonTreeNodesFor(file_size_limit::settings) - countJsonValues(good);
    crowded["extra"] = Json::array();
    for (std::size_t i = 0; i < zeros; ++i)
        crowded["extra"].push_back(0);
    ASSERT_EQ(countJsonValues(crowded), maxJsonTreeNodesFor(file_size_limit::settings) + 1);
    rows.emplace_back("moreValuesThanAProfileHolds", toCompactJsonBytes(crowded));
    // Valid JSON, but a list where the profile has to be an object.
    rows.emplace_back("list", QByteArray("[1,2]"));

    for (const auto &[name, bytes] : rows) {
        SCOPED_TRACE(name);
        ScriptedCamera quiet;
        // Each row needs a new controller, because a controller loads its profile only once.
        auto fresh = makeController(quiet);
        QFile out(velkor::CalibrationRun::profileFile());
        // Written directly, as some rows are not valid JSON and could not pass through
        // writeProfile.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();

        await(fresh->run().load());
        EXPECT_FALSE(fresh->run().profile().has_value());
        EXPECT_EQ(fresh->run().status().toStdString(), "Ustaw kamerę tak, aby widziała cały obraz aplikacji.");
        EXPECT_EQ(fresh->visuals().sceneBrightness(), 0.65);
        EXPECT_TRUE(fresh->visuals().paletteEnabled());
        // A refused profile must not reach the camera either: no filter strength is sent for it.
        EXPECT_TRUE(quiet.calls().empty());

        // Without a profile, asking to reuse it runs a full calibration.
        await(fresh->run().calibrate(pickLike({}), std::nullopt, false, /*reuse=*/true));
        EXPECT_EQ(quiet.count("calibrationMarkers"), 2);
        settle();

        ASSERT_TRUE(fresh->run().mapping().has_value()) << fresh->run().status().toStdString();
        EXPECT_EQ(tryParseJson(readFileBytes(velkor::CalibrationRun::profileFile()).value_or(QByteArray())),
                  fresh->run().profile());
        const QDir folder = QFileInfo(velkor::CalibrationRun::profileFile()).dir();
        const QStringList kept = folder.entryList({"calibration_v2.json.bad-*"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        // The refused file is kept byte for byte, under a new name beside the profile.
        EXPECT_EQ(readFileBytes(folder.filePath(kept.front())), bytes);
        // Cleared away so that the next row again finds exactly one file kept aside.
        ASSERT_TRUE(QFile::remove(folder.filePath(kept.front())));
    }

    // A profile that loads is simply replaced.
    await(controller->run().load());
    ASSERT_TRUE(controller->run().profile().has_value());
    calibrateExactly(*controller);
    EXPECT_EQ(calibrationFolderFiles(), QStringList{"calibration_v2.json"});
}

TEST_F(StoredProfile, reuseOnAnotherWindowSizeFailsBeforeAnyMarker)
{
    writeProfile(storedProfile());
    await(controller->run().load());

    struct Row {
        QSizeF size;
        double ratio;
    };
    // The first row changes the size at the same pixel ratio, the second the ratio at the same
    // size; either one makes the stored mapping useless for this window.
    for (const Row &row : {Row{{1920, 1080}, 1.0}, Row{{1280, 720}, 1.5}}) {
        ScriptedCamera quiet;
        auto fresh = makeController(quiet);
        await(fresh->run().load());
        fresh->run().setViewport(row.size, row.ratio);
        // A change of viewport takes effect later, in the event loop, so it is let through before
        // the run starts and can't stop that run halfway.
        settle();
        await(fresh->run().calibrate(pickLike({}), std::nullopt, false, /*reuse=*/true));
        EXPECT_EQ(fresh->run().status().toStdString(), "Profil ma inny rozmiar projekcji. Wykonaj pełną kalibrację.");
        // The size is known without the camera, so the run must refuse before it puts any board on
        // show.
        EXPECT_EQ(quiet.count("calibrationMarkers"), 0);
        EXPECT_TRUE(fresh->run().invalidated());
        settle();
    }
}

TEST_F(StoredProfile, reuseChecksTheStoredMappingOnTheCheckGridOnly)
{
    writeProfile(storedProfile());
    await(controller->run().load());
    auto log = std::make_shared<PickLog>();
    // The mapping comes from the file, so the user clicks nine points and not eighteen. The one
    // logged pick below is the check grid.
    await(controller->run().calibrate(pickLike({}, log), std::nullopt, false, /*reuse=*/true));
    EXPECT_EQ(controller->run().status().toStdString(),
              "Położenie ekranu sprawdzone. Filtr czerwonego impulsu jest aktywny.");
    ASSERT_EQ(log->points.size(), 1u);
    EXPECT_EQ(log->points[0], CalibrationBoard::checkGrid());
    EXPECT_EQ(camera.lastArguments("calibrationMarkers")[u"tag"], ChannelValue("VKR123456N"));
}

TEST_F(StoredProfile, reuseWithAnotherCameraFailsAfterTheCheckGrid)
{
    writeProfile(storedProfile());
    await(controller->run().load());
    camera.setMeta(ChannelMap{{"deviceId", "Inna kamera"}, {"width", 1280}, {"height", 720}});
    await(controller->run().calibrate(pickLike({}), std::nullopt, false, /*reuse=*/true));
    EXPECT_EQ(controller->run().status().toStdString(), "Zmieniła się kamera lub jej rozdzielczość");
    // The camera's identity arrives with a snapshot, so the mismatch can be seen only after the
    // check board's picture is taken, and no second one follows.
    EXPECT_EQ(camera.count("cameraSnapshot"), 1);
}

// ---- invalidation by window, camera and progress -----------------------------------------------------------------

TEST_F(CalibrationRun, resizingInvalidatesButTheFirstViewportDoesNot)
{
    CameraCalibration fresh(camera.method());
    fresh.setBoardSettleTime(std::chrono::milliseconds(0));
    // The first size is not a change, as nothing was measured at another one, so it must not mark
    // the calibration as invalidated.
    fresh.run().setViewport(QSizeF(1280, 720), 1.0);
    settle();
    EXPECT_FALSE(fresh.run().invalidated());
    calibrateExactly(fresh);

    fresh.run().setViewport(QSizeF(1280, 720), 1.0); // the same size again
    settle();
    EXPECT_TRUE(fresh.run().mapping().has_value());

    fresh.run().setViewport(QSizeF(1920, 1080), 1.0);
    // The mapping is still there straight after the call and goes only once events are processed,
    // so invalidating never happens inside the layout pass that reports the size.
    EXPECT_TRUE(fresh.run().mapping().has_value()); // not during layout
    settle();
    EXPECT_FALSE(fresh.run().mapping().has_value());
    EXPECT_TRUE(fresh.run().invalidated());
    EXPECT_EQ(fresh.run().status().toStdString(), "Rozmiar okna zmienił się. Powtórz kalibrację.");

    calibrateExactly(fresh);
    // The size stays the same. A new pixel ratio changes the number of device pixels behind it, so
    // the mapping has to go all the same.
    fresh.run().setViewport(QSizeF(1920, 1080), 2.0); // the ratio alone
    settle();
    EXPECT_FALSE(fresh.run().mapping().has_value());
}

TEST_F(CalibrationRun, resizingDuringARunStopsIt)
{
    auto held = std::make_shared<HeldPick>();
    auto done = start(controller->run().calibrate(pickHeld(held), std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return held->called; }));
    controller->run().setViewport(QSizeF(800, 600), 1.0);
    settle();
    EXPECT_FALSE(controller->run().calibrating());
    // The stopped run still waits for its pick. Its late answer must not replace the resize
    // message or write a profile.
    held->released = true;
    ASSERT_TRUE(test::waitFor([&] { return *done; }));
    EXPECT_EQ(controller->run().status().toStdString(), "Rozmiar okna zmienił się. Powtórz kalibrację.");
    EXPECT_TRUE(calibrationFolderFiles().isEmpty());
}

TEST_F(CalibrationRun, selectingAnotherCameraInvalidatesOnlyAnActiveCalibration)
{
    controller->run().selectDevice(QString("A"));
    EXPECT_EQ(controller->run().selectedDeviceId(), QString("A"));
    EXPECT_FALSE(controller->run().invalidated()); // not calibrated: the id is only stored

    calibrateExactly(*controller);
    // The generation changes with an invalidation, so an equal value after choosing the same
    // camera again shows that nothing was restarted.
    const quint64 generation = controller->run().generation();
    controller->run().selectDevice(QString("A"));
    EXPECT_EQ(controller->run().generation(), generation);
    EXPECT_TRUE(controller->run().mapping().has_value());

    controller->run().selectDevice(QString("B"));
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_EQ(controller->run().status().toStdString(), "Zmieniono kamerę. Powtórz kalibrację.");
    // The mapping and the status change at once, but the call that tells the camera is detached
    // and arrives only after events are processed.
    settle();
    EXPECT_EQ(camera.count("cancelCalibration"), 1);
}

TEST_F(CalibrationRun, invalidationDropsEverythingButTheStoredProfile)
{
    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    ChannelMap lighting{{"lighting", ChannelMap{{"samples", 200}, {"red95", 100}, {"clippedFraction", 0.1},
                                                {"shiftMax", 1}}}};
    controller->diagnostics().updateLaserDiagnostics(lighting);
    // Makes sure that the sample was accepted; otherwise its absence after the invalidation would
    // prove nothing.
    ASSERT_TRUE(controller->diagnostics().lighting().has_value());
    const Json profile = *controller->run().profile();

    controller->run().invalidate("Powtórz kalibrację.");
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_FALSE(controller->run().lastError().has_value());
    EXPECT_FALSE(controller->diagnostics().lighting().has_value());
    EXPECT_FALSE(controller->hitTest().testMode());
    EXPECT_TRUE(controller->run().invalidated());
    EXPECT_EQ(controller->run().status().toStdString(), "Powtórz kalibrację.");
    EXPECT_EQ(*controller->run().profile(), profile);
    EXPECT_TRUE(QFile::exists(velkor::CalibrationRun::profileFile()));
    settle();
    // Looks at the last two calls only, since the calibration before them made its own. The order
    // counts: the detection is cancelled first, then the mapping is cleared.
    EXPECT_EQ(camera.methods().mid(camera.methods().size() - 2),
              (QStringList{"cancelCalibration", "setScreenMapping"}));
}

TEST_F(CalibrationRun, markerProgressShowsOnlyForTheBoardOnShow)
{
    // Holding the snapshot stops the run at the moment when its board is on show, the only time
    // when progress may appear.
    camera.hold("cameraSnapshot");
    auto done = start(controller->run().calibrate(pickLike({}), std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return camera.heldCount() == 1; }));
    ASSERT_TRUE(controller->run().board().has_value());
    EXPECT_EQ(controller->run().board()->tag.toStdString(), "VKR123456M");
    EXPECT_EQ(controller->run().board()->markers.size(), 9);

    // Progress for another board, such as a late report, carries a different tag and must leave
    // the status alone.
    controller->run().updateDetectionProgress(ChannelMap{{"tag", "VKR1M"}, {"ready", 3}});
    EXPECT_EQ(controller->run().status().toStdString(), "Pomiar dziewięciu punktów…");
    controller->run().updateDetectionProgress(ChannelMap{{"tag", "VKR123456M"}, {"ready", 7},
                                                    {"missing", ChannelList{2, 8}}});
    EXPECT_EQ(controller->run().status().toStdString(),
              "Stabilne znaczniki: 7/9. Oczekiwanie na punkty: 2, 8. Nie ruszaj kamerą.");
    controller->run().updateDetectionProgress(ChannelMap{{"tag", "VKR123456M"}, {"ready", 9}, {"missing", ChannelList()}});
    EXPECT_EQ(controller->run().status().toStdString(), "Stabilne znaczniki: 9/9. Sprawdzanie pomiaru…");

    // Two snapshots are let go, the held one for the fit grid and the one still to come for the
    // check grid.
    camera.release(2);
    ASSERT_TRUE(test::waitFor([&] { return *done; }));
    // The tag is that of the check board, but no board is on show any more, so the final status
    // has to stay.
    controller->run().updateDetectionProgress(ChannelMap{{"tag", "VKR123456N"}, {"ready", 1}});
    EXPECT_EQ(controller->run().status().toStdString(),
              "Położenie ekranu sprawdzone. Filtr czerwonego impulsu jest aktywny.");
}

TEST(CalibrationBoard, tagsAndGrids)
{
    struct Row {
        std::int64_t micros;
        QChar letter;
        const char *tag;
    };
    // The number is the part of the time below one second, in microseconds and without leading
    // zeros: a remainder of 000042 gives 42 and an exact second gives 0.
    for (const Row &row : {Row{1'700'000'000'123'456, u'N', "VKR123456N"}, Row{1'700'000'000'000'042, u'M', "VKR42M"},
                           Row{1'700'000'000'000'000, u'M', "VKR0M"}})
        EXPECT_EQ(CalibrationBoard::tagFor(row.micros, row.letter).toStdString(), row.tag);

    const auto fit = CalibrationBoard::fitGrid();
    ASSERT_EQ(fit.size(), 9u);
    // The points run row by row from the top left, so index 1 is the middle of the top row and
    // index 5 the right end of the middle row.
    EXPECT_EQ(fit[1], QPointF(0.5, 0.14));
    EXPECT_EQ(fit[5], QPointF(0.88, 0.5));
    const auto check = CalibrationBoard::checkGrid();
    // The check grid's positions differ from those of the fit grid, so the check is not made on
    // the points the mapping was fitted to.
    EXPECT_EQ(check[0], QPointF(0.16, 0.18));
    EXPECT_EQ(check[7], QPointF(0.46, 0.82));
}

// ---- scene points in a view --------------------------------------------------------------------------------------

TEST_F(CalibrationRun, scenePointIsRelativeToTheViewOfItsKey)
{
    ViewRects views;
    controller = makeController(camera, views.lookup());

    // Without a mapping the point is handed back as it is.
    EXPECT_EQ(controller->run().scenePoint({0.3, 0.2}, "stage"), QPointF(0.3, 0.2));

    calibrateExactly(*controller);
    EXPECT_FALSE(controller->run().scenePoint({0.75, 0.75}, "stage").has_value()); // not on screen yet
    // A view without width can't hold a relative position: the division by its width would be by
    // zero, so the answer is none.
    views.place("stage", QRectF(0, 0, 0, 360));
    EXPECT_FALSE(controller->run().scenePoint({0.75, 0.75}, "stage").has_value()); // no size
    views.place("stage", QRectF(640, 360, 640, 360)); // the bottom-right quarter

    const auto inside = controller->run().scenePoint({0.75, 0.75}, "stage");
    ASSERT_TRUE(inside.has_value());
    // In the 1280 by 720 window, 0.75 of each side is (960, 540). That is (320, 180) from the
    // view's corner, half of its 640 by 360.
    EXPECT_DOUBLE_EQ(inside->x(), 0.5);
    EXPECT_DOUBLE_EQ(inside->y(), 0.5);
    // The top and left edges belong to the view: (640, 360) is its corner and gives (0, 0). The
    // right and bottom edges, where the result would reach 1, are left out.
    EXPECT_EQ(controller->run().scenePoint({0.5, 0.5}, "stage"), QPointF(0, 0));
    EXPECT_FALSE(controller->run().scenePoint({0.25, 0.75}, "stage").has_value());
    EXPECT_FALSE(controller->run().scenePoint({1.0, 0.75}, "stage").has_value()); // right edge
    EXPECT_FALSE(controller->run().scenePoint({0.75, 1.0}, "stage").has_value()); // bottom edge
    EXPECT_FALSE(controller->run().scenePoint({0.75, 0.75}, "unknown").has_value());
}

TEST(CalibrationRuntime, projectionStateStartsAtItsOnlyValue)
{
    CalibrationProjectionNotifier &projection = CalibrationRuntime::projection();
    EXPECT_EQ(projection.value(), (CalibrationProjectionState{false, -1, false, false}));
    QSignalSpy spy(&projection, &CalibrationProjectionNotifier::changed);
    // Setting a value equal to the present one must emit nothing, so listeners are not made to
    // redraw for no change.
    projection.setValue(CalibrationProjectionState{false, -1, false, false});
    EXPECT_EQ(spy.count(), 0);
}

} // namespace scripted
} // namespace
