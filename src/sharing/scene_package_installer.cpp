/*
 * Turns a parsed package tree into an ImportedScenePackage and a folder of image files.
 * installScenePackage decodes and checks the images in memory first, then writes them to a staged
 * folder. Installer next translates the package's own numbering into this installation's:
 * readTargetTypes records a catalogue index for each package target type, and restoreSettings
 * looks those up for the scene and its targets, so it must run second. The stage readers get the
 * edited JSON copies, and the folder is completed only after they have succeeded.
 */
#include "sharing/scene_package_installer.h"

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "sharing/package_folders.h"
#include "sharing/scene_image_check.h"
#include "sharing/scene_package_format.h"
#include "sharing/strict_base64.h"
#include "sharing/unused_scene_folders.h"
#include "targets/custom_target_rules.h"
#include "targets/scene_target_motion.h"

#include <QList>

#include <array>

namespace velkor {

namespace sp = scene_package;

namespace {

// Required numbers of the scene and their ranges.
struct NumberRange {
    // Must be present in the object: checkNumbers reads a missing key as null, which sp::number
    // refuses. Both bounds are inclusive.
    const char *key;
    double low;
    double high;
};

constexpr std::array<NumberRange, 7> sceneNumbers = {{
    {"parTimeSeconds", 0, 86400},
    {"targetScale", 0.01, 20},
    {"shotLimit", 0, 200},
    {"hitMarkerDiameter", 18, 80},
    {"motionDelaySeconds", 0, 10},
    {"motionRepeatCount", 1, 20},
    {"repeatBreakSeconds", 0, 30},
}};

constexpr std::array<NumberRange, 6> targetNumbers = {{
    {"x", 0, 1},
    {"y", 0, 1},
    {"widthScale", 0.01, 20},
    {"heightScale", 0.01, 20},
    {"appearAtSeconds", 0, 86400},
    {"exposureSeconds", 0, 86400},
}};

// These lists are matched exactly, case included, so a new engine or mode has to be added here
// before packages using it can be installed.
const std::array<const char *, 3> engines = {"builder", "parking", "vehicleEscape"};
const std::array<const char *, 4> reactionModeKeys = {"standard", "hideOnHit", "sequence", "stopOnNoShoot"};
const std::array<const char *, 4> missReactionKeys = {"none", "penalty", "escape", "endOnMiss"};

template <std::size_t count>
void requireOneOf(const Json &value, const std::array<const char *, count> &allowed)
{
    if (value.is_string()) {
        for (const char *name : allowed) {
            if (value.get_ref<const std::string &>() == name)
                return;
        }
    }
    // Reached both by a value that is not a text and by a name that is not in the list.
    sp::invalid(sp::unsupportedWayOfWorkingText());
}

void checkNumbers(const Json &object, const auto &ranges)
{
    for (const NumberRange &range : ranges)
        sp::number(sp::memberOrNull(object, range.key), range.low, range.high);
}

const Json &arrayOf(const Json &value, qsizetype minimum, qsizetype maximum)
{
    // The array test comes first because size() also answers for other types: a lone string has
    // size 1 and would pass a minimum of 1.
    if (!value.is_array() || value.size() < static_cast<std::size_t>(minimum)
        || value.size() > static_cast<std::size_t>(maximum))
        sp::invalid();
    return value;
}

QList<QByteArray> decodeImages(const Json &images)
{
    QList<QByteArray> decoded;
    qint64 total = 0;
    qint64 pixels = 0;
    for (const Json &image : images) {
        // The encoded length is bounded before decoding, so an overlong text never costs the
        // memory of its decoded bytes.
        if (!image.is_string() || image.get_ref<const std::string &>().size() > std::size_t(sp::maxBase64Characters))
            sp::invalid();
        std::optional<QByteArray> bytes = decodeStrictBase64(image.get_ref<const std::string &>());
        if (!bytes)
            sp::invalid();
        // Pixels are counted from the headers alone: a picture of a few kilobytes can claim 24 million of them,
        // and every one is decoded whole once the stage is shown.
        pixels += checkSceneImage(*bytes);
        total += bytes->size();
        // Checked after each image, so decoding stops at the first one that breaks a total. Four
        // images of 24 million pixels make 96 million and pass; a fifth makes 120 million and
        // throws.
        sp::checkImageTotals(total, pixels);
        decoded.append(std::move(*bytes));
    }
    return decoded;
}

// Used both for writing the files and for the paths stored in the stage, which must agree.
QString imageFileName(qsizetype position)
{
    return QStringLiteral("image-%1.img").arg(position);
}

// Keeps a reference to the catalogue, which must outlive it. The indexes it hands out hold only
// for that catalogue with the new types appended in their order.
class Installer {
public:
    Installer(const ScenePackageCatalog &catalog, const QString &folder, qsizetype imageCount)
        : m_catalog(catalog), m_folder(folder), m_imageCount(imageCount)
    {
    }

