/*
 * Reads a scene run from JSON and writes it back, checks its values, and derives hit, point,
 * grouping and timing figures and Polish summary lines from its shot list. fromJson checks values
 * in a fixed order, fills a Fields and hands it to the constructor, while toJson writes the same
 * keys. The reader and validate() share the check functions, so a rule changed there applies to
 * stored and in-memory sessions alike. The constructor checks nothing, so a session may hold
 * values that validate() refuses. The scoring mode steers the highest target index, the summary
 * wording and hasResults().
 */
#include "scene_framework/arena_session.h"

#include "l10n/count_nouns.h"
#include "platform/number_format.h"
#include "platform/whole_match_pattern.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace velkor {

namespace {

// The reader checks in the order of these texts: version, id, shots, duration, outcome. Data with
// several faults therefore reports the earliest of them.
const QString unsupportedVersionText = QStringLiteral("Nieobsługiwana wersja sesji");
const QString badIdText = QStringLiteral("Nieprawidłowy identyfikator sesji");
const QString badShotsText = QStringLiteral("Nieprawidłowy zapis strzałów");
const QString badDurationText = QStringLiteral("Nieprawidłowy czas serii");
const QString badOutcomeText = QStringLiteral("Nieprawidłowy wynik sceny");
const QString noUserText;

// Times are stored as doubles that went through arithmetic; a microsecond of slack absorbs the rounding.
constexpr double timeTolerance = 0.000001;

// This table is both the display text and the list of accepted words: checkOutcome refuses a word
// that is not here, so removing a row makes stored sessions with that word unreadable. The array
// size has to match the rows, because surplus entries would hold null pointers that the lookup
// then compares.
const std::array<std::pair<const char *, const char *>, 9> outcomeLabels{{
    {"time_limit", "SESJA UKOŃCZONA — limit czasu"},
    {"round_limit", "SESJA UKOŃCZONA — komplet rund"},
    {"shot_limit", "SESJA UKOŃCZONA — limit strzałów"},
    {"duel_win", "WYGRANA — Twój tor ukończony pierwszy"},
    {"duel_loss", "PRZEGRANA — rywal ukończył pierwszy"},
    {"targets_cleared", "KOMPLET CELÓW"},
    {"target_limit", "SESJA UKOŃCZONA — limit rzutek"},
    {"survived", "WYGRANA — spacer ukończony"},
    {"reached_player", "PRZEGRANA — przeciwnik dotarł do gracza"},
}};

// Null stands both for absent settings and for an absent key, so callers test one pointer. The
// pointer is borrowed from the settings and must not outlive them.
const Json *settingsMember(const std::optional<Json> &settings, std::string_view key)
{
    return settings ? findMember(*settings, key) : nullptr;
}

// A missing key, a value of another type and an empty array all give false.
bool isNonEmptyList(const Json *value)
{
    return value && value->is_array() && !value->empty();
}

// A number from the scene's own settings as the summary shows it: whole values without a decimal part;
// anything that is not a number counts as 0.
QString settingsNumberText(const std::optional<Json> &settings, std::string_view key)
{
    const Json *value = settingsMember(settings, key);
    return value && value->is_number() ? wholeOrShortestNumberText(*value) : QStringLiteral("0");
}

// Gives the largest target index a shot may carry, counted from 0. A challenge whose "challenge"
// setting is "field" allows 0 to 8, any other challenge 0 to 5. For clays the goal decides: a goal
// of 12 allows 0 to 11, and a goal of 0 gives -1, which refuses any target because even index 0 is
// above it.
int highestTargetIndex(const QString &scoringMode, const std::optional<Json> &settings, int goalCount)
{
    if (scoringMode == QLatin1String("challenge")) {
        const Json *challenge = settingsMember(settings, "challenge");
        const bool field = challenge && challenge->is_string() && challenge->get_ref<const std::string &>() == "field";
        return field ? 8 : 5;
    }
    if (scoringMode == QLatin1String("clays"))
        return goalCount > 0 ? goalCount - 1 : -1; // no goal, no target; and INT_MIN - 1 would wrap to any target
    return 5;
}

// The isfinite test also stops NaN and positive infinity, which a plain comparison with 0 would
// not catch in both cases.
bool finiteNonNegative(double value)
{
    return std::isfinite(value) && value >= 0;
}

// Checks one shot against its position and its predecessor; `previous` is null just for the first
// shot. The caller goes through the list in order, so the predecessor has already passed when its
// time is used here.
bool shotIsValid(const ArenaShot &shot, std::size_t index, const ArenaShot *previous, int highestTarget)
{
    // A no-shoot shot carries no target and no points of its own; its penalty is added in
    // totalPoints(), so points stored here as well would count twice.
    if (shot.noShoot && (shot.target || (shot.points && *shot.points != 0)))
        return false;
    // Numbers run from 1 without gaps: the shot at index 0 must be number 1, the one at index 4
    // number 5. The index is widened and compared as a signed value.
    if (!finiteNonNegative(shot.time) || shot.number != static_cast<long long>(index) + 1)
        return false;
    // A reaction cannot have taken longer than the run had lasted at the shot, give or take the
    // rounding slack.
    if (shot.reactionTime && (!finiteNonNegative(*shot.reactionTime) || *shot.reactionTime > shot.time + timeTolerance))
        return false;
    // Coordinates come as a pair or not at all, which lets the next test read y after looking only
    // at x.
    if (shot.x.has_value() != shot.y.has_value())
        return false;
    if (shot.x && (!std::isfinite(*shot.x) || !std::isfinite(*shot.y)))
        return false;
    if (shot.points && (*shot.points < 0 || *shot.points > 10))
        return false;
    if (shot.target && (*shot.target < 0 || *shot.target > highestTarget))
        return false;
    // The first shot has nothing to be measured from, so a split on it is refused, even a split of
    // 0.
    if (!previous)
        return !shot.split.has_value();
    // Later shots need a split that agrees with the two times: after a shot at 1.2 s, one at 2.0 s
    // must carry 0.8 within a microsecond. As a split cannot be negative, times cannot run
    // backwards beyond that slack.
    return shot.split && finiteNonNegative(*shot.split)
        && std::abs(*shot.split - (shot.time - previous->time)) <= timeTolerance;
}

void checkId(const QString &id)
{
    if (!ArenaSession::isValidId(id))
        throw FormatError(badIdText);
}

void checkShots(const std::vector<ArenaShot> &shots, const QString &scoringMode,
                const std::optional<Json> &settings, int goalCount)
{
    // The limit depends on the mode, settings and goal but not on the shot, so it is worked out
    // once for the list.
    const int highestTarget = highestTargetIndex(scoringMode, settings, goalCount);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (!shotIsValid(shots[i], i, i > 0 ? &shots[i - 1] : nullptr, highestTarget))
            throw FormatError(badShotsText);
    }
}

