/*
 * Loads a challenge and turns it into the description that the reactive host runs. The page's
 * recipe holds a load callable; it starts loadChallenge(), which awaits the picture, then the
 * settings, builds the model from them and passes both to challengeScene(). There the model feeds
 * the background painter first and then moves into the host's factory, whose callbacks get it back
 * by reference for targets, settings dialog, status box and text lines. That one model is thus the
 * state that all parts of the scene share.
 */
#include "challenges/challenge_screen_page.h"

#include "challenges/challenge_assets.h"
#include "challenges/challenge_environment_painter.h"
#include "challenges/challenge_model.h"
#include "challenges/challenge_settings_dialog.h"
#include "challenges/challenge_status_box_view.h"
#include "challenges/challenge_targets_painter.h"
#include "scene_framework/reactive_host_screen.h"

namespace velkor {

namespace {

struct KindTexts {
    const char *subtitle;
    const char *breadcrumb;
};

// The memory case leaves the switch and takes the return below it, so the function ends in a
// return for a value outside the enum too.
KindTexts kindTexts(ChallengeKind kind)
{
    switch (kind) {
    case ChallengeKind::field:
        return {"Trzy stanowiska / jeden trening / płynne przejścia", "FIELD"};
    case ChallengeKind::cascade:
        return {"Trafienie zwalnia kolejny mechanizm", "CASCADE"};
    case ChallengeKind::memory:
        break;
    }
    return {"Zapamiętaj światła. Odtwórz kolejność.", "MEMORY"};
}

// The host calls the factory once and takes the model the load built.
std::function<std::unique_ptr<ChallengeModel>()> handOver(std::unique_ptr<ChallengeModel> model)
{
    // std::function needs a copyable callable and a lambda holding a unique_ptr is not, so the
    // pointer sits in a shared_ptr. Copies of the function share that one slot: the first call
    // empties it, and a further call through any copy would give null.
    auto held = std::make_shared<std::unique_ptr<ChallengeModel>>(std::move(model));
    return [held] { return std::move(*held); };
}

// A coroutine's parameters are copied into its frame, so `kind` and `store` outlast the caller's
// across the suspensions. `assets` is a bare pointer and must stay alive until the picture has
// arrived.
QCoro::Task<ReactiveSceneDefinition> loadChallenge(ChallengeKind kind, ChallengeAssets *assets, ChallengeStore store)
{
    // The two reads run one after the other. A failure in either leaves the coroutine there,
    // before a model is built, so no half-made scene reaches the page.
    const QImage picture = co_await assets->load(kind);
    const ChallengeSettings settings = co_await store.load();
    co_return challengeScene(kind, picture, std::make_unique<ChallengeModel>(kind, settings), store);
}

} // namespace

QString challengeHintText(ChallengeKind kind)
{
    switch (kind) {
    case ChallengeKind::field:
        return QStringLiteral(
            "Trzy stanowiska: stal, tarcze IPSC, ruchome cele. Na każdym traf trzy cele. Zmiana stanowiska następuje "
            "po komplecie trafień albo upływie czasu. Podczas przejścia nie strzelasz — aplikacja ignoruje wejście. "
            "Czas ogólny obejmuje przejścia, a podsumowanie pokaże czas i wynik każdego stanowiska oddzielnie. "
            "Trafienie w stal: 5 pkt, IPSC: strefy 5/3/1. Przejścia są animacją widoku, nie wymagają chodzenia przed "
            "ekranem.");
    case ChallengeKind::cascade:
        return QStringLiteral(
            "Traf aktywny złoty talerz. Jego upadek zwalnia linkę, która po opóźnieniu podnosi następny cel. "
            "Nieaktywne talerze i mechanizmy nie punktują. Możesz wybrać kolejność losową lub od lewej do prawej, "
            "opóźnienie, rozmiar i limit czasu. Każdy trafiony talerz: 5 pkt.");
    case ChallengeKind::memory:
        break;
    }
    return QStringLiteral(
        "Po sygnale obserwuj podświetlenia i zapamiętaj kolejność. Podczas pokazu strzały są ignorowane. Gdy pojawi "
        "się ODTWÓRZ SEKWENCJĘ, traf cele w zapamiętanej kolejności. Błędny cel jest pudłem i nie przesuwa "
        "sekwencji; poprawny daje 5 pkt. Ustaw długość 3–6 celów, tempo podświetlania i czas na odpowiedź.");
}

QString challengeHintLine(const ChallengeModel &model)
{
    // Travelling is tested first, then observing; when neither holds the player may shoot. The
    // kind is not asked, since the model's state alone decides.
    if (model.travelling())
        return QStringLiteral("Zaczekaj na nowe stanowisko");
    if (model.observing())
        return QStringLiteral("Jeszcze nie strzelaj — obserwuj światła");
    return QStringLiteral("Trafiaj aktywne cele");
}

ReactiveSceneDefinition challengeScene(ChallengeKind kind, const QImage &picture,
                                       std::unique_ptr<ChallengeModel> model, const ChallengeStore &store)
{
    const KindTexts texts = kindTexts(kind);
    // The background follows the camera of this one model, which the host takes over below.
    auto environment = std::make_shared<ChallengeEnvironmentPainter>(picture, *model);
    // The environment painter had to be made before this, as `model` is null once handOver() has
    // taken it. Moving the unique_ptr leaves the model object at its address, so the painter and
    // the factory still deal with the same object.
    return {
        .impactOnHit = kind == ChallengeKind::cascade,
        .staticModeLabel = QStringLiteral("STATYCZNE"),
        .title = challengeKindTitle(kind).toUpper(),
        .subtitle = QString::fromUtf8(texts.subtitle),
        .breadcrumb = QStringLiteral("SPORT / ") + QString::fromLatin1(texts.breadcrumb),
        .category = QStringLiteral("SPORT"),
        .storageKey = ChallengeInfo::storageKey(kind),
        .motionModeLabel = QStringLiteral("WAHADŁO"),
        .impactSound = QStringLiteral("steelHit"),
        .hintText = challengeHintText(kind),
        .createScene = reactiveSceneFactory<ChallengeModel>({
            .createModel = handOver(std::move(model)),
            .targetsPainter = [](ChallengeModel &model) { return std::make_shared<ChallengeTargetsPainter>(model); },
            .openSettings =
                [store](ChallengeModel &model, QWidget *screen) {
                    // The dialog starts from the model's settings at the moment it is opened.
                    // Saved ones go back into the model through a captured reference, so the model
                    // must outlive the dialog; the store is captured by value and has no such tie.
                    return openChallengeSettings(
                        screen, model.kind(), model.settings(), store,
                        [&model](const ChallengeSettings &saved) { model.setSettings(saved); });
                },
            .overlayBuilder = [](ChallengeModel &model, std::function<void()>) -> QWidget * {
                // Made without a parent, so ownership passes to the caller with the pointer.
                return new ChallengeStatusBoxView(model);
            },
            .statusLine = [](const ChallengeModel &model) { return model.stageLabel(); },
            .hintLine = [](const ChallengeModel &model) -> std::optional<QString> { return challengeHintLine(model); },
        }),
        .environmentPainter = std::move(environment),
    };
}

// Builds the recipe and leaves the members to the private constructor. The load callable holds its
// own kind, store and picture source, so a repeated load needs nothing from the page. With null
// `assets` it uses the process-wide pictures; a source given by the caller must outlive the loads.
ChallengeScreen::ChallengeScreen(ChallengeKind kind, bool laserReady, std::optional<NativeTimerAudio> audio,
                                 std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                 ChallengeAssets *assets, QWidget *parent)
    : ChallengeScreen(kind, ChallengeStore::local(kind),
                      {
                          .title = challengeKindTitle(kind),
                          .failureText = QString::fromUtf8(failureText),
                          .load = [kind, pictures = assets != nullptr ? assets : &ChallengeAssets::shared(),
                                   store = ChallengeStore::local(kind)] { return loadChallenge(kind, pictures, store); },
                          .arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
                          .seams = std::move(seams),
                      },
                      parent)
{
}

// The recipe moves into the base class, while the page keeps a store of its own for store(). It is
// separate from the one in the load callable, but both are made for the same kind.
ChallengeScreen::ChallengeScreen(ChallengeKind kind, ChallengeStore store, ReactiveSceneRecipe recipe,
                                 QWidget *parent)
    : ReactiveScenePage(std::move(recipe), parent), m_kind(kind), m_store(std::move(store))
{
    setObjectName(QStringLiteral("challengeScreen"));
}

} // namespace velkor
