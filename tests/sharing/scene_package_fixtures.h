#pragma once

// Pictures, catalogues, stages and package files for the scene package tests. Pictures are made here: a tiny real
// picture per format, and PNG headers that claim any size without holding its pixels.

#include "platform/json_io.h"
#include "sharing/scene_package_catalog.h"
#include "targets/stage_configuration.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velkor::test {

// A small picture in `format` ("PNG", "JPEG", "BMP"), its colour picked by `seed`.
QByteArray tinyPicture(const char *format = "PNG", int seed = 0);
// A 1 × 1 GIF (Qt reads GIF but cannot write it).
QByteArray tinyGif();

// A PNG signature and header chunk claiming width × height, then a data chunk of `padding` filler bytes: the size
// can be read, the pixels are never there.
QByteArray pngHeader(int width, int height, qsizetype padding = 0);
// A picture of exactly `bytes` bytes (at least some fifty): a PNG header claiming 2000 × 1500, then data chunks of
// random bytes picked by `seed`, which gzip cannot shrink, as with a photograph.
QByteArray noisePng(qsizetype bytes, int seed);

// The catalogue of a fresh installation: the built-in lists and options.
ScenePackageCatalog builtInCatalog();

// The built-in catalogue with one imported background and one custom picture target (zone rules included) that
// both use the picture at `picturePath`; they are the last entries of their lists.
ScenePackageCatalog catalogWithCustomPicture(const QString &picturePath);

// A stage on the catalogue's last background, its own type the last (custom) type, with three placed targets:
// the custom type at 15 m with the 10" gong and a waypoint path, then built-in types 0 and 5 at 5 m and 30 m.
// Every option is off its first entry.
StageConfiguration customStage(const ScenePackageCatalog &catalog);

// A stage on built-in background 2 with built-in targets only (types 3, then 1 twice).
StageConfiguration builtInStage();

// Gzip of the compact JSON of `root`, and the same written to a fresh file in the test home.
QByteArray packageBytes(const Json &root);
QString writePackageFile(const Json &root, const QString &fileName = QStringLiteral("scene.vkscene"));
QString writeFile(const QString &fileName, const QByteArray &bytes);

// The "scene-…" folders under "<storage>/imported-scenes" and the "image-…" folders under "<storage>/library-images".
QStringList sceneFolders(const QString &storage);
QStringList libraryImageFolders(const QString &storage);

// The Polish refusal of a damaged or incomplete package.
inline const QString damaged = QStringLiteral("Plik sceny jest uszkodzony lub niekompletny.");

// The Polish text of the FormatError `work` throws; empty when it throws nothing; "other: …" for any other
// exception.
template <typename Work>
QString formatErrorOf(Work &&work)
{
    try {
        work();
    } catch (const FormatError &error) {
        return error.userText();
    } catch (const std::exception &error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace velkor::test
