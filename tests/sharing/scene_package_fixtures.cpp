/*
 * Builds the inputs the scene package tests feed to the codec: pictures assembled in memory,
 * catalogues, stages and package files on disk. The PNG makers share one path, in which a builder
 * chooses the filler and a helper cuts it into framed, checksummed chunks. A catalogue comes
 * before its stage, because the custom stage finds its background and target type by their place
 * at the end of the catalogue's lists. Package bytes go from JSON through gzip to a path under the
 * test home, and the folder listings let a test check what an install or picture copy left in
 * storage.
 */
#include "sharing/scene_package_fixtures.h"

#include "home/built_in_catalogues.h"
#include "sharing/gzip_stream.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace velkor::test {

namespace {

// `type` must hold at least four characters. The length field counts `data` alone, while the
// checksum covers type and data together, so both are joined before the CRC is taken. An empty
// `data` still gives a valid 12-byte chunk.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray typed = QByteArray(type, 4) + data;
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), out.data());
    out += typed;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()),
                                                     static_cast<uInt>(typed.size()))),
                          crc.data());
    return out + crc;
}

constexpr qsizetype pngDataChunkBytes = 1 << 20; // data chunks of at most 1 MiB, as encoders write them

// A PNG signature and header chunk claiming width × height, then `data` in data chunks.
QByteArray pngWithData(int width, int height, const QByteArray &data)
{
    // The last three bytes stay zero: the standard compression and filter methods, and no
    // interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(width), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(height), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 6; // RGBA
    // Readers stop at the first data chunk when they only want the size: its content is never looked at.
    QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    qsizetype at = 0;
    // The body runs once even for empty data, so there is always a data chunk for a reader to stop
    // at. `mid` clamps the last piece: 2.5 MiB becomes chunks of 1, 1 and 0.5 MiB.
    do {
        picture += chunk("IDAT", data.mid(at, pngDataChunkBytes));
        at += pngDataChunkBytes;
    } while (at < data.size());
    return picture;
}

