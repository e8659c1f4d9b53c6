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
    JourneyAssetsState(JourneyAssets::Decoder decoder, CityAssetsLoader *cityLoader)
        : decode(std::move(decoder))
        , patrol(decode)
        , city(cityLoader)
    {
    }

    // A route's loading under way or succeeded; `number` tells it from a later one after a failure.
    struct Route {
        QFuture<PatrolAssets> future;
        quint64 number = 0;
    };

    JourneyAssets::Decoder decode;
    PatrolAssetsLoader patrol; // the route sets, over the same decoder
    CityAssetsLoader *city;
    std::map<JourneyKind, Route> routes;
    quint64 routesStarted = 0;
    std::map<QString, SharedLoad<CityAtlas>> people; // by walker name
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

QCoro::Task<CityAtlas> actorOf(const std::shared_ptr<State> &state, const QString &name)
{
    auto found = state->people.find(name);
    if (found == state->people.end()) {
        SharedLoad<CityAtlas> sheet([decode = state->decode, name] { return JourneyAssets::decodeActor(decode, name); });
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
    const CityAssets city = co_await state->city->load();

    // The set keeps the route's own walkers; the patrol's two opponent sheets the variant decoded go with it.
    PatrolAssets assets;
    assets.background = std::move(pictures.background);
    assets.soil = std::move(pictures.soil);
    assets.floor = std::move(pictures.floor);
    assets.sprites = std::move(pictures.sprites);
    pictures = PatrolAssets();
    for (const JourneyAssets::WalkerSource &source : JourneyAssets::walkerSources(kind)) {
        if (const QString *name = std::get_if<QString>(&source)) {
            CityAtlas atlas = co_await actorOf(state, *name);
            assets.walkers.push_back(std::move(atlas));
        } else {
            assets.walkers.push_back(city.atlases.at(static_cast<std::size_t>(std::get<int>(source))));
        }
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
    const State::Route route = found->second;
    std::exception_ptr failure;
    try {
        PatrolAssets assets = co_await route.future;
        co_return assets;
    } catch (...) {
        failure = std::current_exception();
    }
    // Forget the failed loading, unless a retry has already put a new one in its place.
    const auto now = state->routes.find(kind);
    if (now != state->routes.end() && now->second.number == route.number)
        state->routes.erase(now);
    std::rethrow_exception(failure);
}

} // namespace

JourneyAssets &JourneyAssets::shared()
{
    static JourneyAssets loader(&PatrolAssets::decodeAsset, &CityAssetsLoader::shared());
    return loader;
}

JourneyAssets::JourneyAssets(Decoder decode, CityAssetsLoader *city)
    : m_state(std::make_shared<detail::JourneyAssetsState>(std::move(decode), city))
{
}

QCoro::Task<PatrolAssets> JourneyAssets::load(JourneyKind kind)
{
    return awaitRoute(m_state, kind);
}

QCoro::Task<CityAtlas> JourneyAssets::actor(const QString &name)
{
    return actorOf(m_state, name);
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
