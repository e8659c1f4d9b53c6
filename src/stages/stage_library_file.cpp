#include "stages/stage_library_file.h"

#include "platform/storage_paths.h"
#include "platform/time_format.h"
#include "platform/whole_match_pattern.h"
#include "stages/review_marks_file.h"
#include "targets/record_json.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace velkor {

const QString StageLibraryFile::natureStageName = QStringLiteral("NATURA");
const QString StageLibraryFile::skippedEntriesText = QStringLiteral(
    "Części zapisanych scen nie udało się odczytać. Wczytano pozostałe, a pełny plik biblioteki zostanie zachowany "
    "jako kopia.");

namespace {

// Where the entries a file stored after the built-in ones stand in the lists the read builds.
class StoredIndexes {
public:
    // The file had no such list: indexes stay as stored.
    StoredIndexes() = default;
    explicit StoredIndexes(qsizetype builtInCount) : m_present(true), m_builtInCount(builtInCount) {}

    void keep(qsizetype newIndex) { m_newIndexes.append(newIndex); }
    void drop() { m_newIndexes.append(-1); }
    bool keptAny() const
    {
        return std::any_of(m_newIndexes.begin(), m_newIndexes.end(), [](qsizetype index) { return index >= 0; });
    }

    int map(int index) const
    {
        if (!m_present || index < m_builtInCount)
            return index;
        const qsizetype position = index - m_builtInCount;
        // Past what the file held: left as it is, for the validity check to judge.
        if (position >= m_newIndexes.size())
            return index;
        const qsizetype mapped = m_newIndexes[position];
        return mapped < 0 ? 0 : static_cast<int>(mapped);
    }

private:
    bool m_present = false;
    qsizetype m_builtInCount = 0;
    QList<qsizetype> m_newIndexes; // by position in the file's list; -1 for a dropped entry
};

// The read stops where the file holds something other than what the library writes.
class ReadStopped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const Json &storedList(const Json &root, std::string_view key)
{
    const Json *list = presentMember(root, key);
    if (!list->is_array())
        throw ReadStopped(std::string(key) + " is not a list");
    return *list;
}

QList<StageConfiguration> mergedStages(const StageLibraryBase &base, const QList<StageConfiguration> &stored)
{
    QList<StageConfiguration> merged = base.builtInStages;
    ReviewMarksFile::markFavourites(merged, base.marks);
    QHash<QString, qsizetype> indexOfName; // lower-case name → first stage of that name
    for (qsizetype i = 0; i < merged.size(); ++i)
        indexOfName.insert(merged[i].name.toLower(), i);

    for (StageConfiguration stage : stored) {
        if (stage.name.toUpper() == StageLibraryFile::natureStageName)
            continue;
        const bool favourite = base.marks.contains(ReviewMarksFile::favouriteKey(stage.name));
        const auto listed = indexOfName.constFind(stage.name.toLower());
        if (listed != indexOfName.cend()) {
            // The listed stage keeps its content; the stored spelling of the name decides its favourite.
            merged[*listed].favorite = favourite;
            continue;
        }
        stage.favorite = favourite;
        indexOfName.insert(stage.name.toLower(), merged.size());
        merged.append(std::move(stage));
    }
    return merged;
}

// A load that left entries, or parts of stages, out is kept aside at the next write like a damaged one, so that
// what was left out survives in the copy. Only whole entries left out are told to the user: the stages read in
// part are all there.
void markLeftOut(StageLibraryLoad &load, int skipped, int partlyRead)
{
    if (skipped > 0) {
        load.skippedEntries = skipped;
        load.damaged = true;
        load.error = QStringLiteral("%1 stored entries could not be used").arg(skipped);
    } else if (partlyRead > 0) {
        load.damaged = true;
        load.error = QStringLiteral("%1 stored stages hold parts a write would leave out").arg(partlyRead);
    }
}

void mergeInto(StageLibraryLoad &load, const Json &root, const StageLibraryBase &base)
{
    int skipped = 0;
    QList<StageBackground> backgrounds = base.builtInBackgrounds;
    StoredIndexes backgroundIndexes;
    StoredIndexes typeIndexes;
    const Json *entries = nullptr;

    if (root.is_array()) {
        entries = &root;
    } else if (root.is_object()) {
        if (presentMember(root, "backgrounds")) {
            backgroundIndexes = StoredIndexes(base.builtInBackgrounds.size());
            for (const Json &element : storedList(root, "backgrounds")) {
                if (!element.is_object()) {
                    backgroundIndexes.drop();
                    ++skipped;
                    continue;
                }
                StageBackground background = StageBackground::fromJson(element);
                if (!background.isUsable()) {
                    backgroundIndexes.drop();
                    ++skipped;
                    continue;
                }
                backgroundIndexes.keep(backgrounds.size());
                backgrounds.append(std::move(background));
            }
        }
        if (presentMember(root, "targets")) {
            const qsizetype builtInTypes = std::count_if(base.targetTypes.begin(), base.targetTypes.end(),
                                                         [](const TargetTypeDefinition &type) { return type.isAsset; });
            typeIndexes = StoredIndexes(builtInTypes);
            QList<TargetTypeDefinition> kept;
            for (const Json &element : storedList(root, "targets")) {
                if (!element.is_object()) {
                    typeIndexes.drop();
                    ++skipped;
                    continue;
                }
                TargetTypeDefinition type = TargetTypeDefinition::fromJson(element);
                if (!type.isUsable()) {
                    typeIndexes.drop();
                    ++skipped;
                    continue;
                }
                typeIndexes.keep(builtInTypes + kept.size());
                kept.append(std::move(type));
            }
            if (!kept.isEmpty())
                load.customTargetTypes = std::move(kept);
        }
        entries = presentMember(root, "stages");
    } else {
        throw ReadStopped("the file holds neither an object nor a list");
    }
    if (!entries || !entries->is_array())
        throw ReadStopped("the file holds no list of stages");

    QList<StageConfiguration> stored;
    int partlyRead = 0;
    for (const Json &element : *entries) {
        // An object holding something else than a stage would read as a stage of defaults ("Bez nazwy").
        const StageConfiguration::ReadCoverage coverage = StageConfiguration::readCoverage(element);
        if (coverage == StageConfiguration::ReadCoverage::none) {
            ++skipped;
            continue;
        }
        if (coverage == StageConfiguration::ReadCoverage::partly)
            ++partlyRead;
        StageConfiguration stage = StageConfiguration::fromJson(element);
        stage.backgroundIndex = backgroundIndexes.map(stage.backgroundIndex);
        stage.targetTypeIndex = typeIndexes.map(stage.targetTypeIndex);
        for (StageTargetInstance &target : stage.targets)
            target.targetTypeIndex = typeIndexes.map(target.targetTypeIndex);
        if (stage.isValidFor(backgrounds.size(), base.distanceCount))
            stored.append(std::move(stage));
        else
            ++skipped;
    }
    load.stages = mergedStages(base, stored);
    load.backgrounds = std::move(backgrounds);
    markLeftOut(load, skipped, partlyRead);
}

StageLibraryLoad damagedLoad(const QString &error)
{
    StageLibraryLoad load;
    load.damaged = true;
    load.error = error;
    return load;
}

// "<file name>.<digits>" of a stamped temporary, without its ".tmp".
const QRegularExpression &stampedName()
{
    static const QRegularExpression pattern = wholeMatchPattern(QStringLiteral("(.+)\\.([0-9]{1,18})"));
    return pattern;
}

} // namespace

