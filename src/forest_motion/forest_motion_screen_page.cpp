#include "forest_motion/forest_motion_screen_page.h"

#include "forest_motion/forest_controls_view.h"
#include "forest_motion/forest_environment_painter.h"
#include "forest_motion/forest_model.h"
#include "forest_motion/forest_targets_painter.h"
#include "l10n/translated_literals.h"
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
    ReactiveSceneDefinition definition;
    definition.impactOnHit = false;
    definition.showsModeButtons = true;
    definition.staticModeLabel = QStringLiteral("STATYCZNE");
    definition.title = QString::fromUtf8(ForestMotionScreen::title);
    definition.subtitle = QStringLiteral("Ruch. Kierunek. Widoczność.");
    definition.breadcrumb = QStringLiteral("SCENA 04 / NATURA");
    definition.category = QStringLiteral("NATURA");
    definition.storageKey = QStringLiteral("forest_motion_sessions");
    definition.motionModeLabel = QStringLiteral("PRZEJŚCIE");
    definition.impactSound = QStringLiteral("paperHit");
    definition.hintText = QString::fromUtf8(ForestMotionScreen::hintText);
    definition.createScene = reactiveSceneFactory<ForestModel>({
        .createModel = [mask = assets.mask] { return std::make_unique<ForestModel>(mask); },
        .targetsPainter = [assets](ForestModel &model) { return std::make_shared<ForestTargetsPainter>(model, assets); },
        .openSettings = {},
        .overlayBuilder = [](ForestModel &model, std::function<void()> endRun) -> QWidget * {
            return new ForestControls(model, std::move(endRun));
        },
        .statusLine = {},
        .hintLine = {},
    });
    definition.environmentPainter = std::make_shared<ForestEnvironmentPainter>(assets.background);
    return definition;
}

ForestMotionScreen::ForestMotionScreen(bool laserReady, std::optional<NativeTimerAudio> audio,
                                       std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                       ForestAssetsLoader *pictures, QWidget *parent)
    : ReactiveScenePage(
          {
              .title = localizedLiteral(QString::fromUtf8(title)),
              .failureText = QString::fromUtf8(failureText),
              .load = [loader = pictures != nullptr ? pictures : &ForestAssetsLoader::shared()] {
                  return loadForestMotion(loader);
              },
              .arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
              .seams = std::move(seams),
          },
          parent)
{
    setObjectName(QStringLiteral("forestMotionScreen"));
}

} // namespace velkor
