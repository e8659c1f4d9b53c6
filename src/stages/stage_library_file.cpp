#include "stages/stage_library_file.h"

#include "platform/json_text_split.h"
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
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>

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

// The file is refused whole, as one that is not JSON: a list longer than the library could hold, or an entry of
// more values than its text could hold.
class ReadRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The version this program writes, and the root members it writes: a file holding anything else was written by
// another version, and the next write would drop what only that version reads.
constexpr int writtenVersion = 2;
constexpr std::string_view writtenRootMembers[] = {"version", "backgrounds", "targets", "stages"};

bool isWrittenRootMember(std::string_view key)
{
    return std::find(std::begin(writtenRootMembers), std::end(writtenRootMembers), key) != std::end(writtenRootMembers);
}

bool isWrittenVersion(const Json &value)
{
    return value.is_number() && value == writtenVersion;
}

QString unkeptMemberText(std::string_view key)
{
    constexpr std::size_t shown = 40; // of a name that may be as long as the file
    return QStringLiteral("the file holds \"%1\", which this version does not keep")
        .arg(QString::fromUtf8(key.data(), qsizetype(std::min(key.size(), shown))));
}

QString otherVersionText()
{
    return QStringLiteral("the file is not of version %1").arg(writtenVersion);
}

// Hands `take` each stored entry.
using EntryTaker = std::function<void(const Json &entry)>;

// The lists the file stores, read from a parsed root or from the text element by element.
class StoredLists {
public:
    enum class Shape { object, list, other };

    virtual ~StoredLists() = default;
    virtual Shape shape() const = 0;
    // Whether the root object has the list `key` (there and not null); a bare list has "stages" alone.
    virtual bool has(std::string_view key) const = 0;
    // Hands on each entry of the list `key`; ReadStopped(`notAList`) when it is no list.
    virtual void forEach(std::string_view key, const char *notAList, const EntryTaker &take) const = 0;
    // What the root holds that a write would not keep: another version, a member of another version, a list
    // given twice. Empty when there is nothing.
    virtual QString unkeptRootContent() const = 0;
};

class ParsedLists final : public StoredLists {
public:
    explicit ParsedLists(const Json &root) : m_root(root) {}

    Shape shape() const override
    {
        return m_root.is_object() ? Shape::object : m_root.is_array() ? Shape::list : Shape::other;
    }
    bool has(std::string_view key) const override { return list(key) != nullptr; }
    void forEach(std::string_view key, const char *notAList, const EntryTaker &take) const override
    {
        const Json *entries = list(key);
        if (!entries || !entries->is_array())
            throw ReadStopped(notAList);
        for (const Json &entry : *entries)
            take(entry);
    }
    QString unkeptRootContent() const override
    {
        if (!m_root.is_object())
            return {};
        for (const auto &[key, value] : m_root.items()) {
            if (!isWrittenRootMember(key))
                return unkeptMemberText(key);
            if (key == "version" && !isWrittenVersion(value))
                return otherVersionText();
        }
        return {};
    }

private:
    const Json *list(std::string_view key) const
    {
        if (m_root.is_array())
            return key == "stages" ? &m_root : nullptr;
        return m_root.is_object() ? presentMember(m_root, key) : nullptr;
    }

    const Json &m_root;
};

// The smallest text an entry takes as this program writes it: every member of a default entry - empty texts and
// lists, small numbers - compact, and a separator. The writer indents every member on a line of its own, so each
// entry it writes is longer still; a list of more entries than the file's cap over this could not have come from
// it.
qsizetype shortestWrittenEntry(const Json &defaultEntry)
{
    return qsizetype(toCompactJson(defaultEntry).size()) + 1;
}

