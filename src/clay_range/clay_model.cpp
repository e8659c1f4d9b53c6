/*
 * Runs a clay session from one clock. Each advance moves the clock, throws the clays that have
 * come due, lets a demonstration shoot, and then checks whether the session is over. A shot is
 * matched against the clays at the current time and may itself end the session. Clays stay in
 * m_clays until a reset, with their index as their position there, and the counts, labels and
 * snapshot are worked out from that list, the hits and the clock.
 */
#include "clay_range/clay_model.h"

#include "platform/number_format.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

constexpr double sideSpeed = 0.17;
constexpr double pairSpread = 0.025;

std::mt19937 makeGenerator(std::optional<std::uint32_t> seed)
{
    if (seed)
        return std::mt19937(*seed);
    std::random_device device;
    return std::mt19937(device());
}

} // namespace

ClayModel::ClayModel(ClaySettings settings, std::optional<std::uint32_t> seed)
    : m_settings(std::move(settings)), m_random(makeGenerator(seed))
{
    // Kept apart from the settings' direction, because launchAt asks m_motion, not the direction,
    // whether to draw random paths.
    m_motion = m_settings.direction == ClayDirection::random;
}

ClayModel::~ClayModel() = default;

void ClayModel::applySettings(const ClaySettings &settings)
{
    m_settings = settings;
    m_motion = settings.direction == ClayDirection::random;
}

double ClayModel::nextUniform()
{
    // std::mt19937's numbers are fixed by the standard and the conversion is ours, so a seed gives the same
    // session with every standard library.
    return double(m_random()) / 4294967296.0;
}

// Needs n of at least 1. With n = 3, a draw of 0.5 gives 1; the min keeps the result below n
// whatever the rounding.
int ClayModel::nextBelow(int n)
{
    return std::min(n - 1, static_cast<int>(nextUniform() * n));
}

std::unique_ptr<FlyingClay> ClayModel::createClay(int index, double launch, double vx, double vy, double speed)
{
    return std::make_unique<FlyingClay>(index, launch, vx, vy, speed);
}

// The clays go before the base's reset, so that it finds nothing of the old run. The generator is
// not seeded again: the next run continues its sequence.
void ClayModel::reset(const ResetOptions &options)
{
    m_clays.clear();
    m_nextLaunch = firstLaunch;
    m_outcome.reset();
    m_hits = 0;
    ArenaModel::reset(options);
}

// Stays false in the shots and time modes, where throwing goes on until the session ends.
bool ClayModel::allLaunched() const
{
    return m_settings.mode == ClaySessionMode::targets && launched() >= m_settings.count;
}

double ClayModel::lastDecided() const
{
    double last = 0;
    for (const auto &clay : m_clays)
        last = std::max(last, clay->decidedAt());
    return last;
}

void ClayModel::launchAt(double time)
{
    const int wanted = m_settings.pairs ? 2 : 1;
    // The last pair is cut to the clays still owed: with a count of 5 and 4 launched, only one is
    // thrown.
    const int n = m_settings.mode == ClaySessionMode::targets ? std::min(wanted, m_settings.count - launched())
                                                              : std::min(wanted, 2);
    for (int i = 0; i < n; ++i) {
        ClayDirection direction = m_settings.direction;
        // Each clay of a pair draws its own direction. The number and order of draws here decide
        // what a seed produces, so an added or moved draw changes all later launches.
        if (m_motion) {
            static constexpr ClayDirection drawn[] = {ClayDirection::left, ClayDirection::right, ClayDirection::away};
            direction = drawn[nextBelow(3)];
        } else if (direction == ClayDirection::random) {
            direction = ClayDirection::away;
        }
        double vx = direction == ClayDirection::left ? -sideSpeed : direction == ClayDirection::right ? sideSpeed : 0;
        // Scales the side speed by 0.8 to 1.15, so 0.17 becomes 0.136 to just under 0.1955. For an
        // away clay 0 stays 0, yet the draw is still taken.
        if (m_motion)
            vx *= 0.8 + 0.35 * nextUniform();
        // Pushes the two clays apart sideways by 0.05 in all; the second also gets a slightly
        // larger vy below, so a pair does not share one path.
        if (m_settings.pairs)
            vx += i == 0 ? -pairSpread : pairSpread;
        double vy = direction == ClayDirection::away ? 0.55 : 0.49;
        if (m_motion)
            vy += 0.055 * nextUniform();
        vy += 0.015 * i;
        // The index is the count before the insertion, thus the clay's place in m_clays; shoot
        // looks clays up by it.
        m_clays.push_back(createClay(launched(), time, vx, vy, m_settings.speed));
    }
}

