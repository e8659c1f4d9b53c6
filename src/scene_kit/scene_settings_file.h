#pragma once

// File work of the scene settings stores (scene_settings_store.h), kept out of the template: locating a settings
// file, reading it as one JSON object, and writing a checked record over it. Both run on the file's write chain.

#include "platform/atomic_file.h"
#include "platform/json_io.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

// "<scene documents folder>/<fileName>".
QString sceneSettingsPath(const QString &fileName);

// The file's JSON object, or nothing when there is no file. Throws FormatError(userText) when the file cannot be
// read, is not JSON or is not an object. The file itself is left as it is.
std::optional<Json> readSceneSettingsObject(const QString &path, const QString &userText);

// Writes `bytes` over the file through a temporary sibling and a rename, creating the folder first. A file that
// no longer reads as a record (`reads` refuses it) is moved aside rather than replaced. On failure the old file
// is untouched and the result carries the error.
WriteResult writeSceneSettingsFile(const QString &path, const QByteArray &bytes,
                                   const std::function<void(const Json &)> &reads);

} // namespace velkor
