/*
 * Keeps the state of a plate-shooting run and decides what each shot does. advance() moves a scene
 * clock, and the run start, plate rises, falls, markers and completion are all moments on it, so
 * pausing freezes them together. reset() or beginOnSignal() sets the start, shoot() asks
 * targetAt() for a plate, records the shot and marks the fall, and the sixth fall ends the run.
 * Demonstration shots come from advance() through the same shoot().
 */
#include "steel_arena/arena_model.h"

#include "platform/number_format.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace velkor {

namespace {

// Run ids are "<wall clock µs>_<sequence>"; the sequence keeps two runs of one process apart even when the
// wall clock does not move between them.
std::atomic<std::uint64_t> idSequence{0};

// Plate i starts to rise 0.09 * i seconds after revealStart, so plate 5 starts at 0.45 s and is up
// at 1.10 s, inside the default lead-in of 1.5 s.
constexpr double plateRiseSeconds = 0.65;
constexpr double plateRiseStagger = 0.09;
constexpr double plateFallSeconds = 0.65;
constexpr double markerLifetime = 1.0;
constexpr double maximumLatency = 0.8;
constexpr double demonstrationInterval = 0.72;
constexpr double demonstrationRestartDelay = 3.0;
// Left, middle, right of the lower row, then of the upper row.
constexpr std::array<int, ArenaModel::plateCount> demonstrationOrder{0, 2, 4, 1, 3, 5};

bool validPlate(int index)
{
    return index >= 0 && index < ArenaModel::plateCount;
}

} // namespace

std::function<std::int64_t()> ArenaModel::wallClock = [] { return currentMicrosecondsSinceEpoch(); };

ArenaModel::ArenaModel()
{
    takeNewRunIdentity();
}

ArenaModel::~ArenaModel() = default;

void ArenaModel::takeNewRunIdentity()
{
    const std::int64_t now = wallClock();
    startedAt = Timestamp{now, false};
    id = QString::number(now) + u'_' + QString::number(idSequence.fetch_add(1));
}

// The clock keeps running across runs; a new run only moves runStart and revealStart up to it.
// leadIn is set again because beginOnSignal() leaves it at 0, and the notification comes last so
// listeners see the whole new run.
void ArenaModel::reset(const ResetOptions &options)
{
    if (options.demonstration)
        demonstration = *options.demonstration;
    if (options.motion)
        motion = *options.motion;
    paused = false;
    awaitSignal = options.awaitSignal;
    leadIn = defaultLeadIn;
    runStart = clock;
    revealStart = clock;
    completedAt.reset();
    takeNewRunIdentity();
    shots.clear();
    fallTimes.fill(std::nullopt);
    markers.clear();
    notifyListeners();
}

// With leadIn 0 and runStart at the clock, ready() holds at once and elapsed() counts from the
// signal. Shots and fallen plates are not cleared here, so reset() with awaitSignal comes first.
void ArenaModel::beginOnSignal()
{
    awaitSignal = false;
    leadIn = 0;
    runStart = clock;
    // Every plate is fully up at once: the last one needs 1.1 s from revealStart.
    revealStart = std::min(revealStart, clock - 1.2);
    paused = false;
    notifyListeners();
}

void ArenaModel::advance(QSizeF size, double dt)
{
    // A non-finite frame time would poison the clock for the rest of the run.
    if (paused || !std::isfinite(dt) || dt <= 0)
        return;
    clock += dt;
    std::erase_if(markers, [this](const ShotMarker &marker) { return clock - marker.at > markerLifetime; });

    // The number of fallen plates gives both the next plate and its due time: with two down, plate
    // 4 is due 3 * 0.72 = 2.16 s after the lead-in. At most one shot is fired per frame. cleared()
    // is virtual, hence the range check before the array access.
    if (demonstration && !awaitSignal && ready() && !completedAt) {
        const double t = std::max(0.0, clock - runStart - leadIn);
        const int fallen = cleared();
        if (fallen >= 0 && fallen < plateCount && t >= (fallen + 1) * demonstrationInterval) {
            const int plate = demonstrationOrder[static_cast<std::size_t>(fallen)];
            const QPointF aim = center(plate, size);
            if (targetAt(aim, size) == plate)
                shoot(aim, size, {.automatic = true});
        }
    }

    if (demonstration && completedAt && clock - *completedAt > demonstrationRestartDelay)
        reset();

    notifyListeners();
}

void ArenaModel::togglePause()
{
    paused = !paused;
    notifyListeners();
}

std::optional<int> ArenaModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    // A demonstration takes only automatic shots and a player's run only the others, so a click
    // cannot disturb the demonstration.
    if (awaitSignal || !ready() || paused || completedAt || options.automatic != demonstration)
        return std::nullopt;
    // A point that is not a number hits nothing and could not be stored as a marker either.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;

    const std::optional<int> target = targetAt(point, size);
    double time = elapsed();
    std::optional<double> split;
    if (!shots.empty()) {
        // Rounding in the clock arithmetic must not put a shot a hair before the previous one: a negative split
        // would make the stored session unreadable.
        time = std::max(time, shots.back().time);
        split = time - shots.back().time;
    }

    ArenaShot shot;
    shot.number = static_cast<int>(shots.size()) + 1;
    shot.time = time;
    shot.split = split;
    shot.target = target;
    shot.source = options.automatic ? QStringLiteral("demo") : options.source;
    shots.push_back(shot);

    // targetAt() can be overridden, so its index is checked before it is used on fallTimes. The
    // fall is stored as a clock value, which fall() subtracts from the clock.
    if (target && validPlate(*target)) {
        fallTimes[static_cast<std::size_t>(*target)] = clock;
        const auto fallen = std::count_if(fallTimes.begin(), fallTimes.end(),
                                          [](const std::optional<double> &at) { return at.has_value(); });
        if (fallen == plateCount)
            completedAt = clock;
    }

    markers.push_back({clock, target.has_value(), point});
    notifyListeners();
    return target;
}

