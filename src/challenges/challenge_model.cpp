/*
 * Runs the rules of all three challenges on one clock. advance() moves the clock through the
 * phases and shoot() judges a shot against the shapes of path(), limited to targets that
 * available() lets through. Both end a field station through finishStation() and a run through
 * finish(). m_hitTimes holds the progress: the number of targets down also serves as the position
 * in m_order for the cascade and the memory test. reset() must run before a game to draw the
 * order, and snapshot() turns the current state into a session at any moment.
 */
#include "challenges/challenge_model.h"

#include "platform/cubic_curve.h"
#include "targets/target_geometry.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// Seconds. A rest of a frame this small counts as used up and a clock this close to a deadline as
// having reached it, so rounding in the sums cannot leave a phase just short of its end.
constexpr double stepTolerance = 1e-9;

std::mt19937 makeGenerator(std::optional<std::uint32_t> seed)
{
    // Tests whether a seed is present, not its value, so a seed of 0 is used like any other.
    if (seed)
        return std::mt19937(*seed);
    std::random_device device;
    return std::mt19937(device());
}

// Used in the stored stage records, while stationCaption() serves the status line.
QString stationWord(int station)
{
    switch (station) {
    case 0:
        return QStringLiteral("Stal");
    case 1:
        return QStringLiteral("IPSC");
    default:
        return QStringLiteral("Ruchome");
    }
}

QString stationCaption(int station)
{
    switch (station) {
    case 0:
        return QStringLiteral("STAL");
    case 1:
        return QStringLiteral("TARCZE IPSC");
    default:
        return QStringLiteral("RUCHOME CELE");
    }
}

const TargetGeometry &ipscGeometry()
{
    static const TargetGeometry geometry(PaperTargetStyle::ipsc, 8.0);
    return geometry;
}

} // namespace

// The order stays 0 to 5 until reset() shuffles it and cuts it to length.
ChallengeModel::ChallengeModel(ChallengeKind kind, ChallengeSettings settings, std::optional<std::uint32_t> seed)
    : m_kind(kind), m_settings(std::move(settings)), m_random(makeGenerator(seed))
{
}

ChallengeModel::~ChallengeModel() = default;

// Needs n of at least 1. The 32-bit draw is scaled to a fraction below 1 and then to an index:
// 2147483648 with n = 6 gives 0.5 * 6 = 3.
int ChallengeModel::nextBelow(int n)
{
    // std::mt19937's numbers are fixed by the standard and the conversion is ours (std::shuffle is not), so a
    // seed gives the same order with every standard library.
    return std::min(n - 1, static_cast<int>(double(m_random()) / 4294967296.0 * n));
}

// ---- geometry ------------------------------------------------------------------------------------------------------

double ChallengeModel::radius(QSizeF size) const
{
    // The shorter side decides: a 1600 x 1000 scene with both factors at 1 gives a radius of 37.
    return std::min(size.width(), size.height()) * 0.037 * m_settings.size * targetScale();
}

QPointF ChallengeModel::center(int index, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    switch (m_kind) {
    case ChallengeKind::field: {
        // Indices 0-2, 3-5 and 6-8 are the three stations. They share the same three places, at
        // 27, 50 and 73 % of the width, so index / 3 is the station and index % 3 the column.
        const int column = index % 3;
        double x = w * (0.27 + 0.23 * column);
        // The last station's targets sway by up to 6 % of the width, but only once that station is
        // current. The column shifts the phase, so the three do not move in step.
        if (m_station == 2 && index / 3 == 2)
            x += 0.06 * w * std::sin((elapsed() - m_stationStart) * m_settings.speed * 1.5 + column);
        return {x, column == 1 ? 0.485 * h : 0.555 * h};
    }
    case ChallengeKind::cascade:
        return {w * (0.17 + 0.132 * index), index % 2 == 0 ? 0.52 * h : 0.59 * h};
    case ChallengeKind::memory:
        break;
    }
    return {w * (0.27 + 0.23 * (index % 3)), index < 3 ? 0.46 * h : 0.67 * h};
}

QRectF ChallengeModel::paperRect(int index, QSizeF size) const
{
    const double r = radius(size);
    const QSizeF paper(2.2 * r, 2.2 * r * 570.0 / 450.0);
    const QPointF c = center(index, size);
    return {c - QPointF(paper.width() / 2, paper.height() / 2), paper};
}

