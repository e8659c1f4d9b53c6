#pragma once

// The marks file: the mark keys with which the user flags library stages ("saved:" and the stage name: a
// favourite) and built-in scenario modules of the training centre ("builtin:" and the module's catalogue key),
// kept as a compact JSON array of strings sorted by code unit, beside the stage library file.

#include "platform/atomic_file.h"
#include "targets/stage_configuration.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velkor {

class ReviewMarksFile {
public:
    static constexpr auto fileName = "scene_review_marks.json";

    // The file in the home screen's documents folder.
    static QString localPath();

    // The mark that makes the library stage of that name (as stored, case kept) a favourite.
    static QString favouriteKey(const QString &stageName);

    // The string elements of the array at `path`; other elements are skipped. Nothing when the file is missing,
    // cannot be read, is not JSON or is not an array: the marks held until then stay.
    static std::optional<QSet<QString>> read(const QString &path);
    // The compact array of the keys, sorted by code unit.
    static QByteArray encode(const QSet<QString> &marks);
    // Replaces the file at `path` with `marks` (encode) through a temporary sibling and a rename, at once; on a
    // failure the file keeps what it held.
    static WriteResult write(const QString &path, const QSet<QString> &marks);

    // `marks` with `key` added, or removed when it was there.
    static QSet<QString> toggled(QSet<QString> marks, const QString &key);

    // Sets each stage's favourite flag to whether `marks` holds its favourite key.
    static void markFavourites(QList<StageConfiguration> &stages, const QSet<QString> &marks);
};

} // namespace velkor
