#include "records/shooter_profiles_file.h"

#include "platform/chain_read.h"
#include "platform/file_write_chain.h"
#include "platform/json_array_file.h"
#include "platform/json_io.h"
#include "platform/write_chain.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace velkor {

namespace {

ShooterProfilesFile::Reading read(const QString &path)
{
    using Reading = ShooterProfilesFile::Reading;
    Reading reading;
    try {
        const JsonArrayFileReading file = readJsonArrayFile(
            path, file_size_limit::shooterProfiles, std::size_t(ShooterProfilesFile::maxProfiles()),
            [&reading](Json &&element) {
                if (!element.is_object()) {
                    ++reading.skippedEntries;
                    return;
                }
                ShooterProfile profile = ShooterProfile::fromJson(element);
                if (profile.id.isEmpty())
                    ++reading.skippedEntries;
                else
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

} // namespace velkor
