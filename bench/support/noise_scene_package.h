// A scene package for the benchmarks: a built-in stage whose background is one picture of incompressible bytes, so
// that packing, unpacking and checking it cost what a large photograph's would.
#pragma once

#include "home/built_in_catalogues.h"
#include "platform/atomic_file.h"
#include "sharing/scene_package_encoder.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

namespace velkor::bench {

// A PNG whose header says 2000 × 1500 and whose data chunk is `bytes` of noise: the checks read the header only,
// gzip gets nothing to shrink.
inline QByteArray noisePicture(qsizetype bytes)
{
    const auto chunk = [](const char *type, const QByteArray &data) {
        const QByteArray typed = QByteArray(type, 4) + data;
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()),
                                                         static_cast<uInt>(typed.size()))),
                              crc.data());
        return out + typed + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(2000, header.data());
    qToBigEndian<quint32>(1500, header.data() + 4);
    header[8] = 8;
    header[9] = 6;
    QByteArray noise(bytes, '\0');
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    for (qsizetype at = 0; at < noise.size(); at += 1 << 20) // data chunks of at most 1 MiB, as encoders write them
        picture += chunk("IDAT", noise.mid(at, 1 << 20));
    return picture;
}

// The stage, its catalogue and the picture file they name, in a folder of their own.
struct NoisePackage {
    QTemporaryDir folder;
    ScenePackageCatalog catalog;
    StageConfiguration stage;

    explicit NoisePackage(qsizetype pictureBytes)
    {
        const QString picture = folder.filePath(QStringLiteral("picture.png"));
        writeFileAtomically(picture, noisePicture(pictureBytes));
        catalog = scenePackageCatalog(builtInBackgrounds(), builtInTargetTypes(), shootingDistances(),
                                      GongDefinition::catalogue(), MovingObjectDefinition::catalogue(),
                                      MotionPathDefinition::catalogue(), MotionSpeedDefinition::catalogue());
        StageBackground background;
        background.name = QStringLiteral("Zdjęcie");
        background.source = picture;
        catalog.backgrounds.append(background);
        stage = builtInStages().first();
        stage.backgroundIndex = static_cast<int>(catalog.backgrounds.size() - 1);
    }
};

// The package of the stage, written as `scene.vkscene` in its folder; the file's path.
inline QString writeNoisePackage(const NoisePackage &package)
{
    const QString file = package.folder.filePath(QStringLiteral("scene.vkscene"));
    writeFileAtomically(file, encodeScenePackage(package.stage, package.catalog, std::nullopt));
    return file;
}

} // namespace velkor::bench
