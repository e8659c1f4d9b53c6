/*
 * Turns a picture source into an image in two steps: the text is resolved to a resource or file
 * path, then decoded under a memory limit. A source that fails either step gives a null image. The
 * cached variant keeps results for the rest of the process.
 */
#include "targets/stage_picture_source.h"

#include "platform/asset_paths.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

#include <filesystem>
#include <system_error>

namespace velkor {

std::optional<QString> bundledAssetPath(const QString &key)
{
    if (!isAssetPath(key) || key.contains(QLatin1Char('\\')))
        return std::nullopt;
    const QStringList segments = key.split(QLatin1Char('/'));
    // Whole segments are compared, so "a..b.png" passes this loop while ".." and the gap in "a//b"
    // do not.
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return std::nullopt;
    }
    return assetResourcePath(key);
}

bool isRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::error_code error;
    // The error_code overload returns false instead of throwing when the path cannot be examined.
    return std::filesystem::is_regular_file(std::filesystem::path(path.toStdU16String()), error);
}

std::optional<QString> resolveStagePicture(const QString &source, bool isAsset)
{
    if (isAsset)
        return bundledAssetPath(source);
    if (isRegularFile(source))
        return source;
    return std::nullopt;
}

QImage decodeStagePicture(const QString &source, bool isAsset, int allocationLimitMb)
{
    const std::optional<QString> path = resolveStagePicture(source, isAsset);
    if (!path)
        return {};
    QImageReader reader(*path);
    reader.setAllocationLimit(allocationLimitMb);
    return reader.read();
}

QImage cachedStagePicture(const QString &source, bool isAsset)
{
    static QMutex mutex;
    static QHash<QString, QImage> pictures;
    // The prefix keeps an asset and a file with the same text apart.
    const QString key = (isAsset ? QStringLiteral("asset:") : QStringLiteral("file:")) + source;
    // Held during decoding too, so simultaneous requests for one picture decode it once; requests
    // for other pictures wait meanwhile.
    QMutexLocker lock(&mutex);
    const auto found = pictures.constFind(key);
    if (found != pictures.constEnd())
        return *found;
    QImage picture = decodeStagePicture(source, isAsset);
    // Null images are stored as well, so a failed source is not tried again.
    pictures.insert(key, picture);
    return picture;
}

} // namespace velkor
