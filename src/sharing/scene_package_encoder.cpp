/*
 * Turns a stage into package bytes in two stages: the Encoder builds the JSON tree, then
 * encodeScenePackage serialises, measures and compresses it. While the tree is built, each target
 * type or picture met for the first time is appended to a shared array, and the stage refers to it
 * by its position there. Both arrays are moved into the root last, once every reference has been
 * handed out. A limit that is exceeded on the way ends the packing with an exception, so no
 * partial package is returned.
 */
#include "sharing/scene_package_encoder.h"

#include "l10n/app_version.h"
#include "platform/atomic_file.h"
#include "sharing/gzip_stream.h"
#include "sharing/scene_image_check.h"
#include "sharing/scene_package_format.h"
#include "sharing/scene_package_text_weights.h"
#include "targets/stage_picture_source.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace velkor {

namespace sp = scene_package;

namespace {

constexpr int gzipLevel = 6;

// Good for one encode() call: that call moves the arrays out, while the index maps would go on
// pointing at their old positions.
class Encoder {
public:
    explicit Encoder(const ScenePackageCatalog &catalog) : m_catalog(catalog) {}

    Json encode(const StageConfiguration &stage, const std::optional<SceneVisualSettings> &visualSettings)
    {
        // Wrapped in Json so that a plain int goes through the same range check as an index read
        // from JSON.
        const int backgroundIndex = sp::index(Json(stage.backgroundIndex), m_catalog.backgrounds.size());
        const StageBackground &background = m_catalog.backgrounds[backgroundIndex];
        Json backgroundJson = background.toJson();
        // A path or asset key has meaning only in this installation, so a position in the
        // package's images takes its place.
        backgroundJson.erase("source");
        backgroundJson.erase("isAsset");
        backgroundJson["image"] = addImage(background.source, background.isAsset);

        Json scene = portableSettings(stage.toJson());
        scene.erase("backgroundIndex");
        // Packed before the placed targets, so the stage's own type takes position 0 even when no
        // placed target uses it.
        scene["targetTypeIndex"] = targetIndex(stage.targetTypeIndex);
        Json targets = Json::array();
        for (const StageTargetInstance &target : stage.targets) {
            Json targetJson = portableSettings(target.toJson());
            targetJson["targetTypeIndex"] = targetIndex(target.targetTypeIndex);
            targets.push_back(std::move(targetJson));
        }
        // Replaces whatever stage.toJson() put under this key, whose entries would still hold
        // catalogue indexes.
        scene["targets"] = std::move(targets);

        Json root = Json::object();
        root["format"] = sp::formatName;
        root["formatVersion"] = sp::formatVersion;
        root["minimumAppVersion"] = sp::minimumAppVersion;
        root["createdWith"] = appVersion;
        root["scene"] = std::move(scene);
        if (visualSettings)
            root["visualSettings"] = visualSettings->toJson();
        root["background"] = std::move(backgroundJson);
        // Moved only now because targetIndex() and addImage() append to these arrays up to this
        // point.
        root["targetTypes"] = std::move(m_types);
        root["images"] = std::move(m_images);
        return root;
    }

private:
    // Catalogue indexes that mean nothing elsewhere become the distance in metres and the options' names.
    Json portableSettings(Json object) const
    {
        // With distances 5, 10 and 25, a distanceIndex of 2 becomes a distanceMeters of 25.
        const int distance = sp::index(sp::memberOrNull(object, "distanceIndex"), m_catalog.distances.size());
        object.erase("distanceIndex");
        object["distanceMeters"] = m_catalog.distances[distance];
        // Stages and placed targets share this loop, and an option the object lacks is skipped.
        // The key stays while its value changes type: a shotSoundIndex of 1 becomes "Suchy
        // trening".
        for (const ScenePackageOption &option : m_catalog.options) {
            const auto member = object.find(option.key);
            if (member == object.end())
                continue;
            *member = jsonString(option.names[sp::index(*member, option.names.size())]);
        }
        return object;
    }

    // The package index of a catalogue target type, packing the type the first time it is used.
    int targetIndex(int catalogIndex)
    {
        const int index = sp::index(Json(catalogIndex), m_catalog.targetTypes.size());
        if (const auto packed = m_typeIndex.constFind(index); packed != m_typeIndex.cend())
            return *packed;
        const TargetTypeDefinition &type = m_catalog.targetTypes[index];
        Json entry = type.toJson();
        entry.erase("imageSource");
        entry.erase("isAsset");
        const bool custom = type.kind == TargetKind::customImage;
        entry["builtin"] = !custom;
        if (custom)
            entry["image"] = addImage(type.imageSource.value_or(QString()), type.isAsset);
        // The size before appending is the new entry's position: catalogue types 7, 3, 7 give 0,
        // 1, 0.
        const int position = static_cast<int>(m_types.size());
        m_types.push_back(std::move(entry));
        m_typeIndex.insert(index, position);
        return position;
    }