QString StageLibraryFile::localPath()
{
    return StoragePaths::join(StoragePaths::homeDocumentsFolder(), QString::fromLatin1(fileName));
}

QByteArray StageLibraryFile::encode(const StageLibraryLists &lists)
{
    Json backgrounds = Json::array();
    for (const StageBackground &background : lists.backgrounds) {
        if (!background.isAsset)
            backgrounds.push_back(background.toJson());
    }
    Json targets = Json::array();
    for (const TargetTypeDefinition &type : lists.targetTypes) {
        if (!type.isAsset)
            targets.push_back(type.toJson());
    }
    Json stages = Json::array();
    for (const StageConfiguration &stage : lists.stages)
        stages.push_back(stage.toJson());

    Json root = Json::object();
    root["version"] = 2;
    root["backgrounds"] = std::move(backgrounds);
    root["targets"] = std::move(targets);
    root["stages"] = std::move(stages);
    return toIndentedJsonBytes(root);
}

StageLibraryLoad StageLibraryFile::read(const QString &path, const StageLibraryBase &base)
{
    const FileReadResult file = readFile(path, maxBytes);
    if (file.status == FileReadResult::Status::missing)
        return {};
    if (!file.ok())
        return damagedLoad(file.error);
    const JsonParseResult parsed = parseJson(file.bytes, maxJsonNodesFor(maxBytes));
    if (!parsed.ok())
        return damagedLoad(parsed.error);
    return merge(*parsed.value, base);
}

StageLibraryLoad StageLibraryFile::merge(const Json &root, const StageLibraryBase &base)
{
    StageLibraryLoad load;
    try {
        mergeInto(load, root, base);
    } catch (const std::exception &failure) {
        // What was taken in before the stop stays (the target types); the backgrounds and stages do not.
        load.backgrounds.reset();
        load.stages.reset();
        load.damaged = true;
        load.error = QString::fromUtf8(failure.what());
    }
    return load;
}

QString StageLibraryFile::temporaryPath(const QString &path, std::int64_t nowMicrosecondsSinceEpoch)
{
    return path + QStringLiteral(".%1.tmp").arg(nowMicrosecondsSinceEpoch);
}

WriteResult StageLibraryFile::write(const QString &path, const QByteArray &bytes)
{
    // The next load would refuse the file, and every stored stage with it.
    if (const WriteResult fits = checkWriteSize(QStringLiteral("the stage library"), bytes.size(), maxBytes); !fits)
        return fits;
    // The temporary is named after this process and write, not the time: two writers never share one.
    return writeFileAtomically(path, bytes);
}

int StageLibraryFile::removeLeftoverTemporaries(const QString &path, std::int64_t nowMicrosecondsSinceEpoch)
{
    constexpr std::int64_t liveWriteLimit = 60'000'000; // one minute
    const QFileInfo info(path);
    const QString name = info.fileName();
    const auto staleStamped = [&](const QString &targetName) {
        const QRegularExpressionMatch match = stampedName().match(targetName);
        if (!match.hasMatch() || match.captured(1) != name)
            return false;
        bool ok = false;
        const std::int64_t stamp = match.captured(2).toLongLong(&ok);
        return ok && stamp < nowMicrosecondsSinceEpoch - liveWriteLimit;
    };
    // This version's temporaries name their writer, so a killed one goes at once; the stamped ones of older
    // versions only once they are a minute old.
    return velkor::removeLeftoverTemporaries(path) + velkor::removeLeftoverTemporaries(info.absolutePath(), staleStamped);
}

} // namespace velkor
