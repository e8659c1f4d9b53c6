/*
 * Turns a drill kind into a running scene page. The screen's constructor packs the kind, a picture
 * source and the kind's settings store into a load callback; the coroutine behind it awaits the
 * picture, then the settings, builds the model from them and hands everything to the scene
 * description. The same store passes on to the settings dialog, so a later load reads from where
 * the dialog saves. The description's callbacks work on the one model moved in here.
 */
#include "animated_drills/drill_screen_page.h"

#include "animated_drills/drill_assets.h"
#include "animated_drills/drill_environment_painter.h"
#include "animated_drills/drill_info.h"
#include "animated_drills/drill_model.h"
#include "animated_drills/drill_settings_dialog.h"
#include "animated_drills/drill_status_box_view.h"
#include "animated_drills/drill_targets_painter.h"
#include "scene_framework/reactive_host_screen.h"

namespace velkor {

namespace {

// Copied whole into the load callback. The picture source is a bare pointer, so it must outlive
// the page's loads.
struct DrillLoadSources {
    DrillKind kind;
    DrillAssets *assets;
    DrillStore store;
};

// Takes its sources by value: the coroutine frame then keeps its own copy across both awaits,
// whatever happens to the callback that started it. An exception from either await ends the load
// before a model exists.
QCoro::Task<ReactiveSceneDefinition> loadDrillScene(DrillLoadSources sources)
{
    const QImage picture = co_await sources.assets->load(sources.kind);
    const DrillSettings settings = co_await sources.store.load();
    auto model = std::make_unique<DrillModel>(sources.kind, settings, std::make_unique<NativeCommandAudio>());
    co_return drillScene(sources.kind, picture, std::move(model), sources.store);
}

} // namespace

QString drillHintLine(const DrillModel &model)
{
    // Without a default label the compiler can warn when a new phase has no case here.
    switch (model.phase()) {
    case DrillPhase::cue:
        return QStringLiteral("Poczekaj na zakończenie komendy");
    case DrillPhase::returning:
    case DrillPhase::between:
        return QStringLiteral("Zaczekaj na kolejną rundę");
    case DrillPhase::live:
        break;
    }
    return QStringLiteral("Trafiaj aktywne cele");
}

ReactiveSceneDefinition drillScene(DrillKind kind, const QImage &picture, std::unique_ptr<DrillModel> model,
                                   const DrillStore &store)
{
    // The host calls the factory once and takes the model the load built.
    auto held = std::make_shared<std::unique_ptr<DrillModel>>(std::move(model));
    // The shared holder keeps the factory lambda copyable although the model is move-only. A
    // second factory call would return a null model.
    return {
        .impactOnHit = kind == DrillKind::biathlon,
        .staticModeLabel = QStringLiteral("STATYCZNE"),
        .title = drillKindTitle(kind).toUpper(),
        .subtitle = drillSubtitle(kind),
        .breadcrumb = QStringLiteral("SPORT / ") + drillKindName(kind).toUpper(),
        .category = QStringLiteral("SPORT"),
        .storageKey = drillStorageKey(kind),
        .motionModeLabel = QStringLiteral("WAHADŁO"),
        .impactSound = QStringLiteral("steelHit"),
        .hintText = drillHint(kind),
        .createScene = reactiveSceneFactory<DrillModel>({
            .createModel = [held] { return std::move(*held); },
            .targetsPainter = [](DrillModel &model) { return std::make_shared<DrillTargetsPainter>(model); },
            .openSettings =
                [store](DrillModel &model, QWidget *screen) {
                    // The save callback refers to the model, so the model must outlive the dialog;
                    // the store is captured by copy.
                    return openDrillSettings(screen, model.kind(), model.settings(), store,
                                             [&model](const DrillSettings &saved) { model.setSettings(saved); });
                },
            .overlayBuilder = [](DrillModel &model, std::function<void()>) -> QWidget * {
                return new DrillStatusBoxView(model);
            },
            .statusLine = [](const DrillModel &model) { return model.stageLabel(); },
            .hintLine = [](const DrillModel &model) -> std::optional<QString> { return drillHintLine(model); },
        }),
        .environmentPainter = std::make_shared<DrillEnvironmentPainter>(picture),
    };
}

// The callback keeps its own copy of the sources, so it can be run again for a retry. A null
// `assets` falls back to the shared pictures.
DrillScreen::DrillScreen(DrillKind kind, bool laserReady, std::optional<NativeTimerAudio> audio,
                         std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams, DrillAssets *assets,
                         QWidget *parent)
    : ReactiveScenePage(
          {
              .title = drillKindTitle(kind),
              .failureText = QString::fromUtf8(failureText),
              .load = [sources = DrillLoadSources{kind, assets ? assets : &DrillAssets::shared(),
                                                  DrillStore::local(kind)}] { return loadDrillScene(sources); },
              .arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
              .seams = std::move(seams),
          },
          parent),
      m_kind(kind)
{
    setObjectName(QStringLiteral("drillScreen"));
}

} // namespace velkor
