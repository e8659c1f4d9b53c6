#include "records/profiles_backup.h"

#include "platform/json_io.h"
#include "platform/json_text_split.h"
#include "records/session_history_file.h"
#include "records/shooter_profiles_file.h"
#include "targets/record_json.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace velkor {

namespace {

// The backup's text is not JSON, or not the JSON of a backup.
class BackupRefused : public std::runtime_error {
public:
    explicit BackupRefused(const QString &why) : std::runtime_error(why.toStdString()) {}
};

Json parsedBackupPart(std::string_view text)
{
    JsonParseResult parsed = parseJson(text);
    if (!parsed.ok())
        throw BackupRefused(parsed.error);
    return std::move(*parsed.value);
}

// Reads each object of the list `text` with `readOne`; a missing list is `text` empty, and null is the same.
template <typename ReadOne>
void readBackupList(std::string_view text, std::string_view key, int &skipped, ReadOne readOne)
{
    if (text.empty())
        return;
    if (jsonTextOpening(text) != '[') {
        // Not a list: null stands for a missing one, anything else fails the backup as the record readers do.
        if (!parsedBackupPart(text).is_null())
            throw RecordTypeError(key, "a list");
        return;
    }
    QString error;
    const std::optional<std::vector<std::string_view>> elements = splitJsonArrayText(text, &error);
    if (!elements)
        throw BackupRefused(error);
    for (const std::string_view element : *elements) {
        const Json value = parsedBackupPart(element);
        if (value.is_object())
            readOne(value);
        else
            ++skipped;
    }
}

} // namespace

std::optional<ProfilesBackup> ProfilesBackup::parse(const QByteArray &bytes, QString *error)
{
    const auto refuse = [error](const QString &why) -> std::optional<ProfilesBackup> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Anything else is refused unparsed: a large list need not become a tree to be turned down.
    if (jsonTextOpening(text) != '{')
        return refuse(QStringLiteral("not a JSON object"));
    QString splitError;
    const std::optional<std::vector<JsonMemberText>> members = splitJsonObjectText(text, &splitError);
    if (!members)
        return refuse(splitError);

    ProfilesBackup backup;
    try {
        // Every member is parsed, so that text that is not JSON anywhere refuses the backup; of a repeated key
        // the last value counts, as for a parsed object.
        std::string_view profilesText;
        std::string_view sessionsText;
        for (const JsonMemberText &member : *members) {
            const Json key = parsedBackupPart(member.key);
            std::string_view *list = key == "profiles" ? &profilesText : key == "sessions" ? &sessionsText : nullptr;
            if (!list || !list->empty())
                parsedBackupPart(list ? *list : member.value); // another member, or a list a later one replaces
            if (list)
                *list = member.value;
        }
        readBackupList(profilesText, "profiles", backup.skippedEntries, [&](const Json &object) {
            ShooterProfile profile = ShooterProfile::fromJson(object);
            if (!profile.id.isEmpty())
                backup.profiles.append(std::move(profile));
        });
        readBackupList(sessionsText, "sessions", backup.skippedEntries, [&](const Json &object) {
            SessionRecord record = SessionRecord::fromJson(object);
            if (!record.shots.isEmpty())
                backup.sessions.append(std::move(record));
        });
    } catch (const std::exception &failure) {
        return refuse(QString::fromUtf8(failure.what()));
    }
    return backup;
}

std::optional<QString> ProfilesBackup::oversizedImport(const QList<SessionRecord> &inMemory,
                                                       const BackupImportLimits &limits) const
{
    // The import replaces the profiles only with a list that is not empty, and merges only records it brings.
    if (!profiles.isEmpty()) {
        const qint64 bytes = ShooterProfilesFile::serialize(profiles).size();
        if (bytes > limits.profilesBytes)
            return QStringLiteral("the profiles would take %1 bytes, more than the %2 their reader takes")
                .arg(bytes)
                .arg(limits.profilesBytes);
    }
    if (!sessions.isEmpty()) {
        const qint64 bytes = SessionHistoryFile::serialize(SessionHistoryFile::merged(sessions, inMemory)).size();
        if (bytes > limits.historyBytes)
            return QStringLiteral("the history would take %1 bytes, more than the %2 its reader takes")
                .arg(bytes)
                .arg(limits.historyBytes);
    }
    return std::nullopt;
}

} // namespace velkor
