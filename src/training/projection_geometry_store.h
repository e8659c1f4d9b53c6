#pragma once

// The projection geometry file "projection_geometry.json" of the home screen, read when the home screen starts
// and written whenever the user changes one of its two values. Reads and writes are jobs of the file's write
// chain, off the calling thread, in the order they were asked.

#include "platform/atomic_file.h"
#include "platform/file_store.h"
#include "training/projection_geometry_settings.h"

#include <QCoroTask>
#include <QString>

namespace velkor {

class ProjectionGeometryStore {
public:
    using Value = ProjectionGeometrySettings;
    using Loaded = ProjectionGeometrySettings;

    static constexpr auto fileName = "projection_geometry.json";

    explicit ProjectionGeometryStore(QString file);

    // The file in the home screen's documents folder.
    static ProjectionGeometryStore local();

    const QString &file() const { return m_file; }

    // The stored settings once the saves queued before have run, or the defaults for a missing, unreadable or
    // malformed file. Never fails.
    QCoro::Task<ProjectionGeometrySettings> load() const;
    // The same read at once, on this thread, without waiting for queued saves. Only the home screen's start uses
    // it: the stage scales its targets by these values from its first frame, before any load could complete.
    ProjectionGeometrySettings loadNow() const;

    // Writes the file through a temporary sibling and a rename. On failure the previous file stays and the
    // result carries the error. A file that does not read (not a JSON object, or a value of the wrong type) is
    // moved aside rather than overwritten.
    QCoro::Task<WriteResult> save(ProjectionGeometrySettings settings) const;
    // The same write at once, on this thread. Only the home screen's geometry steps use it: a step shows its new
    // value once the file holds it, before the step returns, so a quick second step starts from the first.
    WriteResult saveSync(const ProjectionGeometrySettings &settings) const;

private:
    QString m_file;
};

static_assert(FileStore<ProjectionGeometryStore>);

} // namespace velkor