bool ChallengeModel::isActivePlate(int index) const
{
    // The count works as a position in the order because a cascade shot can only bring down the
    // active plate. With all six down there is no active plate, and the test also keeps the index
    // inside m_order.
    const int down = cleared();
    return down < plates && index == m_order[static_cast<std::size_t>(down)];
}

QPainterPath ChallengeModel::path(int index, QSizeF size) const
{
    const double r = radius(size);
    const QPointF c = center(index, size);
    QPainterPath shape;
    if (m_kind == ChallengeKind::field && m_station == 1) {
        const QRectF paper = paperRect(index, size);
        const auto &corners = TargetGeometry::ipscOctagon;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            // The corners are given in the paper's 450 x 570 units and scaled to its rectangle on
            // the scene.
            const QPointF at(paper.left() + corners[k].x() / 450.0 * paper.width(),
                             paper.top() + corners[k].y() / 570.0 * paper.height());
            if (k == 0)
                shape.moveTo(at);
            else
                shape.lineTo(at);
        }
        shape.closeSubpath();
        return shape;
    }
    if (m_kind == ChallengeKind::cascade) {
        // Waiting plates show as a sliver of 8 % and plates already hit keep the full outline.
        // With r = 40 and raised = 0.5 the centre moves down by 20 and the vertical radius is 20,
        // so the bottom is still 40 below c.y.
        double raised = 0.08;
        if (m_hitTimes[static_cast<std::size_t>(index)])
            raised = 1;
        else if (isActivePlate(index))
            raised = std::max(0.08, opening());
        // The plate rises about its bottom edge, which stays at the centre's y + r.
        shape.addEllipse(QPointF(c.x(), c.y() + r * (1 - raised)), r, r * raised);
        return shape;
    }
    shape.addEllipse(c, r, r);
    return shape;
}

bool ChallengeModel::available(int index) const
{
    // Must come first, because the index is used on m_hitTimes just below.
    if (index < 0 || index >= targetCount())
        return false;
    if (m_awaitSignal || !ready() || m_paused || m_completedAt || m_hitTimes[static_cast<std::size_t>(index)]
        || travelling() || observing())
        return false;
    switch (m_kind) {
    case ChallengeKind::field:
        return index / 3 == m_station;
    case ChallengeKind::cascade:
        // With a rise of 0.4 s, a plate can be hit from 0.06 s after it starts to rise.
        return isActivePlate(index) && opening() > 0.15;
    // Any panel not yet hit is available; shoot() checks whether it is the right one.
    case ChallengeKind::memory:
        break;
    }
    return true;
}

std::optional<int> ChallengeModel::targetAt(QPointF point, QSizeF size) const
{
    // Where shapes overlap, the target with the higher index wins.
    for (int i = targetCount() - 1; i >= 0; --i) {
        if (available(i) && path(i, size).contains(point))
            return i;
    }
    return std::nullopt;
}

// ---- phases ---------------------------------------------------------------------------------------------------------

double ChallengeModel::travelProgress() const
{
    if (!m_travelStart)
        return 0;
    return std::clamp((elapsed() - *m_travelStart) / m_settings.transition, 0.0, 1.0);
}

double ChallengeModel::cameraStation() const
{
    // m_station goes up by one in the same step that ends the travel and returns the progress to
    // 0, so the view does not jump: leaving station 0 it runs up to 1 and then stays at 1.
    return m_station + smoothstep(travelProgress());
}

double ChallengeModel::cueDuration() const
{
    // Four lights of 0.5 s take 4 * 0.75 + 0.6 = 3.6 s.
    return m_settings.length * (m_settings.cue + lightGap) + showOpening;
}

bool ChallengeModel::observing() const
{
    return m_kind == ChallengeKind::memory && elapsed() < cueDuration();
}

std::optional<int> ChallengeModel::highlighted() const
{
    if (m_awaitSignal || !ready() || !observing())
        return std::nullopt;
    const double t = elapsed();
    if (t < showOpening)
        return std::nullopt;
    // Each period is a light followed by its gap. With a cue of 0.5 s and t = 1.5, d is 0.9 and
    // the period 0.75, so k = 1 and 0.15 s of the second light have passed. The bound on k keeps
    // the lookup inside the order.
    const double d = t - showOpening;
    const double period = m_settings.cue + lightGap;
    const double k = std::floor(d / period);
    if (k < static_cast<double>(m_order.size()) && std::fmod(d, period) < m_settings.cue)
        return m_order[static_cast<std::size_t>(k)];
    return std::nullopt;
}

