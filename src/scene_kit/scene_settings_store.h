#pragma once

// The settings file of one scene (or of one kind of a scene): a strict record in one JSON object.
//
// - load: no file gives the store's fallback; a file gives the record's strict reader of it. A file that cannot be
//   read, is not a JSON object or fails the reader fails the load (FormatError with the record's message): the
//   scene does not open with settings it did not ask for, and the file stays as it is.
// - save: the record is first checked by its own reader (toJson, then fromJson); then written through a temporary
//   sibling and a rename. Any failure leaves the old file as it was, and the result tells it: a record the reader
//   refuses fails with the reader's text and writes nothing.
// - fallback: stores of scenes that keep their settings ("keepsSaved") start from the defaults and take the
//   settings of every successful save, so that a later load without a file gives the last saved; the others give
//   their constant default.
//
// Loads and saves are jobs of the file's write chain: they run off the window thread, in the order asked, and a
// load sees every save asked before it. Copies of a store share one state, so a dialog's copy that saves updates
// the screen's store.

#include "platform/chain_read.h"
#include "platform/file_store.h"
#include "platform/file_write_chain.h"
#include "platform/json_io.h"
#include "platform/write_chain.h"
#include "scene_kit/scene_settings_file.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace velkor {

// How a record of type Settings reads and writes.
template <typename Settings>
struct SceneSettingsFormat {
    QString fileName;                              // in the scenes' documents folder
    QString formatMessage;                         // Polish text of a file the reader refuses
    std::function<Settings(const Json &)> fromJson; // strict: throws FormatError(formatMessage)
    std::function<Json(const Settings &)> toJson;   // every key, in the record's order
    bool compact = false;                           // one line instead of two-space indentation
};

enum class SceneSettingsFallback {
    keepsSaved,      // the defaults, then the settings of the last successful save
    constantDefault, // always the defaults
};

template <typename Settings>
class SceneSettingsStore {
public:
    using Value = Settings;
    using Loaded = Settings;

    SceneSettingsStore(SceneSettingsFormat<Settings> format, Settings defaults, SceneSettingsFallback fallback)
        : m_state(std::make_shared<State>(State{std::move(format), std::move(defaults), fallback, QString()}))
    {
        m_state->file = sceneSettingsPath(m_state->format.fileName);
    }

    // The file's path, fixed when the store was made.
    const QString &file() const { return m_state->file; }
    const SceneSettingsFormat<Settings> &format() const { return m_state->format; }
    // What a load gives when there is no file.
    const Settings &current() const { return m_state->current; }

    QCoro::Task<Settings> load() const { return loadQueued(m_state); }
    // Completes when the file holds `settings`, or with the failure: the reader's text when it refuses
    // them (nothing is written then), the write's error when the file cannot be written.
    QCoro::Task<WriteResult> save(Settings settings) const { return saveQueued(m_state, std::move(settings)); }

private:
    struct State {
        SceneSettingsFormat<Settings> format;
        Settings current;
        SceneSettingsFallback fallback;
        QString file;
    };

    // Free of the store: the jobs and the waits hold the state, so the store may go while they run.
    static QCoro::Task<Settings> loadQueued(std::shared_ptr<State> state)
    {
        QCoro::Task<ChainRead<std::optional<Json>>> reading = readOnChain<std::optional<Json>>(
            writeChainForFile(state->file), [file = state->file, message = state->format.formatMessage] {
                return readSceneSettingsObject(file, message);
            });
        ChainRead<std::optional<Json>> read = co_await reading;
        if (read.failure)
            std::rethrow_exception(read.failure);
        if (!*read.value)
            co_return state->current;
        co_return state->format.fromJson(**read.value);
    }

    static QCoro::Task<WriteResult> saveQueued(std::shared_ptr<State> state, Settings settings)
    {
        const Json object = state->format.toJson(settings);
        try {
            state->format.fromJson(object); // a record its own reader refuses is never written
        } catch (const FormatError &refused) {
            co_return WriteResult::failure(refused.userText());
        }
        const QByteArray bytes = state->format.compact ? toCompactJsonBytes(object) : toIndentedJsonBytes(object);
        WriteChain::Job job = [file = state->file, bytes, reads = state->format.fromJson] {
            return writeSceneSettingsFile(file, bytes, [&reads](const Json &present) { reads(present); });
        };
        QCoro::Task<WriteResult> writing = writeChainForFile(state->file).run(std::move(job));
        const WriteResult written = co_await writing;
        if (written && state->fallback == SceneSettingsFallback::keepsSaved)
            state->current = std::move(settings);
        co_return written;
    }

    std::shared_ptr<State> m_state;
};

} // namespace velkor
