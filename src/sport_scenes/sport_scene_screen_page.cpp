#include "sport_scenes/sport_scene_screen_page.h"

#include "clay_range/clay_assets.h"
#include "scene_kit/scene_screen_page.h"
#include "sport_scenes/sport_adaptive_rival.h"
#include "sport_scenes/sport_assets.h"
#include "sport_scenes/sport_info.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_scene.h"
#include "sport_scenes/sporting_model.h"
#include "steel_arena/arena_history.h"
#include "steel_arena/reactive_host_screen.h"

#include <QCoroFuture>

namespace velkor {

namespace {

struct SportLoadSources {
    SportKind kind;
    SportAssets *backdrops;
    ClayAssets *clays;
    std::shared_ptr<ArenaHistory> history;
    ClaySettingsStore clayStore;
    SportSettingsStore store;
};

QCoro::Task<ReactiveSceneDefinition> loadSportScene(SportLoadSources sources)
{
    const QImage picture = co_await sources.backdrops->load(sources.kind);
    try {
        co_await sources.history->load();
    } catch (...) {
        // An unreadable history keeps its own error and retry in the host; the scene runs without it.
    }
    if (sources.kind == SportKind::sporting) {
        co_await sources.clays->loadLauncher();
        const ClaySettings settings = co_await sources.clayStore.load();
        co_return sportScene(picture, sources.clayStore, std::make_unique<SportingModel>(settings), sources.clays);
    }
    const SportSettings settings = co_await sources.store.load();
    auto model =
        std::make_unique<SportModel>(sources.kind, settings, adaptiveRivalInterval(sources.history->sessions()));
    co_return sportScene(picture, std::move(model), sources.store);
}

} // namespace

struct SportSceneScreen::Prepared {
    std::shared_ptr<ArenaHistory> history;
    SceneLoad load;
};

ClaySettingsStore SportSceneScreen::sportingClayStore()
{
    return ClaySettingsStore::inFile(QString::fromLatin1(sportingClaysFileName));
}

SportSceneScreen::SportSceneScreen(SportKind kind, bool laserReady, std::optional<NativeTimerAudio> audio,
                                   std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                   SportScenePictures pictures, QWidget *parent)
    : SportSceneScreen(kind,
                       [&]() -> Prepared {
                           std::shared_ptr<ArenaHistory> history = ArenaHistory::local(sportStorageKey(kind));
                           ReactiveHostArguments arguments;
                           arguments.laserReady = laserReady;
                           arguments.history = history.get();
                           arguments.audio = std::move(audio);
                           arguments.timerStore = std::move(timerStore);
                           SportLoadSources sources{
                               kind,
                               pictures.backdrops ? pictures.backdrops : &SportAssets::shared(),
                               pictures.clays ? pictures.clays : &ClayAssets::shared(),
                               history,
                               sportingClayStore(),
                               SportSettingsStore::local(kind),
                           };
                           SceneLoad load = reactiveSceneScreenLoad(
                               sportSceneName(kind), QString::fromUtf8(failureText),
                               [sources] { return loadSportScene(sources); }, std::move(arguments), std::move(seams));
                           return {std::move(history), std::move(load)};
                       }(),
                       parent)
{
}

SportSceneScreen::SportSceneScreen(SportKind kind, Prepared prepared, QWidget *parent)
    : SceneLoaderView(std::move(prepared.load), parent), m_kind(kind), m_history(std::move(prepared.history))
{
    setObjectName(QStringLiteral("sportSceneScreen"));
}

SportSceneScreen::~SportSceneScreen()
{
    // The host goes first (a child of this page), then the history stops notifying; queued writes still land.
    delete scene();
    m_history->dispose();
}

ReactiveTrainingScreen *SportSceneScreen::host() const
{
    return qobject_cast<ReactiveTrainingScreen *>(scene());
}

} // namespace velkor
