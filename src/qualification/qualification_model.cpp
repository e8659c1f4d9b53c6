/*
 * Drives one run through its phases: briefing, running, then review and the next briefing, until
 * the last stage or the practised one completes it or interrupt() ends it. While a stage runs,
 * advanceTo moves m_clock and shoot stamps each shot with it, so the clock must be brought up to
 * date before a shot is passed in. finishStage copies m_shots into a record in m_stages;
 * totalPoints() and snapshot() read those records and add the stage still running.
 */
#include "qualification/qualification_model.h"

#include "qualification/qit99_geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace velkor {

namespace {

const QString sceneName = QStringLiteral("FBI Qualification — 2019");
const QString scoringPolicy = QStringLiteral(
    "2 points inside solid outline; first quota only; extra shots invalidate standard; no overtime grace");

// The id is the start's microseconds, and each save of a run replaces the file of that id: two runs made within
// one microsecond of each other would write over each other, so a start never repeats an earlier one.
Timestamp uniqueStart()
{
    static std::atomic<std::int64_t> last{0};
    std::int64_t previous = last.load();
    std::int64_t now = currentMicrosecondsSinceEpoch();
    // compare_exchange_weak reloads previous on failure, so each retry raises now above the latest
    // start handed out. With last at 1000 and a clock reading 998, the start becomes 1001, so a
    // system clock set back does no harm within the process.
    do {
        now = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, now));
    return Timestamp{now, false};
}

int pointsOf(const std::vector<ArenaShot> &shots)
{
    int sum = 0;
    for (const ArenaShot &shot : shots)
        sum += shot.points.value_or(0);
    return sum;
}

Json shotsJson(const std::vector<ArenaShot> &shots)
{
    Json list = Json::array();
    for (const ArenaShot &shot : shots)
        list.push_back(shot.toJson());
    return list;
}

} // namespace

Json QualificationStageRecord::toJson(bool active) const
{
    Json json = Json::object();
    json["index"] = index;
    json["yards"] = stage.yards;
    json["rounds"] = stage.rounds;
    json["limit"] = stage.limit;
    json["instruction"] = jsonString(stage.instruction);
    json["duration"] = duration;
    if (active)
        json["active"] = true;
    json["points"] = points;
    json["missing"] = missing;
    json["extra"] = extra;
    if (!active)
        json["interrupted"] = interrupted;
    json["shots"] = shotsJson(shots);
    return json;
}

// m_id is made from m_startedAt, so m_startedAt must stay declared before it in the class: members
// are initialised in declaration order.
QualificationModel::QualificationModel(const TrainingTimerSettings &settings, double targetScale,
                                       std::optional<int> practiceStage)
    : m_settings(settings)
    , m_targetScale(targetScale)
    , m_practiceStage(practiceStage ? std::optional<int>(std::clamp(*practiceStage, 0, qualificationStageCount - 1))
                                    : std::nullopt)
    , m_startedAt(uniqueStart())
    , m_id(QString::number(m_startedAt.microsecondsSinceEpoch) + QStringLiteral("_fbi"))
{
}

const QualificationStage &QualificationModel::stage() const
{
    return qualificationCourse()[static_cast<std::size_t>(currentStageIndex())];
}

void QualificationModel::beginOnSignal()
{
    if (m_phase != QualificationPhase::briefing)
        return;
    m_phase = QualificationPhase::running;
    m_started = true;
    m_clock = 0;
}

void QualificationModel::advanceTo(double t)
{
    if (m_phase != QualificationPhase::running || !std::isfinite(t))
        return;
    const double limit = stage().limit;
    // The clock never runs backwards within a stage, and a late tick cannot stretch it: with a
    // limit of 8, a t of 8.3 records a duration of 8.
    m_clock = std::clamp(std::max(m_clock, t), 0.0, limit);
    if (t >= limit)
        finishStage(false);
}

