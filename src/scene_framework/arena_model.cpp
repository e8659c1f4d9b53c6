/*
 * Keeps one timed run of shots at a fixed set of target slots, on a model clock that frame steps
 * move forward. Lead-in, elapsed time, marker age and completion are all differences on that
 * clock, while the wall clock supplies only the run's id and start time. A shot passes the
 * acceptance check, is matched to a target, recorded, and may fill a fall-time slot; the run is
 * complete once every slot is filled. snapshot() turns the current state into a session at any
 * moment, and reset() starts the next run under a new identity.
 */
#include "scene_framework/arena_model.h"

#include "platform/number_format.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace velkor {

namespace {

// Run ids are "<wall clock µs>_<sequence>"; the sequence keeps two runs of one process apart even when the
// wall clock does not move between them.
std::atomic<std::uint64_t> idSequence{0};

// In the same unit as the dt given to advance().
constexpr double markerLifetime = 1.0;
constexpr double maximumLatency = 0.8;

// A function-local static is built on first use, so a model constructed during static
// initialisation still finds a working clock.
std::function<std::int64_t()> &wallClock()
{
    static std::function<std::int64_t()> clock = [] { return currentMicrosecondsSinceEpoch(); };
    return clock;
}

bool validSlot(int index)
{
    return index >= 0 && index < ArenaModel::fallTimeSlots;
}

} // namespace

// Returns the previous clock so the caller can put it back afterwards.
std::function<std::int64_t()> ArenaModel::replaceWallClock(std::function<std::int64_t()> clock)
{
    return std::exchange(wallClock(), std::move(clock));
}

ArenaModel::ArenaModel()
{
    takeNewRunIdentity();
}

ArenaModel::~ArenaModel() = default;

// One reading serves both the start time and the id, so the id's prefix always equals startedAt.
void ArenaModel::takeNewRunIdentity()
{
    const std::int64_t now = wallClock()();
    m_startedAt = Timestamp{now, false};
    m_id = QString::number(now) + u'_' + QString::number(idSequence.fetch_add(1));
}

// Demonstration and motion keep their values unless the options give new ones, and the target
// scale is left alone. The clock is not rewound: m_runStart moves up to it instead.
void ArenaModel::reset(const ResetOptions &options)
{
    if (options.demonstration)
        m_demonstration = *options.demonstration;
    if (options.motion)
        m_motion = *options.motion;
    m_paused = false;
    m_awaitSignal = options.awaitSignal;
    m_leadIn = defaultLeadIn;
    m_runStart = m_clock;
    m_completedAt.reset();
    takeNewRunIdentity();
    m_shots.clear();
    m_fallTimes.fill(std::nullopt);
    m_markers.clear();
    notifyListeners();
}

void ArenaModel::beginOnSignal()
{
    m_awaitSignal = false;
    // The signal replaces the lead-in, so time counts from this instant; reset() brings the
    // default lead-in back.
    m_leadIn = 0;
    m_runStart = m_clock;
    m_paused = false;
    notifyListeners();
}

void ArenaModel::advance(QSizeF size, double dt)
{
    // A non-finite frame time would poison the clock for the rest of the run.
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;
    // The clock moves first, so marker expiry and a demonstration shot both work with this frame's
    // time.
    m_clock += dt;
    dropExpiredMarkers();
    if (m_demonstration && takesShots())
        takeDemonstrationShot(size);
    restartDemonstrationWhenDue();
    notifyListeners();
}

void ArenaModel::takeDemonstrationShot(QSizeF)
{
}

void ArenaModel::restartDemonstrationWhenDue(double delay)
{
    if (m_demonstration && m_completedAt && m_clock - *m_completedAt > delay)
        reset();
}

void ArenaModel::dropExpiredMarkers()
{
    std::erase_if(m_markers, [this](const ShotMarker &marker) { return m_clock - marker.at > markerLifetime; });
}

void ArenaModel::togglePause()
{
    m_paused = !m_paused;
    notifyListeners();
}

// The automatic flag must match the mode: a user's shot is refused during a demonstration, an
// automatic one outside it.
bool ArenaModel::acceptsShot(QPointF point, const ShotOptions &options) const
{
    // A point that is not a number hits nothing and could not be stored as a marker either.
    return takesShots() && options.automatic == m_demonstration && std::isfinite(point.x())
        && std::isfinite(point.y());
}

// The first shot has no split; later ones get the gap to their predecessor, so shots at 2.0 and
// 3.5 give a split of 1.5.
ArenaShot &ArenaModel::recordShot(std::optional<int> target, const ShotOptions &options)
{
    double time = elapsed();
    std::optional<double> split;
    if (!m_shots.empty()) {
        // Rounding in the clock arithmetic must not put a shot a hair before the previous one: a negative split
        // would make the stored session unreadable.
        time = std::max(time, m_shots.back().time);
        split = time - m_shots.back().time;
    }

    ArenaShot &shot = m_shots.emplace_back();
    shot.number = static_cast<int>(m_shots.size());
    shot.time = time;
    shot.split = split;
    shot.target = target;
    shot.source = options.automatic ? QStringLiteral("demo") : options.source;
    return shot;
}

void ArenaModel::addMarker(QPointF point, bool hit)
{
    m_markers.push_back({m_clock, hit, point});
}

