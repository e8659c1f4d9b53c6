#pragma once

// The shooter chosen on the home screen, kept across starts in "selected_shooter.json" beside the profiles file:
// {"profileId": "<id>"}. The profile's id, not its place in the list, so that an import or a new profile does not
// move the choice onto another shooter; an id no profile has any more is the caller's to pass over.
//
// A file of its own, so that the profiles file keeps its format (a plain array that backups and older copies of
// the program read as they are). Reads and writes are jobs of the file's write chain, in the order they were asked.

#include "platform/atomic_file.h"
#include "platform/file_store.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace velkor {

class SelectedShooterStore {
public:
    using Value = std::optional<QString>; // the chosen profile's id; none: nothing chosen yet
    using Loaded = Value;

    static constexpr auto fileName = "selected_shooter.json";

    explicit SelectedShooterStore(QString file);

    // The file in the home screen's documents folder.
    static SelectedShooterStore local();

    const QString &file() const { return m_file; }

    // The stored id once the saves queued before have run; none for a missing, unreadable or malformed file, or
    // an entry that is no text. Never fails.
    QCoro::Task<Value> load() const;
    // Stores `profileId` (none removes the entry). A file that does not read is moved aside before it is written.
    QCoro::Task<WriteResult> save(Value profileId) const;

private:
    QString m_file;
};

static_assert(FileStore<SelectedShooterStore>);

} // namespace velkor
