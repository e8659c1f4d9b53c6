#pragma once

// A settings file holding one JSON object whose members are the entries of some keys: {"key": entry, …}.
// A store of such a file reads the whole object, changes one member and writes the object back, keeping every
// other member as it was and in its place (a new key goes last).
//
// Each change reads the file again inside its write job, so that it sees what the jobs before it left: queued
// on the store's WriteChain, changes of different members never lose one another, whatever their number. A job
// holds copies of everything it needs (this small value, the key, the new entry) and never the store, since it
// runs on the chain's worker, possibly after the store has gone.
//
// A file that exists but cannot be read, or is not a JSON object, is moved aside ("<name>.bad-<stamp>") before
// it is written over, so that what it held is never lost to a file holding less. A change that leaves out or
// replaces a part it could not read (a damaged entry) marks the content damaged and gets the same.
//
// A change whose result the next read would refuse - more than maxJsonObjectMembers members, or more than
// maxBytes of text - is refused and writes nothing: the file keeps what it held, and the store tells its failure.

#include "platform/atomic_file.h"
#include "platform/json_io.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace velkor {

class WriteChain;

class KeyedJsonFile {
public:
    enum class Layout {
        compact,  // {"a":1}
        indented, // two spaces, as toIndentedJson writes
    };

    struct Content {
        enum class Status {
            missing,    // nothing at the path
            ok,         // `members` holds the object
            unreadable, // a folder, no access, an I/O error, too large
            malformed,  // read, but not JSON or not an object
        };
        Status status = Status::missing;
        Json members = Json::object(); // empty unless ok
        QString error;                 // why, when unreadable or malformed
        // Set by a change that drops or replaces a part of `members` it could not read.
        bool damaged = false;

        bool ok() const { return status == Status::ok; }
        // The file is there but its object could not be had.
        bool broken() const { return status == Status::unreadable || status == Status::malformed; }
        // The member `key`, or nullptr.
        const Json *member(const QString &key) const;
    };

    // Changes `content.members` (an empty object when the file is missing or broken) in place. It runs inside a
    // write job: it may use only what it captured. Throwing writes nothing and fails the job with the exception.
    using Change = std::function<void(Content &content)>;

    // The largest file read, and written.
    static constexpr qint64 maxBytes = file_size_limit::settings;
    // The most values a file may hold, read or written. Members are small records (a number or a settings object
    // a scene, some twenty bytes of text a value), so one value per thirty bytes of the size cap leaves room for
    // as many such members as an object may hold, while a file of tiny values ("[[],[],…]", three bytes and some
    // ninety bytes of tree a value) is refused before its tree outgrows about three times the file.
    static std::size_t maxValues();

    explicit KeyedJsonFile(QString path, Layout layout = Layout::compact);

    const QString &path() const { return m_path; }

    // ---- the file work itself, blocking: for jobs ------------------------------------------------------------

    // Also removes the temporaries a killed writer left beside the file (removeLeftoverTemporaries).
    Content readNow() const;
    // Reads the object, applies `change` and writes the result, moving the file aside first when it was broken
    // or the change found it damaged.
    WriteResult changeNow(const Change &change) const;
    WriteResult setNow(const QString &key, const Json &entry) const;
    WriteResult removeNow(const QString &key) const;

    // ---- queued on a store's chain: run after every job queued before -------------------------------------------

    // Completes with the content once the jobs queued before have run; never, should the chain be destroyed first.
    QCoro::Task<Content> read(WriteChain &chain) const;
    QCoro::Task<WriteResult> change(WriteChain &chain, Change change) const;
    QCoro::Task<WriteResult> set(WriteChain &chain, QString key, Json entry) const;
    QCoro::Task<WriteResult> remove(WriteChain &chain, QString key) const;

private:
    QString m_path;
    Layout m_layout;
};

} // namespace velkor
