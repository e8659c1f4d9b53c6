/*
 * Checks that laser detection profiles are kept per scene key in one JSON file, and that
 * activating a scene brings its profile into the detection runtime. The fixture puts its own
 * runtime and two recording hooks into the static slots of the activation code, so a test can read
 * which keys reached them. Saves and the reads of an activation queue on one write chain, so tests
 * wait for that chain or for completion flags, not for a number of turns. The later tests save a
 * profile, activate its key and look at the runtime and the recorded keys.
 */
#include "calibration/laser_tuning_store.h"

#include "calibration/laser_detection_runtime.h"
#include "calibration/camera_hardware_controller.h"
#include "calibration/laser_tuning_activation.h"
#include "calibration_flow_support.h"
#include "platform/async_flow.h"
#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"
#include "support/wait_limits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <stdexcept>
#include <vector>

using namespace velkor;
using velkor::test::await;
using velkor::test::holdChain;
using velkor::test::settle;

namespace {

using Keys = std::vector<std::optional<QString>>;

// The list comes by value as a shared pointer, so the coroutine frame holds its own reference and
// the list lives as long as the task does.
QCoro::Task<> recordActivation(std::shared_ptr<Keys> keys, std::optional<QString> key)
{
    keys->push_back(std::move(key));
    // This statement alone makes the function a coroutine; without it the body would have to build
    // and return a task itself.
    co_return;
}

// Gives up one turn before it throws, so the caller is already waiting on the task when the
// failure arrives.
QCoro::Task<> failingActivation(std::optional<QString>)
{
    co_await nextTurn();
    throw std::runtime_error("camera properties refused");
}

// The activation slots are static and outlive each test, so the fixture saves both hooks, replaces
// them and puts them back. Keys are optional: a recorded nullopt means an activation to no scene.
class LaserTuningStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaserTuningActivation::runtime() = &runtime;
        savedVisual = LaserTuningActivation::visualActivation();
        savedHardware = LaserTuningActivation::hardwareActivation();
        // The hook captures the shared list and not the fixture, so a copy of it never points into
        // a destroyed test object.
        LaserTuningActivation::visualActivation() = [keys = visualKeys](std::optional<QString> key) {
            return recordActivation(keys, std::move(key));
        };
        LaserTuningActivation::hardwareActivation() = [keys = hardwareKeys](std::optional<QString> key) {
            return recordActivation(keys, std::move(key));
        };
    }
    void TearDown() override
    {
        // Must come first: a job still queued could otherwise run after the hooks are back or the
        // runtime is gone.
        await(LaserTuningStore::writes().untilIdle());
        // The runtime is a member of this fixture, so its address must leave the static slot
        // before the fixture is destroyed.
        LaserTuningActivation::runtime() = nullptr;
        LaserTuningActivation::visualActivation() = savedVisual;
        LaserTuningActivation::hardwareActivation() = savedHardware;
    }

    static QString file() { return LaserTuningStore::file(); }
    static QByteArray content() { return readFileBytes(file()).value_or(QByteArray("<missing>")); }
    // Writes past the store, so a test can plant content that the store would not produce. The
    // folder is made first because no save may have run yet. The file is closed when the function
    // returns, which puts the bytes on disk before the test reads them.
    static void writeContent(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file()).path());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static QStringList siblings() { return QDir(QFileInfo(file()).path()).entryList(QDir::Files, QDir::Name); }
    // Differs from the indoor default only in name and minArea, so minArea is the mark by which
    // the tests tell stored profiles apart.
    static LaserDetectionSettingsPtr profile(double minArea, const QString &name = QStringLiteral("Moje strojenie"))
    {
        return LaserDetectionSettings::indoor()->copyWith({.profileName = name, .minArea = minArea});
    }

    LaserDetectionRuntime runtime;
    std::shared_ptr<Keys> visualKeys = std::make_shared<Keys>();
    std::shared_ptr<Keys> hardwareKeys = std::make_shared<Keys>();
    LaserTuningActivation::SceneActivation savedVisual;
    LaserTuningActivation::SceneActivation savedHardware;
};

// ---- the file ------------------------------------------------------------------------------------------------------

TEST_F(LaserTuningStoreTest, fileLiesUnderHomeAndAnEmptyHomeMeansTheCurrentFolder)
{
    EXPECT_EQ(file(), QDir::cleanPath(qEnvironmentVariable("HOME")) + "/.velkor/laser_tuning_scenes.json");

    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", "");
    // A USERPROFILE that is set must not step in for the empty HOME.
    qputenv("USERPROFILE", "/somewhere/else");
    // An expectation rather than an assertion: a mismatch does not leave the test, so HOME is
    // still put back below.
    EXPECT_EQ(file(), StoragePaths::currentFolder() + "/.velkor/laser_tuning_scenes.json");
    qputenv("HOME", home);
}

