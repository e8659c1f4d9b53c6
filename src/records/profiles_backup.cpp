#include "records/profiles_backup.h"

#include "platform/json_io.h"
#include "targets/record_json.h"

#include <exception>

namespace velkor {

std::optional<ProfilesBackup> ProfilesBackup::parse(const QByteArray &bytes, QString *error)
{
    const auto refuse = [error](const QString &why) -> std::optional<ProfilesBackup> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const JsonParseResult parsed = parseJson(bytes);
    if (!parsed.ok())
        return refuse(parsed.error);
    const Json &root = *parsed.value;
    if (!root.is_object())
        return refuse(QStringLiteral("not an object"));
    ProfilesBackup backup;
    try {
        for (const ShooterProfile &profile :
             readRecordList<ShooterProfile>(root, "profiles", {}, ShooterProfile::fromJson)) {
            if (!profile.id.isEmpty())
                backup.profiles.append(profile);
        }
        for (const SessionRecord &record :
             readRecordList<SessionRecord>(root, "sessions", {}, SessionRecord::fromJson)) {
            if (!record.shots.isEmpty())
                backup.sessions.append(record);
        }
    } catch (const std::exception &failure) {
        return refuse(QString::fromUtf8(failure.what()));
    }
    return backup;
}

} // namespace velkor
