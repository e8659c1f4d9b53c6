#include "records/profiles_backup.h"

#include "platform/freed_memory.h"
#include "platform/json_io.h"
#include "platform/json_text_split.h"
#include "platform/text_memory_budget.h"
#include "records/session_history_file.h"
#include "records/session_record_budget.h"
#include "records/shooter_profiles_file.h"
#include "targets/record_json.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>

namespace velkor {

namespace {

// The backup's text is not JSON, or not the JSON of a backup.
class BackupRefused : public std::runtime_error {
public:
    explicit BackupRefused(const QString &why) : std::runtime_error(why.toStdString()) {}
};

// How many arrays and objects hold the two lists in the backup's text: its root object.
constexpr std::size_t listDepth = 1;

// A session of the backup is a record of the history: it may hold as many values as the history's reader takes
// in one record.
constexpr std::size_t maxSessionValues = SessionHistoryFile::maxRecordValues;

// One part of the text, parsed with no more than `maxValues` values: what one entry of its list can hold, not
// what its text could, so that one entry filling the file costs no more than an entry of ours. `repeatedKeys`,
// when given, counts the members a key given again in their object left out.
Json parsedBackupPart(std::string_view text, std::size_t maxValues = maxJsonEntryNodes,
                      std::size_t *repeatedKeys = nullptr)
{
    JsonParseResult parsed = parseJson(text, maxValues);
    if (!parsed.ok())
        throw BackupRefused(parsed.error);
    if (repeatedKeys)
        *repeatedKeys += parsed.repeatedKeys;
    return std::move(*parsed.value);
}

// Refuses a part that is not JSON, without making a tree of it.
void checkBackupPart(std::string_view text)
{
    const QString error = jsonTextError(text);
    if (!error.isEmpty())
        throw BackupRefused(error);
}

// Reads each object of the list `text` with `readOne`, each as the walk finds it and parsed within `maxValues`
// (with the members a repeated key left out of it); a missing list is `text` empty, and null is the same. A list
// of more than `maxEntries` is refused: the store it goes to could not hold it.
template <typename ReadOne>
void readBackupList(std::string_view text, std::string_view key, qint64 maxEntries, std::size_t maxValues,
                    int &skipped, ReadOne readOne)
{
    if (text.empty())
        return;
    if (jsonTextOpening(text) != '[') {
        // Not a list: null stands for a missing one, anything else fails the backup as the record readers do.
        checkBackupPart(text);
        if (jsonTextOpening(text) != 'n')
            throw RecordTypeError(key, "a list");
        return;
    }
    QString error;
    std::exception_ptr failure;
    const bool whole = forEachJsonArrayElement(
        text, static_cast<std::size_t>(maxEntries),
        [&](std::string_view element) {
            try {
                std::size_t repeatedKeys = 0;
                const Json value = parsedBackupPart(element, maxValues, &repeatedKeys);
                if (value.is_object())
                    readOne(value, repeatedKeys > 0);
                else
                    ++skipped;
                return true;
            } catch (...) {
                failure = std::current_exception();
                return false;
            }
        },
        &error, listDepth);
    if (failure)
        std::rethrow_exception(failure);
    if (!whole)
        throw BackupRefused(error);
}

std::optional<ProfilesBackup> parseBackup(const QByteArray &bytes, QString *error)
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

    ProfilesBackup backup;
    try {
        // Every member is checked, so that text that is not JSON anywhere refuses the backup; of a repeated key
        // the last value counts, as for a parsed object.
        std::string_view profilesText;
        std::string_view sessionsText;
        QString splitError;
        const bool whole = forEachJsonObjectMember(
            text, maxJsonObjectMembers,
            [&](const JsonMemberText &member) {
                const Json key = parsedBackupPart(member.key);
                std::string_view *list =
                    key == "profiles" ? &profilesText : key == "sessions" ? &sessionsText : nullptr;
                if (!list || !list->empty())
                    checkBackupPart(list ? *list : member.value); // another member, or a list a later one replaces
                if (list && !list->empty())
                    ++backup.partlyTaken;
                if (list)
                    *list = member.value;
                return true;
            },
            &splitError);
        if (!whole)
            return refuse(splitError);
        // A list of long names is refused before its texts cost more than its bytes again.
        TextMemoryBudget profileTexts(qint64(profilesText.size()));
        readBackupList(profilesText, "profiles", ShooterProfilesFile::maxProfiles(), maxJsonEntryNodes,
                       backup.skippedEntries, [&](const Json &object, bool repeatedKeys) {
                           ShooterProfile profile = ShooterProfile::fromJson(object);
                           if (profile.id.isEmpty())
                               return;
                           if (!profileTexts.take({&profile.id, &profile.name, &profile.club}))
                               throw BackupRefused(profileTexts.refusal());
                           if (repeatedKeys || hasMemberBeyond(object, ShooterProfile::writtenMembers()))
                               ++backup.partlyTaken;
                           backup.profiles.append(std::move(profile));
                       });
        // The records of a list that holds more than its bytes could would cost many times its size: they are
        // counted by their memory, as the history's reader counts them.
        SessionRecordBudget budget(qint64(sessionsText.size()));
        readBackupList(sessionsText, "sessions", SessionRecordBudget::maxEntriesIn(file_size_limit::sessionHistory),
                       maxSessionValues, backup.skippedEntries, [&](const Json &object, bool repeatedKeys) {
                           SessionRecord record = SessionRecord::fromJson(object);
                           if (record.shots.isEmpty())
                               return;
                           if (!budget.takeRecord(record))
                               throw BackupRefused(budget.refusal());
                           if (repeatedKeys || SessionRecord::losesMembersOf(object))
                               ++backup.partlyTaken;
                           backup.sessions.append(std::move(record));
                       });
    } catch (const std::exception &failure) {
        return refuse(QString::fromUtf8(failure.what()));
    }
    return backup;
}

} // namespace

std::optional<ProfilesBackup> ProfilesBackup::parse(const QByteArray &bytes, QString *error)
{
    std::optional<ProfilesBackup> backup = parseBackup(bytes, error);
    // What a refused backup took - the records read before the refusal, the trees of its entries - is freed by
    // now, but would stay resident in the allocator's heaps.
    if (!backup)
        returnFreedMemory();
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