// shoot() takes its time from the clock, so the clock is set back for the call and the guard
// restores it on whichever path leaves. center() reads the same clock, so sway is judged at the
// flash too.
std::optional<int> ArenaModel::shootObserved(QPointF point, QSizeF size, std::optional<double> latency)
{
    const double saved = clock;
    struct ClockRestore {
        ArenaModel &model;
        double value;
        ~ClockRestore() { model.clock = value; }
    } restore{*this, saved};

    if (latency && std::isfinite(*latency)) {
        // Shot times count from the end of the lead-in, so the previous one is turned back into a
        // clock value. With runStart 10, leadIn 1.5 and a last shot at 2.0 the floor is 13.5: a
        // flash 0.5 s before clock 13.8 is recorded at 13.5, not 13.3, with split 0.
        const double floor = shots.empty() ? runStart : runStart + leadIn + shots.back().time;
        clock = std::min(saved, std::max(floor, saved - std::clamp(*latency, 0.0, maximumLatency)));
    }
    return shoot(point, size, {.automatic = false, .source = QStringLiteral("laser")});
}

void ArenaModel::changeTargetScale(double value)
{
    // The scale feeds radius(), so hit testing and drawing change together; NaN and infinity fall
    // back to normal size.
    targetScale = std::isfinite(value) ? std::clamp(value, 0.5, 1.5) : 1.0;
    notifyListeners();
}

ArenaSession ArenaModel::snapshot(bool interrupted)
{
    QString label = modeLabel();
    if (targetScale != 1.0)
        label += QStringLiteral(" / rozmiar ") + QString::number(roundToInteger(targetScale * 100)) + u'%';

    ArenaSession::Fields fields;
    fields.id = id;
    fields.sceneName = sceneName();
    fields.goalCount = goalCount();
    fields.scoringMode = scoringMode();
    fields.modeLabel = label;
    fields.startedAt = startedAt;
    fields.moving = motion;
    // Completion wins over `interrupted`, so a finished run is still reported as complete.
    fields.status = completedAt ? QStringLiteral("complete")
        : interrupted            ? QStringLiteral("interrupted")
                                 : QStringLiteral("active");
    fields.duration = elapsed();
    fields.shots = shots;
    return ArenaSession(std::move(fields));
}

void ArenaModel::dispose()
{
    // Cuts the connections from this object's signals to all receivers; connections into its slots
    // stay.
    disconnect(this, nullptr, nullptr, nullptr);
}

std::optional<int> ArenaModel::targetAt(QPointF point, QSizeF size) const
{
    if (awaitSignal || !ready() || paused || completedAt)
        return std::nullopt;
    const double r = radius(size);
    // Counting down gives the highest index where plates overlap. Plates still rising and plates
    // already hit, even if still falling, are passed over.
    for (int i = plateCount - 1; i >= 0; --i) {
        if (fallTimes[static_cast<std::size_t>(i)] || reveal(i) < 1)
            continue;
        const QPointF c = center(i, size);
        if (std::hypot(point.x() - c.x(), point.y() - c.y()) <= r)
            return i;
    }
    return std::nullopt;
}

QPointF ArenaModel::center(int index, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    // The sway reaches 1.8 % of the width, each plate 0.8 rad out of step with the next. At 1000
    // by 600 without motion plate 0 rests at (175, 291) and plate 1, in the upper row, at (305,
    // 261).
    const double sway = motion ? 0.018 * w * std::sin(1.65 * clock + 0.8 * index) : 0.0;
    const double x = w * (0.175 + 0.13 * index) + sway;
    const double y = h * (index % 2 == 1 ? 0.435 : 0.485);
    return {x, y};
}

double ArenaModel::radius(QSizeF size) const
{
    return std::min(0.048 * size.width(), 0.073 * size.height()) * targetScale;
}

double ArenaModel::reveal(int index) const
{
    return std::clamp((clock - revealStart - plateRiseStagger * index) / plateRiseSeconds, 0.0, 1.0);
}

double ArenaModel::fall(int index) const
{
    if (!validPlate(index) || !fallTimes[static_cast<std::size_t>(index)])
        return 0;
    return std::clamp((clock - *fallTimes[static_cast<std::size_t>(index)]) / plateFallSeconds, 0.0, 1.0);
}

double ArenaModel::elapsed() const
{
    if (awaitSignal)
        return 0;
    // completedAt stops the figure at the last hit; during the lead-in the difference is negative
    // and gives 0.
    return std::max(0.0, completedAt.value_or(clock) - runStart - leadIn);
}

bool ArenaModel::ready() const
{
    return !awaitSignal && clock - runStart >= leadIn;
}

double ArenaModel::accuracy() const
{
    if (shots.empty())
        return 0;
    return static_cast<double>(cleared()) / static_cast<double>(shots.size()) * 100.0;
}

QString ArenaModel::sceneName() const
{
    return QStringLiteral("Steel Arena");
}

QString ArenaModel::modeLabel() const
{
    return motion ? QStringLiteral("Wahadło") : QStringLiteral("Statyczne");
}

int ArenaModel::goalCount() const
{
    return plateCount;
}

QString ArenaModel::scoringMode() const
{
    return QStringLiteral("hit");
}

int ArenaModel::cleared() const
{
    return static_cast<int>(
        std::count_if(fallTimes.begin(), fallTimes.end(), [](const std::optional<double> &at) { return at.has_value(); }));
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
    // Grows with each recorded shot and returns to 0 in reset().
    return static_cast<int>(shots.size());
}

} // namespace velkor