double ChallengeModel::opening() const
{
    if (cleared() > plates - 1)
        return 0;
    // Negative until the release delay is over, which the clamp turns into 0; 0.1 s into the rise
    // it is 0.25.
    return std::clamp((elapsed() - m_nextRaiseAt) / plateRise, 0.0, 1.0);
}

QString ChallengeModel::stageLabel() const
{
    switch (m_kind) {
    case ChallengeKind::memory:
        if (observing())
            return QStringLiteral("OBSERWUJ • ZAPAMIĘTAJ KOLEJNOŚĆ");
        return QStringLiteral("ODTWÓRZ SEKWENCJĘ • %1/%2").arg(cleared()).arg(m_settings.length);
    case ChallengeKind::cascade:
        if (cleared() >= plates)
            return QStringLiteral("KASKADA UKOŃCZONA");
        if (elapsed() < m_nextRaiseAt)
            return QStringLiteral("ZWALNIANIE MECHANIZMU");
        return QStringLiteral("AKTYWNY CEL %1").arg(m_order[static_cast<std::size_t>(cleared())] + 1);
    case ChallengeKind::field:
        break;
    }
    // During a travel m_station is still the station being left, hence + 2 for the one-based
    // number of the next.
    if (travelling())
        return QStringLiteral("PRZEJŚCIE DO STANOWISKA %1").arg(m_station + 2);
    return QStringLiteral("STANOWISKO %1/3 • ").arg(m_station + 1) + stationCaption(m_station);
}

Json ChallengeModel::stationRecord(const QString &name) const
{
    std::int64_t shots = 0;
    std::int64_t hits = 0;
    std::int64_t points = 0;
    // Shots before this index belong to earlier stations. A shot without a target counts as a shot
    // but not as a hit, and one without points adds 0.
    for (std::size_t i = static_cast<std::size_t>(m_stationShotStart); i < m_shots.size(); ++i) {
        ++shots;
        if (m_shots[i].target)
            ++hits;
        points += static_cast<std::int64_t>(m_shots[i].points.value_or(0));
    }
    Json record = Json::object();
    record["name"] = toUtf8(name);
    record["duration"] = elapsed() - m_stationStart;
    record["shots"] = shots;
    record["hits"] = hits;
    record["points"] = points;
    return record;
}

void ChallengeModel::finishStation()
{
    // Recorded first, while m_station and the station's start still describe the station that
    // ends.
    m_stages.push_back(stationRecord(QStringLiteral("Stanowisko %1 — ").arg(m_station + 1) + stationWord(m_station)));
    if (m_station >= 2) {
        // Counts the targets of all stations, so clearing the last one still ends as time_limit if
        // an earlier station left a target standing.
        finish(cleared() == fieldTargets ? QStringLiteral("targets_cleared") : QStringLiteral("time_limit"));
        return;
    }
    // Starts the travel, which blocks shots; m_station changes only when advanceField() reaches
    // its end.
    m_travelStart = elapsed();
}

void ChallengeModel::finish(const QString &outcome)
{
    m_outcome = outcome;
    // A set m_completedAt is what stops the phases in advance() and makes every target
    // unavailable.
    m_completedAt = m_clock;
}

// ---- run ------------------------------------------------------------------------------------------------------------

void ChallengeModel::reset(const ResetOptions &options)
{
    m_hitTimes.fill(std::nullopt);
    m_stages.clear();
    m_station = 0;
    m_stationShotStart = 0;
    m_stationStart = 0;
    m_travelStart.reset();
    m_nextRaiseAt = 0;
    m_outcome.reset();
    m_order = {0, 1, 2, 3, 4, 5};
    if (m_settings.random) {
        // Fisher-Yates shuffle: each place from the last down swaps with itself or an earlier one.
        // The generator is not reseeded here, so the next reset continues its sequence and draws
        // anew.
        for (int i = plates - 1; i > 0; --i)
            std::swap(m_order[static_cast<std::size_t>(i)], m_order[static_cast<std::size_t>(nextBelow(i + 1))]);
    }
    // Cutting after the shuffle leaves different panels, so no panel lights twice in a sequence.
    if (m_kind == ChallengeKind::memory)
        m_order.resize(static_cast<std::size_t>(std::clamp(m_settings.length, 1, plates)));
    ArenaModel::reset(options);
}