    QString imagePath(const Json &index) const
    {
        // Points into the folder's final name, although the files still lie under the temporary
        // one when this is called.
        return StoragePaths::join(m_folder, imageFileName(sp::index(index, m_imageCount)));
    }

    // Built-in entries find this installation's own type; custom ones become new types after the catalogue's.
    void readTargetTypes(const Json &entries)
    {
        for (const Json &member : entries) {
            // A copy, since the entry is edited below while the package tree stays const.
            Json entry = sp::map(member);
            const QString kind = sp::text(sp::memberOrNull(entry, "kind"), sp::maxTextLength);
            const QString name = sp::text(sp::memberOrNull(entry, "name"), sp::maxNameLength);
            // Only the JSON value true counts; a missing member, false or the number 1 makes the
            // entry a custom type.
            if (sp::memberOrNull(entry, "builtin") == Json(true)) {
                m_recorded.append(builtInIndex(kind, name));
                continue;
            }
            if (kind != QLatin1String("customImage"))
                sp::invalid();
            // The parsed rules are dropped here; "customRules" stays in the entry, which goes
            // whole to TargetTypeDefinition::fromJson.
            if (const Json &rules = sp::memberOrNull(entry, "customRules"); !rules.is_null())
                CustomTargetRules::fromJson(rules);
            const QString source = imagePath(sp::memberOrNull(entry, "image"));
            entry.erase("image");
            // Overwrites any "imageSource" the package brought along, so the path is the one built
            // here.
            entry["imageSource"] = jsonString(source);
            entry["isAsset"] = false;
            // Taken before the append, so it is the place the new type will have. With 12
            // catalogue types, the entries custom, built-in at 4, custom record 12, 4, 13.
            m_recorded.append(static_cast<int>(m_catalog.targetTypes.size() + m_newTypes.size()));
            m_newTypes.append(TargetTypeDefinition::fromJson(entry));
        }
    }

    // The installation's own indexes for what the package names portably.
    void restoreSettings(Json &object) const
    {
        // A copy, not a reference: the erase on the next line destroys the member.
        const Json meters = sp::memberOrNull(object, "distanceMeters");
        object.erase("distanceMeters");
        const double distance = meters.is_number() ? meters.get<double>() : -1.0;
        // Looked up by equality, with no nearest match; -1 stands for a missing or non-numeric
        // distance.
        const qsizetype distanceIndex = m_catalog.distances.indexOf(distance);
        if (distanceIndex < 0)
            sp::invalid(sp::unsupportedDistanceText());
        object["distanceIndex"] = distanceIndex;

        // Translates the package's position into a catalogue index: with 12, 4, 13 recorded, 1
        // becomes 4. Before readTargetTypes has run the list is empty and every index is refused.
        object["targetTypeIndex"] = m_recorded[sp::index(sp::memberOrNull(object, "targetTypeIndex"), m_recorded.size())];

        for (const ScenePackageOption &option : m_catalog.options) {
            const auto member = object.find(option.key);
            // Options may be absent and then stay so; one that is present must name a known
            // choice, whose position replaces the text.
            if (member == object.end())
                continue;
            const qsizetype position = option.names.indexOf(sp::text(*member, sp::maxTextLength));
            if (position < 0)
                sp::invalid(sp::newerOptionsText());
            *member = position;
        }
    }

    // Empties the list, so call it once, after readTargetTypes.
    QList<TargetTypeDefinition> takeNewTypes() { return std::move(m_newTypes); }

private:
    int builtInIndex(const QString &kind, const QString &name) const
    {
        const std::string kindName = toUtf8(kind);
        for (qsizetype i = 0; i < m_catalog.targetTypes.size(); ++i) {
            const TargetTypeDefinition &type = m_catalog.targetTypes[i];
            // Matched by kind and name rather than by position; isAsset keeps a custom type of the
            // same name from being taken for the built-in one.
            if (type.isAsset && targetKindName(type.kind) == kindName && type.name == name)
                return static_cast<int>(i);
        }
        sp::invalid(sp::unknownBuiltInTargetText(name));
    }

