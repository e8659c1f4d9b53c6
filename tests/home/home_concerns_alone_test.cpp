// The home state's concerns made on their own, each with small stand-ins of what it uses: what the stage builder
// tells the rest of the state when a stage is applied or a scene edited (the facade wires the run to it), and the
// one notices sink through which every concern tells the user something.

#include "home/home_notices.h"
#include "home/home_run_fields.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home/home_target_zoom.h"
#include "home_state_support.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// The builder with the library and the zoom it reads, mounted, over test services; the run is its fields alone.
struct BuilderAlone {
    explicit BuilderAlone(TrainerHomeState::Services services) : shared{std::move(services)}
    {
        shared.mounted = true;
    }

    HomeShared shared;
    HomeNotices notices{shared};
    HomeDevices devices;
    HomeView view;
    HomeStageLibrary library{shared, notices};
    HomeTargetZoom zoom{shared, notices};
    HomeRun run;
    HomeStageBuilder builder{shared, notices, library, zoom, devices, view, run, HomeStageBuilder::Links{}};
};

TEST(HomeStageBuilderAlone, applyingAStageTellsTheRunBeforeAndAfterAndTheTuningBeforeItsSceneChanges)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    BuilderAlone alone(services.services());
    const QList<StageConfiguration> &stages = alone.library.library().stageConfigurations;
    ASSERT_GE(stages.size(), 3);
    const QString applied = stages[2].name;

    // The log shows the order of the signals among the laser tuning activations of the test services.
    QStringList &log = *services.log;
    int selectedWhenApplying = -1;
    QObject::connect(&alone.builder, &HomeStageBuilder::stageApplying, [&] {
        log.append("stageApplying");
        selectedWhenApplying = alone.builder.builder().selectedStageIndex;
    });
    QObject::connect(&alone.builder, &HomeStageBuilder::stageReplaced, [&] {
        log.append("stageReplaced " + alone.builder.activeScenario().name);
    });
    QObject::connect(&alone.builder, &HomeStageBuilder::homeSceneChanging, [&] { log.append("homeSceneChanging"); });
    QObject::connect(&alone.builder, &HomeStageBuilder::sceneEdited, [&] { log.append("sceneEdited"); });

    alone.builder.applyStageConfiguration(2);
    test::settle();

    // The run ends while the old stage is still the builder's, and follows the new one once it is in place.
    EXPECT_EQ(selectedWhenApplying, 0);
    EXPECT_EQ(log, QStringList({"stageApplying", "stageReplaced " + applied, "homeSceneChanging",
                                "activateLaserTuning legacy:" + applied}));
    EXPECT_EQ(alone.builder.builder().selectedStageIndex, 2);
}

TEST(HomeStageBuilderAlone, aSceneEditReachesTheRunOnlyWhenNoRunIsGoing)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    TrainerHomeState::Services seams = services.services();
    int editorsOpened = 0;
    seams.editScene = [&editorsOpened](StageConfiguration stage, QList<TargetTypeDefinition>, QList<double>,
                                       int) -> QCoro::Task<std::optional<StageConfiguration>> {
        ++editorsOpened;
        stage.parTimeSeconds = 7.0;
        co_return stage;
    };
    QStringList shown;
    QStringList stayed;
    BuilderAlone alone(std::move(seams));
    alone.shared.hooks.transientMessage = [&shown](const QString &text) {
        shown.append(text);
        return true;
    };
    alone.shared.hooks.stickyMessage = [&stayed](const QString &text, const QString &, std::function<void()>) {
        stayed.append(text);
        return true;
    };
    int edits = 0;
    QObject::connect(&alone.builder, &HomeStageBuilder::sceneEdited, [&edits] { ++edits; });

    alone.run.running = true;
    test::await(alone.builder.editCurrentScene());
    EXPECT_EQ(editorsOpened, 0);
    EXPECT_EQ(edits, 0);

    alone.run.running = false;
    test::await(alone.builder.editCurrentScene());
    EXPECT_EQ(editorsOpened, 1);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(alone.builder.builder().parTimeSeconds, 7.0);
    EXPECT_EQ(shown, QStringList{HomeStageBuilder::sceneEditAppliedText});
    EXPECT_TRUE(stayed.isEmpty()) << "an applied edit goes by itself";
}

TEST(HomeNotices, loadNoticesWaitForSomethingToShowThemAndAreToldTogetherOnce)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    HomeShared shared{services.services()};
    HomeNotices notices(shared);

    // Nothing can show them yet: they wait, a repeated one once.
    notices.loadNotice(QStringLiteral("Pominięto sceny."));
    notices.loadNotice(QStringLiteral("Pominięto przebiegi."));
    notices.loadNotice(QStringLiteral("Pominięto sceny."));
    QStringList shown;
    bool pageOnTop = false;
    shared.hooks.stickyMessage = [&](const QString &text, const QString &, std::function<void()>) {
        if (pageOnTop)
            shown.append(text);
        return pageOnTop;
    };
    notices.showPendingLoadNotices();
    EXPECT_TRUE(shown.isEmpty());

    pageOnTop = true;
    notices.showPendingLoadNotices();
    notices.showPendingLoadNotices();
    EXPECT_EQ(shown, QStringList{"Pominięto sceny. Pominięto przebiegi."});
}

TEST(HomeNotices, statusAndTransferMessagesGoWhereTheStateHandsThem)
{
    ScriptedCameraPort camera;
    HomeServices services(camera.port());
    HomeShared shared{services.services()};
    HomeNotices notices(shared);
    QStringList sticky;
    shared.hooks.stickyMessage = [&sticky](const QString &text, const QString &, std::function<void()>) {
        sticky.append(text);
        return true;
    };
    QStringList transient;
    shared.hooks.transientMessage = [&transient](const QString &text) {
        transient.append(text);
        return true;
    };

    // Before the facade takes the status line to the run, and while the home screen is not mounted, nothing is told.
    notices.status(QStringLiteral("gotowy"));
    notices.sceneTransferMessage(QStringLiteral("Nie udało się zapisać paczki."));
    notices.passingMessage(QStringLiteral("Zapisano scenę."));
    EXPECT_TRUE(transient.isEmpty());
    EXPECT_TRUE(sticky.isEmpty());

    QStringList statuses;
    QObject::connect(&notices, &HomeNotices::statusWritten,
                     [&statuses](const QString &text) { statuses.append(text); });
    shared.mounted = true;
    notices.status(QStringLiteral("import profili"));
    notices.sceneTransferMessage(QStringLiteral("Nie udało się zapisać paczki."));
    notices.passingMessage(QStringLiteral("Zapisano scenę."));
    EXPECT_EQ(statuses, QStringList{"import profili"});
    EXPECT_EQ(sticky, QStringList{"Nie udało się zapisać paczki."}) << "a transfer's failure stays until dismissed";
    EXPECT_EQ(transient, QStringList{"Zapisano scenę."}) << "an export's success goes by itself";
}

} // namespace
} // namespace velkor