void ChallengeModel::advanceField(double dt)
{
    // Each pass goes to the end of the frame or of the current phase, whichever comes first. With
    // a limit of 20 s, a frame of 0.3 s at 19.9 s ends the station at exactly 20 and gives the
    // remaining 0.2 s to the travel.
    while (dt > stepTolerance && !m_completedAt) {
        const double deadline =
            m_travelStart ? *m_travelStart + m_settings.transition : m_stationStart + m_settings.limit;
        // A deadline already passed gives a step of 0, so the phase changes without turning the
        // clock back.
        const double step = std::min(dt, std::max(0.0, deadline - elapsed()));
        m_clock += step;
        dt -= step;
        const double t = elapsed();
        if (t < deadline - stepTolerance)
            break;
        if (!m_travelStart) {
            finishStation();
        } else {
            // The travel is over: the next station's time and shot count start from here.
            ++m_station;
            m_travelStart.reset();
            m_stationStart = t;
            m_stationShotStart = static_cast<int>(m_shots.size());
        }
    }
}

void ChallengeModel::advanceTimed(double dt)
{
    // With a limit of 10 s and a light show of 3.6 s, a memory run ends at 13.6 s.
    double deadline = m_settings.limit;
    if (m_kind == ChallengeKind::memory)
        deadline += cueDuration(); // the answer time starts after the light show
    // Time past the deadline is dropped: the run ends at its limit.
    m_clock += std::min(dt, std::max(0.0, deadline - elapsed()));
    if (elapsed() >= deadline - stepTolerance)
        finish(QStringLiteral("time_limit"));
}

void ChallengeModel::takeChallengeDemonstrationShot(QSizeF size)
{
    if (!m_demonstration || m_completedAt || observing() || travelling())
        return;
    // Leaves a pause since the last shot, whoever fired it.
    if (!m_shots.empty() && elapsed() - m_shots.back().time < demonstrationPause)
        return;
    int target = 0;
    if (m_kind == ChallengeKind::field) {
        target = m_station * 3;
        // When targets fall from left to right, the number already down leads to the next one:
        // with two down at station 1, 3 + 2 = 5.
        for (int i = 0; i < 3; ++i)
            target += m_hitTimes[static_cast<std::size_t>(m_station * 3 + i)] ? 1 : 0;
    } else {
        target = m_order[static_cast<std::size_t>(std::min(cleared(), static_cast<int>(m_order.size()) - 1))];
    }
    // For the cascade this waits until the plate has risen far enough to be hit.
    if (available(target))
        shoot(center(target, size), size, {.automatic = true, .source = QStringLiteral("mouse")});
}

void ChallengeModel::advance(QSizeF size, double dt)
{
    // Written as !(dt > 0) so that NaN is refused too.
    if (m_paused || !(dt > 0) || !std::isfinite(dt))
        return;
    if (!m_awaitSignal && ready() && !m_completedAt) {
        if (m_kind == ChallengeKind::field)
            advanceField(dt);
        else
            advanceTimed(dt);
        takeChallengeDemonstrationShot(size);
        dropExpiredMarkers();
        notifyListeners();
        return;
    }
    // Before the start and after the end the clock runs on, but no phase deadline applies.
    m_clock += dt;
    restartDemonstrationWhenDue();
    notifyListeners();
}

