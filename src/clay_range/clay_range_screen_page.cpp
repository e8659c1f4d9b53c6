/*
 * Connects the clay range's parts to the reactive host. The page's load coroutine waits for both
 * pictures and the saved settings, then passes them to clayScene, which returns a definition full
 * of factories. The host calls those factories later to make the model, its painter, the settings
 * dialog and the counter box, so they capture what they need by value and receive the model as an
 * argument.
 */
#include "clay_range/clay_range_screen_page.h"

#include "clay_range/clay_assets.h"
#include "clay_range/clay_counter_box_view.h"
#include "clay_range/clay_environment_painter.h"
#include "clay_range/clay_model.h"
#include "clay_range/clay_settings_dialog.h"
#include "clay_range/clay_targets_painter.h"
#include "l10n/translated_literals.h"
#include "scene_framework/reactive_host_screen.h"

namespace velkor {

namespace {

// The launcher's and the meadow's pictures and the settings, then the scene made from them.
QCoro::Task<ReactiveSceneDefinition> loadClayRange(ClayAssets *assets, ClaySettingsStore store)
{
    // The returned picture is dropped on purpose: waiting is enough, as the assets keep the
    // launcher and the painters read it there. The store is a by-value parameter and so lives in
    // the coroutine across its suspensions; the assets are only pointed to and must outlive the
    // load.
    co_await assets->loadLauncher();
    const QImage meadow = co_await assets->load();
    const ClaySettings settings = co_await store.load();
    co_return clayScene(meadow, settings, store);
}

} // namespace

ReactiveSceneDefinition clayScene(const QImage &meadow, const ClaySettings &settings, const ClaySettingsStore &store,
                                  std::optional<std::uint32_t> seed)
{
    // The model's factory copies the settings and the seed, so the caller's objects may be gone
    // when it runs. With a seed, each model it makes starts the same sequence of launches.
    return {
        .showsModeButtons = true,
        .staticModeLabel = QStringLiteral("STAŁY TOR"),
        .title = QString::fromUtf8(ClayRangeScreen::title),
        .subtitle = QStringLiteral("Otwarta przestrzeń. Pomarańczowe cele w locie."),
        .breadcrumb = QStringLiteral("RZUTKI / SPORT"),
        .category = QStringLiteral("SPORT"),
        .storageKey = QStringLiteral("clay_range_sessions"),
        .motionModeLabel = QStringLiteral("LOSOWY TOR"),
        .impactSound = QStringLiteral("paperHit"),
        .hintText = QStringLiteral(
            "Trafiaj pomarańczowe rzutki w locie. Trafiona rozpada się, a drugi strzał w jej odłamki jest pudłem. "
            "Maszyna i teren nie punktują. W Ustawieniach sesji wybierz limit rzutek, strzałów lub czasu, stałe "
            "albo losowe odstępy, kierunek, prędkość i dublety. Sesja na liczbę rzutek czeka na zakończenie "
            "ostatniego lotu. START dopiero, gdy jesteś gotowy."),
        .createScene = reactiveSceneFactory<ClayModel>({
            .createModel = [settings, seed] { return std::make_unique<ClayModel>(settings, seed); },
            .targetsPainter = [](ClayModel &model) { return std::make_shared<ClayTargetsPainter>(model, true); },
            .openSettings =
                [store](ClayModel &model, QWidget *screen) {
                    // The dialog starts from the model's present settings, not from those loaded
                    // with the page. The callback holds the model by reference, so the model must
                    // outlive the dialog.
                    return openClaySettings(screen, QString::fromUtf8(ClayRangeScreen::settingsTitle), model.settings(),
                                            store, [&model](const ClaySettings &saved) { model.applySettings(saved); });
                },
            .overlayBuilder = [](ClayModel &model, std::function<void()>) -> QWidget * {
                // Created without a parent, so the receiver has to give it one or delete it.
                return new ClayCounterBoxView(model);
            },
        }),
        .environmentPainter = std::make_shared<ClayEnvironmentPainter>(meadow),
    };
}

// A null `assets` means the process-wide pictures. The choice and the store are captured in the
// load function, so a repeated load uses the same ones. Assets passed in stay the caller's
// property and must outlive the page's loads.
ClayRangeScreen::ClayRangeScreen(bool laserReady, std::optional<NativeTimerAudio> audio,
                                 std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                                 ClayAssets *assets, QWidget *parent)
    : ReactiveScenePage(
          {
              .title = localizedLiteral(QString::fromUtf8(title)),
              .failureText = QString::fromUtf8(failureText),
              .load = [pictures = assets != nullptr ? assets : &ClayAssets::shared(),
                       store = ClaySettingsStore::local()] { return loadClayRange(pictures, store); },
              .arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
              .seams = std::move(seams),
          },
          parent)
{
    setObjectName(QStringLiteral("clayRangeScreen"));
}

} // namespace velkor