void checkDuration(double duration, const std::vector<ArenaShot> &shots)
{
    if (!finiteNonNegative(duration) || (!shots.empty() && duration < shots.back().time))
        throw FormatError(badDurationText);
}

void checkOutcome(const std::optional<QString> &outcome)
{
    if (outcome && !ArenaSession::labelOfOutcome(*outcome))
        throw FormatError(badOutcomeText);
}

// The context the shot rules need, taken before the keys themselves are read strictly.
QString looseScoringMode(const Json &object)
{
    // A missing or non-text mode counts as "hit" for now; the strict read later in fromJson uses
    // the same default for a missing key, and the two must stay equal or shots would be checked
    // under another mode than the one stored.
    const Json *value = findMember(object, "scoringMode");
    return value && value->is_string() ? fromUtf8(value->get_ref<const std::string &>()) : QStringLiteral("hit");
}

int looseGoalCount(const Json &object)
{
    // The fallback of 6 matches the default of Fields::goalCount, which the strict read leaves in
    // place when the key is absent.
    const std::optional<double> value = optionalNumber(object, "goalCount");
    return value ? truncateToInt(*value) : 6;
}

std::optional<Json> looseObject(const Json &object, std::string_view key)
{
    const Json *value = findMember(object, key);
    return value && value->is_object() ? std::optional<Json>(*value) : std::nullopt;
}

