/*
 * Maps "assets/" paths to the program's built-in Qt resources, reads them, and picks the sound
 * file for a training event.
 */
#include "platform/asset_paths.h"

#include <QFile>

namespace velkor {

bool isAssetPath(QStringView source) { return source.startsWith(u"assets/"); }

// "assets/audio/paperHit.wav" becomes ":/assets/audio/paperHit.wav"; other paths pass unchanged,
// including one already converted.
QString assetResourcePath(QStringView source)
{
    return isAssetPath(source) ? QStringLiteral(":/") + source.toString() : source.toString();
}

// An empty result can mean a file that did not open or one without content.
QByteArray readAssetFile(const QString &asset)
{
    QFile file(assetResourcePath(asset));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The profile matters only for "shot"; an empty result means there is no sound file to play.
QString trainingSoundAsset(QStringView sound, QStringView shotProfile)
{
    if (sound == u"shot")
        return shotProfile == u"realistyczny" ? QStringLiteral("assets/audio/shot-realistyczny.wav") : QString();
    if (sound == u"steelHit" || sound == u"paperHit")
        return QStringLiteral("assets/audio/") + sound.toString() + QStringLiteral(".wav");
    return {};
}

} // namespace velkor
