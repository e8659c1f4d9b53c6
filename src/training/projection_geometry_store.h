#pragma once

// The projection geometry file "projection_geometry.json" of the home screen, read once when the home screen
// starts and written, synchronously, whenever the user changes one of its two values.

#include "platform/atomic_file.h"
#include "training/projection_geometry_settings.h"

#include <QString>

namespace velkor {

class ProjectionGeometryStore {
public:
    static constexpr auto fileName = "projection_geometry.json";

    explicit ProjectionGeometryStore(QString file);

    // The file in the home screen's documents folder.
    static ProjectionGeometryStore local();

    const QString &file() const { return m_file; }

    // The stored settings, or the defaults for a missing, unreadable or malformed file. Never fails.
    ProjectionGeometrySettings loadSync() const;

    // Writes the file through a ".tmp" sibling and a rename. On failure the previous file stays and the
    // result carries the error. A file that no longer reads is moved aside rather than overwritten.
    WriteResult saveSync(const ProjectionGeometrySettings &settings) const;

private:
    QString m_file;
};

} // namespace velkor