TEST_F(LaserTuningStoreTest, savesKeepFirstAppearanceOrderInTwoSpaceJsonWithWholeNumbers)
{
    // Started together, not awaited one by one: each write must see the one before it.
    auto first = test::start(LaserTuningStore("legacy:A").save(profile(5)));
    auto second = test::start(LaserTuningStore("legacy:B").save(profile(6)));
    // An idle chain means both writes have run; settle() then gives the two started saves the
    // turns they need to resume and set their flags.
    await(LaserTuningStore::writes().untilIdle());
    settle();
    ASSERT_TRUE(*first && *second);
    // Saves an existing key again, with a fraction: 7.4 must replace the 5 and come out as 7.
    ASSERT_TRUE(await(LaserTuningStore("legacy:A").save(profile(7.4))).ok);

    // legacy:A stays in front although it was written last. The values other than name and minArea
    // are those of the indoor default.
    const QByteArray expected = "{\n"
                                "  \"legacy:A\": {\n"
                                "    \"name\": \"Moje strojenie\",\n"
                                "    \"redThreshold\": 72,\n"
                                "    \"sensitivity\": 58,\n"
                                "    \"brightRiseMinimum\": 14,\n"
                                "    \"brightChromaRiseMinimum\": 8,\n"
                                "    \"sceneRedPixelLimit\": 9,\n"
                                "    \"minArea\": 7,\n"
                                "    \"maxArea\": 4200,\n"
                                "    \"debounceMs\": 160\n"
                                "  },\n"
                                "  \"legacy:B\": {\n"
                                "    \"name\": \"Moje strojenie\",\n"
                                "    \"redThreshold\": 72,\n"
                                "    \"sensitivity\": 58,\n"
                                "    \"brightRiseMinimum\": 14,\n"
                                "    \"brightChromaRiseMinimum\": 8,\n"
                                "    \"sceneRedPixelLimit\": 9,\n"
                                "    \"minArea\": 6,\n"
                                "    \"maxArea\": 4200,\n"
                                "    \"debounceMs\": 160\n"
                                "  }\n"
                                "}";
    EXPECT_EQ(content(), expected);
    EXPECT_EQ(siblings(), QStringList{"laser_tuning_scenes.json"}); // no temporary file left behind

    // legacy:B was not part of the last save, so this also shows that rewriting the file carries
    // the other scenes along.
    const LaserDetectionSettingsPtr loaded = await(LaserTuningStore("legacy:B").load());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->minArea, 6);
    EXPECT_EQ(loaded->profileName, "Moje strojenie");
}

TEST_F(LaserTuningStoreTest, loadReadsOnlyObjectMembersAndToleratesTheirValues)
{
    EXPECT_FALSE(await(LaserTuningStore("legacy:A").load())) << "no file";

    // The first member is no object at all. The second mixes a wrong type, a number out of range
    // and a proper name: one bad value must not cost the profile its good ones.
    writeContent(R"({"legacy:A": 12, "legacy:B": {"minArea": "big", "maxArea": 99999, "name": "X"}})");
    EXPECT_FALSE(await(LaserTuningStore("legacy:A").load())) << "a number is no profile";
    EXPECT_FALSE(await(LaserTuningStore("legacy:C").load())) << "missing member";
    const LaserDetectionSettingsPtr b = await(LaserTuningStore("legacy:B").load());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->profileName, "X");
    EXPECT_EQ(b->minArea, 4);    // wrong type: default
    EXPECT_EQ(b->maxArea, 9000); // clamped
}

