#pragma once

// The forest motion pictures: the clearing behind the scene and the boar sheet (4 × 2 cells, an eight-frame walk
// facing right) with its mask. They are decoded once for the whole process (one shared loading; callers at the same
// time wait for the same one) and kept; a failed loading is forgotten, so the next request decodes again.

#include "forest_motion/forest_mask.h"
#include "platform/shared_load.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>

namespace velkor {

struct ForestAssets {
    static constexpr auto cornerFailure = "Nieprawidłowy arkusz animacji lub brak przezroczystości";

    static QString clearingAsset() { return QStringLiteral("assets/images/forest-clearing-bg.png"); }
    static QString sheetAsset() { return QStringLiteral("assets/images/animals/forest-boar-walk-v2.png"); }

    QImage background;
    QImage sheet; // the picture the mask reads
    ForestMask mask;

    // The process-wide pictures.
    static QCoro::Task<ForestAssets> load();

    // Decodes both pictures through `decode` (which throws when one is missing or does not decode). A sheet whose
    // first frame has an opaque top-left pixel fails with cornerFailure; the other frames' corners are not read.
    static ForestAssets decodeAll(const std::function<QImage(const QString &asset)> &decode);
    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);
};

// One shared loading of the forest pictures; the process keeps one (ForestAssets::load), tests make their own with
// a decoder of their own.
class ForestAssetsLoader {
public:
    static ForestAssetsLoader &shared();

    explicit ForestAssetsLoader(std::function<QImage(const QString &asset)> decode);

    QCoro::Task<ForestAssets> load() { return m_load.load(); }

private:
    SharedLoad<ForestAssets> m_load;
};

} // namespace velkor
