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

} // namespace velkor
