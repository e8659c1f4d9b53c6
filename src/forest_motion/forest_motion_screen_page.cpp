/*
 * Joins the forest's parts into a page for the reactive host. The constructor gives the base page
 * a load function; it starts loadForestMotion, which waits for the pictures and passes them to
 * forestScene. The definition made there holds the texts, the background painter and the factories
 * for the model, the targets painter and the pace box.
 */
#include "forest_motion/forest_motion_screen_page.h"

#include "forest_motion/forest_controls_view.h"
#include "forest_motion/forest_environment_painter.h"
#include "forest_motion/forest_model.h"
#include "forest_motion/forest_targets_painter.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "scene_framework/reactive_host_screen.h"

namespace velkor {

namespace {

// The forest's pictures, then the scene made from them.
QCoro::Task<ReactiveSceneDefinition> loadForestMotion(ForestAssetsLoader *pictures)
{
    const ForestAssets assets = co_await pictures->load();
    co_return forestScene(assets);
}

} // namespace

ReactiveSceneDefinition forestScene(const ForestAssets &assets)
{
    // The factories capture copies of the mask and the assets, because `assets` is only a
    // reference here and loadForestMotion's local ends once the definition is returned.
    return {
        .showsModeButtons = true,
        .staticModeLabel = QStringLiteral("STATYCZNE"),
        .title = QString::fromUtf8(ForestMotionScreen::title),
        .subtitle = QStringLiteral("Ruch. Kierunek. Widoczność."),
        .breadcrumb = QStringLiteral("SCENA 04 / NATURA"),
        .category = QStringLiteral("NATURA"),
        .storageKey = QStringLiteral("forest_motion_sessions"),
        .motionModeLabel = QStringLiteral("PRZEJŚCIE"),
        .impactSound = QStringLiteral("paperHit"),
        .hintText = QString::fromUtf8(ForestMotionScreen::hintText),
        .createScene = reactiveSceneFactory<ForestModel>({
            .createModel = [mask = assets.mask] { return std::make_unique<ForestModel>(mask); },
            .targetsPainter =
                [assets](ForestModel &model) { return std::make_shared<ForestTargetsPainter>(model, assets); },
            .overlayBuilder = [](ForestModel &model, std::function<void()> endRun) -> QWidget * {
                // Made without a parent, so whoever receives the pointer has to give it an owner.
                return new ForestControls(model, std::move(endRun));
            },
        }),
        .environmentPainter = std::make_shared<ForestEnvironmentPainter>(assets.background),
    };
}

ForestMotionScreen::ForestMotionScreen(bool laserReady, std::optional<NativeTimerAudio> audio,
                                       std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                       ForestAssetsLoader *pictures, QWidget *parent)
    : ReactiveScenePage(
          {
              .title = localizedLiteral(QString::fromUtf8(title)),
              .failureText = QString::fromUtf8(failureText),
              .load = [loader = pictures != nullptr ? pictures : &ForestAssetsLoader::shared()] {
                  // The lambda is no coroutine itself: it passes the loader by value into
                  // loadForestMotion's frame, so a suspended load does not depend on the lambda's
                  // captures. The loader itself must outlive the load.
                  return loadForestMotion(loader);
              },
              .arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
              .seams = std::move(seams),
              .loadingBackground = AppPalette::forestLoadingPage,
          },
          parent)
{
    setObjectName(QStringLiteral("forestMotionScreen"));
}

} // namespace velkor