    // The package index of a picture, packing its bytes the first time the same file or asset is used.
    int addImage(const QString &path, bool isAsset)
    {
        // The prefix keeps an asset and a file with the same text apart. Pictures are told apart
        // by path, not content, so two files with equal bytes are packed twice.
        const QString key = (isAsset ? QStringLiteral("asset:") : QStringLiteral("file:")) + path;
        if (const auto packed = m_imageIndex.constFind(key); packed != m_imageIndex.cend())
            return *packed;

        const QByteArray bytes = isAsset ? assetBytes(path) : fileBytes(path);
        m_pixelTotal += checkSceneImage(bytes);
        // Counts raw bytes; the base64 text stored below is about a third longer, 4 characters for
        // every 3 bytes.
        m_imageTotal += bytes.size();
        // A package the receiving side would refuse is not written either.
        sp::checkImageTotals(m_imageTotal, m_pixelTotal);

        const int position = static_cast<int>(m_images.size());
        m_images.push_back(bytes.toBase64().toStdString());
        m_imageIndex.insert(key, position);
        return position;
    }

    static QByteArray assetBytes(const QString &key)
    {
        const std::optional<QString> resource = bundledAssetPath(key);
        QFile file(resource.value_or(QString()));
        if (!resource || !file.open(QIODevice::ReadOnly))
            sp::invalid(sp::missingImageText());
        // Checked before readAll(), so an oversized asset is never loaded into memory.
        if (file.size() > sp::maxImageBytes)
            sp::invalid(sp::pickedImageTooLargeText());
        return file.readAll();
    }

    static QByteArray fileBytes(const QString &path)
    {
        if (!isRegularFile(path))
            sp::invalid(sp::missingImageText());
        if (QFileInfo(path).size() > sp::maxImageBytes)
            sp::invalid(sp::pickedImageTooLargeText());
        // The limit is passed again because the file can grow after the size check; it can also
        // vanish, hence the second test for a missing one.
        FileReadResult read = readFile(path, sp::maxImageBytes);
        if (read.status == FileReadResult::Status::missing)
            sp::invalid(sp::missingImageText());
        // Other read failures keep the file system's own message instead of a package text.
        if (!read.ok())
            throw std::runtime_error(toUtf8(read.error));
        // A member of a local is not moved implicitly, so without std::move the bytes would be
        // copied.
        return std::move(read.bytes);
    }

    // Held by reference, so the catalogue must outlive the encoder.
    const ScenePackageCatalog &m_catalog;
    Json m_types = Json::array();
    Json m_images = Json::array();
    // From catalogue index to position in m_types; m_imageIndex does the same from prefixed path
    // to position in m_images.
    QHash<int, int> m_typeIndex;
    QHash<QString, int> m_imageIndex;
    qint64 m_imageTotal = 0;
    qint64 m_pixelTotal = 0;
};

} // namespace

QByteArray encodeScenePackage(const StageConfiguration &stage, const ScenePackageCatalog &catalog,
                              const std::optional<SceneVisualSettings> &visualSettings)
{
    // Declared outside the block so that the encoder and the JSON tree, which holds every picture
    // as base64, are freed before compression starts.
    QByteArray text;
    {
        Encoder encoder(catalog);
        const Json root = encoder.encode(stage, visualSettings);
        text = toCompactJsonBytes(root);
        if (text.size() > sp::maxJsonBytes)
            sp::invalid(sp::packageTooLargeText());
        // The reader counts the values of the text against the same limit: what it would refuse is not written.
        const sp::TextWeights weights = sp::weighTexts(std::string_view(text.constData(), std::size_t(text.size())));
        // The allowed number of values depends on the pictures weighed in the finished text, so
        // this check has to follow serialisation.
        if (countJsonValues(root) > sp::maxJsonValues(weights.pictures))
            sp::invalid(sp::packageTooLargeText());
    }
    std::optional<QByteArray> packed = gzipCompress(text, gzipLevel, sp::maxPackageBytes);
    // No value here is reported as a package over maxPackageBytes, the limit handed to the
    // compressor.
    if (!packed)
        sp::invalid(sp::compressedPackageTooLargeText());
    return std::move(*packed);
}

} // namespace velkor
