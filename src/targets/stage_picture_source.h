#pragma once

// Pictures named by stage records (backgrounds, custom target images). Records travel in shared scene packages,
// so a source is untrusted: an asset key resolves only inside the program's resources, a file source must be a
// regular file (not a device or a pipe), and decoding refuses pictures that would need an unreasonable amount of
// memory.

#include <QImage>
#include <QString>

#include <optional>

namespace velkor {

// Largest decoded picture, in megabytes of pixel memory.
inline constexpr int stagePictureAllocationLimitMb = 256;

// ":/assets/…" for a well-formed asset key "assets/…"; nothing for any other text, for a key with an empty, "." or
// ".." segment, or with a backslash, so that a key from a shared package cannot reach outside the asset folder.
std::optional<QString> bundledAssetPath(const QString &key);

// Whether `path` names a regular file (following symbolic links).
bool isRegularFile(const QString &path);

// Where the picture's bytes are read from: the resource path of an asset, or the file path when it is a regular
// file; nothing otherwise.
std::optional<QString> resolveStagePicture(const QString &source, bool isAsset);

// The decoded picture, or a null image when the source does not resolve, cannot be decoded or would need more
// than `allocationLimitMb` megabytes.
QImage decodeStagePicture(const QString &source, bool isAsset,
                          int allocationLimitMb = stagePictureAllocationLimitMb);

// The decoded picture of `source`, decoded on the first request only, so that the centre's cards and the scenes'
// previews decode each picture once however often they are rebuilt or painted; a null image when it cannot be read.
QImage cachedStagePicture(const QString &source, bool isAsset);

} // namespace velkor
