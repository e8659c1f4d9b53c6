#pragma once

// The pictures of the six journey routes: for each route its backdrop, its floor, its covers and props (the
// patrol's picture set, PatrolAssets) and its walker sheets. They are kept in a ScenePictureCache: a route's own
// pictures as one entry by route, each walker sheet as an entry by walker name (the city walk's sheets by sprite,
// through the city loader), so sheets that several routes show (the opponents, the side views) decode once while
// kept. A route's set holds its walker sheets in use (through its lease) for as long as the set is kept or a copy
// of it lives. Two requests at once wait for the same loading; a failed loading leaves nothing behind, so a retry
// decodes again.
//
// A route's walker list (PatrolAssets::walkers, sprite code = atlas + 3): the two front-view opponents, the route's
// bystanders (the port's workers, the night's two women and city walkers, the others' city walkers), then four side
// views (a worker, a city walker, a threatening man and woman). Every journey sheet must start transparent in each
// cell's corner and hold a whole figure in every cell, or its loading fails with the message shown to the user.

#include "city_walk/city_assets.h"
#include "forest_patrol/patrol_assets.h"
#include "journeys/journey_kind.h"
#include "platform/cached_load.h"
#include "platform/scene_picture_cache.h"
#include "scene_kit/city_atlas.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace velkor {

namespace detail {
struct JourneyAssetsState;
} // namespace detail

class JourneyAssets {
public:
    using Decoder = PatrolAssets::Decoder;

    static constexpr auto cornerFailure = "Brak przezroczystości postaci";
    static constexpr auto registrationFailure = "Niepełna lub źle podzielona klatka animacji: ";
    // A cell corner counts as transparent up to this alpha.
    static constexpr int maxCornerAlpha = 8;

    // One entry of a route's walker list: a journey walker sheet by name, or a city walk sheet by its number.
    using WalkerSource = std::variant<QString, int>;

    // The process-wide loader over the bundled pictures and the city walk's shared pictures.
    static JourneyAssets &shared();

    // A loader of its own over `decode` (which throws when a picture is missing or does not decode) and the city
    // pictures of `city` (which must outlive the loader), keeping its sets in `cache` (a cache of its own when none
    // is given); tests make one with their own pictures.
    JourneyAssets(Decoder decode, CityAssetsLoader *city, ScenePictureCache *cache = nullptr);

    // The route's pictures.
    QCoro::Task<PatrolAssets> load(JourneyKind kind);
    // The registered atlas of the walker sheet `name` ("opponent-male", "event-city-side", …).
    QCoro::Task<CityAtlas> actor(const QString &name);

    // "assets/images/event-<name>-v1.png" for the side views, else "assets/images/journey-<name>-<v>.png".
    static QString actorPath(const QString &name);
    // The route's cover and prop pictures, by sprite number.
    static QStringList spritePaths(JourneyKind kind);
    // The route's walker list, by atlas number.
    static std::vector<WalkerSource> walkerSources(JourneyKind kind);

    // Decodes the sheet of `name` and checks it: every cell's top-left alpha at most maxCornerAlpha
    // (cornerFailure), every frame's figure below the cell top, reaching 70 % down and no taller than 99.5 % of
    // the cell (registrationFailure + name). Throws std::runtime_error with that text (UTF-8).
    static CityAtlas decodeActor(const Decoder &decode, const QString &name);

private:
    std::shared_ptr<detail::JourneyAssetsState> m_state; // shared with the loadings under way

};

} // namespace velkor
