#include "training/target_zoom_store.h"

#include "platform/file_write_chain.h"
#include "platform/json_io.h"
#include "platform/keyed_json_file.h"
#include "platform/storage_paths.h"
#include "training/timer_settings_store.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

using Entries = std::vector<TargetZoomStore::Entry>;

Entries::iterator findKey(Entries &values, const QString &key)
{
    return std::find_if(values.begin(), values.end(), [&key](const auto &entry) { return entry.first == key; });
}

void put(Entries &values, const QString &key, double scale)
{
    // A key met again keeps its first place and takes the last value, as a decoded map would.
    if (auto existing = findKey(values, key); existing != values.end())
        existing->second = scale;
    else
        values.emplace_back(key, scale);
}

// The factors of a read object; `damaged` tells whether a member had to be skipped.
Entries entriesOf(const Json &members, bool &damaged)
{
    Entries values;
    for (const auto &[key, member] : members.items()) {
        if (!member.is_number()) {
            damaged = true;
            continue;
        }
        put(values, fromUtf8(key), TargetZoomStore::normalize(member.get<double>()));
    }
    return values;
}

Json objectOf(const Entries &values)
{
    Json object = Json::object();
    for (const auto &[key, scale] : values)
        object[toUtf8(key)] = scale;
    return object;
}

FormatError loadFailure(const KeyedJsonFile::Content &content)
{
    if (content.status == KeyedJsonFile::Content::Status::unreadable)
        return FormatError(QStringLiteral("Nie można odczytać skali celów: %1").arg(content.error));
    return FormatError(QStringLiteral("Plik skali celów nie jest poprawnym obiektem JSON."));
}

} // namespace

struct TargetZoomStore::State {
    QString file;
    Entries values;
};

TargetZoomStore::TargetZoomStore(QString file) : m_state(std::make_shared<State>())
{
    m_state->file = std::move(file);
}

QString TargetZoomStore::fileBesideTimer(const TimerSettingsStore &timerStore)
{
    return StoragePaths::join(QFileInfo(timerStore.file()).path(), QString::fromLatin1(fileName));
}

TargetZoomStore TargetZoomStore::forTimer(const TimerSettingsStore &timerStore)
{
    return TargetZoomStore(fileBesideTimer(timerStore));
}

const QString &TargetZoomStore::file() const
{
    return m_state->file;
}

const std::vector<TargetZoomStore::Entry> &TargetZoomStore::values() const
{
    return m_state->values;
}

double TargetZoomStore::value(const QString &key) const
{
    const Entries &values = m_state->values;
    const auto found = std::find_if(values.begin(), values.end(), [&key](const auto &entry) { return entry.first == key; });
    return found == values.end() ? 1.0 : found->second;
}

double TargetZoomStore::normalize(double scale)
{
    if (!std::isfinite(scale))
        return 1.0;
    return std::clamp(scale, minimumScale, maximumScale);
}

QCoro::Task<> TargetZoomStore::load()
{
    // Only the shared state is used after the wait: the store may be destroyed meanwhile.
    const std::shared_ptr<State> state = m_state;
    QCoro::Task<KeyedJsonFile::Content> reading = KeyedJsonFile(state->file).read(writeChainForFile(state->file));
    const KeyedJsonFile::Content content = co_await reading;
    if (content.broken())
        throw loadFailure(content);
    if (!content.ok())
        co_return;
    bool damaged = false;
    state->values = entriesOf(content.members, damaged);
}

QCoro::Task<WriteResult> TargetZoomStore::save(QString key, double scale)
{
    const std::shared_ptr<State> state = m_state;
    // What the job wrote, handed back to this thread.
    auto written = std::make_shared<Entries>();
    KeyedJsonFile::Change change = [key, scale = normalize(scale), held = state->values,
                                    written](KeyedJsonFile::Content &content) {
        Entries values = content.ok() ? entriesOf(content.members, content.damaged) : held;
        put(values, key, scale);
        content.members = objectOf(values);
        *written = std::move(values);
    };
    QCoro::Task<WriteResult> writing = KeyedJsonFile(state->file).change(writeChainForFile(state->file), change);
    const WriteResult result = co_await writing;
    if (result)
        state->values = std::move(*written);
    co_return result;
}

} // namespace velkor
