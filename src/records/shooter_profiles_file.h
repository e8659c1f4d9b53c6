#pragma once

// The shooter profiles file: a JSON array of the profiles in list order, two-space indented, rewritten whole
// through a temporary file and a rename by every add and import.
//
// An import replaces the stored list with another (replace): a file holding a profile the new list does not is
// copied aside first (".replaced-<stamp>"), as a backup of profiles alone that the import takes back, so that the
// profiles it drops stay on the disk.
//
// A plain value: every object on one path queues its reads and writes on that file's one chain
// (writeChainForFile), so two writes asked for one after the other land in that order, off the window thread,
// and a load made while a write is queued reads what that write left.
//
// A file that is there but holds no usable list - unreadable, not JSON, not an array, or a profile with a value
// of the wrong type - gives no profiles; the first write over it keeps it aside ("<name>.bad-<stamp>") so that
// the profiles it may still hold are not lost to the new list. So does the first write over a list from which
// the load left entries out (elements that are no object, profiles without an id) or members out (a member a
// profile is not written with: a newer program's, or one added by hand), which the new list would drop.

#include "platform/atomic_file.h"
#include "platform/file_store.h"
#include "records/shooter_profile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

namespace velkor {

class ShooterProfilesFile {
public:
    // What the file reads as. Its caller shows nothing of the status, so load() gives the profiles alone; the
    // status decides whether a write moves the file aside.
    struct Reading {
        enum class Status {
            missing,  // nothing at the path
            ok,       // an array of readable profiles
            unusable, // unreadable, not JSON, not an array, or a profile of the wrong shape: nothing of it is used
        };
        Status status = Status::missing;
        QList<ShooterProfile> profiles; // the profiles with an id, in file order
        int skippedEntries = 0;         // elements of a read list that are no object or a profile without an id
        int profilesLosingMembers = 0;  // profiles read from an object with a member a profile is not written with
        QString error;                  // why, when unusable

        // What the file holds is not all in `profiles`: the next write moves it aside first.
        bool keepAside() const
        {
            return status == Status::unusable || skippedEntries > 0 || profilesLosingMembers > 0;
        }
    };

    // What a write did: its outcome, and where it kept the file it wrote over.
    struct Written {
        WriteResult result;
        QString keptCopy; // empty when nothing was kept aside
    };

    using Value = QList<ShooterProfile>;
    using Loaded = Value;

    static constexpr const char *fileName = "shooter_profiles.json";

    explicit ShooterProfilesFile(QString path);

    const QString &path() const { return m_path; }

    // The profiles the file holds, read after the saves queued before this call; none when the file is missing
    // or cannot be used.
    QCoro::Task<QList<ShooterProfile>> load() const;
    // Writes `profiles` as the whole file. The bytes are made here, so the list of this moment is what lands.
    QCoro::Task<WriteResult> save(QList<ShooterProfile> profiles) const;
    // Writes `profiles` in place of the stored list, as save() does, having first moved the file aside when it
    // holds a profile `profiles` does not (or when save() would).
    QCoro::Task<Written> replace(QList<ShooterProfile> profiles) const;

    // ---- the file work, blocking: the jobs of load(), save() and replace() ---------------------------------------
    // No caller on the window thread; tests read the file with readNow at once, after the saves they awaited.

    // Also removes the temporaries a killed writer left beside the file.
    static Reading readNow(const QString &path);
    static QByteArray serialize(const QList<ShooterProfile> &profiles);
    // The most profiles the file holds, each as short as serialize writes one: a longer list is refused as read.
    static qint64 maxProfiles();
    // Moves the file aside first when its reading keeps it aside (Reading::keepAside). Refuses, writing nothing,
    // more than file_size_limit::shooterProfiles.
    static WriteResult writeNow(const QString &path, const QByteArray &bytes);
    // The work of replace(): writeNow of `bytes`, serialize(profiles), also moving aside a readable file that
    // holds a profile `profiles` drops.
    static Written replaceNow(const QString &path, const QList<ShooterProfile> &profiles, const QByteArray &bytes);

private:
    QString m_path;
};

static_assert(FileStore<ShooterProfilesFile>);

} // namespace velkor