// A parent that does not exist gives an empty list, so callers need not check for it first.
QStringList foldersStartingWith(const QString &parent, const QString &prefix)
{
    return QDir(parent).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

QByteArray tinyPicture(const char *format, int seed)
{
    QImage image(5, 3, QImage::Format_RGB32);
    // 47 shares no factor with 360, so seeds 0 to 359 each get their own hue: 1 gives 47, 8 gives
    // 376 % 360 = 16. Keep seeds non-negative, as % would carry the sign into the hue.
    image.fill(QColor::fromHsv((seed * 47) % 360, 200, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray tinyGif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,   // header, screen 1 × 1 with a 2-colour table
        0xFF, 0, 0, 0, 0, 0,                                     // red, black
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,                         // image descriptor
        2, 2, 0x44, 0x01, 0,                                     // LZW data of one pixel
        0x3B};
    // The size is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

QByteArray pngHeader(int width, int height, qsizetype padding)
{
    return pngWithData(width, height, QByteArray(padding, 'x'));
}

QByteArray noisePng(qsizetype bytes, int seed)
{
    constexpr qsizetype signatureAndHeader = 8 + 12 + 13;
    constexpr qsizetype chunkFrame = 12; // length, type and checksum
    qsizetype chunks = 1;
    // Takes the fewest chunks with room for `bytes`. For 2,000,000, one chunk reaches 1,048,621
    // and two reach 2,097,209, so two are used and 2,000,000 - 33 - 24 = 1,999,943 bytes remain
    // for noise.
    while (signatureAndHeader + chunks * (chunkFrame + pngDataChunkBytes) < bytes)
        ++chunks;
    QByteArray noise(bytes - signatureAndHeader - chunks * chunkFrame, '\0');
    QRandomGenerator generator(static_cast<quint32>(seed));
    // Only whole 32-bit words are filled, so up to three bytes at the end stay zero. The same seed
    // repeats the same noise.
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    return pngWithData(2000, 1500, noise);
}

ScenePackageCatalog builtInCatalog()
{
    return scenePackageCatalog(builtInBackgrounds(), builtInTargetTypes(), shootingDistances(),
                               GongDefinition::catalogue(), MovingObjectDefinition::catalogue(),
                               MotionPathDefinition::catalogue(), MotionSpeedDefinition::catalogue());
}

ScenePackageCatalog catalogWithCustomPicture(const QString &picturePath)
{
    // Appending leaves the built-in indexes as they were, which customStage relies on for its
    // targets of types 0 and 5.
    ScenePackageCatalog catalog = builtInCatalog();
    StageBackground background;
    background.name = QStringLiteral("Strzelnica za domem");
    background.description = QStringLiteral("zdjęcie");
    background.source = picturePath;
    catalog.backgrounds.append(background);

    TargetTypeDefinition type;
    type.name = QStringLiteral("Tarcza z pliku");
    type.imageSource = picturePath;
    CustomTargetRules rules;
    CustomTargetZone zone;
    zone.name = QStringLiteral("A");
    zone.points = 5;
    zone.bounds = {0.1, 0.1, 0.9, 0.9};
    rules.zones = {zone};
    rules.outsidePoints = 1;
    type.customRules = rules;
    catalog.targetTypes.append(type);
    return catalog;
}

StageConfiguration customStage(const ScenePackageCatalog &catalog)
{
    StageConfiguration stage;
    stage.name = QStringLiteral("Dom i ogród");
    stage.instructions = QStringLiteral("Strzelaj od lewej.");
    stage.favorite = true;
    // Both lists must be non-empty, or the index becomes -1. The entries are the custom ones only
    // if the catalogue came from catalogWithCustomPicture.
    stage.backgroundIndex = static_cast<int>(catalog.backgrounds.size() - 1);
    stage.targetTypeIndex = static_cast<int>(catalog.targetTypes.size() - 1);
    stage.distanceIndex = 3;
    stage.gongIndex = 2;
    stage.movingObjectIndex = 2;
    stage.motionPathIndex = 1;
    stage.motionSpeedIndex = 2;
    stage.voiceProfileIndex = 1;
    stage.shotSoundIndex = 2;
    stage.reactionMode = QStringLiteral("hideOnHit");
    stage.missReaction = QStringLiteral("penalty");

    StageTargetInstance custom;
    // This target shares the stage's type but has its own distance and gong (10 and 1 against 3
    // and 2), so a mix-up of stage and target values shows.
    custom.targetTypeIndex = stage.targetTypeIndex;
    custom.distanceIndex = 10;
    custom.gongIndex = 1;
    custom.position = {0.25, 0.5};
    SceneTargetMotion motion;
    motion.waypoints = {{0.75, 0.5}};
    motion.seconds = 2.5;
    custom.motion = motion;
    StageTargetInstance first;
    first.targetTypeIndex = 0;
    first.distanceIndex = 0;
    first.position = {0.5, 0.4};
    StageTargetInstance fifth;
    fifth.targetTypeIndex = 5;
    fifth.distanceIndex = 25;
    fifth.position = {0.8, 0.6};
    fifth.widthScale = 1.5;
    stage.targets = {custom, first, fifth};
    return stage;
}

StageConfiguration builtInStage()
{
    StageConfiguration stage;
    stage.name = QStringLiteral("Trzy tarcze");
    stage.backgroundIndex = 2;
    stage.targetTypeIndex = 3;
    StageTargetInstance one;
    one.targetTypeIndex = 1;
    // Copied from `one`, so the two differ in position alone and both refer to type 1, not the
    // stage's own type 3.
    StageTargetInstance two = one;
    two.position = {0.7, 0.5};
    stage.targets = {one, two};
    return stage;
}

QByteArray packageBytes(const Json &root)
{
    // The cast comes before the shift because 1 << 40 does not fit a 32-bit int.
    return *gzipCompress(toCompactJsonBytes(root), 6, std::int64_t(1) << 40);
}

QString writeFile(const QString &fileName, const QByteArray &bytes)
{
    const QString path = testHome() + QLatin1Char('/') + fileName;
    writeBytes(path, bytes);
    return path;
}

// Calls that keep the default name share one path, so give each package its own name when a test
// needs several at once.
QString writePackageFile(const Json &root, const QString &fileName)
{
    return writeFile(fileName, packageBytes(root));
}

// The prefix also matches unfinished folders ending in ".tmp", which the leftovers tests count on.
QStringList sceneFolders(const QString &storage)
{
    return foldersStartingWith(storage + QStringLiteral("/imported-scenes"), QStringLiteral("scene-"));
}

QStringList libraryImageFolders(const QString &storage)
{
    return foldersStartingWith(storage + QStringLiteral("/library-images"), QStringLiteral("image-"));
}

} // namespace velkor::test