bool QualificationModel::shoot(QPointF point, const QString &source)
{
    if (m_phase != QualificationPhase::running)
        return false;
    if (m_clock >= stage().limit) // no grace after the limit
        return false;
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return false;

    // Misses use up the quota too: with 4 rounds, a fifth shot inside the outline earns 0 even if
    // the first one missed.
    const int earlier = static_cast<int>(m_shots.size());
    // Only the stage's quota can score; the shots beyond it are recorded and reported as extra.
    const bool scores = earlier < stage().rounds && Qit99Geometry::isScoring(point);
    ArenaShot shot;
    shot.points = scores ? pointsPerHit : 0;
    shot.x = point.x();
    shot.y = point.y();
    shot.number = earlier + 1;
    shot.time = m_clock;
    // The stage's first shot has no split, as m_shots is emptied between stages.
    if (!m_shots.empty())
        shot.split = m_clock - m_shots.back().time;
    if (scores)
        shot.target = 0;
    shot.source = source;
    m_shots.push_back(std::move(shot));
    return true;
}

void QualificationModel::nextStage()
{
    if (m_phase != QualificationPhase::review)
        return;
    // Cannot run past the course: finishStage enters review only when another stage follows.
    ++m_stageIndex;
    m_shots.clear();
    m_clock = 0;
    m_phase = QualificationPhase::briefing;
}

void QualificationModel::interrupt()
{
    if (!m_started || m_phase == QualificationPhase::complete || m_phase == QualificationPhase::interrupted)
        return;
    // In briefing or review no stage is open: the finished ones are already in m_stages, so only
    // the phase changes. Before the first signal the call does nothing.
    if (m_phase == QualificationPhase::running)
        finishStage(true);
    else
        m_phase = QualificationPhase::interrupted;
}

QualificationStageRecord QualificationModel::runningRecord() const
{
    QualificationStageRecord record;
    record.index = currentStageIndex();
    record.stage = stage();
    record.duration = m_clock;
    record.points = pointsOf(m_shots);
    const int count = static_cast<int>(m_shots.size());
    // At most one of the two is above zero: for 10 rounds, 8 shots give missing 2 and extra 0,
    // while 12 shots give missing 0 and extra 2.
    record.missing = std::max(0, record.stage.rounds - count);
    record.extra = std::max(0, count - record.stage.rounds);
    record.shots = m_shots;
    return record;
}

void QualificationModel::finishStage(bool interrupted)
{
    QualificationStageRecord record = runningRecord();
    record.interrupted = interrupted;
    m_stages.push_back(std::move(record));
    if (interrupted)
        m_phase = QualificationPhase::interrupted;
    else if (!m_practiceStage && m_stageIndex != qualificationStageCount - 1)
        m_phase = QualificationPhase::review;
    else
        m_phase = QualificationPhase::complete;
    // The shots stay until nextStage, so the finished stage's holes stay on the board during review.
}

int QualificationModel::totalPoints() const
{
    int total = 0;
    for (const QualificationStageRecord &record : m_stages)
        total += record.points;
    // Only while running: in review m_shots still holds the finished stage's shots, which its
    // record has already counted.
    if (m_phase == QualificationPhase::running)
        total += pointsOf(m_shots);
    return total;
}

int QualificationModel::extras() const
{
    int sum = 0;
    for (const QualificationStageRecord &record : m_stages)
        sum += record.extra;
    return sum;
}

int QualificationModel::maximumPoints() const
{
    // A practised stage of 5 rounds gives 10; the full course's 50 rounds at 2 points give 100.
    return m_practiceStage ? pointsPerHit * stage().rounds : 100;
}

