/*
 * Turns one parking variant's pictures into the scene that the reactive host runs. The page's
 * constructor gives its base class a load step, which awaits the picture loader and passes the
 * result to parkingScene; that builds the texts and the factories for the model and its painter.
 * The vehicleEscape flag travels the whole way and picks the pictures, the wording and the history
 * key, while the optional seed ends in the model's random engine.
 */
#include "parking/parking_scene_screen_page.h"

#include "parking/parking_environment_painter.h"
#include "parking/parking_model.h"
#include "parking/parking_targets_painter.h"
#include "scene_framework/reactive_host_screen.h"

#include <random>

namespace velkor {

namespace {

// The variant's pictures, then the scene made from them.
QCoro::Task<ReactiveSceneDefinition> loadParking(ParkingAssetsLoader *pictures, bool vehicleEscape,
                                                 std::optional<std::uint32_t> seed)
{
    // The loader is held as a bare pointer across the wait, so it must outlive the load; the flag
    // and the seed are copies in the coroutine's frame.
    const ParkingAssets assets = co_await pictures->load(vehicleEscape);
    co_return parkingScene(assets, vehicleEscape, seed);
}

ReactiveHostArguments parkingHostArguments(bool laserReady, std::optional<NativeTimerAudio> audio,
                                           std::optional<TimerSettingsStore> timerStore, QString laserSceneKey)
{
    ReactiveHostArguments arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore));
    arguments.laserSceneKey = std::move(laserSceneKey);
    return arguments;
}

} // namespace

// `assets` is only borrowed for the call, so both lambdas capture copies. The hint's numbers are
// written by hand and must follow ParkingModel: 24 s or 35 s from timeLimit(), 5 from hitPoints,
// eight from shotsPerRun.
ReactiveSceneDefinition parkingScene(const ParkingAssets &assets, bool vehicleEscape, std::optional<std::uint32_t> seed)
{
    return {
        .showsModeButtons = true,
        .staticModeLabel = QStringLiteral("PIESI STOJĄ"),
        .title = ParkingSceneScreen::title(vehicleEscape),
        .subtitle = vehicleEscape ? QStringLiteral("Parking wieczorem. Krótkie ekspozycje.")
                                  : QStringLiteral("Parking biurowy. Obserwuj otoczenie."),
        .breadcrumb = QStringLiteral("PARKING / SYTUACYJNE"),
        .category = QStringLiteral("SYTUACYJNE"),
        .storageKey = vehicleEscape ? QStringLiteral("vehicle_escape_sessions")
                                    : QStringLiteral("auto_sytuacyjne_sessions"),
        .motionModeLabel = QStringLiteral("RUCH PIESZYCH"),
        .impactSound = QStringLiteral("paperHit"),
        .hintText =
            QStringLiteral("Osiem strzałów. Trafienie postaci przeciwnika: +5 pkt. Po trafieniu znika. Przechodnie NIE "
                           "SĄ celami: trafienie oznacza NO-SHOOT i −10 pkt. Piesi zasłaniają przeciwnika. Samochód i "
                           "otoczenie nie punktują. ")
            + (vehicleEscape ? QStringLiteral("Limit 24 s, losowa ekspozycja 1–1,7 s.")
                             : QStringLiteral("Limit 35 s, losowa ekspozycja 1,3–2,2 s."))
            + QStringLiteral(" Przeciwnik pojawia się losowo w sześciu miejscach, nigdy dwa razy pod rząd w tym "
                             "samym. START uruchom przyciskiem lub laserem po kalibracji."),
        .createScene = reactiveSceneFactory<ParkingModel>({
            .createModel =
                [assets, vehicleEscape, seed] {
                    // The engine is made anew in each call, so with a seed every model from this
                    // definition begins the same sequence of draws.
                    std::mt19937 random = seed ? std::mt19937(*seed) : std::mt19937(std::random_device{}());
                    return std::make_unique<ParkingModel>(assets.walkerMasks, vehicleEscape, assets.opponentMask,
                                                          std::move(random));
                },
            .targetsPainter =
                [assets](ParkingModel &model) { return std::make_shared<ParkingTargetsPainter>(model, assets); },
        }),
        .environmentPainter = std::make_shared<ParkingEnvironmentPainter>(assets.background),
    };
}

// Static, so the constructor can call it while the base class is still being built.
QString ParkingSceneScreen::title(bool vehicleEscape)
{
    return vehicleEscape ? QStringLiteral("VEHICLE ESCAPE") : QStringLiteral("AUTO SYTUACYJNE");
}

// The base class is built before the members, so the laser key is first copied into the host
// arguments and only then moved into m_laserSceneKey; moving it in the base initialiser could
// leave the member empty. The load lambda holds no `this` and uses up nothing it captured, so it
// can run again after a failed load.
ParkingSceneScreen::ParkingSceneScreen(bool vehicleEscape, bool laserReady, std::optional<NativeTimerAudio> audio,
                                       std::optional<TimerSettingsStore> timerStore, QString laserSceneKey,
                                       ReactiveHostSeams seams, ParkingAssetsLoader *pictures,
                                       std::optional<std::uint32_t> seed, QWidget *parent)
    : ReactiveScenePage(
          {
              .title = title(vehicleEscape), // shown as written, in every language
              .failureText = QString::fromUtf8(failureText),
              .load = [loader = pictures != nullptr ? pictures : &ParkingAssetsLoader::shared(), vehicleEscape,
                       seed] { return loadParking(loader, vehicleEscape, seed); },
              .arguments =
                  parkingHostArguments(laserReady, std::move(audio), std::move(timerStore), laserSceneKey),
              .seams = std::move(seams),
          },
          parent),
      m_vehicleEscape(vehicleEscape),
      m_laserSceneKey(std::move(laserSceneKey))
{
    setObjectName(QStringLiteral("parkingSceneScreen"));
}

} // namespace velkor
