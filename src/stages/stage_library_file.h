#pragma once

// The stage library file: the stages the builder and the training centre offer, with the user's own backgrounds
// and target types those stages refer to. Version 2 is one object, written with two-space indentation:
//   {"version": 2, "backgrounds": [custom backgrounds], "targets": [custom target types], "stages": [every stage]}
// An older form, a bare array of stages, is still read.
//
// Stages point at backgrounds and target types by their index in the full lists: the built-in entries first,
// then the file's ones in file order. A stored entry that is dropped at load (its picture is gone) would move
// every later one up a place, so the read remaps the stages' indexes onto the lists it builds; a stage whose own
// background or target type was dropped falls back to the first built-in one.
//
// An entry the read cannot use - no object, an object holding nothing of a stage, a background or target type
// whose picture is gone, a stage without a name or with a background or distance past the lists - is left out,
// and the load counts it and is marked damaged: the next write keeps the file aside, so that what the entry
// held is kept in that copy. A stage read in part (a member no stage has, a list element that is no object) is
// taken in, and the load is marked damaged all the same; so is a file whose root holds what a write would not
// keep (another version, a member of another version, a list given twice).
//
// Reading merges the file onto the built-in stages: a built-in stage keeps its built-in content (its stored copy
// matches it by name), a stored stage named like an earlier one in any letter case is dropped, and so is one
// named "NATURA" in any case. Favourites come from the marks file alone; the stored "favorite" is not read.
//
// The file's store is StageLibraryStore: the blocking read and write here are its jobs, run on the file's chain.

#include "platform/atomic_file.h"
#include "targets/stage_background.h"
#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace velkor {

struct StageLibraryLists {
    QList<StageBackground> backgrounds;
    QList<TargetTypeDefinition> targetTypes;
    QList<StageConfiguration> stages;
};

// What the file is merged onto: the home screen's built-in lists, its target types as they stand (their built-in
// entries stay first), the number of shooting distances and the marks.
struct StageLibraryBase {
    QList<StageBackground> builtInBackgrounds;
    QList<TargetTypeDefinition> targetTypes;
    QList<StageConfiguration> builtInStages;
    qsizetype distanceCount = 0;
    QSet<QString> marks;
};

// What a read gives the home screen to take in. A read that stops part way keeps what it had taken in before it
// stopped: the target types come before the stages.
struct StageLibraryLoad {
    // The file's usable target types in file order, to follow the built-in types; unset when the file has
    // none that are usable, which leaves the list as it is.
    std::optional<QList<TargetTypeDefinition>> customTargetTypes;
    // Set together: the built-in and usable stored backgrounds, and the merged stage list.
    std::optional<QList<StageBackground>> backgrounds;
    std::optional<QList<StageConfiguration>> stages;
    // The file is there but was not taken in whole (unreadable, not JSON, a value of the wrong kind, an entry
    // left out, a stage read in part). The next write keeps it aside, so that the stages it holds are not lost to a library
    // without them.
    bool damaged = false;
    // Stored entries left out of lists that were taken in: the user is told, once.
    int skippedEntries = 0;
    QString error;
};

class StageLibraryFile {
public:
    static constexpr auto fileName = "stage_configurations.json";
    // The largest file read, and written.
    static constexpr qint64 maxBytes = file_size_limit::stageLibrary;
    // Told to the user after a load that left stored entries out.
    static const QString skippedEntriesText;
    // The one stage name that is never loaded from the file: that scene is always the built-in one.
    static const QString natureStageName; // "NATURA"

    // The file in the home screen's documents folder.
    static QString localPath();

    // The most entries the file's list `list` ("backgrounds", "targets" or "stages") holds as this program
    // writes them: the read refuses a longer list as soon as it has passed that count.
    static qint64 maxEntries(std::string_view list);

    // The version-2 object: the backgrounds and target types that are not built in, and every stage.
    static QByteArray encode(const StageLibraryLists &lists);

    // Reads the file at `path` and merges it onto `base`. A missing file gives an empty load (nothing changes).
    static StageLibraryLoad read(const QString &path, const StageLibraryBase &base);
    // The merge alone, on a parsed root.
    static StageLibraryLoad merge(const Json &root, const StageLibraryBase &base);

    // The temporary older versions wrote through: the file's path, ".", the time in microseconds and ".tmp".
    static QString temporaryPath(const QString &path, std::int64_t nowMicrosecondsSinceEpoch);
    // Writes `bytes` over the file through a unique temporary (writeFileAtomically: on a failure the file keeps
    // its previous content and the temporary is removed). More than maxBytes is refused and nothing is written.
    // `keepUnreadable` keeps the file there aside as a ".bad-" copy once the new bytes are on the disk, just
    // before their rename (replaceUnreadableAndWrite): a write that fails leaves it in place.
    static WriteResult write(const QString &path, const QByteArray &bytes, bool keepUnreadable = false);
    // Removes the temporaries of writes that were killed: those of processes no longer running, and the stamped
    // ones of older versions whose stamp is more than a minute older than `now` (a live write renames its own
    // within milliseconds). Gives the number removed.
    static int removeLeftoverTemporaries(const QString &path, std::int64_t nowMicrosecondsSinceEpoch);
};

} // namespace velkor
