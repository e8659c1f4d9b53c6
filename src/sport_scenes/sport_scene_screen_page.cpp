/*
 * Assembles a sport scene's screen from texts, loaders and factories. The public constructor
 * gathers the history, the settings stores and the picture sources into a recipe for the page base
 * class. The recipe's load runs loadSportScene(), which awaits the picture, the history and the
 * settings, builds the model and returns the definition made by one of the two sportScene()
 * overloads. The page and the load share ownership of the history while the host gets a plain
 * pointer to it, which makes the order of destruction matter.
 */
#include "sport_scenes/sport_scene_screen_page.h"

#include "clay_range/clay_assets.h"
#include "clay_range/clay_settings_dialog.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/reactive_host_screen.h"
#include "sport_scenes/sport_adaptive_rival.h"
#include "sport_scenes/sport_assets.h"
#include "sport_scenes/sport_environment_painter.h"
#include "sport_scenes/sport_info.h"
#include "sport_scenes/sport_model.h"
#include "sport_scenes/sport_scene_targets_painter.h"
#include "sport_scenes/sport_settings_dialog.h"
#include "sport_scenes/sport_status_box_view.h"
#include "sport_scenes/sporting_model.h"
#include "sport_scenes/sporting_painter.h"

#include <QCoroFuture>