// Stamps the current clock, so the caller must set the clock to the exact end first. Listeners are
// told by the caller.
void ClayModel::finish(const QString &outcome)
{
    m_outcome = outcome;
    m_completedAt = m_clock;
}

void ClayModel::advance(QSizeF size, double dt)
{
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;

    // Outside a running session the clock takes the whole frame, but nothing is launched or
    // decided.
    if (!ready() || m_completedAt) {
        m_clock += dt;
        restartDemonstrationWhenDue();
        notifyListeners();
        return;
    }

    // A frame never runs past the session's end, so the session ends exactly at its limit.
    const double limit = m_settings.timeLimit();
    const double before = elapsed();
    const double remaining = std::max(limit - before, 0.0);
    double step = dt;
    bool stepEndsAtLastClay = false;
    if (m_settings.mode == ClaySessionMode::time) {
        step = std::min(step, remaining);
    } else if (allLaunched()) {
        // Once every clay is out, the frame stops at the last break or flight end: at 12.29 s with
        // the last end at 12.30 s, a 0.016 s frame advances only 0.01 s.
        const double untilLast = std::max(lastDecided() - before, 0.0);
        if (untilLast <= step) {
            step = untilLast;
            stepEndsAtLastClay = true;
        }
    }
    m_clock += step;

    const double now = elapsed();
    // A long frame catches up on each missed launch at its scheduled time, not at the frame's end.
    // With an interval of 0.5 and now = 2.0, clays start at 0.65, 1.15 and 1.65, and the next is
    // due at 2.15. The interval must be above 0 for the loop to move on.
    while (m_nextLaunch <= now) {
        if (m_settings.mode == ClaySessionMode::time && m_nextLaunch >= limit)
            break;
        if (allLaunched())
            break;
        launchAt(m_nextLaunch);
        m_nextLaunch += m_settings.randomDelay
            ? m_settings.minInterval + nextUniform() * (m_settings.maxInterval - m_settings.minInterval)
            : m_settings.interval;
    }

    dropExpiredMarkers();

    if (m_demonstration) {
        // The due clays are gathered first, because shoot changes the session and notifies
        // listeners, which should not happen while m_clays is being walked.
        std::vector<FlyingClay *> due;
        for (const auto &clay : m_clays) {
            if (clay->active(now) && clay->progress(now) > demonstrationBreak)
                due.push_back(clay.get());
        }
        for (FlyingClay *clay : due) {
            const QPointF at = clay->position(size, now);
            // The position is a fraction of the scene, while shoot takes scene coordinates.
            shoot(QPointF(at.x() * size.width(), at.y() * size.height()), size, {.automatic = true});
        }
    }

    // A demonstration shot above may already have finished the session.
    if (!m_completedAt) {
        if (m_settings.mode == ClaySessionMode::time) {
            // The comparison with remaining ends the session even if rounding leaves the clock a
            // hair short of the limit.
            if (remaining <= dt || elapsed() >= limit)
                finish(QStringLiteral("time_limit"));
        } else if (allLaunched()) {
            const double last = lastDecided();
            if (stepEndsAtLastClay || elapsed() >= last) {
                // Puts the clock exactly on the last decision, also when the frame ran past it,
                // before finish stamps the time.
                m_clock = m_runStart + m_leadIn + last;
                finish(QStringLiteral("target_limit"));
            }
        }
    }
    notifyListeners();
}

std::optional<int> ClayModel::targetAt(QPointF point, QSizeF size) const
{
    if (!takesShots())
        return std::nullopt;
    const double t = elapsed();
    const double scale = clayScale();
    // Runs from the newest clay back, so where clays overlap the later one is hit.
    for (auto clay = m_clays.rbegin(); clay != m_clays.rend(); ++clay) {
        if ((*clay)->contains(point, size, t, scale))
            return (*clay)->index();
    }
    return std::nullopt;
}

std::optional<int> ClayModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    if (!acceptsShot(point, options))
        return std::nullopt;

    // The target is looked up before breakAt changes the clay. A miss leaves it empty and is still
    // recorded below, with 0 points and no reaction time.
    const std::optional<int> target = targetAt(point, size);
    const double t = elapsed();
    FlyingClay *clay = target ? m_clays[static_cast<std::size_t>(*target)].get() : nullptr;
    if (clay) {
        clay->breakAt(t);
        ++m_hits;
    }
    ArenaShot &shot = recordShot(target, options);
    shot.noShoot = false;
    // Counted from the clay's own launch: thrown at 2.65 s and hit at 3.40 s gives 0.75 s.
    shot.reactionTime = clay ? std::optional<double>(t - clay->launch()) : std::nullopt;
    shot.points = clay ? 1 : 0;
    addMarker(point, clay != nullptr);

    // Misses count towards the shot limit too. The clay limit needs every clay launched and each
    // one hit or escaped.
    if (m_settings.mode == ClaySessionMode::shots && static_cast<int>(m_shots.size()) >= m_settings.count)
        finish(QStringLiteral("shot_limit"));
    else if (allLaunched() && resolved() >= m_settings.count)
        finish(QStringLiteral("target_limit"));
    notifyListeners();
    return target;
}

