#include "records/shooter_profiles_file.h"

#include "platform/chain_read.h"
#include "platform/file_write_chain.h"
#include "platform/json_array_file.h"
#include "platform/json_io.h"
#include "platform/text_memory_budget.h"
#include "platform/write_chain.h"
#include "records/profiles_backup_writer.h"

#include <QFileInfo>
#include <QMultiHash>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace velkor {

namespace {

ShooterProfilesFile::Reading read(const QString &path)
{
    using Reading = ShooterProfilesFile::Reading;
    Reading reading;
    // A list of long names is refused before its texts cost more than the file's bytes again.
    TextMemoryBudget texts(std::min(QFileInfo(path).size(), file_size_limit::shooterProfiles));
    try {
        const JsonArrayFileReading file = readJsonArrayFile(
            path, file_size_limit::shooterProfiles, std::size_t(ShooterProfilesFile::maxProfiles()),
            [&reading, &texts](Json &&element) {
                if (!element.is_object()) {
                    ++reading.skippedEntries;
                    return;
                }
                ShooterProfile profile = ShooterProfile::fromJson(element);
                if (profile.id.isEmpty()) {
                    ++reading.skippedEntries;
                    return;
                }
                if (hasMemberBeyond(element, ShooterProfile::writtenMembers()))
                    ++reading.profilesLosingMembers;
                if (!texts.take({&profile.id, &profile.name, &profile.club}))
                    throw std::length_error(texts.refusal().toStdString());
                reading.profiles.append(std::move(profile));
            });
        if (file.status == JsonArrayFileReading::Status::missing)
            return reading;
        if (file.status == JsonArrayFileReading::Status::unusable) {
            reading = {};
            reading.status = Reading::Status::unusable;
            reading.error = file.error;
            return reading;
        }
    } catch (const std::exception &error) {
        // One mistyped profile fails the list: the home screen keeps what it has rather than a part of it.
        reading = {};
        reading.status = Reading::Status::unusable;
        reading.error = QString::fromUtf8(error.what());
        return reading;
    }
    reading.status = Reading::Status::ok;
    return reading;
}

// `stored` holds a profile that `profiles` does not hold as it is.
bool dropsAny(const QList<ShooterProfile> &stored, const QList<ShooterProfile> &profiles)
{
    QMultiHash<QString, qsizetype> byId; // a list of thousands is compared in one pass
    byId.reserve(profiles.size());
    for (qsizetype i = 0; i < profiles.size(); ++i)
        byId.insert(profiles[i].id, i);
    return std::any_of(stored.cbegin(), stored.cend(), [&](const ShooterProfile &kept) {
        for (auto it = byId.constFind(kept.id); it != byId.cend() && it.key() == kept.id; ++it) {
            if (profiles[it.value()] == kept)
                return false;
        }
        return true;
    });
}

} // namespace

ShooterProfilesFile::ShooterProfilesFile(QString path) : m_path(std::move(path)) {}

QCoro::Task<QList<ShooterProfile>> ShooterProfilesFile::load() const
{
    // Made outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    QCoro::Task<ChainRead<Reading>> reading =
        readOnChain<Reading>(writeChainForFile(m_path), [path = m_path] { return readNow(path); });
    ChainRead<Reading> read = co_await reading;
    // A read that threw gives no profiles, as a missing or unusable file does.
    if (!read.value)
        co_return QList<ShooterProfile>();
    co_return std::move(read.value->profiles);
}

QCoro::Task<WriteResult> ShooterProfilesFile::save(QList<ShooterProfile> profiles) const
{
    WriteChain::Job job = [path = m_path, bytes = serialize(profiles)] { return writeNow(path, bytes); };
    return writeChainForFile(m_path).run(std::move(job));
}

QCoro::Task<ShooterProfilesFile::Written> ShooterProfilesFile::replace(QList<ShooterProfile> profiles) const
{
    // The job hands back the copy's path through `written`: a chain's job gives a WriteResult only.
    auto written = std::make_shared<Written>();
    QByteArray bytes = serialize(profiles);
    WriteChain::Job job = [path = m_path, profiles = std::move(profiles), bytes = std::move(bytes), written] {
        *written = replaceNow(path, profiles, bytes);
        return written->result;
    };
    QCoro::Task<WriteResult> writing = writeChainForFile(m_path).run(std::move(job));
    const WriteResult result = co_await writing;
    written->result = result; // a job that threw leaves only its result
    co_return *written;
}

ShooterProfilesFile::Reading ShooterProfilesFile::readNow(const QString &path)
{
    removeLeftoverTemporaries(path);
    return read(path);
}

QByteArray ShooterProfilesFile::serialize(const QList<ShooterProfile> &profiles)
{
    Json array = Json::array();
    for (const ShooterProfile &profile : profiles)
        array.push_back(profile.toJson());
    return toIndentedJsonBytes(array);
}

qint64 ShooterProfilesFile::maxProfiles()
{
    // A profile of defaults, its empty texts and lists included, is as short as the writer writes one.
    static const qint64 count = [] {
        const qint64 one = serialize({ShooterProfile{}}).size() - 2; // less the brackets of the list
        return file_size_limit::shooterProfiles / std::max<qint64>(one, 1);
    }();
    return count;
}

WriteResult ShooterProfilesFile::writeNow(const QString &path, const QByteArray &bytes)
{
    if (const WriteResult fits = checkWriteSize(QStringLiteral("the profiles"), bytes.size(),
                                                file_size_limit::shooterProfiles);
        !fits)
        return fits;
    return replaceUnreadableAndWrite(path, read(path).keepAside(), bytes);
}

ShooterProfilesFile::Written ShooterProfilesFile::replaceNow(const QString &path,
                                                             const QList<ShooterProfile> &profiles,
                                                             const QByteArray &bytes)
{
    if (const WriteResult fits = checkWriteSize(QStringLiteral("the profiles"), bytes.size(),
                                                file_size_limit::shooterProfiles);
        !fits)
        return {fits, {}};
    const Reading stored = read(path);
    // An unreadable file is kept aside as every store's is, once the new bytes are on the disk: a write that fails
    // leaves it in place.
    if (stored.keepAside()) {
        const ReplaceResult replaced = replaceUnreadableAndWrite(path, true, bytes);
        return {replaced, replaced.keptAs};
    }
    Written written;
    // A healthy file that the list drops part of is copied beside itself, so that it stays where it is should the
    // write below fail. The copy is kept as a backup of profiles alone, which the import takes back.
    if (dropsAny(stored.profiles, profiles)) {
        const MoveAsideResult kept =
            copyFileAside(path, u"replaced", file_size_limit::shooterProfiles, profilesListAsBackup);
        if (!kept.ok)
            return {WriteResult::failure(kept.error), {}};
        written.keptCopy = kept.movedTo;
    }
    written.result = writeFileAtomically(path, bytes);
    return written;
}

} // namespace velkor
