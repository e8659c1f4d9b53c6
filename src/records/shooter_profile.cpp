/*
 * Converts shooter profiles to JSON objects and back, and supplies the built-in profile. Both
 * directions name the same four keys, so a key renamed in toJson must be renamed in fromJson too.
 */
#include "records/shooter_profile.h"

#include "targets/record_json.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace velkor {

const ShooterProfile &ShooterProfile::defaultProfile()
{
    static const ShooterProfile profile{
        QStringLiteral("default"),
        QStringLiteral("Strzelec"),
        QString(),
        Timestamp::fromDateTime(QDateTime(QDate(2026, 7, 9), QTime(0, 0), Qt::LocalTime)),
    };
    return profile;
}

Json ShooterProfile::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonString(id);
    json["name"] = jsonString(name);
    json["club"] = jsonString(club);
    json["createdAt"] = createdAt ? jsonString(formatIso(*createdAt)) : Json(nullptr);
    return json;
}

const Json &ShooterProfile::writtenMembers()
{
    // Built once from an empty profile. That is enough because toJson sets each key whatever its
    // value, writing null for an absent time, so the keys don't depend on the profile.
    static const Json members = ShooterProfile{}.toJson();
    return members;
}

ShooterProfile ShooterProfile::fromJson(const Json &object)
{
    ShooterProfile profile;
    profile.id = readRecordText(object, "id", QString());
    profile.name = readRecordText(object, "name", QStringLiteral("Strzelec"));
    profile.club = readRecordText(object, "club", QString());
    const QString createdAt = readRecordRawText(object, "createdAt", QString());
    // Empty text skips the parser and leaves the time unset.
    if (!createdAt.isEmpty())
        profile.createdAt = parseIsoTimestamp(createdAt);
    return profile;
}

} // namespace velkor
