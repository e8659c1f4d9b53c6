/*
 * Keeps camera property values in a JSON file keyed by device, with one set per scene and a
 * baseline to fall back on. Loading and saving both wrap their work in a change function that
 * edits the file's parsed content, and pass it on together with the file's write chain. These
 * functions own copies of what they need, so they do not depend on the store object while they
 * wait.
 */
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
    // Starts as an object, not null, so an empty list is written as {} and later reads back as a
    // scene with no values instead of falling through to the baseline.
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
            // Numbers above the int64 range would not survive the conversion below, so they are
            // left out.
            if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
                continue;
            values.append({fromUtf8(key), value.get<std::int64_t>()});
        } else if (value.is_number_float()) {
            const double real = value.get<double>();
            // A whole number written as a float is accepted: 3.0 gives 3, while 2.5 is skipped.
            // The bound is 2^53, up to which a double holds every integer exactly.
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

} // namespace

QString CameraHardwareSettingsStore::defaultFile()
{
    return StoragePaths::join(StoragePaths::calibrationFolder(), QStringLiteral("camera_hardware_settings.json"));
}

CameraHardwareSettingsStore::CameraHardwareSettingsStore(QString deviceId, std::optional<QString> sceneKey,
                                                         CameraHardwareValues cameraNow, QString file)
    : m_deviceId(std::move(deviceId)), m_sceneKey(std::move(sceneKey)), m_cameraNow(std::move(cameraNow)),
      m_file(std::move(file))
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

QCoro::Task<CameraHardwareValues> CameraHardwareSettingsStore::load() const
{
    // Filled by the job; the store itself is not used after the wait, as it may be destroyed meanwhile.
    auto result = std::make_shared<CameraHardwareValues>();
    KeyedJsonFile::Change change = [deviceId = m_deviceId, sceneKey = m_sceneKey, current = m_cameraNow,
                                    result](KeyedJsonFile::Content &content) {
        const std::string device = toUtf8(deviceId);
        Json entry = objectMember(content.members, device, content);
        if (!entry.contains("baseline"))
            entry["baseline"] = valuesObject(current);
        const Json *scenes = findMember(entry, "scenes");
        // A scene stored as an object wins even when it is empty; otherwise the baseline is used.
        // The result must be taken before the entry is moved back, because `scene` points into it.
        const Json *scene = sceneKey && scenes ? findMember(*scenes, toUtf8(*sceneKey)) : nullptr;
        *result = scene && scene->is_object() ? valuesOf(scene) : valuesOf(findMember(entry, "baseline"));
        content.members[device] = std::move(entry);
    };
    QCoro::Task<WriteResult> written = KeyedJsonFile(file()).change(writes(), std::move(change));
    const WriteResult outcome = co_await written;
    if (!outcome)
        throw std::runtime_error(toUtf8(outcome.error));
    co_return *result;
}

QCoro::Task<WriteResult> CameraHardwareSettingsStore::save(CameraHardwareValues values) const
{
    if (!m_sceneKey)
        co_return WriteResult::failure(QStringLiteral("no scene to store camera values for"));
    KeyedJsonFile::Change change = [deviceId = m_deviceId, sceneKey = *m_sceneKey,
                                    values = std::move(values)](KeyedJsonFile::Content &content) {
        const std::string device = toUtf8(deviceId);
        Json entry = objectMember(content.members, device, content);
        // Both levels are copies, so the scenes must go back into the entry and the entry into the
        // content, or the change is lost. The scene's object is replaced whole: ids missing from
        // `values` disappear.
        Json scenes = objectMember(entry, "scenes", content);
        scenes[toUtf8(sceneKey)] = valuesObject(values);
        entry["scenes"] = std::move(scenes);
        content.members[device] = std::move(entry);
    };
    QCoro::Task<WriteResult> written = KeyedJsonFile(file()).change(writes(), std::move(change));
    co_return co_await written;
}

} // namespace velkor