namespace velkor {

namespace {

// The pointers refer to string literals, which live as long as the program, so the struct can be
// returned and copied freely.
struct KindTexts {
    const char *subtitle;
    const char *motionMode;
    const char *staticMode;
    const char *hint;
};

KindTexts kindTexts(SportKind kind)
{
    switch (kind) {
    case SportKind::texas:
        return {"Pięć talerzy / grawitacja / utrata równowagi", "RUCH", "STATYCZNE",
                "Strąć pięć stalowych talerzy. Gwiazda zaczyna w równowadze; po trafieniu grawitacja obraca "
                "pozostałe ramiona. Konstrukcja i spadające talerze nie punktują. W ustawieniach zmienisz tempo, "
                "rozmiar celów i limit czasu."};
    case SportKind::pendulum:
        return {"Popper uruchamia wahadło za przesłoną", "RUCH", "STATYCZNE",
                "Trzy pary: popper i wahadło. Traf najpierw małego poppera obok przesłony. Po jego upadku i "
                "opóźnieniu zostanie zwolnione wahadło. Traf je w odsłoniętej części lotu. Drewniane przesłony "
                "blokują trafienia. Ruch stopniowo wyhamowuje."};
    case SportKind::sporting:
        return {"Jezioro / loty poprzeczne / zając", "LOSOWE TORY", "STAŁY PROGRAM",
                "Trzy wyrzutnie nad jeziorem. Losowy tor obejmuje loty z lewej i prawej, wysoki łuk oraz „zająca” "
                "toczącego się po ziemi. Tryb stały z kierunkiem losowym powtarza cztery rodzaje; wybrany kierunek "
                "ogranicza lot. Ustaw liczbę rzutek, strzałów lub czas, odstępy, dublety, prędkość i rozmiar. To "
                "trening punktowego trafienia laserem."};
    case SportKind::mechanical:
        return {"Szyny / obrotnice / własna kolejność", "RUCH", "STATYCZNE",
                "Sześć ponumerowanych celów na szynach, obrotnicach i podnośnikach. Aktywne cele mają jasną "
                "powierzchnię i zieloną lampkę. Wpisz własną kolejność 1–6 lub wybierz losowanie. Cykl powtarza się "
                "aż trafisz wszystkie cele albo skończy się czas. Osłony i mechanizmy nie punktują."};
    case SportKind::duel:
        break;
    }
    // Both mode labels are the same here; kindDefinition() hides the mode buttons for this kind.
    return {"Dwa tory / wirtualny rywal / wyścig", "POJEDYNEK", "POJEDYNEK",
            "Twój tor jest po lewej, rywala po prawej. Strąć pięć białych talerzy, a potem złoty cel końcowy. "
            "Wcześniejszy strzał w złoty cel jest pudłem. Trafienia w tor rywala nie naliczają punktów. Wygrywa ten, "
            "kto pierwszy ukończy swój zestaw. Tempo adaptacyjne wykorzystuje ostatnie ukończone pojedynki; przy "
            "braku historii zaczyna od średniego poziomu."};
}

// A kind's description around the scene's factory, which the caller makes for its model.
ReactiveSceneDefinition kindDefinition(SportKind kind, const QImage &picture,
                                       std::function<ReactiveScene()> createScene)
{
    // The texts hold Polish letters as UTF-8 bytes, hence fromUtf8() below; reading them as
    // Latin-1 would garble them.
    const KindTexts texts = kindTexts(kind);
    return {
        // A clay breaking is no steel ringing.
        .impactOnHit = kind != SportKind::sporting,
        // The duel always races the rival; there is no other mode to choose.
        .showsModeButtons = kind != SportKind::duel,
        .staticModeLabel = QString::fromUtf8(texts.staticMode),
        .title = sportSceneName(kind).toUpper(),
        .subtitle = QString::fromUtf8(texts.subtitle),
        .breadcrumb = QStringLiteral("SPORT / ") + sportKindName(kind).toUpper(),
        .category = QStringLiteral("SPORT"),
        .storageKey = sportStorageKey(kind),
        .motionModeLabel = QString::fromUtf8(texts.motionMode),
        .impactSound = QStringLiteral("steelHit"),
        .hintText = QString::fromUtf8(texts.hint),
        .createScene = std::move(createScene),
        .environmentPainter = std::make_shared<SportEnvironmentPainter>(picture),
    };
}

// The host calls the factory once and takes the model the load built.
template <class Model>
std::function<std::unique_ptr<Model>()> handOver(std::unique_ptr<Model> model)
{
    // std::function needs a copyable callable, and a lambda owning a unique_ptr is not one; the
    // shared_ptr around it makes it copyable. All copies share the single model, so the first call
    // empties the holder and a later call would return null.
    auto held = std::make_shared<std::unique_ptr<Model>>(std::move(model));
    return [held] { return std::move(*held); };
}

// What a load needs, copied into it as one value. The history is shared, so it stays alive while a
// load is under way; the two asset pointers own nothing, and their objects have to outlive the
// load.
struct SportLoadSources {
    SportKind kind;
    SportAssets *backdrops;
    ClayAssets *clays;
    std::shared_ptr<ArenaHistory> history;
    ClaySettingsStore clayStore;
    SportSettingsStore store;
};

// The sources are taken by value so that the coroutine's frame owns them; a reference could dangle
// once the first co_await suspends.
QCoro::Task<ReactiveSceneDefinition> loadSportScene(SportLoadSources sources)
{
    // Only the history load is wrapped in a try block. An exception from this picture, the
    // launcher or the settings leaves the coroutine and fails the whole load.
    const QImage picture = co_await sources.backdrops->load(sources.kind);
    try {
        QCoro::Task<std::vector<ArenaSession>> loading = sources.history->load();
        co_await loading;
    } catch (...) {
        // An unreadable history keeps its own error and retry in the host; the scene runs without it.
    }
    // The sporting kind uses the clay settings and has no rival, so it returns before the sport
    // settings and the history's sessions are read.
    if (sources.kind == SportKind::sporting) {
        co_await sources.clays->loadLauncher();
        const ClaySettings settings = co_await sources.clayStore.load();
        co_return sportScene(picture, sources.clayStore, std::make_unique<SportingModel>(settings), sources.clays);
    }
    const SportSettings settings = co_await sources.store.load();
    // The sessions are read after the history has been awaited. The interval is handed over once
    // and the model has no setter for it, so duels finished later affect the rival only when a new
    // model is built. The other steel kinds receive it too, but only the duel can end on the
    // rival's hits.
    auto model =
        std::make_unique<SportModel>(sources.kind, settings, adaptiveRivalInterval(sources.history->sessions()));
    co_return sportScene(picture, std::move(model), sources.store);
}


} // namespace

ReactiveSceneDefinition sportScene(const QImage &picture, const ClaySettingsStore &clayStore,
                                   std::unique_ptr<SportingModel> model, const ClayAssets *clayAssets)
{
    return kindDefinition(SportKind::sporting, picture, reactiveSceneFactory<SportingModel>({
        .createModel = handOver(std::move(model)),
        .targetsPainter =
            [clayAssets](SportingModel &model) { return std::make_shared<SportingPainter>(model, clayAssets); },
        .openSettings =
            [clayStore](SportingModel &model, QWidget *screen) {
                // The store is captured by copy because the definition outlives the reference
                // parameter. The model is captured by reference, so the dialog must not call back
                // after the model is gone.
                return openClaySettings(screen, QStringLiteral("Sporting Clays — ustawienia"), model.settings(),
                                        clayStore, [&model](const ClaySettings &saved) { model.applySettings(saved); });
            },
        .overlayBuilder = [](SportingModel &model, std::function<void()>) -> QWidget * {
            return new SportStatusBoxView(model, [&model] { return sportingStatusText(model); });
        },
    }));
}

ReactiveSceneDefinition sportScene(const QImage &picture, std::unique_ptr<SportModel> model,
                                   const SportSettingsStore &store)
{
    // The kind is read before handOver() takes the model. Within the call below the order in which
    // arguments are evaluated is not fixed, and the pointer could already be empty.
    const SportKind kind = model->kind();
    return kindDefinition(kind, picture, reactiveSceneFactory<SportModel>({
        .createModel = handOver(std::move(model)),
        .targetsPainter = [](SportModel &model) { return std::make_shared<SportSceneTargetsPainter>(model); },
        .openSettings =
            [store](SportModel &model, QWidget *screen) {
                // setSettings() only stores the values: until the following reset, the order and
                // the rival's times are still those drawn from the earlier settings.
                return openSportSettings(screen, model.kind(), model.settings(), store,
                                         [&model](const SportSettings &saved) { model.setSettings(saved); });
            },
        .overlayBuilder = [](SportModel &model, std::function<void()>) -> QWidget * {
            return new SportStatusBoxView(model, [&model] { return sportStatusText(model); });
        },
    }));
}

// Carries what has to exist before the base class is built, so that the recipe and m_history come
// from the same history object.
struct SportSceneScreen::Prepared {
    std::shared_ptr<ArenaHistory> history;
    ReactiveSceneRecipe recipe;
};

ClaySettingsStore SportSceneScreen::sportingClayStore()
{
    // The load and the settings dialog both work on copies of this store, so saved values are
    // found again by the next load.
    return ClaySettingsStore::inFile(QString::fromLatin1(sportingClaysFileName));
}

SportSceneScreen::SportSceneScreen(SportKind kind, bool laserReady, std::optional<NativeTimerAudio> audio,
                                   std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                   SportScenePictures pictures, QWidget *parent)
    : SportSceneScreen(kind,
                       [&]() -> Prepared {
                           // This lambda runs at once, while the constructor's parameters are
                           // still alive, so capturing them by reference is sound and moving out
                           // of them is allowed.
                           std::shared_ptr<ArenaHistory> history = ArenaHistory::local(sportStorageKey(kind));
                           ReactiveHostArguments arguments =
                               reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore));
                           // A plain pointer without ownership. It stays valid when the shared
                           // pointer is moved into Prepared below, since the history object itself
                           // does not move.
                           arguments.history = history.get();
                           // A null picture source falls back to the shared assets. The load
                           // lambda keeps its own copy of these sources and passes a fresh one on
                           // each call, so it can be started more than once.
                           SportLoadSources sources{
                               kind,
                               pictures.backdrops ? pictures.backdrops : &SportAssets::shared(),
                               pictures.clays ? pictures.clays : &ClayAssets::shared(),
                               history,
                               sportingClayStore(),
                               SportSettingsStore::local(kind),
                           };
                           ReactiveSceneRecipe recipe{
                               .title = sportSceneName(kind),
                               .failureText = QString::fromUtf8(failureText),
                               .load = [sources] { return loadSportScene(sources); },
                               .arguments = std::move(arguments),
                               .seams = std::move(seams),
                           };
                           return {std::move(history), std::move(recipe)};
                       }(),
                       parent)
{
}

// The base class takes only the recipe out of Prepared, so the history is still there to be moved
// into m_history afterwards.
SportSceneScreen::SportSceneScreen(SportKind kind, Prepared prepared, QWidget *parent)
    : ReactiveScenePage(std::move(prepared.recipe), parent), m_kind(kind), m_history(std::move(prepared.history))
{
    setObjectName(QStringLiteral("sportSceneScreen"));
}

// Left to Qt, the host would be deleted in the widget base destructor, after m_history has been
// released, while it still holds the plain history pointer. If no host has been built, scene() may
// be null, and deleting null does nothing.
SportSceneScreen::~SportSceneScreen()
{
    // The host goes first (a child of this page), then the history stops notifying; queued writes still land.
    delete scene();
    m_history->dispose();
}

} // namespace velkor
