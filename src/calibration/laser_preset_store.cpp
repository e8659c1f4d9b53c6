#include "calibration/laser_preset_store.h"

#include "platform/json_io.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"

#include <algorithm>

namespace velkor {

namespace {

LaserPresetStore::LoadResult readPresets(const QString &file)
{
    using Status = LaserPresetStore::LoadResult::Status;
    LaserPresetStore::LoadResult result;
    const FileReadResult read = readFile(file);
    if (read.status == FileReadResult::Status::missing)
        return result;
    std::optional<Json> parsed;
    if (read.ok())
        parsed = tryParseJson(read.bytes);
    if (!parsed) {
        result.status = Status::failed;
        return result;
    }
    const Json *profiles = findMember(*parsed, "profiles");
    if (!profiles || !profiles->is_array()) {
        result.status = Status::ignored;
        return result;
    }
    result.status = Status::loaded;
    for (const Json &element : *profiles) {
        if (element.is_object())
            result.presets.push_back(LaserDetectionSettings::fromJson(element));
    }
    return result;
}

WriteResult writePresets(const QString &file, const Json &content)
{
    using Status = LaserPresetStore::LoadResult::Status;
    // The picker writes the presets it could read; a file it could not read (or of another shape) would
    // otherwise lose the user's presets to this write.
    const Status existing = readPresets(file).status;
    return replaceUnreadableAndWrite(file, existing == Status::failed || existing == Status::ignored,
                                     toIndentedJsonBytes(content));
}

} // namespace

QString LaserPresetStore::file()
{
    return StoragePaths::join(StoragePaths::laserTuningFolder(), QString::fromLatin1(fileName));
}

LaserPresetList LaserPresetStore::builtInPresets()
{
    return {LaserDetectionSettings::indoor(), LaserDetectionSettings::outdoor(),
            LaserDetectionSettings::brightProjector()};
}

WriteChain &LaserPresetStore::writes()
{
    // Leaked on purpose: a preset write queued while the program closes still runs to its end.
    static auto *chain = new WriteChain;
    return *chain;
}

QCoro::Task<LaserPresetStore::LoadResult> LaserPresetStore::load()
{
    co_await writes().untilIdle();
    co_return readPresets(file());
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

QCoro::Task<WriteResult> LaserPresetStore::save(LaserPresetList presets)
{
    Json profiles = Json::array();
    for (const LaserDetectionSettingsPtr &preset : presets)
        profiles.push_back(preset->toJson());
    Json content = Json::object();
    content["profiles"] = std::move(profiles);
    const QString target = file();
    WriteChain::Job job = [target, content] { return writePresets(target, content); };
    return writes().run(std::move(job));
}

} // namespace velkor
