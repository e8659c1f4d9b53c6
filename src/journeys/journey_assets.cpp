#include "journeys/journey_assets.h"

#include "platform/async_flow.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <exception>
#include <stdexcept>
#include <utility>

namespace velkor {

namespace detail {

struct JourneyAssetsState {
    JourneyAssetsState(JourneyAssets::Decoder decoder, CityAssetsLoader *cityLoader, ScenePictureCache *given)
        : decode(std::move(decoder))
        , cache(ScenePictureCache::givenOrOwn(given))
        , patrol(decode, cache.get())
        , city(cityLoader)
    {
    }

    // A route's loading under way; `number` tells it from a later one.
    struct Route {
        QFuture<PatrolAssets> future;
        quint64 number = 0;
    };

    JourneyAssets::Decoder decode;
    std::shared_ptr<ScenePictureCache> cache; // the routes' sets and the walker sheets
    PatrolAssetsLoader patrol;                // the route sets, over the same decoder
    CityAssetsLoader *city;
    std::map<JourneyKind, Route> routes;
    quint64 routesStarted = 0;
    std::map<QString, CachedLoad<CityAtlas>> people; // by walker name
};

} // namespace detail

namespace {

using State = detail::JourneyAssetsState;

// Bounds of a frame's figure, in fractions of its cell: it starts below the top, stands on the lower part of the
// cell and leaves a little room; a sheet cut into the wrong grid or a figure cut off by its cell misses one.
constexpr double figureTopAtLeast = 0.002;
constexpr double figureBottomAtLeast = 0.7;
constexpr double figureHeightAtMost = 0.995;

const QString sideViews[] = {QStringLiteral("event-worker-side"), QStringLiteral("event-city-side"),
                             QStringLiteral("event-threat-side"), QStringLiteral("event-threat-woman-side")};

QString routeKey(JourneyKind kind)
{
    return QStringLiteral("journey route ") + journeyKindName(kind);
}

QCoro::Task<std::shared_ptr<const CityAtlas>> actorOf(const std::shared_ptr<State> &state, const QString &name)
{
    auto found = state->people.find(name);
    if (found == state->people.end()) {
        CachedLoad<CityAtlas> sheet(
            *state->cache, QStringLiteral("journey walker ") + name,
            [decode = state->decode, name] { return JourneyAssets::decodeActor(decode, name); },
            &CityAtlas::pictureBytes);
        found = state->people.emplace(name, std::move(sheet)).first;
    }
    return found->second.load();
}

QCoro::Task<PatrolAssets> loadRoute(std::shared_ptr<State> state, JourneyKind kind)
{
    const JourneyDescription route(kind);
    const QString backdrop = route.backdrop();
    const QString floor = route.floor();
    const QStringList sprites = JourneyAssets::spritePaths(kind);
    PatrolAssets pictures = co_await state->patrol.loadVariant(backdrop, floor, sprites);

    // The set keeps the route's own walkers, each a cache entry of its own that the set's lease holds; the patrol's
    // two opponent sheets the variant decoded go with it.
    PatrolAssets assets;
    assets.background = std::move(pictures.background);
    assets.soil = std::move(pictures.soil);
    assets.floor = std::move(pictures.floor);
    assets.sprites = std::move(pictures.sprites);
    pictures = PatrolAssets();
    for (const JourneyAssets::WalkerSource &source : JourneyAssets::walkerSources(kind)) {
        std::shared_ptr<const CityAtlas> atlas;
        if (const QString *name = std::get_if<QString>(&source))
            atlas = co_await actorOf(state, *name);
        else
            atlas = co_await state->city->sheet(std::get<int>(source));
        assets.walkers.push_back(*atlas);
        assets.lease.add(atlas);
    }
    co_return assets;
}

// Runs the route's loading and settles `promise` with it, whoever is still waiting.
QCoro::Task<> settleRoute(std::shared_ptr<State> state, JourneyKind kind,
                          std::shared_ptr<QPromise<PatrolAssets>> promise)
{
    try {
        PatrolAssets assets = co_await loadRoute(state, kind);
        promise->addResult(std::move(assets));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}

QCoro::Task<PatrolAssets> awaitRoute(std::shared_ptr<State> state, JourneyKind kind)
{
    if (std::optional<PatrolAssets> kept = leasedSet(state->cache->findOrMakeRoom<PatrolAssets>(routeKey(kind))))
        co_return std::move(*kept);
    auto found = state->routes.find(kind);
    if (found == state->routes.end()) {
        auto promise = std::make_shared<QPromise<PatrolAssets>>();
        promise->start();
        State::Route route;
        route.future = promise->future();
        route.number = ++state->routesStarted;
        found = state->routes.emplace(kind, route).first;
        runDetached(settleRoute(state, kind, promise), QStringLiteral("journey route pictures"));
    }
    State::Route route = found->second;
    std::optional<PatrolAssets> assets;
    std::exception_ptr failure;
    try {
        assets = co_await route.future;
    } catch (...) {
        failure = std::current_exception();
    }
    // The settled loading goes (unless a retry has already put a new one in its place): a success lives on in the
    // cache, a failure is forgotten.
    const auto now = state->routes.find(kind);
    if (now != state->routes.end() && now->second.number == route.number)
        state->routes.erase(now);
    route.future = QFuture<PatrolAssets>();
    if (failure)
        std::rethrow_exception(failure);
    std::shared_ptr<const PatrolAssets> entry = state->cache->find<PatrolAssets>(routeKey(kind));
    if (!entry) {
        const qint64 bytes = assets->pictureBytes(false); // the walkers are entries of their own
        entry = state->cache->insert(routeKey(kind), std::move(*assets), bytes);
    }
    co_return *leasedSet(entry);
}

} // namespace

JourneyAssets &JourneyAssets::shared()
{
    static JourneyAssets loader(&PatrolAssets::decodeAsset, &CityAssetsLoader::shared(), &ScenePictureCache::shared());
    return loader;
}

JourneyAssets::JourneyAssets(Decoder decode, CityAssetsLoader *city, ScenePictureCache *cache)
    : m_state(std::make_shared<detail::JourneyAssetsState>(std::move(decode), city, cache))
{
}

QCoro::Task<PatrolAssets> JourneyAssets::load(JourneyKind kind)
{
    return awaitRoute(m_state, kind);
}

QCoro::Task<CityAtlas> JourneyAssets::actor(const QString &name)
{
    const std::shared_ptr<const CityAtlas> atlas = co_await actorOf(m_state, name);
    co_return *atlas;
}

QString JourneyAssets::actorPath(const QString &name)
{
    if (name.startsWith(QLatin1String("event-")))
        return QStringLiteral("assets/images/") + name + QStringLiteral("-v1.png");
    const bool second = name == QLatin1String("opponent-female") || name == QLatin1String("night-woman-blue");
    return QStringLiteral("assets/images/journey-") + name + (second ? QStringLiteral("-v2.png") : QStringLiteral("-v1.png"));
}

QStringList JourneyAssets::spritePaths(JourneyKind kind)
{
    const QString cover = JourneyDescription(kind).cover();
    const auto prop = [](const char *name) { return QStringLiteral("assets/images/") + QLatin1String(name); };
    switch (kind) {
    case JourneyKind::factory:
        return {cover, cover, cover, prop("prop-gate-v1.png"), prop("prop-machine-v1.png")};
    case JourneyKind::port:
        return {cover, cover, cover, prop("journey-port-forklift-v1.png"), prop("prop-gate-v1.png")};
    case JourneyKind::garage:
        return {cover, cover, cover, prop("prop-car-door-v1.png"), prop("prop-car-hatch-v1.png")};
    case JourneyKind::night:
        return {cover, cover, cover, prop("event-cafe-group-v1.png")};
    case JourneyKind::range:
        return {cover, cover, cover};
    case JourneyKind::storm:
        return {prop("patrol-pine-v1.png"), prop("patrol-birch-v1.png"), prop("patrol-shrub-v1.png"),
                prop("journey-storm-cabin-v1.png"), prop("prop-log-v1.png")};
    }
    return {};
}

std::vector<JourneyAssets::WalkerSource> JourneyAssets::walkerSources(JourneyKind kind)
{
    std::vector<WalkerSource> sources{QStringLiteral("opponent-male"), QStringLiteral("opponent-female")};
    switch (kind) {
    case JourneyKind::port:
        sources.insert(sources.end(), {QStringLiteral("port-worker"), QStringLiteral("port-builder"),
                                       QStringLiteral("port-woman-worker")});
        break;
    case JourneyKind::night:
        sources.insert(sources.end(),
                       {QStringLiteral("night-woman-blue"), QStringLiteral("night-woman-red"), 5, 6});
        break;
    default:
        // Factory, range and storm show no bystanders; their atlas numbers stay those of the garage.
        sources.insert(sources.end(), {5, 6, 7, 1});
        break;
    }
    for (const QString &side : sideViews)
        sources.emplace_back(side);
    return sources;
}

CityAtlas JourneyAssets::decodeActor(const Decoder &decode, const QString &name)
{
    const PedestrianMask mask(decode(actorPath(name)));
    if (mask.width() <= 0 || mask.height() <= 0)
        throw std::runtime_error("a journey walker sheet has no pixels: " + actorPath(name).toStdString());
    requireTransparentCellCorners(mask, maxCornerAlpha, QString::fromUtf8(cornerFailure));
    CityAtlas atlas(mask);
    atlas.prepareAnimation();
    for (int frame = 0; frame < PedestrianMask::frameCount; ++frame) {
        const FrameRegistration &figure = atlas.registration(frame);
        if (!(figure.top > figureTopAtLeast) || figure.bottom < figureBottomAtLeast
            || figure.bottom - figure.top > figureHeightAtMost)
            throw std::runtime_error((QString::fromUtf8(registrationFailure) + name).toStdString());
    }
    return atlas;
}

} // namespace velkor
