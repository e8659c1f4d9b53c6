#include "calibration/laser_preset_store.h"

#include "platform/chain_read.h"
#include "platform/file_write_chain.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"

#include <algorithm>
#include <memory>

namespace velkor {

namespace {

// The most values the file's tree may hold: what the reader takes, and what the writer refuses to pass.
std::size_t maxPresetFileValues()
{
    return maxJsonTreeNodesFor(file_size_limit::settings);
}

// The members a preset is written with: a preset read from an object with any other loses it at the next write.
const Json &presetMembers()
{
    static const Json members = LaserDetectionSettings::indoor()->toJson();
    return members;
}

// `damaged` (when given) tells whether the file holds what the presets do not keep: a list element that had to
// be skipped, a member beside "profiles" (a newer program's, or one added by hand), a member of a preset that it
// is not written with, or a key given twice, whose earlier values the parse left out.
LaserPresetStore::LoadResult readPresets(const QString &file, bool *damaged = nullptr)
{
    using Status = LaserPresetStore::LoadResult::Status;
    LaserPresetStore::LoadResult result;
    removeLeftoverTemporaries(file); // what a writer killed mid-write left beside the file
    const FileReadResult read = readFile(file);
    if (read.status == FileReadResult::Status::missing)
        return result;
    JsonParseResult parsed;
    if (read.ok())
        parsed = parseJson(read.bytes, maxPresetFileValues());
    if (!parsed.ok()) {
        result.status = Status::failed;
        return result;
    }
    const Json *profiles = findMember(*parsed.value, "profiles");
    if (!profiles || !profiles->is_array()) {
        result.status = Status::ignored;
        return result;
    }
    result.status = Status::loaded;
    if (damaged && (parsed.value->size() > 1 || parsed.repeatedKeys > 0))
        *damaged = true;
    for (const Json &element : *profiles) {
        if (element.is_object())
            result.presets.push_back(LaserDetectionSettings::fromJson(element));
        if (damaged && (!element.is_object() || hasMemberBeyond(element, presetMembers())))
            *damaged = true;
    }
    return result;
}

WriteResult writePresets(const QString &file, const Json &content)
{
    using Status = LaserPresetStore::LoadResult::Status;
    // The picker writes the presets it could read; a file it could not read (of another shape, or with an
    // entry that is not a preset) would otherwise lose what it held to this write.
    bool damaged = false;
    const Status existing = readPresets(file, &damaged).status;
    // Nor is a file written that the reader would refuse: the presets in it would vanish at the next load.
    if (const std::size_t values = countJsonValues(content); values > maxPresetFileValues()) {
        return WriteResult::failure(QStringLiteral("%1 would hold %2 values, more than the %3 its reader takes")
                                        .arg(file)
                                        .arg(values)
                                        .arg(maxPresetFileValues()));
    }
    const QByteArray bytes = toIndentedJsonBytes(content);
    if (const WriteResult fits = checkWriteSize(file, bytes.size(), file_size_limit::settings); !fits)
        return fits;
    return replaceUnreadableAndWrite(file, existing == Status::failed || existing == Status::ignored || damaged,
                                     bytes);
}

} // namespace

LaserPresetStore::LaserPresetStore(QString file) : m_file(std::move(file)) {}

QString LaserPresetStore::defaultFile()
{
    return StoragePaths::join(StoragePaths::laserTuningFolder(), QString::fromLatin1(fileName));
}

LaserPresetList LaserPresetStore::builtInPresets()
{
    return {LaserDetectionSettings::indoor(), LaserDetectionSettings::outdoor(),
            LaserDetectionSettings::brightProjector()};
}

QString LaserPresetStore::file() const
{
    return m_file.isEmpty() ? defaultFile() : m_file;
}

WriteChain &LaserPresetStore::writeChain() const
{
    return writeChainForFile(file());
}

QCoro::Task<LaserPresetStore::LoadResult> LaserPresetStore::load() const
{
    // Read by a job of the chain: after the writes queued before, off this thread.
    QCoro::Task<ChainRead<LoadResult>> reading =
        readOnChain<LoadResult>(writeChain(), [target = file()] { return readPresets(target); });
    ChainRead<LoadResult> read = co_await reading;
    if (!read.value) {
        LoadResult failed;
        failed.status = LoadResult::Status::failed;
        co_return failed;
    }
    co_return std::move(*read.value);
}

void LaserPresetStore::merge(LaserPresetList &presets, const LaserPresetList &stored)
{
    for (const LaserDetectionSettingsPtr &preset : stored) {
        auto same = std::find_if(presets.begin(), presets.end(), [&preset](const LaserDetectionSettingsPtr &entry) {
            return entry->profileName == preset->profileName;
        });
        if (same != presets.end())
            *same = preset;
        else
            presets.push_back(preset);
    }
}

bool LaserPresetStore::containsName(const LaserPresetList &presets, const QString &name)
{
    return std::any_of(presets.begin(), presets.end(),
                       [&name](const LaserDetectionSettingsPtr &entry) { return entry->profileName == name; });
}

QCoro::Task<WriteResult> LaserPresetStore::save(LaserPresetList presets) const
{
    Json profiles = Json::array();
    for (const LaserDetectionSettingsPtr &preset : presets)
        profiles.push_back(preset->toJson());
    Json content = Json::object();
    content["profiles"] = std::move(profiles);
    // The job holds its own copies: it runs on the chain's worker, possibly after the caller has gone.
    const QString target = file();
    WriteChain::Job job = [target, content] { return writePresets(target, content); };
    return writeChain().run(std::move(job));
}

} // namespace velkor
