/*
 * Backup text is made in two ways: from profiles and records in memory through a JSON tree, or by
 * wrapping the raw bytes of an existing list without parsing them.
 */
#include "records/profiles_backup_writer.h"

#include "platform/json_io.h"

namespace velkor {

QByteArray profilesBackupBytes(const QList<ShooterProfile> &profiles, const QList<SessionRecord> &sessions)
{
    Json profilesJson = Json::array();
    for (const ShooterProfile &profile : profiles)
        profilesJson.push_back(profile.toJson());
    Json sessionsJson = Json::array();
    for (const SessionRecord &record : sessions)
        sessionsJson.push_back(record.toJson());
    Json root = Json::object();
    root["version"] = 1;
    root["profiles"] = std::move(profilesJson);
    root["sessions"] = std::move(sessionsJson);
    return toIndentedJsonBytes(root);
}

QByteArray profilesListAsBackup(const QByteArray &profilesFileBytes)
{
    // A byte order mark may open a file, never a member's value.
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    // Only a leading mark is cut. The rest goes in unchecked, so the result is well-formed JSON
    // only when the list itself is; empty bytes would leave the member without a value.
    const QByteArray list =
        profilesFileBytes.startsWith(byteOrderMark) ? profilesFileBytes.mid(byteOrderMark.size()) : profilesFileBytes;
    return QByteArrayLiteral("{\n  \"version\": 1,\n  \"profiles\": ") + list + QByteArrayLiteral("\n}");
}

} // namespace velkor
