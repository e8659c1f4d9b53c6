/*
 * Turns the loosely stored course JSON into plain structs, with defaults where a value is absent.
 * read() takes the course's own values, then hands each stage record to readStage, which collects
 * that stage's shots. A refused shot or stage record does not discard its neighbours.
 */
#include "qualification/qualification_course_map.h"

namespace velkor {

namespace {

constexpr std::int64_t wholeLimit = 1'000'000'000;

std::int64_t wholeNumber(const Json &object, std::string_view key, std::int64_t fallback)
{
    return readInt(object, key, fallback, -wholeLimit, wholeLimit);
}

// Returns a copy of the JSON value rather than a double, so a whole number stays a whole number; a
// string such as "25" gives nullopt.
std::optional<Json> numberMember(const Json &object, std::string_view key)
{
    const Json *value = findMember(object, key);
    return value && value->is_number() ? std::optional<Json>(*value) : std::nullopt;
}

std::vector<ArenaShot> readableShots(const Json &record)
{
    std::vector<ArenaShot> shots;
    const Json *list = findMember(record, "shots");
    if (!list || !list->is_array())
        return shots;
    // The try sits inside the loop, so a refused shot costs only itself: of three entries with a
    // bad second, the first and third are kept.
    for (const Json &entry : *list) {
        try {
            shots.push_back(ArenaShot::fromJson(entry));
        } catch (const FormatError &) {
            // left out of the stage's picture and lines
        }
    }
    return shots;
}

QualificationStageSummary readStage(const Json &record, std::int64_t position)
{
    QualificationStageSummary stage;
    stage.index = wholeNumber(record, "index", position);
    stage.yards = wholeNumber(record, "yards", 0);
    stage.rounds = wholeNumber(record, "rounds", 0);
    stage.limit = wholeNumber(record, "limit", 0);
    stage.instruction = readString(record, "instruction", QString());
    stage.points = wholeNumber(record, "points", 0);
    stage.missing = wholeNumber(record, "missing", 0);
    stage.extra = wholeNumber(record, "extra", 0);
    stage.interrupted = readBool(record, "interrupted", false);
    stage.shots = readableShots(record);
    return stage;
}

} // namespace

std::int64_t QualificationCourseMap::extras() const
{
    std::int64_t sum = 0;
    for (const QualificationStageSummary &stage : stages)
        sum += stage.extra;
    return sum;
}

QualificationCourseMap QualificationCourseMap::read(const std::optional<Json> &course)
{
    QualificationCourseMap map;
    // The defaults stand here: usable stays false and the maximum stays 100, which the history
    // title then shows.
    if (!course || !course->is_object())
        return map;
    const Json &object = *course;
    map.usable = true;
    map.practice = readBool(object, "practice", false);
    map.targetScale = readDouble(object, "targetScale", 1);
    map.maximumPoints = wholeNumber(object, "maximumPoints", 100);
    map.proceduresConfirmed = readBool(object, "proceduresConfirmed", false);
    map.shooterDistanceMeters = numberMember(object, "shooterDistanceMeters");
    map.imageWidthMeters = numberMember(object, "imageWidthMeters");
    if (const Json *stages = findMember(object, "stages"); stages && stages->is_array()) {
        std::int64_t position = 0;
        for (const Json &record : *stages) {
            if (record.is_object())
                map.stages.push_back(readStage(record, position));
            // Counts skipped records too, so the fallback index is the place in the stored list:
            // in [map, 7, map] the second map gets 2, not 1.
            ++position;
        }
    }
    return map;
}

} // namespace velkor
