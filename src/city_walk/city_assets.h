#pragma once

// The city walk's pictures: the promenade behind the crowd and the eight walker sheets, each with its registered
// atlas. They are decoded once for the whole process (one shared loading; callers at the same time wait for the
// same one) and kept; a failed loading is forgotten, so the next request decodes everything again. Other scenes
// with walkers reuse the same atlases through load().

#include "platform/shared_load.h"
#include "scene_kit/city_atlas.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace velkor {

struct CityAssets {
    static constexpr int spriteCount = 8;
    // Sheet numbers of the armed opponents; every other sheet is a bystander.
    static constexpr int maleOpponent = 3;
    static constexpr int femaleOpponent = 4;
    static constexpr std::array<int, 6> bystanders{0, 1, 2, 5, 6, 7};
    static constexpr auto cornerFailure = "Nieprawidłowe tło postaci";

    static QString promenadeAsset() { return QStringLiteral("assets/images/city-promenade-v1.png"); }
    // In sprite order: young, senior with a dog, family, the two opponents, office, backpack, couple.
    static QString sheetAsset(int sprite);

    QImage promenade;
    std::vector<CityAtlas> atlases; // spriteCount of them, in sprite order

    // The process-wide pictures.
    static QCoro::Task<CityAssets> load();

    // Decodes every picture through `decode` (which throws when one is missing or does not decode) and checks
    // each sheet: a cell whose top-left pixel is not transparent (alpha above 127) fails with cornerFailure. The
    // atlases are registered before they are handed out, so the first frame does not pay for it.
    static CityAssets decodeAll(const std::function<QImage(const QString &asset)> &decode);
    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);
};

// One shared loading of the city pictures; the process keeps one (CityAssets::load), tests make their own with a
// decoder of their own.
class CityAssetsLoader {
public:
    static CityAssetsLoader &shared();

    explicit CityAssetsLoader(std::function<QImage(const QString &asset)> decode);

    QCoro::Task<CityAssets> load() { return m_load.load(); }

private:
    SharedLoad<CityAssets> m_load;
};

} // namespace velkor