// The lists in the file's text, found member by member. Each entry is parsed on its own as the walk finds it, so
// the file never becomes one tree: a hostile list costs what the read keeps of its entries. The whole text is
// checked to be JSON first, so that a file broken anywhere is refused whole, as a parse of it would be.
class TextLists final : public StoredLists {
public:
    // Throws ReadRefused when the text is not JSON, is an object of more members than parseJson takes, or holds a
    // text longer than an entry may (which would cost its length again to check).
    explicit TextLists(std::string_view text)
    {
        if (const QString notJson = jsonTextError(text, maxEntryValues * jsonTextBytesPerValue); !notJson.isEmpty())
            throw ReadRefused(notJson.toStdString());
        switch (jsonTextOpening(text)) {
        case '[':
            m_shape = Shape::list;
            m_lists[stagesList] = text;
            return;
        case '{':
            m_shape = Shape::object;
            break;
        default:
            return;
        }
        // Of a repeated key the last value counts, as in a parsed object; the write keeps only that one.
        QString error;
        bool seen[std::size(writtenRootMembers)] = {};
        const bool whole = forEachJsonObjectMember(
            text, maxJsonObjectMembers,
            [this, &seen](const JsonMemberText &member) {
                const JsonParseResult key = parseJson(member.key);
                if (!key.ok() || !key.value->is_string())
                    return true;
                const std::string &name = key.value->get_ref<const std::string &>();
                const auto written = std::find(std::begin(writtenRootMembers), std::end(writtenRootMembers), name);
                if (written == std::end(writtenRootMembers)) {
                    noteUnkept(unkeptMemberText(name));
                    return true;
                }
                if (std::exchange(seen[written - std::begin(writtenRootMembers)], true))
                    noteUnkept(QStringLiteral("the file holds \"%1\" twice").arg(QString::fromStdString(name)));
                if (name == "version" && !isWrittenVersionText(member.value))
                    noteUnkept(otherVersionText());
                for (std::size_t i = 0; i < listCount; ++i) {
                    if (name == listKeys[i])
                        m_lists[i] = member.value;
                }
                return true;
            },
            &error);
        if (!whole)
            throw ReadRefused(error.toStdString());
    }

    Shape shape() const override { return m_shape; }
    bool has(std::string_view key) const override
    {
        const std::string_view text = m_lists[index(key)];
        return !text.empty() && jsonTextOpening(text) != 'n';
    }
    void forEach(std::string_view key, const char *notAList, const EntryTaker &take) const override
    {
        const std::string_view text = m_lists[index(key)];
        if (text.empty() || jsonTextOpening(text) != '[')
            throw ReadStopped(notAList);
        QString error;
        const bool whole = forEachJsonArrayElement(
            text, std::size_t(StageLibraryFile::maxEntries(key)),
            [&](std::string_view element) {
                const JsonParseResult parsed = parseJson(element, maxEntryValues);
                if (!parsed.ok()) {
                    error = parsed.error;
                    return false;
                }
                take(*parsed.value);
                return true;
            },
            // A list in the root object starts one level down: nesting counts from the file, as a parse of it would.
            &error, m_shape == Shape::object ? 1 : 0);
        if (!whole)
            throw ReadRefused(QStringLiteral("%1: %2").arg(QLatin1String(key.data(), qsizetype(key.size())),
                                                            error).toStdString());
    }

    QString unkeptRootContent() const override { return m_unkept; }

    static std::size_t index(std::string_view key)
    {
        for (std::size_t i = 0; i < listCount; ++i) {
            if (listKeys[i] == key)
                return i;
        }
        throw std::logic_error("no such stored list");
    }

private:
    // An entry is one stage, background or target type: a stage of a thousand targets holds some twenty thousand
    // values. The least value limit of any parse is well above that and holds one hostile entry filling the file
    // to a few megabytes of tree, where the limit of the file's whole text would let it take some ten times the
    // file.
    static constexpr std::size_t maxEntryValues = minJsonNodes;
    static constexpr std::size_t listCount = 3;
    static constexpr std::size_t stagesList = 2;
    static constexpr std::string_view listKeys[listCount] = {"backgrounds", "targets", "stages"};

    // A version is a number: anything that opens otherwise is not the one written, and is never built.
    static bool isWrittenVersionText(std::string_view text)
    {
        const char opening = jsonTextOpening(text);
        if (opening != '-' && (opening < '0' || opening > '9'))
            return false;
        const JsonParseResult parsed = parseJson(text);
        return parsed.ok() && isWrittenVersion(*parsed.value);
    }

    void noteUnkept(const QString &what)
    {
        if (m_unkept.isEmpty())
            m_unkept = what;
    }

    Shape m_shape = Shape::other;
    std::string_view m_lists[listCount];
    QString m_unkept;
};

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