// A miss is recorded and marked too, with no target. A target index outside the slots counts as a
// hit but fills none, so it cannot complete the run.
std::optional<int> ArenaModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    if (!acceptsShot(point, options))
        return std::nullopt;

    const std::optional<int> target = targetAt(point, size);
    recordShot(target, options);
    if (target && validSlot(*target)) {
        m_fallTimes[static_cast<std::size_t>(*target)] = m_clock;
        if (std::ranges::all_of(m_fallTimes, [](const std::optional<double> &at) { return at.has_value(); }))
            m_completedAt = m_clock;
    }
    addMarker(point, target.has_value());
    notifyListeners();
    return target;
}

// Backdates a shot that is reported after it happened, by moving the clock back while shoot()
// runs; the guard's destructor restores it on every way out. At clock 10.0 a latency of 0.3 gives
// 9.7, and 2.0 is capped to 0.8, giving 9.2.
std::optional<int> ArenaModel::shootObserved(QPointF point, QSizeF size, std::optional<double> latency)
{
    const double saved = m_clock;
    struct ClockRestore {
        ArenaModel &model;
        double value;
        ~ClockRestore() { model.m_clock = value; }
    } restore{*this, saved};

    if (latency && std::isfinite(*latency)) {
        // Shot times count from the end of the lead-in, so run start and lead-in are added to get
        // back to clock time. With run start 0, lead-in 3 and a last shot at 6.5, the clock goes
        // no lower than 9.5.
        const double floor = m_shots.empty() ? m_runStart : m_runStart + m_leadIn + m_shots.back().time;
        m_clock = std::min(saved, std::max(floor, saved - std::clamp(*latency, 0.0, maximumLatency)));
    }
    return shoot(point, size, {.automatic = false, .source = QStringLiteral("laser")});
}

void ArenaModel::changeTargetScale(double value)
{
    // std::clamp would let a NaN through, hence the finite check first.
    m_targetScale = std::isfinite(value) ? std::clamp(value, 0.5, 1.5) : 1.0;
    notifyListeners();
}

// A scale of 1.25 appends " / rozmiar 125%"; the normal size adds nothing.
ArenaSession ArenaModel::snapshot(bool interrupted) const
{
    QString label = modeLabel();
    if (m_targetScale != 1.0)
        label += QStringLiteral(" / rozmiar ") + QString::number(roundToInteger(m_targetScale * 100)) + u'%';

    ArenaSession::Fields fields = sessionFields(interrupted);
    fields.modeLabel = label;
    return ArenaSession(std::move(fields));
}

ArenaSession::Fields ArenaModel::sessionFields(bool interrupted) const
{
    ArenaSession::Fields fields;
    fields.id = m_id;
    fields.sceneName = sceneName();
    fields.goalCount = goalCount();
    fields.scoringMode = scoringMode();
    fields.modeLabel = modeLabel();
    fields.startedAt = m_startedAt;
    fields.moving = m_motion;
    // Completion wins over interruption: a finished run stays "complete" even when interrupted is
    // passed.
    fields.status = m_completedAt ? QStringLiteral("complete")
        : interrupted              ? QStringLiteral("interrupted")
                                   : QStringLiteral("active");
    fields.duration = elapsed();
    fields.shots = m_shots;
    return fields;
}

void ArenaModel::dispose()
{
    disconnect(this, nullptr, nullptr, nullptr);
}

// Stays 0 through the lead-in and freezes at completion. With run start 5 and lead-in 3, clock 7
// gives 0 and clock 10 gives 2.
double ArenaModel::elapsed() const
{
    if (m_awaitSignal)
        return 0;
    return std::max(0.0, m_completedAt.value_or(m_clock) - m_runStart - m_leadIn);
}

bool ArenaModel::ready() const
{
    return !m_awaitSignal && m_clock - m_runStart >= m_leadIn;
}

bool ArenaModel::takesShots() const
{
    return ready() && !m_paused && !m_completedAt;
}

double ArenaModel::accuracy() const
{
    // Guards the division below when nothing has been fired.
    if (m_shots.empty())
        return 0;
    // Counts filled slots, not hits, so hitting the same slot again lowers the figure: 4 slots in
    // 5 shots is 80.
    return static_cast<double>(cleared()) / static_cast<double>(m_shots.size()) * 100.0;
}

int ArenaModel::goalCount() const
{
    return fallTimeSlots;
}

QString ArenaModel::scoringMode() const
{
    return QStringLiteral("hit");
}

int ArenaModel::cleared() const
{
    return static_cast<int>(
        std::ranges::count_if(m_fallTimes, [](const std::optional<double> &at) { return at.has_value(); }));
}

int ArenaModel::progress() const
{
    return cleared();
}

double ArenaModel::progressFraction() const
{
    const int goal = goalCount();
    return goal > 0 ? static_cast<double>(progress()) / static_cast<double>(goal) : 0.0;
}

QString ArenaModel::progressValueLabel() const
{
    return QString::number(progress());
}

QString ArenaModel::progressGoalLabel() const
{
    return QStringLiteral("/ ") + QString::number(goalCount());
}

QString ArenaModel::progressLabel() const
{
    return QStringLiteral("CELE");
}

bool ArenaModel::continuousProgress() const
{
    return false;
}

QString ArenaModel::hudLabel() const
{
    return QStringLiteral("Strzały / cele");
}

QString ArenaModel::hudResult() const
{
    return QString::number(cleared()) + u'/' + QString::number(goalCount());
}

int ArenaModel::checkpointVersion() const
{
    // Grows by one with each recorded shot, misses included, and returns to 0 on reset().
    return static_cast<int>(m_shots.size());
}

std::optional<QString> ArenaModel::runOutcome() const
{
    return std::nullopt;
}

} // namespace velkor
