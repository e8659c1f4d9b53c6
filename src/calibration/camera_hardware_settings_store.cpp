#include "calibration/camera_hardware_settings_store.h"

#include "platform/atomic_file.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace velkor {

namespace {

using Change = std::function<void(Json &root)>;

Json readObject(const QString &path)
{
    const FileReadResult read = readFile(path);
    if (read.status == FileReadResult::Status::missing)
        return Json::object();
    if (!read.ok())
        throw std::runtime_error(toUtf8(read.error));
    const JsonParseResult parsed = parseJson(read.bytes);
    if (!parsed.ok())
        throw std::runtime_error(toUtf8(parsed.error));
    if (!parsed.value->is_object())
        throw FormatError(CameraHardwareSettingsStore::formatFailure);
    return *parsed.value;
}

// Reads the file, applies `change` and writes the result back.
WriteResult update(const QString &path, const Change &change)
{
    Json root = readObject(path);
    change(root);
    return writeFileAtomically(path, toCompactJsonBytes(root));
}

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

// The object under `key`, copied: a new one when it is absent, a failure when it is something else.
Json objectMember(const Json &parent, const std::string &key)
{
    const Json *member = findMember(parent, key);
    if (!member)
        return Json::object();
    if (!member->is_object())
        throw FormatError(CameraHardwareSettingsStore::formatFailure);
    return *member;
}

QCoro::Task<> runUpdate(WriteChain &writes, QString path, Change change)
{
    WriteChain::Job job = [path, change = std::move(change)] { return update(path, change); };
    QCoro::Task<WriteResult> written = writes.run(std::move(job));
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

QCoro::Task<CameraHardwareValues> CameraHardwareSettingsStore::settings(QString deviceId,
                                                                          std::optional<QString> sceneKey,
                                                                          CameraHardwareValues current)
{
    auto result = std::make_shared<CameraHardwareValues>();
    Change change = [deviceId, sceneKey, current, result](Json &root) {
        const std::string device = toUtf8(deviceId);
        const Json *stored = findMember(root, device);
        Json entry = stored && stored->is_object() ? *stored : Json::object();
        if (!entry.contains("baseline"))
            entry["baseline"] = valuesObject(current);
        root[device] = entry;
        const Json *scenes = findMember(entry, "scenes");
        const Json *scene = sceneKey && scenes ? findMember(*scenes, toUtf8(*sceneKey)) : nullptr;
        *result = scene && scene->is_object() ? valuesOf(scene) : valuesOf(findMember(entry, "baseline"));
    };
    co_await runUpdate(m_writes, file(), std::move(change));
    co_return *result;
}

QCoro::Task<> CameraHardwareSettingsStore::save(QString deviceId, QString sceneKey, CameraHardwareValues current)
{
    Change change = [deviceId, sceneKey, current](Json &root) {
        const std::string device = toUtf8(deviceId);
        Json entry = objectMember(root, device);
        Json scenes = objectMember(entry, "scenes");
        scenes[toUtf8(sceneKey)] = valuesObject(current);
        entry["scenes"] = std::move(scenes);
        root[device] = std::move(entry);
    };
    co_await runUpdate(m_writes, file(), std::move(change));
}

} // namespace velkor
