#pragma once

// The clay scenes' two pictures: the meadow behind the range and the launcher. Each is decoded once for the whole
// process (one shared loading per picture; callers at the same time wait for the same one) and kept; a failed
// decoding is forgotten, so the next request decodes again. The painters read the launcher once it is there.

#include "platform/shared_load.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>

namespace velkor {

class ClayAssets {
public:
    static QString meadowAsset() { return QStringLiteral("assets/images/clay-range-meadow-v1.png"); }
    static QString launcherAsset() { return QStringLiteral("assets/images/clay-launcher-v2.png"); }

    // The process-wide pictures, decoded from the asset bundle.
    static ClayAssets &shared();

    // Pictures of their own, decoded by `decode` from an asset path (tests count and fail decodings through it).
    explicit ClayAssets(std::function<QImage(const QString &asset)> decode);

    QCoro::Task<QImage> load();         // the meadow
    QCoro::Task<QImage> loadLauncher(); // the launcher

    // The pictures once decoded, else null images.
    QImage meadow() const;
    QImage launcher() const;

    // The bundled picture's first frame; throws std::runtime_error when it is missing or does not decode.
    static QImage decodeAsset(const QString &asset);

private:
    SharedLoad<QImage> m_meadow;
    SharedLoad<QImage> m_launcher;
};

} // namespace velkor
