/*
 * Loads a route asynchronously and turns the result into the scene definition that the reactive
 * host runs. The page's load callback starts loadJourney, which gathers pictures, settings and an
 * opening variant and passes them to journeyScene. That function packs them into closures the host
 * calls later to create the model, its painters and the settings dialog. The model and the
 * environment painter are made separately and joined when the model is created.
 */
#include "journeys/journey_screen_page.h"

#include "forest_patrol/patrol_settings_dialog.h"
#include "journeys/journey_environment_painter.h"
#include "journeys/journey_memory.h"
#include "journeys/journey_model.h"
#include "journeys/journey_scene_texts.h"
#include "journeys/journey_store.h"
#include "journeys/journey_world_painter.h"
#include "platform/storage_paths.h"
#include "scene_framework/reactive_host_screen.h"

#include <QFileInfo>

#include <stdexcept>

namespace velkor {

namespace {

// The route's pictures, its settings, then a new opening variant (every load reserves one, a retry's too), and the
// scene made from them.
QCoro::Task<ReactiveSceneDefinition> loadJourney(JourneyAssets *pictures, JourneyKind kind, PatrolStore store,
                                                 QString memory, std::optional<std::uint32_t> seed)
{
    // The variant is reserved last, so an exception from the pictures or the settings ends the
    // load before one is used up. The arguments live in the coroutine by value, but the picture
    // loader is a bare pointer and must outlive the load.
    JourneyLoad loaded;
    loaded.assets = co_await pictures->load(kind);
    loaded.settings = co_await store.load();
    JourneyMemory journeyMemory(memory);
    const JourneyMemory::Reservation reservation = co_await journeyMemory.reserve(kind);
    // Turns a refused reservation into an exception, so it fails the load as a thrown error would,
    // and guarantees a value for the dereference below.
    if (!reservation.variant)
        throw std::runtime_error(reservation.error.toStdString());
    loaded.memoryVariant = *reservation.variant;
    co_return journeyScene(kind, loaded, store, seed);
}

} // namespace

ReactiveSceneDefinition journeyScene(JourneyKind kind, const JourneyLoad &loaded, const PatrolStore &store,
                                     std::optional<std::uint32_t> seed)
{
    const JourneyDescription route(kind);
    const QString category = journeyCategory(kind);
    // Shared by the createModel closure, which attaches the model, and by the definition itself.
    // The closure copies the pointer before the last initializer moves it away, so that order
    // matters.
    auto environment = std::make_shared<JourneyEnvironmentPainter>();
    // The closures run after this function has returned, so they capture their own copies rather
    // than the `loaded` reference.
    auto pictures = std::make_shared<const PatrolAssets>(loaded.assets);
    const int memoryVariant = loaded.memoryVariant;
    const PatrolSettings settings = loaded.settings;
    return {
        .showsModeButtons = false, // the route always travels
        .staticModeLabel = QStringLiteral("STATYCZNE"),
        .title = journeyTitle(kind),
        .subtitle = route.routeLine(),
        .breadcrumb = QStringLiteral("TRASA / ") + category,
        .category = category,
        .storageKey = route.key() + QStringLiteral("_sessions"),
        .motionModeLabel = QStringLiteral("WAHADŁO"),
        .impactSound = QStringLiteral("paperHit"),
        .hintText = journeyHintText(kind),
        .createScene = reactiveSceneFactory<JourneyModel>({
            .createModel =
                [pictures, kind, memoryVariant, settings, seed, environment] {
                    // Tests whether a seed is present, not its value, so a seed of 0 counts. The
                    // generator is built anew for each model, which makes every seeded model start
                    // from the same draws.
                    auto model = seed ? std::make_unique<JourneyModel>(pictures, kind, memoryVariant, settings,
                                                                       std::mt19937(*seed))
                                      : std::make_unique<JourneyModel>(pictures, kind, memoryVariant, settings);
                    // The painter gets a plain pointer and owns nothing. Returning the unique_ptr
                    // moves ownership but not the model, so the pointer stays good for as long as
                    // the host keeps the model.
                    environment->setModel(model.get());
                    return model;
                },
            .targetsPainter = [](JourneyModel &model) { return std::make_shared<JourneyWorldPainter>(model); },
            .openSettings =
                [store, kind, name = route.routeName()](JourneyModel &model, QWidget *screen) {
                    // The settings are read from the model when the dialog opens, not from the
                    // loaded copy. The save callback refers to the model, which must therefore
                    // outlive the dialog.
                    return openPatrolSettings(
                        screen, model.settings(), store,
                        [&model](const PatrolSettings &saved) { model.setSettings(saved); }, kind == JourneyKind::range,
                        name);
                },
            .statusLine = [kind](const JourneyModel &model) { return journeyStatusLine(kind, model.distance()); },
            .hintLine = [](const JourneyModel &model) -> std::optional<QString> { return model.eventLabel(); },
        }),
        .environmentPainter = std::move(environment),
    };
}

QString JourneyScreen::memoryFile(JourneyKind kind, const std::optional<TimerSettingsStore> &timerStore)
{
    // Only the folder of this path is used: a timer store at docs/timer.json puts the memory file
    // in docs.
    const QString beside = timerStore ? timerStore->file() : journeyStore(kind).file();
    return StoragePaths::join(QFileInfo(beside).path(), QString::fromLatin1(JourneyMemory::fileName));
}

// memoryFile reads timerStore while the load closure is being built, before the later initializer
// moves the store into the host arguments; swapping the two would read a moved-from value.
JourneyScreen::JourneyScreen(JourneyKind kind, bool laserReady, std::optional<NativeTimerAudio> audio,
                             std::optional<TimerSettingsStore> timerStore, ReactiveHostSeams seams,
                             JourneyAssets *pictures, std::optional<std::uint32_t> seed, QWidget *parent)
    : ReactiveScenePage(
          {
              .title = JourneyDescription(kind).routeName(), // as written, in every language
              .failureText = QString::fromUtf8(failureText),
              .load = [loader = pictures != nullptr ? pictures : &JourneyAssets::shared(), kind,
                       store = journeyStore(kind), memory = memoryFile(kind, timerStore),
                       seed] { return loadJourney(loader, kind, store, memory, seed); },
              .arguments = reactiveHostArguments(laserReady, std::move(audio), std::move(timerStore)),
              .seams = std::move(seams),
          },
          parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("journeyScreen"));
}

} // namespace velkor