QString QualificationModel::outcome() const
{
    // The first case that applies wins, so the order matters: a practised stage at a changed scale
    // reports the scale, and one with extra shots still reports as practice.
    if (m_phase == QualificationPhase::interrupted)
        return QStringLiteral("PRZERWANO");
    if (m_phase != QualificationPhase::complete)
        return QStringLiteral("NIEUKOŃCZONY");
    if (m_targetScale != 1.0)
        return QStringLiteral("TRENING ZE ZMIENIONĄ SKALĄ");
    if (m_practiceStage)
        return QStringLiteral("TRENING SERII");
    if (extras() > 0)
        return QStringLiteral("POZA STANDARDEM — NADMIAR STRZAŁÓW");
    if (!m_proceduresConfirmed)
        return QStringLiteral("WYNIK STRZELECKI • PROCEDURY NIEPOTWIERDZONE");
    // Only a full run gets here, with a maximum of 100, so points equal percent: 90 reaches the
    // upper threshold, 89 and 80 the lower one, 79 neither.
    const int total = totalPoints();
    if (total >= 90)
        return QStringLiteral("PRÓG 90% OSIĄGNIĘTY");
    if (total < 80)
        return QStringLiteral("PONIŻEJ PROGU 80%");
    return QStringLiteral("PRÓG 80% OSIĄGNIĘTY");
}

ArenaSession QualificationModel::snapshot() const
{
    const bool running = m_phase == QualificationPhase::running;
    std::optional<QualificationStageRecord> live;
    if (running)
        live = runningRecord();

    Json stageMaps = Json::array();
    std::vector<ArenaShot> sessionShots;
    double before = 0; // sum of the durations of the records walked so far
    // Finished records are walked first and the live one last, so before holds the start of each
    // stage on the session clock. If stage one lasted 8 s with its last shot at 7, a shot at 1.5
    // in stage two gets time 9.5 and split 2.5.
    const auto walk = [&](const QualificationStageRecord &record, bool active) {
        stageMaps.push_back(record.toJson(active));
        for (const ArenaShot &stageShot : record.shots) {
            // Session shots run on one clock across the stages, so their splits cross stage boundaries too.
            ArenaShot shot = stageShot;
            shot.noShoot = false;
            shot.time = stageShot.time + before;
            shot.number = static_cast<int>(sessionShots.size()) + 1;
            shot.split = sessionShots.empty() ? std::nullopt : std::optional<double>(shot.time - sessionShots.back().time);
            sessionShots.push_back(std::move(shot));
        }
        before += record.duration;
    };
    for (const QualificationStageRecord &record : m_stages)
        walk(record, false);
    if (live)
        walk(*live, true);

    // QualificationCourseMap::read looks up several of these keys by name; renaming one here makes
    // it fall back to its default there.
    Json course = Json::object();
    course["version"] = 1;
    course["program"] = "fbi2019";
    course["practice"] = m_practiceStage.has_value();
    course["targetScale"] = m_targetScale;
    course["stages"] = std::move(stageMaps);
    course["maximumPoints"] = maximumPoints();
    course["outcome"] = jsonString(outcome());
    course["proceduresConfirmed"] = m_proceduresConfirmed;
    course["shooterDistanceMeters"] = m_settings.shooterDistanceMeters;
    course["imageWidthMeters"] = m_settings.imageWidthMeters;
    course["distanceCalibrated"] = m_settings.distanceCalibrated;
    course["scoringPolicy"] = jsonString(scoringPolicy);

    ArenaSession::Fields fields;
    fields.id = m_id;
    fields.sceneName = sceneName;
    fields.goalCount = m_practiceStage ? stage().rounds : 50;
    fields.scoringMode = QStringLiteral("rings");
    fields.modeLabel = m_practiceStage ? QStringLiteral("Trening serii ") + QString::number(*m_practiceStage + 1)
                                       : QStringLiteral("Pełny przebieg 2019");
    fields.moving = false;
    // The sum of the stage clocks, so time spent in briefing and review does not count.
    fields.duration = before;
    // Briefing and review are stored as active, so a run saved between stages does not pass for a
    // finished one.
    fields.status = m_phase == QualificationPhase::complete      ? QStringLiteral("complete")
                    : m_phase == QualificationPhase::interrupted ? QStringLiteral("interrupted")
                                                                 : QStringLiteral("active");
    fields.shots = std::move(sessionShots);
    fields.startedAt = m_startedAt;
    fields.course = std::move(course);
    return ArenaSession(std::move(fields));
}

} // namespace velkor
