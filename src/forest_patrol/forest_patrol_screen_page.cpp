/*
 * Loads the patrol's pictures and settings for the page and turns them into the definition the
 * reactive host runs. The page's constructor passes on a load callback that awaits both and gives
 * them to patrolScene. The definition it returns is mostly callbacks for the host: one makes the
 * PatrolModel, and the others take that model by reference to paint it, open its settings or read
 * its distance. The environment painter is made up front instead, and learns its model when the
 * model is made.
 */
#include "forest_patrol/forest_patrol_screen_page.h"

#include "forest_patrol/patrol_environment_painter.h"
#include "forest_patrol/patrol_model.h"
#include "forest_patrol/patrol_settings_dialog.h"
#include "forest_patrol/patrol_world_painter.h"
#include "l10n/translated_literals.h"
#include "scene_framework/reactive_host_screen.h"

#include <cmath>

namespace velkor {

namespace {

// The patrol's pictures and settings, then the scene made from them.
QCoro::Task<ReactiveSceneDefinition> loadPatrol(PatrolAssetsLoader *pictures, PatrolStore store,
                                                std::optional<std::uint32_t> seed)
{
    // The loader is held by a bare pointer across both waits, so it has to outlive this coroutine.
    // The pictures come first: if they fail, the exception leaves here before the settings are
    // read.
    const PatrolAssets assets = co_await pictures->load();
    const PatrolSettings settings = co_await store.load();
    co_return patrolScene(assets, settings, store, seed);
}

} // namespace

QString ForestPatrolScreen::statusLine(double distance)
{
    // std::lround takes halves away from zero, so 12.4 shows as 12 and 12.5 as 13.
    return QStringLiteral("LEŚNY PATROL • %1 m wirtualnej trasy").arg(std::lround(distance));
}

ReactiveSceneDefinition patrolScene(const PatrolAssets &assets, const PatrolSettings &settings,
                                    const PatrolStore &store, std::optional<std::uint32_t> seed)
{
    // One painter is shared by createModel and the definition's last field. The initialisers run
    // in the order written, so the lambda has copied the pointer before the move at the end
    // empties this one.
    auto environment = std::make_shared<PatrolEnvironmentPainter>();
    auto pictures = std::make_shared<const PatrolAssets>(assets);
    return {
        .showsModeButtons = false, // the patrol always walks
        .staticModeLabel = QStringLiteral("STAŁA KAMERA"),
        .title = QString::fromUtf8(ForestPatrolScreen::title),
        .subtitle = QStringLiteral("Leśna ścieżka / losowe spotkania / naturalne osłony"),
        .breadcrumb = QStringLiteral("LAS / SYTUACYJNE"),
        .category = QStringLiteral("SYTUACYJNE"),
        .storageKey = QStringLiteral("forest_patrol_sessions"),
        .motionModeLabel = QStringLiteral("SPACER"),
        .impactSound = QStringLiteral("paperHit"),
        .hintText = QString::fromUtf8(ForestPatrolScreen::hintText),
        .createScene = reactiveSceneFactory<PatrolModel>({
            .createModel =
                [pictures, settings, seed, environment] {
                    // With a seed the generator starts from the same state for each model; without
                    // one the choice is left to PatrolModel's other constructor.
                    auto model = seed ? std::make_unique<PatrolModel>(pictures, settings, std::mt19937(*seed))
                                      : std::make_unique<PatrolModel>(pictures, settings);
                    // The painter gets its model before the caller takes ownership; handing over
                    // the unique_ptr leaves the model's address unchanged.
                    environment->setModel(model.get());
                    return model;
                },
            .targetsPainter = [](PatrolModel &model) { return std::make_shared<PatrolWorldPainter>(model); },
            .openSettings =
                [store](PatrolModel &model, QWidget *screen) {
                    // The callback holds the model by reference, so the model must still exist
                    // whenever the dialog reports saved settings.
                    return openPatrolSettings(screen, model.settings(), store,
                                              [&model](const PatrolSettings &saved) { model.setSettings(saved); });
                },
            .statusLine = [](const PatrolModel &model) { return ForestPatrolScreen::statusLine(model.distance()); },
            .hintLine = [](const PatrolModel &) -> std::optional<QString> {
                return QString::fromUtf8(ForestPatrolScreen::hintLine);
            },
        }),
        .environmentPainter = std::move(environment),
    };
}

ForestPatrolScreen::ForestPatrolScreen(bool laserReady, std::optional<NativeTimerAudio> audio,
                                       std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                       PatrolAssetsLoader *pictures, std::optional<std::uint32_t> seed,
                                       QWidget *parent)
    : ReactiveScenePage(
          {
              .title = localizedLiteral(QString::fromUtf8(title)),
              .failureText = QString::fromUtf8(failureText),
              .load = [loader = pictures != nullptr ? pictures : &PatrolAssetsLoader::shared(),
                       store = PatrolStore::local(), seed] { return loadPatrol(loader, store, seed); },
              .arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
              .seams = std::move(seams),
          },
          parent)
{
    setObjectName(QStringLiteral("forestPatrolScreen"));
}

} // namespace velkor
