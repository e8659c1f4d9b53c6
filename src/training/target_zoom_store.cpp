#include "training/target_zoom_store.h"

#include "platform/async_flow.h"
#include "platform/json_io.h"
#include "platform/storage_paths.h"
#include "training/timer_settings_store.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

std::vector<TargetZoomStore::Entry>::iterator findKey(std::vector<TargetZoomStore::Entry> &values, const QString &key)
{
    return std::find_if(values.begin(), values.end(), [&key](const auto &entry) { return entry.first == key; });
}

} // namespace

TargetZoomStore::TargetZoomStore(QString file) : m_file(std::move(file)) {}

QString TargetZoomStore::fileBesideTimer(const TimerSettingsStore &timerStore)
{
    return StoragePaths::join(QFileInfo(timerStore.file()).path(), QString::fromLatin1(fileName));
}

TargetZoomStore TargetZoomStore::forTimer(const TimerSettingsStore &timerStore)
{
    return TargetZoomStore(fileBesideTimer(timerStore));
}

double TargetZoomStore::value(const QString &key) const
{
    const auto found = std::find_if(m_values.begin(), m_values.end(),
                                    [&key](const auto &entry) { return entry.first == key; });
    return found == m_values.end() ? 1.0 : found->second;
}

double TargetZoomStore::normalize(double scale)
{
    if (!std::isfinite(scale))
        return 1.0;
    return std::clamp(scale, minimumScale, maximumScale);
}

void TargetZoomStore::loadNow()
{
    const FileReadResult read = readFile(m_file);
    switch (read.status) {
    case FileReadResult::Status::missing:
        return;
    case FileReadResult::Status::unreadable:
        throw FormatError(QStringLiteral("Nie można odczytać skali celów: %1").arg(read.error));
    case FileReadResult::Status::ok:
        break;
    }
    const QString invalid = QStringLiteral("Plik skali celów nie jest poprawnym obiektem JSON.");
    const Json object = parseJsonOrThrow(read.bytes, invalid);
    requireObject(object, invalid);

    std::vector<Entry> values;
    for (const auto &[key, member] : object.items()) {
        if (!member.is_number())
            continue;
        const QString sceneKey = fromUtf8(key);
        const double scale = normalize(member.get<double>());
        // A key repeated in the file keeps its first place and its last value, as a decoded map would.
        if (auto existing = findKey(values, sceneKey); existing != values.end())
            existing->second = scale;
        else
            values.emplace_back(sceneKey, scale);
    }
    m_values = std::move(values);
}

QCoro::Task<> TargetZoomStore::load()
{
    co_await nextTurn();
    loadNow();
}

WriteResult TargetZoomStore::saveNow(const QString &key, double scale)
{
    bool readable = true;
    try {
        loadNow();
    } catch (const FormatError &) {
        readable = false;
    }
    std::vector<Entry> values = m_values;
    if (auto existing = findKey(values, key); existing != values.end())
        existing->second = normalize(scale);
    else
        values.emplace_back(key, normalize(scale));

    Json object = Json::object();
    for (const auto &[sceneKey, value] : values)
        object[toUtf8(sceneKey)] = value;
    const WriteResult written = replaceUnreadableAndWrite(m_file, !readable, toCompactJsonBytes(object));
    if (written)
        m_values = std::move(values);
    return written;
}

QCoro::Task<WriteResult> TargetZoomStore::save(QString key, double scale)
{
    co_await nextTurn();
    co_return saveNow(key, scale);
}

} // namespace velkor
