#pragma once

// The marks file: the mark keys with which the user flags library stages ("saved:" and the stage name: a
// favourite) and built-in scenario modules of the training centre ("builtin:" and the module's catalogue key),
// kept as a compact JSON array of strings sorted by code unit, beside the stage library file. Its reads and
// writes go through ReviewMarksStore.

#include "targets/stage_configuration.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <cstddef>

namespace velkor {

class ReviewMarksFile {
public:
    static constexpr auto fileName = "scene_review_marks.json";

    struct Reading {
        enum class Status {
            missing,  // nothing at the path
            ok,       // an array: `marks` holds its strings
            unusable, // unreadable, too large, not JSON or not an array
        };
        Status status = Status::missing;
        QSet<QString> marks;
        // The array held elements that are not strings: they are not marks, and a rewrite would drop them.
        bool skippedElements = false;
        QString error; // why, when unusable
    };

    // The file in the home screen's documents folder.
    static QString localPath();

    // The mark that makes the library stage of that name (as stored, case kept) a favourite.
    static QString favouriteKey(const QString &stageName);

    // The most marks the file holds: as many as its writer writes (a value each, and one for the list, within
    // the value limit of a settings file). A longer list is refused as it is read.
    static std::size_t maxMarks();

    // The string elements of the array at `path`; other elements are skipped.
    static Reading read(const QString &path);
    // The compact array of the keys, sorted by code unit.
    static QByteArray encode(const QSet<QString> &marks);

    // Sets each stage's favourite flag to whether `marks` holds its favourite key.
    static void markFavourites(QList<StageConfiguration> &stages, const QSet<QString> &marks);
    // The favourite keys of the stages flagged as favourites: the marks under which markFavourites keeps them so.
    static QSet<QString> favouriteMarks(const QList<StageConfiguration> &stages);
};

} // namespace velkor
