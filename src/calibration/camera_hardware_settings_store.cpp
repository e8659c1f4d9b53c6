#include "calibration/camera_hardware_settings_store.h"

#include "platform/file_write_chain.h"
#include "platform/json_io.h"
#include "platform/keyed_json_file.h"
#include "platform/storage_paths.h"

#include <cmath>
#include <memory>
#include <stdexcept>

namespace velkor {

namespace {

Json valuesObject(const CameraHardwareValues &values)
{
    Json object = Json::object();
    for (const auto &[id, value] : values)
        object[toUtf8(id)] = value;
    return object;
}

// The whole-number entries of an object, in order; nothing from anything else.
CameraHardwareValues valuesOf(const Json *object)
{
    CameraHardwareValues values;
    if (!object || !object->is_object())
        return values;
    for (const auto &[key, value] : object->items()) {
        if (value.is_number_integer()) {
            if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
                continue;
            values.append({fromUtf8(key), value.get<std::int64_t>()});
        } else if (value.is_number_float()) {
            const double real = value.get<double>();
            if (std::isfinite(real) && real == std::round(real) && std::abs(real) <= 9007199254740992.0)
                values.append({fromUtf8(key), static_cast<std::int64_t>(real)});
        }
    }
    return values;
}

// The object under `key`, copied: a new one when it is absent or is something else, which marks the content
// damaged so that the file is kept aside before the write replaces that part.
Json objectMember(const Json &parent, const std::string &key, KeyedJsonFile::Content &content)
{
    const Json *member = findMember(parent, key);
    if (!member)
        return Json::object();
    if (!member->is_object()) {
        content.damaged = true;
        return Json::object();
    }
    return *member;
}

QCoro::Task<> runChange(WriteChain &writes, QString path, KeyedJsonFile::Change change)
{
    QCoro::Task<WriteResult> written = KeyedJsonFile(std::move(path)).change(writes, std::move(change));
    const WriteResult result = co_await written;
    if (!result)
        throw std::runtime_error(toUtf8(result.error));
}

} // namespace

QString CameraHardwareSettingsStore::defaultFile()
{
    return StoragePaths::join(StoragePaths::calibrationFolder(), QStringLiteral("camera_hardware_settings.json"));
}

CameraHardwareSettingsStore::CameraHardwareSettingsStore(QString file)
    : m_file(std::move(file))
{
}

QString CameraHardwareSettingsStore::file() const
{
    return m_file.isEmpty() ? defaultFile() : m_file;
}

WriteChain &CameraHardwareSettingsStore::writes() const
{
    return writeChainForFile(file());
}

QCoro::Task<CameraHardwareValues> CameraHardwareSettingsStore::settings(QString deviceId,
                                                                          std::optional<QString> sceneKey,
                                                                          CameraHardwareValues current)
{
    // Filled by the job; the store itself is not used after the wait, as it may be destroyed meanwhile.
    auto result = std::make_shared<CameraHardwareValues>();
    KeyedJsonFile::Change change = [deviceId, sceneKey, current, result](KeyedJsonFile::Content &content) {
        const std::string device = toUtf8(deviceId);
        Json entry = objectMember(content.members, device, content);
        if (!entry.contains("baseline"))
            entry["baseline"] = valuesObject(current);
        const Json *scenes = findMember(entry, "scenes");
        const Json *scene = sceneKey && scenes ? findMember(*scenes, toUtf8(*sceneKey)) : nullptr;
        *result = scene && scene->is_object() ? valuesOf(scene) : valuesOf(findMember(entry, "baseline"));
        content.members[device] = std::move(entry);
    };
    co_await runChange(writes(), file(), std::move(change));
    co_return *result;
}

QCoro::Task<> CameraHardwareSettingsStore::save(QString deviceId, QString sceneKey, CameraHardwareValues current)
{
    KeyedJsonFile::Change change = [deviceId, sceneKey, current](KeyedJsonFile::Content &content) {
        const std::string device = toUtf8(deviceId);
        Json entry = objectMember(content.members, device, content);
        Json scenes = objectMember(entry, "scenes", content);
        scenes[toUtf8(sceneKey)] = valuesObject(current);
        entry["scenes"] = std::move(scenes);
        content.members[device] = std::move(entry);
    };
    co_await runChange(writes(), file(), std::move(change));
}

} // namespace velkor