// Unlike looseObject, which turns a value of another type into nothing, this throws for it. A
// missing key and an explicit null both mean nothing.
std::optional<Json> strictOptionalObject(const Json &object, std::string_view key)
{
    const Json *value = findMember(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    return requireObject(*value, noUserText);
}

} // namespace

// The mode label is settled here once, so later readers and toJson see a finished text and never
// an absent one. The shot list moves into a shared constant vector, even when empty, so copying a
// session does not copy its shots and the figures can dereference the pointer without a test.
ArenaSession::ArenaSession(Fields fields)
    : m_sessionSettings(std::move(fields.sessionSettings)),
      m_outcome(std::move(fields.outcome)),
      m_course(std::move(fields.course)),
      m_id(std::move(fields.id)),
      m_sceneName(std::move(fields.sceneName)),
      m_modeLabel(fields.modeLabel ? std::move(*fields.modeLabel)
                                   : (fields.moving ? QStringLiteral("Wahadło") : QStringLiteral("Statyczne"))),
      m_scoringMode(std::move(fields.scoringMode)),
      m_goalCount(fields.goalCount),
      m_startedAt(fields.startedAt),
      m_moving(fields.moving),
      m_status(std::move(fields.status)),
      m_duration(fields.duration),
      m_shots(std::make_shared<const std::vector<ArenaShot>>(std::move(fields.shots)))
{
}

bool ArenaSession::isValidId(const QString &id)
{
    // The pattern is built on the first call and reused. Its plus sign asks for at least one
    // character, so an empty id is refused.
    static const QRegularExpression pattern = wholeMatchPattern(QStringLiteral("[0-9a-z_-]+"));
    return pattern.match(id).hasMatch();
}

// Serves two callers: checkOutcome only asks whether there is a label, and outcomeLabel() shows
// it.
std::optional<QString> ArenaSession::labelOfOutcome(const QString &outcome)
{
    for (const auto &[word, label] : outcomeLabels) {
        if (outcome == QLatin1String(word))
            return QString::fromUtf8(label);
    }
    return std::nullopt;
}

ArenaSession ArenaSession::fromJson(const Json &object)
{
    requireObject(object, noUserText);

    const Json *version = findMember(object, "version");
    // The value is compared as a double, so 1 and 1.0 are both accepted. The type test comes first
    // because get<double>() on a text would raise the JSON library's own exception instead of
    // FormatError.
    if (!version || !version->is_number() || version->get<double>() != 1.0)
        throw FormatError(unsupportedVersionText);

    const Json *idValue = findMember(object, "id");
    if (!idValue || !idValue->is_string())
        throw FormatError(badIdText);
    QString id = fromUtf8(idValue->get_ref<const std::string &>());
    checkId(id);

    const Json *shotsValue = findMember(object, "shots");
    if (!shotsValue || !shotsValue->is_array())
        throw FormatError(badShotsText);
    // Shots are read in array order, and that order matters: the checks tie number and split to
    // the position in the list.
    std::vector<ArenaShot> shots;
    shots.reserve(shotsValue->size());
    for (const Json &entry : *shotsValue) {
        if (!entry.is_object())
            throw FormatError(badShotsText);
        shots.push_back(ArenaShot::fromJson(entry));
    }
    // The shot rules need mode, settings and goal before those keys are read strictly, hence the
    // loose readers. A wrong type in one of them does not stop the reading here; it is refused
    // further down, after shots, duration and outcome have had their say.
    checkShots(shots, looseScoringMode(object), looseObject(object, "sessionSettings"), looseGoalCount(object));

    const std::optional<double> duration = optionalNumber(object, "duration");
    if (!duration)
        throw FormatError(badDurationText);
    checkDuration(*duration, shots);

    std::optional<QString> outcome;
    // A missing outcome and a null one both leave the run without an outcome; an unknown word is
    // an error and is not dropped silently.
    if (const Json *outcomeValue = findMember(object, "outcome"); outcomeValue && !outcomeValue->is_null()) {
        if (!outcomeValue->is_string())
            throw FormatError(badOutcomeText);
        outcome = fromUtf8(outcomeValue->get_ref<const std::string &>());
        checkOutcome(outcome);
    }

    // From here the remaining keys are read strictly. Missing optional keys get the defaults,
    // while startedAt, moving and status are required.
    Fields fields;
    fields.sessionSettings = strictOptionalObject(object, "sessionSettings");
    fields.course = strictOptionalObject(object, "course");
    fields.outcome = std::move(outcome);
    fields.id = std::move(id);
    if (const auto goalCount = optionalStrictNumber(object, "goalCount", noUserText))
        fields.goalCount = truncateToInt(*goalCount);
    fields.scoringMode = optionalStrictString(object, "scoringMode", noUserText).value_or(QStringLiteral("hit"));
    fields.sceneName = optionalStrictString(object, "sceneName", noUserText).value_or(QStringLiteral("Steel Arena"));
    // The label stays empty when the key is missing, so the constructor derives it from `moving`.
    fields.modeLabel = optionalStrictString(object, "modeLabel", noUserText);
    const std::optional<Timestamp> startedAt = parseIsoTimestamp(requireString(object, "startedAt", noUserText));
    if (!startedAt)
        throw FormatError(noUserText);
    fields.startedAt = *startedAt;
    fields.moving = requireBool(object, "moving", noUserText);
    fields.status = requireString(object, "status", noUserText);
    fields.duration = *duration;
    fields.shots = std::move(shots);
    return ArenaSession(std::move(fields));
}