int ClayModel::escaped() const
{
    // Escapes are not stored but counted anew for the current time, so the number can grow without
    // any shot.
    const double t = elapsed();
    return static_cast<int>(std::ranges::count_if(m_clays, [t](const auto &clay) { return clay->escaped(t); }));
}

int ClayModel::cleared() const
{
    return m_hits;
}

int ClayModel::progress() const
{
    switch (m_settings.mode) {
    case ClaySessionMode::targets:
        return resolved();
    case ClaySessionMode::shots:
        return static_cast<int>(m_shots.size());
    case ClaySessionMode::time:
        break;
    }
    // Whole seconds gone, rounded down, while goalCount rounds the limit up: 6.6 s shows 6 of 7 at
    // its end.
    return static_cast<int>(std::floor(elapsed()));
}

int ClayModel::goalCount() const
{
    if (m_settings.mode == ClaySessionMode::time)
        return static_cast<int>(std::ceil(m_settings.timeLimit()));
    return m_settings.count;
}

double ClayModel::progressFraction() const
{
    if (m_settings.mode == ClaySessionMode::time)
        return std::clamp(elapsed() / m_settings.timeLimit(), 0.0, 1.0);
    // Needs a goal above 0; settings read by fromJson have a count of at least 1.
    return static_cast<double>(progress()) / goalCount();
}

QString ClayModel::progressLabel() const
{
    switch (m_settings.mode) {
    case ClaySessionMode::targets:
        return QStringLiteral("RZUTKI");
    case ClaySessionMode::shots:
        return QStringLiteral("STRZAŁY");
    case ClaySessionMode::time:
        break;
    }
    return QStringLiteral("CZAS");
}

QString ClayModel::progressGoalLabel() const
{
    if (m_settings.mode == ClaySessionMode::time)
        return QStringLiteral("/ ") + formatFixed(m_settings.timeLimit(), 0) + QStringLiteral(" s");
    return QStringLiteral("/ ") + QString::number(goalCount());
}

bool ClayModel::continuousProgress() const
{
    return m_settings.mode == ClaySessionMode::time;
}

QString ClayModel::hudResult() const
{
    return QString::number(cleared());
}

QString ClayModel::sceneName() const
{
    return QStringLiteral("Rzutki — Clay Range");
}

QString ClayModel::scoringMode() const
{
    return QStringLiteral("clays");
}

QString ClayModel::modeLabel() const
{
    const QString pairs = m_settings.pairs ? QStringLiteral("dublet") : QStringLiteral("pojedyncze");
    const QString path = m_motion ? QStringLiteral("losowy tor") : clayDirectionName(m_settings.direction);
    const QString rhythm = m_settings.randomDelay
        ? QStringLiteral("losowe odstępy")
        : QStringLiteral("co ") + formatShortestReal(m_settings.interval) + QStringLiteral(" s");
    // For example "25 rzutek / dublet / away / co 2.5 s".
    return m_settings.label() + QStringLiteral(" / ") + pairs + QStringLiteral(" / ") + path + QStringLiteral(" / ")
        + rhythm;
}

Json ClayModel::sessionSettings() const
{
    Json map = m_settings.toJson();
    // Read once so that the counts agree: 5 launched, 3 hit and 1 escaped give 4 resolved and 1
    // pending.
    const int escapedNow = escaped();
    const int resolvedNow = cleared() + escapedNow;
    map["randomTrajectory"] = m_motion;
    map["launched"] = static_cast<std::int64_t>(launched());
    map["escaped"] = static_cast<std::int64_t>(escapedNow);
    map["resolved"] = static_cast<std::int64_t>(resolvedNow);
    map["pending"] = static_cast<std::int64_t>(launched() - resolvedNow);
    map["targetScale"] = targetScale();
    return map;
}

ArenaSession ClayModel::snapshot(bool interrupted) const
{
    ArenaSession::Fields fields = sessionFields(interrupted);
    // The stored goal is the number of clays thrown, not the configured limit: a 10-shot session
    // with 7 clays stores 7.
    fields.goalCount = launched();
    fields.outcome = m_outcome;
    fields.sessionSettings = sessionSettings();
    return ArenaSession(std::move(fields));
}

} // namespace velkor