void mergeInto(StageLibraryLoad &load, const StoredLists &lists, const StageLibraryBase &base)
{
    int skipped = 0;
    QList<StageBackground> backgrounds = base.builtInBackgrounds;
    StoredIndexes backgroundIndexes;
    StoredIndexes typeIndexes;

    if (lists.shape() == StoredLists::Shape::other)
        throw ReadStopped("the file holds neither an object nor a list");
    if (lists.shape() == StoredLists::Shape::object) {
        if (lists.has("backgrounds")) {
            backgroundIndexes = StoredIndexes(base.builtInBackgrounds.size());
            lists.forEach("backgrounds", "backgrounds is not a list", [&](const Json &element) {
                if (!element.is_object()) {
                    backgroundIndexes.drop();
                    ++skipped;
                    return;
                }
                StageBackground background = StageBackground::fromJson(element);
                if (!background.isUsable()) {
                    backgroundIndexes.drop();
                    ++skipped;
                    return;
                }
                backgroundIndexes.keep(backgrounds.size());
                backgrounds.append(std::move(background));
            });
        }
        if (lists.has("targets")) {
            const qsizetype builtInTypes = std::count_if(base.targetTypes.begin(), base.targetTypes.end(),
                                                         [](const TargetTypeDefinition &type) { return type.isAsset; });
            typeIndexes = StoredIndexes(builtInTypes);
            QList<TargetTypeDefinition> kept;
            lists.forEach("targets", "targets is not a list", [&](const Json &element) {
                if (!element.is_object()) {
                    typeIndexes.drop();
                    ++skipped;
                    return;
                }
                TargetTypeDefinition type = TargetTypeDefinition::fromJson(element);
                if (!type.isUsable()) {
                    typeIndexes.drop();
                    ++skipped;
                    return;
                }
                typeIndexes.keep(builtInTypes + kept.size());
                kept.append(std::move(type));
            });
            if (!kept.isEmpty())
                load.customTargetTypes = std::move(kept);
        }
    }

    QList<StageConfiguration> stored;
    int partlyRead = 0;
    lists.forEach("stages", "the file holds no list of stages", [&](const Json &element) {
        // An object holding something else than a stage would read as a stage of defaults ("Bez nazwy").
        const StageConfiguration::ReadCoverage coverage = StageConfiguration::readCoverage(element);
        if (coverage == StageConfiguration::ReadCoverage::none) {
            ++skipped;
            return;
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
    });
    load.stages = mergedStages(base, stored);
    load.backgrounds = std::move(backgrounds);
    markLeftOut(load, skipped, partlyRead);
    // Taken in all the same: what this version reads of the file is there. The file is kept aside before the
    // first write, which would drop the rest.
    if (const QString unkept = lists.unkeptRootContent(); !unkept.isEmpty() && !load.damaged) {
        load.damaged = true;
        load.error = unkept;
    }
}

// Merges the lists, keeping what was taken in before a stop (the target types); a refused file gives nothing.
StageLibraryLoad mergedLoad(const StoredLists &lists, const StageLibraryBase &base)
{
    StageLibraryLoad load;
    try {
        mergeInto(load, lists, base);
    } catch (const ReadRefused &) {
        throw;
    } catch (const std::exception &failure) {
        // What was taken in before the stop stays (the target types); the backgrounds and stages do not.
        load.backgrounds.reset();
        load.stages.reset();
        load.damaged = true;
        load.error = QString::fromUtf8(failure.what());
    }
    return load;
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

qint64 StageLibraryFile::maxEntries(std::string_view list)
{
    static const qint64 counts[] = {
        maxBytes / shortestWrittenEntry(StageBackground{}.toJson()),
        maxBytes / shortestWrittenEntry(TargetTypeDefinition{}.toJson()),
        maxBytes / shortestWrittenEntry(StageConfiguration{}.toJson()),
    };
    return counts[TextLists::index(list)];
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
    try {
        const TextLists lists(std::string_view(file.bytes.constData(), std::size_t(file.bytes.size())));
        return mergedLoad(lists, base);
    } catch (const ReadRefused &refusal) {
        return damagedLoad(QString::fromUtf8(refusal.what()));
    }
}

StageLibraryLoad StageLibraryFile::merge(const Json &root, const StageLibraryBase &base)
{
    return mergedLoad(ParsedLists(root), base);
}

QString StageLibraryFile::temporaryPath(const QString &path, std::int64_t nowMicrosecondsSinceEpoch)
{
    return path + QStringLiteral(".%1.tmp").arg(nowMicrosecondsSinceEpoch);
}

WriteResult StageLibraryFile::write(const QString &path, const QByteArray &bytes, bool keepUnreadable)
{
    // The next load would refuse the file, and every stored stage with it.
    if (const WriteResult fits = checkWriteSize(QStringLiteral("the stage library"), bytes.size(), maxBytes); !fits)
        return fits;
    // The temporary is named after this process and write, not the time: two writers never share one.
    return replaceUnreadableAndWrite(path, keepUnreadable, bytes);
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