Json ArenaSession::toJson() const
{
    Json json = Json::object();
    json["version"] = 1;
    // Absent optional parts are left out rather than written as null; the reader takes both forms
    // the same way.
    if (m_course)
        json["course"] = *m_course;
    if (m_outcome)
        json["outcome"] = jsonString(*m_outcome);
    if (m_sessionSettings)
        json["sessionSettings"] = *m_sessionSettings;
    json["sceneName"] = jsonString(m_sceneName);
    json["goalCount"] = m_goalCount;
    json["scoringMode"] = jsonString(m_scoringMode);
    json["modeLabel"] = jsonString(m_modeLabel);
    json["id"] = jsonString(m_id);
    json["startedAt"] = jsonString(formatIsoLocal(m_startedAt.microsecondsSinceEpoch));
    json["moving"] = m_moving;
    json["status"] = jsonString(m_status);
    json["duration"] = m_duration;
    Json shots = Json::array();
    for (const ArenaShot &shot : *m_shots)
        shots.push_back(shot.toJson());
    json["shots"] = std::move(shots);
    return json;
}

// Runs the same four checks in the same order as fromJson, but on the members, so the first
// failure gives the same text. Status, scene name and start time are not looked at.
void ArenaSession::validate() const
{
    checkId(m_id);
    checkShots(*m_shots, m_scoringMode, m_sessionSettings, m_goalCount);
    checkDuration(m_duration, *m_shots);
    checkOutcome(m_outcome);
}

bool ArenaSession::isValid() const
{
    // Only FormatError means an invalid session; any other exception passes on to the caller.
    try {
        validate();
        return true;
    } catch (const FormatError &) {
        return false;
    }
}

int ArenaSession::hits() const
{
    return static_cast<int>(std::count_if(m_shots->begin(), m_shots->end(),
                                          [](const ArenaShot &shot) { return shot.target.has_value(); }));
}

// Whatever has no target is a miss, and in a valid session that includes no-shoot shots: five
// shots with three targets and one no-shoot give two misses.
int ArenaSession::misses() const
{
    return static_cast<int>(m_shots->size()) - hits();
}

int ArenaSession::noShootCount() const
{
    return static_cast<int>(
        std::count_if(m_shots->begin(), m_shots->end(), [](const ArenaShot &shot) { return shot.noShoot; }));
}

// Shots without points add 0, and the total can fall below zero: shots worth 5 and 3 plus one
// no-shoot give 8 - 10 = -2.
int ArenaSession::totalPoints() const
{
    int total = 0;
    for (const ArenaShot &shot : *m_shots)
        total += shot.points.value_or(0);
    return total - 10 * noShootCount();
}

