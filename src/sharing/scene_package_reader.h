#pragma once

// Opening a scene package file: its size, the gzip stream unpacked under a cap, the JSON object inside, and the
// header keys that say whether this version of the program can take it. What the package holds is checked when
// it is installed (scene_package_installer.h).

#include "platform/json_io.h"

#include <QIODevice>
#include <QString>

namespace velkor {

// The root object of the package file at `path`. A package that is too large, damaged or not for this version
// throws FormatError with its user text; a file whose length cannot be had (missing, not a regular file) throws
// the file system's error as it is.
Json readScenePackageFile(const QString &path);

// The same from an open device, without the check of the file's length. At the program's end a read still under
// way stops between two pieces of the file with JobStoppedAtQuit (job_pool.h).
Json readScenePackage(QIODevice &input);

// Whether `version`, three dot-separated whole numbers, is above the running program's version. Throws
// FormatError(damaged) when it is not such a version.
bool isVersionAboveApp(const QString &version);

} // namespace velkor
