/*
 * Loads the walk's pictures and settings and describes the scene to the reactive host. The page's
 * constructor supplies a load callback that runs loadCityWalk, which awaits both loads and passes
 * the results to cityScene. The definition made there holds callbacks: createModel builds the
 * model, and the painter and settings callbacks are then handed that model. The environment
 * painter exists before the model, so createModel has to connect the two.
 */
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
    // Starts only after the pictures have arrived; an exception from either load leaves the
    // coroutine before a scene is made.
    const CitySessionSettings settings = co_await store.load();
    co_return cityScene(assets, settings, store, seed);
}

} // namespace

ReactiveSceneDefinition cityScene(const CityAssets &assets, const CitySessionSettings &settings,
                                  const CitySettingsStore &store, std::optional<std::uint32_t> seed)
{
    // Shared by the createModel callback and the definition, so the painter that is given the
    // model is the same one the host draws with. The callback copies the pointer before the last
    // initializer moves it away, as braced initializers run in order.
    auto environment = std::make_shared<CityEnvironmentPainter>(assets.promenade);
    return {
        .showsModeButtons = true,
        .staticModeLabel = QStringLiteral("STAŁA KAMERA"),
        .title = QString::fromUtf8(CityWalkScreen::title),
        .subtitle = QStringLiteral("Spacer w tłumie. Obserwuj, kto się zbliża."),
        .breadcrumb = QStringLiteral("MIASTO / SYTUACYJNE"),
        .category = QStringLiteral("SYTUACYJNE"),
        .storageKey = QStringLiteral("city_walk_sessions"),
        .motionModeLabel = QStringLiteral("SPACER"),
        .impactSound = QStringLiteral("paperHit"),
        .hintText = QString::fromUtf8(CityWalkScreen::hintText),
        .createScene = reactiveSceneFactory<CityModel>({
            .createModel =
                [assets, settings, seed, environment] {
                    // Equal seeds start the generator in the same state; without a seed the
                    // constructor's default argument supplies a system-seeded one.
                    auto model = seed ? std::make_unique<CityModel>(assets, settings, std::mt19937(*seed))
                                      : std::make_unique<CityModel>(assets, settings);
                    // The painter gets a plain pointer. Returning the unique_ptr moves ownership
                    // but not the object, so the address stays good for as long as the model
                    // lives.
                    environment->setModel(model.get());
                    return model;
                },
            .targetsPainter = [](CityModel &model) { return std::make_shared<CityActorsPainter>(model); },
            .openSettings =
                [store](CityModel &model, QWidget *screen) {
                    // The settings are read from the model at each opening, so the dialog starts
                    // from the last ones applied. The callback keeps a reference to the model,
                    // which must still exist when the save completes.
                    return openCitySettings(screen, model.settings(), store,
                                            [&model](const CitySessionSettings &saved) { model.setSettings(saved); });
                },
        }),
        .environmentPainter = std::move(environment),
    };
}

// A loader passed in is kept as a plain pointer, so it must outlive the loading.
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