// Returns copies in shot order. Shots without coordinates drop out, so the grouping figures may
// rest on fewer shots than the hit count.
std::vector<ArenaShot> ArenaSession::group() const
{
    std::vector<ArenaShot> result;
    std::copy_if(m_shots->begin(), m_shots->end(), std::back_inserter(result),
                 [](const ArenaShot &shot) { return shot.x && shot.y; });
    return result;
}

std::optional<double> ArenaSession::groupX() const
{
    const std::vector<ArenaShot> shots = group();
    if (shots.empty())
        return std::nullopt;
    double sum = 0;
    for (const ArenaShot &shot : shots)
        sum += *shot.x;
    return sum / static_cast<double>(shots.size());
}

// Together with groupX() this is the mean point of the group; both filter with group(), so either
// both have a value or neither has.
std::optional<double> ArenaSession::groupY() const
{
    const std::vector<ArenaShot> shots = group();
    if (shots.empty())
        return std::nullopt;
    double sum = 0;
    for (const ArenaShot &shot : shots)
        sum += *shot.y;
    return sum / static_cast<double>(shots.size());
}

// The largest distance between any two shots: (0,0), (3,4) and (1,1) give 5, from the first pair.
// The work grows with the square of the number of shots.
std::optional<double> ArenaSession::groupSpread() const
{
    const std::vector<ArenaShot> shots = group();
    if (shots.size() < 2)
        return std::nullopt;
    double widest = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        for (std::size_t j = i + 1; j < shots.size(); ++j)
            widest = std::max(widest, std::hypot(*shots[i].x - *shots[j].x, *shots[i].y - *shots[j].y));
    }
    return widest;
}

// Root mean square distance from the mean point, dividing by the number of shots and not by one
// less. For (0,0) and (6,8) the centre is (3,4), the squared distances are 25 and 25, their mean
// is 25 and the result is 5.
std::optional<double> ArenaSession::groupRms() const
{
    const std::vector<ArenaShot> shots = group();
    if (shots.size() < 2)
        return std::nullopt;
    // With at least two grouped shots both means exist, so they can be dereferenced here.
    const double cx = *groupX();
    const double cy = *groupY();
    double sum = 0;
    for (const ArenaShot &shot : shots)
        sum += (*shot.x - cx) * (*shot.x - cx) + (*shot.y - cy) * (*shot.y - cy);
    return std::sqrt(sum / static_cast<double>(shots.size()));
}

// In a valid session the first shot has no split, so n shots give n - 1 values and a single shot
// gives none.
std::vector<double> ArenaSession::splits() const
{
    std::vector<double> result;
    for (const ArenaShot &shot : *m_shots) {
        if (shot.split)
            result.push_back(*shot.split);
    }
    return result;
}

std::optional<double> ArenaSession::bestSplit() const
{
    const std::vector<double> values = splits();
    if (values.empty())
        return std::nullopt;
    return *std::min_element(values.begin(), values.end());
}

std::optional<double> ArenaSession::longestSplit() const
{
    const std::vector<double> values = splits();
    if (values.empty())
        return std::nullopt;
    return *std::max_element(values.begin(), values.end());
}

