/*
 * Turns a stored run into its JSON object and back, and tells whether that round trip would drop
 * something. toJson and fromJson name the same keys, so a key added to one belongs in the other;
 * the hit factor is the exception, computed on writing and skipped on reading. losesMembersOf
 * takes the known keys from what toJson writes, so it needs no list of its own.
 */
#include "records/session_record.h"

#include "targets/record_json.h"

#include <algorithm>

namespace velkor {

// The test is for a time above zero, so a zero or negative total gives 0; 45 points in 9.0 seconds
// give 5.0.
double SessionRecord::hitFactor() const
{
    return totalTime > 0.0 ? score / totalTime : 0.0;
}

Json SessionRecord::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonString(id);
    json["status"] = jsonString(status);
    json["scenarioName"] = jsonString(scenarioName);
    json["shooterName"] = jsonString(shooterName);
    // Always the local form: a stamp read with a zone is written back as the local time it stands for.
    json["finishedAt"] = jsonString(formatIsoLocal(finishedAt.microsecondsSinceEpoch));
    json["totalTime"] = totalTime;
    json["score"] = score;
    json["hitFactor"] = hitFactor();
    Json rows = Json::array();
    for (const ShotRow &shot : shots)
        rows.push_back(shot.toJson());
    json["shots"] = std::move(rows);
    return json;
}

SessionRecord SessionRecord::fromJson(const Json &object)
{
    SessionRecord record;
    // A record without a status reads as complete, although a default-constructed one starts as
    // interrupted.
    record.status = readRecordRawText(object, "status", QStringLiteral("complete"));
    record.id = readRecordText(object, "id", QString());
    record.scenarioName = readRecordText(object, "scenarioName", QStringLiteral("Stage"));
    record.shooterName = readRecordText(object, "shooterName", QStringLiteral("Strzelec"));
    // A missing or unreadable time sorts the record after every dated one.
    const QString finishedAt = readRecordRawText(object, "finishedAt", QString());
    record.finishedAt = parseIsoTimestamp(finishedAt).value_or(Timestamp{0, false});
    record.totalTime = readRecordReal(object, "totalTime", 0.0);
    record.score = readRecordWhole(object, "score", 0);
    record.shots = readRecordList<ShotRow>(object, "shots", {}, ShotRow::fromJson);
    return record;
}

bool SessionRecord::losesMembersOf(const Json &object)
{
    // Built once, on the first call: toJson writes every record key even for default values, so an
    // empty record is enough to show them.
    static const Json recordMembers = SessionRecord{}.toJson();
    static const Json shotMembers = ShotRow{}.toJson();
    if (hasMemberBeyond(object, recordMembers))
        return true;
    const Json *shots = findMember(object, "shots");
    if (!shots || !shots->is_array())
        return false;
    return std::any_of(shots->begin(), shots->end(),
                       [](const Json &shot) { return hasMemberBeyond(shot, shotMembers); });
}

} // namespace velkor
