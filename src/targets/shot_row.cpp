/*
 * Turns a shot row into a flat JSON object and back. The two points are spread over x, y and
 * localX, localY, and the attachment is stored by name. The defaults for most fields come from a
 * default-made row, so changing one in the struct also changes what a missing key reads as.
 */
#include "targets/shot_row.h"

#include "targets/record_json.h"

namespace velkor {

// These names are the stored form, and fromJson compares with its own copy of "movingObject"; the
// two must change together.
std::string_view shotAttachmentName(ShotAttachment attachment)
{
    return attachment == ShotAttachment::movingObject ? "movingObject" : "screen";
}

ShotRow ShotRow::fromJson(const Json &object)
{
    const ShotRow defaults;
    ShotRow row;
    row.number = readRecordWhole(object, "number", defaults.number);
    row.time = readRecordReal(object, "time", defaults.time);
    row.split = readRecordReal(object, "split", defaults.split);
    row.points = readRecordWhole(object, "points", defaults.points);
    row.zone = readRecordText(object, "zone", defaults.zone);
    row.isHit = readRecordSwitch(object, "isHit");
    row.point = QPointF(readRecordReal(object, "x", 0.0), readRecordReal(object, "y", 0.0));
    // Read untrimmed and compared exactly: " movingObject" with a leading space, or any unknown
    // name, becomes screen without an error. A value that is not a text still throws.
    const QString attachment = readRecordRawText(object, "attachment", QStringLiteral("screen"));
    row.attachment =
        attachment == QStringLiteral("movingObject") ? ShotAttachment::movingObject : ShotAttachment::screen;
    row.localPoint = QPointF(readRecordReal(object, "localX", 0.0), readRecordReal(object, "localY", 0.0));
    row.stageTargetIndex = readRecordOptionalWhole(object, "stageTargetIndex");
    return row;
}

Json ShotRow::toJson() const
{
    Json json = Json::object();
    json["number"] = number;
    json["time"] = time;
    json["split"] = split;
    json["points"] = points;
    json["zone"] = jsonString(zone);
    json["isHit"] = isHit;
    json["x"] = point.x();
    json["y"] = point.y();
    json["attachment"] = std::string(shotAttachmentName(attachment));
    json["localX"] = localPoint.x();
    json["localY"] = localPoint.y();
    // No target is written as null rather than left out, and reads back as an empty optional.
    json["stageTargetIndex"] = stageTargetIndex ? Json(*stageTargetIndex) : Json(nullptr);
    return json;
}

} // namespace velkor