std::optional<int> ChallengeModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    // Shots refused here or during the release phase are not recorded at all, so they do not count
    // as misses.
    if (!acceptsShot(point, options) || travelling() || observing())
        return std::nullopt;
    const double t = elapsed();
    if (m_kind == ChallengeKind::cascade && t < m_nextRaiseAt)
        return std::nullopt; // the release phase

    // Looked up before anything is recorded, since the hit below changes which targets are
    // available.
    std::optional<int> target = targetAt(point, size);
    if (m_kind == ChallengeKind::memory && target && *target != m_order[static_cast<std::size_t>(cleared())])
        target.reset(); // a wrong panel is a miss and the sequence stays
    int points = 0;
    if (target && m_kind == ChallengeKind::field && m_station == 1) {
        const QRectF paper = paperRect(*target, size);
        // The score is taken on coordinates normalised to the paper, 0 to 1 on both axes.
        const GeometryScore score = ipscGeometry().score(
            QPointF((point.x() - paper.left()) / paper.width(), (point.y() - paper.top()) / paper.height()));
        if (score.hit)
            points = score.points;
        else
            target.reset(); // inside the cardboard margin, outside the scoring outline
    } else if (target) {
        points = 5;
    }

    ArenaShot &shot = recordShot(target, options);
    shot.noShoot = false;
    // Must be set before finishStation() can run below, because the stage record sums the points
    // of the recorded shots, this one included.
    shot.points = points;
    addMarker(point, target.has_value());

    if (target) {
        // Stored before the checks below, which count this target as down.
        m_hitTimes[static_cast<std::size_t>(*target)] = m_clock;
        if (m_kind == ChallengeKind::field) {
            const int first = m_station * 3;
            if (m_hitTimes[first] && m_hitTimes[first + 1] && m_hitTimes[first + 2])
                finishStation();
        } else if (cleared() >= goalCount()) {
            finish(QStringLiteral("targets_cleared"));
        } else if (m_kind == ChallengeKind::cascade) {
            // A hit at 5 s with a release delay of 1 s raises the next plate at 6.45 s, fully up
            // at 6.85 s. The last plate takes the branch above and schedules nothing.
            m_nextRaiseAt = t + plateFall + m_settings.release;
        }
    }
    notifyListeners();
    return target;
}

ArenaSession ChallengeModel::snapshot(bool interrupted) const
{
    ArenaSession::Fields fields = sessionFields(interrupted);
    fields.moving = true;
    fields.outcome = m_outcome;

    Json map = m_settings.toJson();
    map["challenge"] = toUtf8(challengeKindName(m_kind));
    Json order = Json::array();
    for (const int index : m_order)
        order.push_back(static_cast<std::int64_t>(index));
    map["order"] = order;
    Json stages = Json::array();
    for (const Json &stage : m_stages)
        stages.push_back(stage);
    // A running station has no stored record yet, so one marked as in progress is added to this
    // copy only; m_stages stays as it is. During a travel or after the end, finishStation() has
    // already recorded the station.
    if (m_kind == ChallengeKind::field && !m_awaitSignal && !travelling() && !m_completedAt)
        stages.push_back(stationRecord(QStringLiteral("Stanowisko %1 — w toku").arg(m_station + 1)));
    map["stages"] = stages;
    map["station"] = static_cast<std::int64_t>(m_station);
    if (m_kind == ChallengeKind::memory) {
        const double cue = cueDuration();
        map["cueDuration"] = cue;
        const double answer = elapsed() - cue;
        // Until the light show is over there is no answer time, and 0 is written instead of a
        // negative number.
        map["answerDuration"] = answer > 0 ? Json(answer) : Json(std::int64_t(0));
        if (!m_shots.empty()) {
            const double first = m_shots.front().time - cue;
            map["firstAnswer"] = first > 0 ? Json(first) : Json(std::int64_t(0));
        }
    } else {
        map["cueDuration"] = std::int64_t(0);
    }
    map["targetScale"] = targetScale();
    fields.sessionSettings = std::move(map);
    return ArenaSession(std::move(fields));
}

QString ChallengeModel::sceneName() const
{
    return challengeKindTitle(m_kind);
}

QString ChallengeModel::modeLabel() const
{
    // A size of 1.25 at a target scale of 1 reads 125%.
    return challengeKindTitle(m_kind) + QStringLiteral(" / rozmiar ")
        + QString::number(std::llround(m_settings.size * targetScale() * 100)) + QStringLiteral("%");
}

int ChallengeModel::goalCount() const
{
    switch (m_kind) {
    case ChallengeKind::field:
        return fieldTargets;
    case ChallengeKind::cascade:
        return plates;
    case ChallengeKind::memory:
        break;
    }
    return m_settings.length;
}

QString ChallengeModel::scoringMode() const
{
    return QStringLiteral("challenge");
}

int ChallengeModel::cleared() const
{
    // Hit times are only cleared by reset(), so within a run this number never falls.
    return static_cast<int>(std::ranges::count_if(m_hitTimes, [](const auto &at) { return at.has_value(); }));
}

QString ChallengeModel::hudResult() const
{
    return QString::number(cleared());
}

} // namespace velkor