    const ScenePackageCatalog &m_catalog;
    QString m_folder;
    qsizetype m_imageCount;
    QList<int> m_recorded; // the catalogue index of each package target type
    QList<TargetTypeDefinition> m_newTypes;
};

void checkScene(Json &scene, const Installer &installer)
{
    installer.restoreSettings(scene);

    // Found by iterator because the targets are rewritten in place, which the const reference from
    // memberOrNull would not allow.
    const auto targets = scene.find("targets");
    if (targets == scene.end())
        sp::invalid();
    arrayOf(*targets, 1, sp::maxPlacedTargets);
    for (Json &target : *targets) {
        // Refuses a non-object with the damaged text before restoreSettings tries to erase and
        // assign members.
        sp::map(target);
        installer.restoreSettings(target);
        checkNumbers(target, targetNumbers);
        if (const Json &motion = sp::memberOrNull(target, "motion"); !motion.is_null())
            SceneTargetMotion::fromJson(motion);
    }

    checkNumbers(scene, sceneNumbers);

    // Stored without an engine, the stage reader would guess one from the name, which is now the user's.
    if (sp::memberOrNull(scene, "engine").is_null())
        scene["engine"] = "builder";
    requireOneOf(scene["engine"], engines);
    // Unlike the engine, these two have no default: a missing one is null and is refused.
    requireOneOf(sp::memberOrNull(scene, "reactionMode"), reactionModeKeys);
    requireOneOf(sp::memberOrNull(scene, "missReaction"), missReactionKeys);
}

} // namespace

int removeLeftoverSceneInstalls(const QString &storageFolder)
{
    // The + leaves the order of the two sweeps open, so neither may rely on the other having run.
    return removeLeftoverFolders(StoragePaths::join(storageFolder, QString::fromLatin1(sp::importedScenesFolder)),
                                 QString::fromLatin1(installedSceneFolderPrefix))
           + removeUnusedSceneFolders(storageFolder);
}

ImportedScenePackage installScenePackage(const Json &root, const ScenePackageCatalog &catalog,
                                         const QString &storageFolder, const QString &name)
{
    sp::map(root);
    ImportedScenePackage result;

    if (const Json &visual = sp::memberOrNull(root, "visualSettings"); !visual.is_null()) {
        result.visualSettings = SceneVisualSettings::fromJson(visual);
        // The settings may be left out, but ones that are present and unreadable refuse the whole
        // package.
        if (!result.visualSettings)
            sp::invalid(sp::visualSettingsText());
    }

    Json scene = sp::map(sp::memberOrNull(root, "scene"));
    // Checked although the caller's name replaces it below.
    sp::text(sp::memberOrNull(scene, "name"), sp::maxNameLength);
    if (const Json &instructions = sp::memberOrNull(scene, "instructions"); !instructions.is_null()) {
        // Checked by hand because sp::text refuses a blank text, while empty instructions are
        // allowed.
        if (!instructions.is_string()
            || fromUtf8(instructions.get_ref<const std::string &>()).size() > sp::maxInstructionsLength)
            sp::invalid();
    }
    scene["name"] = jsonString(name);
    scene["favorite"] = false;

    const Json &images = arrayOf(sp::memberOrNull(root, "images"), 1, sp::maxImages);
    const Json &targetTypes = arrayOf(sp::memberOrNull(root, "targetTypes"), 1, sp::maxTargetTypes);
    // Done before the staged folder exists, so a bad image is refused before anything is written.
    QList<QByteArray> imageBytes = decodeImages(images);

    Json background = sp::map(sp::memberOrNull(root, "background"));
    sp::text(sp::memberOrNull(background, "name"), sp::maxNameLength);
    const int backgroundImage = sp::index(sp::memberOrNull(background, "image"), imageBytes.size());
    background.erase("image");

    // The images are written under a temporary name: a kill part way leaves nothing that looks installed.
    StagedFolder staged(StoragePaths::join(storageFolder, QString::fromLatin1(sp::importedScenesFolder)),
                        QString::fromLatin1(installedSceneFolderPrefix));
    const QString &folder = staged.path();

    for (qsizetype i = 0; i < imageBytes.size(); ++i) {
        const WriteResult written =
            writeFileAtomically(StoragePaths::join(staged.buildPath(), imageFileName(i)), imageBytes[i]);
        // A failed write is not the package's fault, so it is no FormatError.
        if (!written)
            throw std::runtime_error(toUtf8(written.error));
        // Frees each image once written, but keeps the list's length, which Installer takes as the
        // image count.
        imageBytes[i] = {};
    }

    Installer installer(catalog, folder, imageBytes.size());
    background["source"] = jsonString(installer.imagePath(Json(backgroundImage)));
    background["isAsset"] = false;
    result.background = StageBackground::fromJson(background);

    // Must precede checkScene, which needs the recorded indexes.
    installer.readTargetTypes(targetTypes);
    checkScene(scene, installer);
    // One past the catalogue's last background: with 5 known ones this is 5, so result.background
    // has to be appended directly after them.
    scene["backgroundIndex"] = catalog.backgrounds.size();
    result.stage = StageConfiguration::fromJson(scene);
    result.customTargetTypes = installer.takeNewTypes();
    result.imageFolder = folder;

    // Noted before it is in place: from then on the sweep of unused folders keeps it until the next start.
    noteSceneFolderInstalled(folder);
    // Last, so a throw from the readers above still finds the folder under its temporary name.
    staged.complete();
    return result;
}

} // namespace velkor
