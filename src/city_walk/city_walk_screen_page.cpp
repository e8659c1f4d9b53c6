#include "city_walk/city_walk_screen_page.h"

#include "city_walk/city_actors_painter.h"
#include "city_walk/city_environment_painter.h"
#include "city_walk/city_model.h"
#include "city_walk/city_settings_dialog.h"
#include "l10n/translated_literals.h"
#include "scene_framework/reactive_host_screen.h"

namespace velkor {

namespace {

// The walk's pictures and settings, then the scene made from them.
QCoro::Task<ReactiveSceneDefinition> loadCityWalk(CityAssetsLoader *pictures, CitySettingsStore store,
                                                  std::optional<std::uint32_t> seed)
{
    const CityAssets assets = co_await pictures->load();
    const CitySessionSettings settings = co_await store.load();
    co_return cityScene(assets, settings, store, seed);
}

} // namespace

ReactiveSceneDefinition cityScene(const CityAssets &assets, const CitySessionSettings &settings,
                                  const CitySettingsStore &store, std::optional<std::uint32_t> seed)
{
    ReactiveSceneDefinition definition;
    definition.impactOnHit = false;
    definition.showsModeButtons = true;
    definition.staticModeLabel = QStringLiteral("STAŁA KAMERA");
    definition.title = QString::fromUtf8(CityWalkScreen::title);
    definition.subtitle = QStringLiteral("Spacer w tłumie. Obserwuj, kto się zbliża.");
    definition.breadcrumb = QStringLiteral("MIASTO / SYTUACYJNE");
    definition.category = QStringLiteral("SYTUACYJNE");
    definition.storageKey = QStringLiteral("city_walk_sessions");
    definition.motionModeLabel = QStringLiteral("SPACER");
    definition.impactSound = QStringLiteral("paperHit");
    definition.hintText = QString::fromUtf8(CityWalkScreen::hintText);
    auto environment = std::make_shared<CityEnvironmentPainter>(assets.promenade);
    definition.createScene = reactiveSceneFactory<CityModel>({
        .createModel =
            [assets, settings, seed, environment] {
                auto model = seed ? std::make_unique<CityModel>(assets, settings, std::mt19937(*seed))
                                  : std::make_unique<CityModel>(assets, settings);
                environment->setModel(model.get());
                return model;
            },
        .targetsPainter = [](CityModel &model) { return std::make_shared<CityActorsPainter>(model); },
        .openSettings =
            [store](CityModel &model, QWidget *screen) {
                return openCitySettings(screen, model.settings(), store,
                                        [&model](const CitySessionSettings &saved) { model.setSettings(saved); });
            },
        .overlayBuilder = {},
        .statusLine = {},
        .hintLine = {},
    });
    definition.environmentPainter = std::move(environment);
    return definition;
}

CityWalkScreen::CityWalkScreen(bool laserReady, std::optional<NativeTimerAudio> audio,
                               std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                               CityAssetsLoader *pictures, std::optional<std::uint32_t> seed, QWidget *parent)
    : ReactiveScenePage(
          {
              .title = localizedLiteral(QString::fromUtf8(title)),
              .failureText = QString::fromUtf8(failureText),
              .load = [loader = pictures != nullptr ? pictures : &CityAssetsLoader::shared(),
                       store = CitySettingsStore::local(), seed] { return loadCityWalk(loader, store, seed); },
              .arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
              .seams = std::move(seams),
          },
          parent)
{
    setObjectName(QStringLiteral("cityWalkScreen"));
}

} // namespace velkor
