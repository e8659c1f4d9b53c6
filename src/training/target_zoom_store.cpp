/*
 * Keeps scale factors by scene key in memory and moves them between there and one JSON file.
 * Stores made by forKey share a State, while each public construction starts a new, empty one
 * without reading the file. load and save hand their file work to the write chain of that path and
 * touch the State again only after the wait, through a shared pointer of their own. Factors pass
 * through normalize on their way in, from the file as well as from a caller.
 */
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

// A linear search that keeps the entries in file order; gives end() when the key is absent.
Entries::iterator findKey(Entries &values, const QString &key)
{
    return std::find_if(values.begin(), values.end(), [&key](const auto &entry) { return entry.first == key; });
}

// The scale of `key`, 1.0 when it has none.
double valueIn(const Entries &values, const QString &key)
{
    const auto found = std::find_if(values.begin(), values.end(), [&key](const auto &entry) { return entry.first == key; });
    return found == values.end() ? 1.0 : found->second;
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
        // A null, a string or a nested object is left out and reported through the flag, which is
        // set here but not cleared, so the caller provides its starting value.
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

// For broken content only: an unreadable file carries the reader's error text, any other broken
// state is reported as bad JSON.
FormatError loadFailure(const KeyedJsonFile::Content &content)
{
    if (content.status == KeyedJsonFile::Content::Status::unreadable)
        return FormatError(QStringLiteral("Nie można odczytać skali celów: %1").arg(content.error));
    return FormatError(QStringLiteral("Plik skali celów nie jest poprawnym obiektem JSON."));
}

} // namespace

// Shared by the stores of one forKey family and by their pending coroutines. The path is set once
// at construction; the values are replaced after a good load or save.
struct TargetZoomStore::State {
    QString file;
    Entries values;
};

TargetZoomStore::TargetZoomStore(QString file, QString key) : m_state(std::make_shared<State>()), m_key(std::move(key))
{
    m_state->file = std::move(file);
}

TargetZoomStore::TargetZoomStore(std::shared_ptr<State> state, QString key)
    : m_state(std::move(state)), m_key(std::move(key))
{
}

TargetZoomStore TargetZoomStore::forKey(QString key) const
{
    return TargetZoomStore(m_state, std::move(key));
}

QString TargetZoomStore::fileBesideTimer(const TimerSettingsStore &timerStore)
{
    // Takes the directory of the timer file and appends the fixed name: "/data/timer.json" leads
    // to "/data/target_zoom.json".
    return StoragePaths::join(QFileInfo(timerStore.file()).path(), QString::fromLatin1(fileName));
}

TargetZoomStore TargetZoomStore::forTimer(const TimerSettingsStore &timerStore, QString key)
{
    return TargetZoomStore(fileBesideTimer(timerStore), std::move(key));
}

const QString &TargetZoomStore::file() const
{
    return m_state->file;
}

const std::vector<TargetZoomStore::Entry> &TargetZoomStore::values() const
{
    // A reference into the shared state: a load or save that finishes later changes the vector
    // behind it, so don't keep iterators across a wait.
    return m_state->values;
}

double TargetZoomStore::value(const QString &key) const
{
    return valueIn(m_state->values, key);
}

double TargetZoomStore::normalize(double scale)
{
    // Must come before the clamp, which would let NaN through because its comparisons are false.
    // Infinity also becomes 1.0, not 1.5; a finite 7 becomes 1.5.
    if (!std::isfinite(scale))
        return 1.0;
    return std::clamp(scale, minimumScale, maximumScale);
}

QCoro::Task<double> TargetZoomStore::load()
{
    // Only the shared state and copies are used after the wait: the store may be destroyed meanwhile.
    const std::shared_ptr<State> state = m_state;
    const QString key = m_key;
    QCoro::Task<KeyedJsonFile::Content> reading = KeyedJsonFile(state->file).read(writeChainForFile(state->file));
    const KeyedJsonFile::Content content = co_await reading;
    // Thrown before the values are assigned, so they survive a failed load. Content that is
    // neither broken nor ok falls through to the values already held.
    if (content.broken())
        throw loadFailure(content);
    if (content.ok()) {
        bool damaged = false;
        state->values = entriesOf(content.members, damaged);
    }
    co_return valueIn(state->values, key);
}

QCoro::Task<WriteResult> TargetZoomStore::save(double scale)
{
    const std::shared_ptr<State> state = m_state;
    const QString key = m_key;
    // What the job wrote, handed back to this thread.
    auto written = std::make_shared<Entries>();
    // The scale is normalised and the held values are copied now, on the calling thread; the job
    // then works on its own copies and does not read the shared state.
    KeyedJsonFile::Change change = [key, scale = normalize(scale), held = state->values,
                                    written](KeyedJsonFile::Content &content) {
        // The file's own entries win over memory: with a and b in the file and only a held, saving
        // c writes a, b and c. The new scale is put in afterwards so that it replaces an older
        // one.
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
