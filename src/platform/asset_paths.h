#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace velkor {

// Pictures and sounds named "assets/…" live in the application's asset bundle, compiled into the library as
// Qt resources; any other source is a file path.
bool isAssetPath(QStringView source);

// The resource path of an "assets/…" source (":/assets/…"); any other source is returned unchanged, so the
// result can be handed to QFile or QImageReader either way.
QString assetResourcePath(QStringView source);

// The bytes of `asset` (an "assets/…" source or a file path); empty where it cannot be opened.
QByteArray readAssetFile(const QString &asset);

// The sounds of the native training-sound player ("playTrainingSound"): the shot of the "realistyczny" profile
// and the impact sounds by name ("steelHit", "paperHit"). Empty for a name the bundle has no sound for.
QString trainingSoundAsset(QStringView sound, QStringView shotProfile = u"realistyczny");

} // namespace velkor