TEST_F(LaserTuningStoreTest, malformedFileReadsAsEmptyAndIsMovedAsideBeforeASave)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // The first text is valid JSON with the wrong kind of root, the second breaks off in the
    // middle; both must count as a file without profiles.
    const Case cases[] = {
        {"list at the top", R"([{"legacy:A": {"minArea": 5}}])"},
        {"not JSON", R"({"legacy:A": {"minArea": 5}, )"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder. Otherwise the file moved aside in the first round
        // would be counted again in the second, giving 2 instead of 1.
        QDir(QFileInfo(file()).path()).removeRecursively();
        writeContent(c.bytes);
        EXPECT_FALSE(await(LaserTuningStore("legacy:A").load()));

        ASSERT_TRUE(await(LaserTuningStore("legacy:B").save(profile(8))).ok);
        // Only the new entry is there: nothing of legacy:A is salvaged from the damaged text.
        EXPECT_EQ(parseJson(content()).value->size(), 1u);
        EXPECT_TRUE(await(LaserTuningStore("legacy:B").load()));

        // The damaged file is kept whole beside the new one.
        const QStringList aside = QDir(QFileInfo(file()).path()).entryList({"laser_tuning_scenes.json.bad-*"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFileBytes(QFileInfo(file()).path() + "/" + aside.first()), c.bytes);
    }
}

TEST_F(LaserTuningStoreTest, failedWriteKeepsTheFileAndLaterWritesStillRun)
{
    ASSERT_TRUE(await(LaserTuningStore("legacy:A").save(profile(5))).ok);
    const QByteArray before = content();
    {
        // Makes the write fail at its rename step, where the new content would take the place of
        // the old. The fault ends with this block, so the save of legacy:C below runs without it.
        ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        const WriteResult failed = await(LaserTuningStore("legacy:B").save(profile(6)));
        EXPECT_FALSE(failed.ok);
        EXPECT_FALSE(failed.error.isEmpty());
    }
    EXPECT_EQ(content(), before);
    ASSERT_TRUE(await(LaserTuningStore("legacy:C").save(profile(7))).ok);
    EXPECT_TRUE(await(LaserTuningStore("legacy:C").load()));
    // The failed save is dropped for good: the later write of legacy:C must not bring legacy:B
    // along.
    EXPECT_FALSE(await(LaserTuningStore("legacy:B").load()));
}

TEST_F(LaserTuningStoreTest, flushesBeforeTheRename)
{
    // Declared before the watch, whose callback refers to it, and therefore destroyed after it.
    std::vector<AtomicWriteStep> steps;
    ScopedAtomicWriteFault watch([&steps](AtomicWriteStep step, const QString &) {
        steps.push_back(step);
        // False lets the step go ahead, so the callback only records and the save still succeeds.
        return false;
    });
    ASSERT_TRUE(await(LaserTuningStore("legacy:A").save(profile(5))).ok);
    EXPECT_NE(std::find(steps.begin(), steps.end(), AtomicWriteStep::flush), steps.end());
}

// ---- activation ----------------------------------------------------------------------------------------------------

TEST_F(LaserTuningStoreTest, onlyTheLastOfSeveralActivationsInOneStepIsApplied)
{
    ASSERT_TRUE(await(LaserTuningStore("legacy:A").save(profile(11))).ok);
    ASSERT_TRUE(await(LaserTuningStore("legacy:B").save(profile(22))).ok);
    // The counter is static and may have been moved by earlier tests, so only its growth is
    // compared.
    const quint64 before = LaserTuningActivation::generation();

    // Neither activation is awaited, so the second is called before the event loop gets a turn to
    // carry on the first.
    auto a = test::start(LaserTuningActivation::activate(QStringLiteral("legacy:A")));
    auto b = test::start(LaserTuningActivation::activate(QStringLiteral("legacy:B")));
    EXPECT_EQ(LaserTuningActivation::activeSceneKey(), "legacy:B"); // set before the caller goes on
    EXPECT_EQ(LaserTuningActivation::generation(), before + 2);
    EXPECT_TRUE(visualKeys->empty()); // the work itself waits for the next turn

    // The stored profile is read by a job of the write chain: wait for it, not for a number of turns.
    ASSERT_TRUE(test::waitFor([&] { return *a && *b; }, 10000));
    // One entry, not two: the overtaken activation of legacy:A does not reach the hooks at all.
    EXPECT_EQ(*visualKeys, Keys{QStringLiteral("legacy:B")});
    EXPECT_EQ(*hardwareKeys, Keys{QStringLiteral("legacy:B")});
    EXPECT_EQ(runtime.settings()->minArea, 22);
}

TEST_F(LaserTuningStoreTest, sceneDefaultIsSetFirstThenTheStoredProfile)
{
    ASSERT_TRUE(await(LaserTuningStore("legacy:A").save(profile(11))).ok);
    // Starts from a profile that is neither the default nor the stored one, so both steps show as
    // changes.
    runtime.setSettings(profile(99));

    std::vector<LaserDetectionSettingsPtr> seen;
    // Without a context object the slot runs directly inside the signal, so each profile is noted
    // before the next can be set.
    QObject::connect(&runtime, &LaserDetectionRuntime::settingsChanged, [&] { seen.push_back(runtime.settings()); });
    await(LaserTuningActivation::activate(QStringLiteral("legacy:A")));
    ASSERT_EQ(seen.size(), 2u);
    // The pointers are compared: the runtime must hold the very object that indoor() gives.
    EXPECT_EQ(seen[0], LaserDetectionSettings::indoor());
    EXPECT_EQ(seen[1]->minArea, 11);
}

TEST_F(LaserTuningStoreTest, sceneWithoutEntryGetsItsDefault)
{
    struct Case {
        std::optional<QString> key;
        LaserDetectionSettingsPtr expected;
    };
    // A member named "" must not be read for an absent key.
    writeContent(R"({"": {"minArea": 50}})");
    // The training key has a default of its own; an unknown scene and an absent key both fall back
    // to the indoor one.
    const Case cases[] = {
        {QStringLiteral("training:precision_lab_sessions"), LaserDetectionSettings::precisionLab()},
        {QStringLiteral("legacy:Nowa"), LaserDetectionSettings::indoor()},
        {std::nullopt, LaserDetectionSettings::indoor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.value_or("<absent>").toStdString());
        // Set anew in each round: the last two cases expect the same default, and the third could
        // otherwise pass on what the second left behind.
        runtime.setSettings(profile(99));
        await(LaserTuningActivation::activate(c.key));
        EXPECT_EQ(runtime.settings(), c.expected);
        // The lists grow over the rounds, so only the last entry belongs to this case.
        EXPECT_EQ(visualKeys->back(), c.key);
        EXPECT_EQ(hardwareKeys->back(), c.key);
        EXPECT_EQ(LaserTuningActivation::activeSceneKey(), c.key);
    }
}

// The program's own camera activation takes every key, an absent one too: the camera does not stay on the last
// scene's properties, and what is changed then is not kept for that scene.
TEST_F(LaserTuningStoreTest, theCameraFollowsEveryActivationAlsoToNoScene)
{
    // Puts the program's own hook back for the camera only; the visual side keeps recording.
    LaserTuningActivation::hardwareActivation() = savedHardware;
    await(LaserTuningActivation::activate(QStringLiteral("legacy:A")));
    EXPECT_EQ(CameraHardwareController::instance().sceneKey(), QStringLiteral("legacy:A"));
    await(LaserTuningActivation::activate(std::nullopt));
    EXPECT_EQ(CameraHardwareController::instance().sceneKey(), std::nullopt);
}

TEST_F(LaserTuningStoreTest, activationOvertakenDuringItsReadLeavesItsDefaultUntilTheNewerOneSetsItsOwn)
{
    ASSERT_TRUE(await(LaserTuningStore("training:precision_lab_sessions").save(profile(11))).ok);
    ASSERT_TRUE(await(LaserTuningStore("legacy:B").save(profile(22))).ok);
    std::vector<LaserDetectionSettingsPtr> seen;
    QObject::connect(&runtime, &LaserDetectionRuntime::settingsChanged, [&] { seen.push_back(runtime.settings()); });

    auto released = std::make_shared<std::atomic<bool>>(false);
    // This job occupies the chain until the flag is set, so the profile reads of both activations
    // queue up behind it.
    LaserTuningStore::writes().enqueue([released] { return holdChain(released); });
    // This key is chosen because its default is precisionLab(), not indoor(): the runtime then
    // shows which activation set its default last.
    auto a = test::start(LaserTuningActivation::activate(QStringLiteral("training:precision_lab_sessions")));
    settle();
    EXPECT_EQ(runtime.settings(), LaserDetectionSettings::precisionLab()); // A's default, its read still held
    auto b = test::start(LaserTuningActivation::activate(QStringLiteral("legacy:B")));
    settle();
    // B's default arrives while both reads are still held, so it does not wait for A to finish.
    EXPECT_EQ(runtime.settings(), LaserDetectionSettings::indoor());

    *released = true;
    ASSERT_TRUE(test::waitFor([&] { return *a && *b; }));
    EXPECT_EQ(runtime.settings()->minArea, 22);
    // The final 22 alone would not exclude that A's 11 was applied for a moment, so every profile
    // seen is checked.
    for (const auto &settings : seen)
        EXPECT_NE(settings->minArea, 11) << "the overtaken activation applied its stored profile";
}

TEST_F(LaserTuningStoreTest, failedSceneActivationFailsActivateAfterTheProfileIsSet)
{
    ASSERT_TRUE(await(LaserTuningStore("legacy:A").save(profile(11))).ok);
    // Only the camera hook fails; the visual one still records its key.
    LaserTuningActivation::hardwareActivation() = failingActivation;
    EXPECT_THROW(await(LaserTuningActivation::activate(QStringLiteral("legacy:A"))), std::runtime_error);
    // The failure reaches the caller, but the profile already set is not rolled back.
    EXPECT_EQ(runtime.settings()->minArea, 11);
    EXPECT_EQ(*visualKeys, Keys{QStringLiteral("legacy:A")});
}

} // namespace