// Shots at 1.2, 2.0 and 3.0 s have splits 0.8 and 1.0, so the average is 0.9; the 1.2 s before the
// first shot does not count.
std::optional<double> ArenaSession::averageSplit() const
{
    const std::vector<double> values = splits();
    if (values.empty())
        return std::nullopt;
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

std::optional<double> ArenaSession::firstShot() const
{
    if (m_shots->empty())
        return std::nullopt;
    return m_shots->front().time;
}

bool ArenaSession::precision() const
{
    return m_scoringMode == QLatin1String("rings");
}

// A word missing from the table gives nothing, which can happen for a session that was built in
// memory and not validated.
std::optional<QString> ArenaSession::outcomeLabel() const
{
    return m_outcome ? labelOfOutcome(*m_outcome) : std::nullopt;
}

QString ArenaSession::scoreSummary() const
{
    const QString n = QString::number(m_shots->size());
    // Counts that stand alone take the noun's form for the number; a count out of a goal keeps the genitive plural.
    const QString shotCount = countWithNoun(static_cast<int>(m_shots->size()), shotsNoun, false);
    const QString goal = QString::number(m_goalCount);
    const QString hitCount = QString::number(hits());
    const QString points = QString::number(totalPoints());
    const QString noShoots = QString::number(noShootCount());

    // The highest score is five points per goal, so a goal of 6 shows "/30". The product is formed
    // in long long because a large stored goal would overflow an int.
    if (m_scoringMode == QLatin1String("challenge"))
        return hitCount + u'/' + goal + QStringLiteral(" celów • ") + points + u'/'
            + QString::number(static_cast<long long>(m_goalCount) * 5) + QStringLiteral(" pkt");
    if (m_scoringMode == QLatin1String("duel"))
        return hitCount + u'/' + goal + QStringLiteral(" celów • rywal ")
            + settingsNumberText(m_sessionSettings, "rivalHits") + QStringLiteral("/6");
    if (m_scoringMode == QLatin1String("clays"))
        return hitCount + u'/' + goal + QStringLiteral(" rzutek • ") + shotCount + QStringLiteral(" • odleciały ")
            + settingsNumberText(m_sessionSettings, "escaped");
    if (m_scoringMode == QLatin1String("patrol")) {
        // Only the length of the list is shown; a missing list or a value of another type counts
        // as 0 encounters.
        const Json *encounters = settingsMember(m_sessionSettings, "encounters");
        const std::size_t count = encounters && encounters->is_array() ? encounters->size() : 0;
        return countWithNoun(hits(), hitsNoun, false) + QStringLiteral(" • ") + shotCount + QStringLiteral(" • ")
            + points + QStringLiteral(" pkt • ") + countWithNoun(static_cast<int>(count), encountersNoun, false);
    }
    // With settings present the hits stand alone with a matching noun form; without them the line
    // falls back to hits out of the goal.
    if (m_scoringMode == QLatin1String("survival")) {
        const QString opponents = m_sessionSettings ? countWithNoun(hits(), opponentsNoun, false)
                                                    : hitCount + u'/' + goal + QStringLiteral(" przeciwników");
        return opponents + QStringLiteral(" • ") + shotCount + QStringLiteral(" • ") + points
            + QStringLiteral(" pkt • NO-SHOOT ") + noShoots;
    }
    if (m_scoringMode == QLatin1String("decision"))
        return n + u'/' + goal + QStringLiteral(" strzałów • ") + points + QStringLiteral(" pkt • NO-SHOOT ")
            + noShoots;
    if (m_scoringMode == QLatin1String("rings"))
        return n + u'/' + goal + QStringLiteral(" strzałów • ") + points + QStringLiteral(" pkt");
    // This line serves "hit" and also any mode word not handled above, since the reader does not
    // restrict the mode to known words.
    return hitCount + u'/' + goal + QStringLiteral(" celów");
}

QString ArenaSession::resultSummary() const
{
    const std::optional<QString> label = outcomeLabel();
    return label ? *label + QStringLiteral(" • ") + scoreSummary() : scoreSummary();
}

QString ArenaSession::sourceLabel() const
{
    if (m_shots->empty())
        return QStringLiteral("brak strzałów");
    // The set keeps one entry for each distinct source, so its size tells whether the run was
    // mixed.
    std::set<QString> sources;
    for (const ArenaShot &shot : *m_shots)
        sources.insert(shot.source);
    if (sources.size() > 1)
        return QStringLiteral("mieszane");
    const QString &only = *sources.begin();
    if (only == QLatin1String("laser") || only == QLatin1String("demo"))
        return only;
    // A single source other than "laser" or "demo" is shown as the mouse, whatever its text.
    return QStringLiteral("mysz");
}

// A run without a shot can still have something to show: an outcome, a course, or a list of
// encounters or stages in the settings of the matching mode. An empty list does not count.
bool ArenaSession::hasResults() const
{
    if (!m_shots->empty() || m_outcome || m_course)
        return true;
    if (m_scoringMode == QLatin1String("patrol"))
        return isNonEmptyList(settingsMember(m_sessionSettings, "encounters"));
    if (m_scoringMode == QLatin1String("challenge"))
        return isNonEmptyList(settingsMember(m_sessionSettings, "stages"));
    return false;
}

} // namespace velkor
