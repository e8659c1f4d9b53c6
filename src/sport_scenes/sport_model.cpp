/*
 * Runs one steel scene from a clock, a few stored times and the scene size. advance() moves the
 * clock, turns the star and ends the run on a loss or at the limit; shoot() asks targetAt() for
 * the target, stamps its fall and ends the run once the goal is cleared. Fall and release times
 * are the shared state from which available() and center() derive what stands and where, so the
 * hit test follows the same geometry that is offered for painting. The random order and rival
 * times have to be drawn by resetOwnState() before a run reads them.
 */
#include "sport_scenes/sport_model.h"

#include "platform/number_format.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double demonstrationShotSpacing = 0.7;
constexpr double popperReleaseDelay = 0.45;
constexpr double restingSwing = 0.58; // the pendulum's still pose without motion, radians
// With a slot's exposure following half a sine wave, this threshold leaves a mechanical target
// open to hits from about 4.5 % to 95.5 % of its slot.
constexpr double minimumExposure = 0.14;
// The clock is a running sum of frame steps, so a run time computed from it can land a few ulps short of a
// limit or a rival time that a step was cut to reach; such a moment counts as reached.
constexpr double reachedTolerance = 1e-9;

std::mt19937 makeGenerator(std::optional<std::uint32_t> seed)
{
    if (seed)
        return std::mt19937(*seed);
    std::random_device device;
    return std::mt19937(device());
}

int column(int index)
{
    return index % 3;
}

int row(int index)
{
    return index / 3;
}

double shortSide(QSizeF size)
{
    return std::min(size.width(), size.height());
}

// x of pendulum pair k's pivot and cover.
double pairX(int k, QSizeF size)
{
    return (0.28 + 0.22 * k) * size.width();
}

} // namespace

SportModel::SportModel(SportKind kind, SportSettings settings, double adaptiveInterval,
                       std::optional<std::uint32_t> seed)
    : m_kind(kind),
      m_settings(std::move(settings)),
      m_adaptiveInterval(adaptiveInterval),
      m_random(makeGenerator(seed))
{
    m_motion = true;
    // A demonstration duel runs before the host's first reset, so the rival's times are drawn now too.
    resetOwnState();
}

SportModel::~SportModel() = default;

// Dividing by 2^32 gives a value in [0, 1): 0 can come up, 1 cannot.
double SportModel::nextUniform()
{
    // std::mt19937's numbers are fixed by the standard and the conversion is ours, so a seed gives the same run
    // with every standard library.
    return double(m_random()) / 4294967296.0;
}

// ---- run --------------------------------------------------------------------------------------------------------

void SportModel::resetOwnState()
{
    m_starAngle = startAngle;
    m_starVelocity = 0;
    m_releaseTimes.fill(std::nullopt);
    m_fallMotion.clear();
    m_outcome.reset();
    m_order = m_settings.order;
    if (m_settings.randomOrder) {
        // Fisher-Yates shuffle from the last slot down: with i = 5 a draw of 0.5 gives j = 3. The
        // min() keeps j within the part not yet settled.
        for (int i = 5; i > 0; --i) {
            const int j = std::min(i, static_cast<int>(nextUniform() * (i + 1)));
            std::swap(m_order[static_cast<std::size_t>(i)], m_order[static_cast<std::size_t>(j)]);
        }
    }
    // Each gap is the interval times 0.85 to 1.15, added up from 0.5 s, so the times ascend and
    // back() is the last hit. At an interval of 1.15 s the first hit falls between 1.4775 and
    // 1.8225 s.
    const double interval = rivalInterval();
    double at = 0.5;
    for (double &time : m_rivalTimes) {
        at += interval * (0.85 + 0.3 * nextUniform());
        time = at;
    }
}

void SportModel::reset(const ResetOptions &options)
{
    // Values stored by setSettings() reach the order and the rival's times only here, since both
    // are drawn during the reset.
    resetOwnState();
    ArenaModel::reset(options);
}

void SportModel::finish(const QString &outcome)
{
    // Once m_completedAt is set, advance() no longer runs the scene. A second call would overwrite
    // both the outcome and the moment, so callers check for completion first.
    m_outcome = outcome;
    m_completedAt = m_clock;
}

void SportModel::turnStar(double step)
{
    // Sub-steps last at most 1/120 s, so the swing hardly depends on the frame rate: a 0.02 s
    // frame is split into 3. At least one step is taken, which keeps the division below defined
    // when the step is 0.
    const int n = std::max(1, static_cast<int>(std::ceil(texasSubStepsPerSecond * step)));
    const double h = step / n;
    const double speed = m_settings.speed;
    std::array<bool, 5> standing{};
    int m = 0;
    for (std::size_t j = 0; j < standing.size(); ++j) {
        standing[j] = !m_fallTimes[j].has_value();
        m += standing[j] ? 1 : 0;
    }
    // The star gets lighter with each lost plate: 3.05 with five standing, 0.8 with none.
    const double inertia = 0.45 * m + 0.8;
    for (int i = 0; i < n; ++i) {
        // The standing plates' weights about the hub; with all five standing they cancel out.
        double torque = 0;
        for (std::size_t j = 0; j < standing.size(); ++j) {
            if (standing[j])
                torque += std::cos(m_starAngle + 2 * pi * static_cast<double>(j) / 5);
        }
        // The velocity is updated first and the angle then uses the new value; this semi-implicit
        // order keeps the swing stable. The 0.12 term is damping. As y grows downward, a plate
        // right of the hub has a positive cosine and turns the star clockwise on screen.
        m_starVelocity += (3 * speed * torque / inertia - 0.12 * m_starVelocity) * h;
        m_starAngle += m_starVelocity * h;
    }
}

void SportModel::advance(QSizeF size, double dt)
{
    // A NaN, infinite, zero or negative step is dropped without a notification, so the clock can
    // neither go back nor become unusable.
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;

    if (ready() && !m_completedAt) {
        const double before = elapsed();
        // The step is cut to whichever deciding moment comes first: with 0.01 s left, a 0.016 s
        // frame runs only 0.01 s. The floor at 0 below covers a run time already past that moment.
        double step = std::min(dt, m_settings.limit - before);
        if (m_kind == SportKind::duel)
            step = std::min(step, m_rivalTimes.back() - before);
        step = std::max(step, 0.0);
        if (m_kind == SportKind::texas && m_motion)
            turnStar(step);
        m_clock += step;
        dropExpiredMarkers();
        if (m_demonstration)
            takeDemonstrationShot(size);
        // The demonstration shot above may have cleared the last target, and this check keeps its
        // outcome from being overwritten. If the rival's last hit and the limit coincide, the loss
        // is the one recorded.
        if (!m_completedAt) {
            if (m_kind == SportKind::duel && rivalHits() == 6)
                finish(QStringLiteral("duel_loss"));
            else if (elapsed() >= m_settings.limit - reachedTolerance)
                finish(QStringLiteral("time_limit"));
        }
    } else {
        // Nothing here can decide a run, so the clock takes the whole step uncut; m_completedAt
        // still holds the moment the run ended.
        m_clock += dt;
        restartDemonstrationWhenDue();
    }
    notifyListeners();
}

void SportModel::takeDemonstrationShot(QSizeF size)
{
    // The n-th shot is due at n * 0.7 s of run time, so the third comes no sooner than 2.1 s. When
    // no target can be hit, nothing is recorded and the next frame tries again.
    if (elapsed() < demonstrationShotSpacing * static_cast<double>(m_shots.size() + 1))
        return;
    for (int i = 0; i < targetCount(); ++i) {
        const QPointF at = center(i, size);
        // Asking targetAt() about the target's own centre skips one that is not available, stands
        // behind a cover or lies under a higher-numbered outline.
        if (targetAt(at, size) == i) {
            shoot(at, size, {.automatic = true});
            return;
        }
    }
}

std::optional<int> SportModel::targetAt(QPointF point, QSizeF size) const
{
    if (!takesShots())
        return std::nullopt;
    if (m_kind == SportKind::pendulum) {
        // Covers are tested before any outline, so a released plate cannot be hit while the aimed
        // point lies on a cover.
        for (int k = 0; k < 3; ++k) {
            if (cover(k, size).contains(point))
                return std::nullopt;
        }
    }
    for (int i = targetCount() - 1; i >= 0; --i) {
        if (available(i) && targetPath(i, size).contains(point))
            return i;
    }
    return std::nullopt;
}

std::optional<int> SportModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    if (!acceptsShot(point, options))
        return std::nullopt;

    const std::optional<int> target = targetAt(point, size);
    ArenaShot &shot = recordShot(target, options);
    shot.noShoot = false;
    shot.points = target ? 1 : 0;
    const double time = shot.time;
    addMarker(point, target.has_value());

    if (target) {
        const int i = *target;
        const QPointF c = center(i, size);
        QPointF velocity(0, 0);
        if (m_kind == SportKind::texas && m_motion) {
            // A plate knocked off a turning star flies along the arm's tangent.
            const QPointF h = hub(size);
            // (-dy, dx) is the radius turned by a quarter, so multiplying by the angular velocity
            // gives pixels per second: a 100 px arm at 2 rad/s throws its plate off at 200 px/s.
            velocity = m_starVelocity * QPointF(-(c.y() - h.y()), c.x() - h.x());
        }
        m_fallMotion[i] = {c, velocity};
        // Falls are stamped with m_clock, whereas release times are run times compared with
        // elapsed(). The two scales must not be mixed.
        m_fallTimes[static_cast<std::size_t>(i)] = m_clock;
        // Even indices are poppers and i / 2 is their pair, so popper 2 releases plate 3. With
        // delays set to 0.5 to 1.5 s, a hit at 3 s releases the plate between 3.95 and 4.95 s.
        if (m_kind == SportKind::pendulum && i % 2 == 0) {
            const double spread = m_settings.delayMax - m_settings.delayMin;
            m_releaseTimes[static_cast<std::size_t>(i / 2)] =
                time + popperReleaseDelay + m_settings.delayMin + nextUniform() * spread;
        }
        // The run is finished before the listeners are told, so they see the fall and the outcome
        // in one notification.
        if (cleared() >= goalCount())
            finish(m_kind == SportKind::duel ? QStringLiteral("duel_win") : QStringLiteral("targets_cleared"));
    }
    notifyListeners();
    return target;
}

// ---- geometry ---------------------------------------------------------------------------------------------------

double SportModel::radius(QSizeF size) const
{
    // On a 1600 x 1000 scene with both factors at 1 this is 32 px.
    return 0.032 * shortSide(size) * m_targetScale * m_settings.size;
}

QPointF SportModel::hub(QSizeF size) const
{
    return {0.52 * size.width(), 0.54 * size.height()};
}

double SportModel::arm(QSizeF size) const
{
    // The tighter side decides: 1600 x 900 gives min(352, 184.5) = 184.5 px.
    return std::min(0.22 * size.width(), 0.205 * size.height());
}

QPointF SportModel::duelCenter(int index, QSizeF size, bool rival) const
{
    // Three columns by two rows: index 5 is column 2, row 1, at 0.35 of the width and 0.66 of the
    // height. The rival's lane is the same grid moved right by 0.48 of the width.
    return {((rival ? 0.62 : 0.14) + 0.105 * column(index)) * size.width(), (0.46 + 0.2 * row(index)) * size.height()};
}

QRectF SportModel::cover(int k, QSizeF size) const
{
    const double w = 0.065 * size.width();
    const double h = 0.22 * size.height();
    return {pairX(k, size) - w / 2, 0.59 * size.height() - h / 2, w, h};
}

QPointF SportModel::center(int index, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    switch (m_kind) {
    case SportKind::texas: {
        const double angle = m_starAngle + 2 * pi * index / 5;
        return hub(size) + arm(size) * QPointF(std::cos(angle), std::sin(angle));
    }
    case SportKind::pendulum: {
        const int k = index / 2;
        const double x = pairX(k, size);
        if (index % 2 == 0)
            return {x - 0.09 * w, 0.67 * h};
        // At angle 0 the plate would hang behind its cover, so the still pose holds it aside: on
        // 1600 x 900 it is about 113 px off the pivot's x, while the cover reaches only 52 px.
        double phi = restingSwing;
        if (m_motion) {
            const auto released = m_releaseTimes[static_cast<std::size_t>(k)];
            const double s = released ? std::max(0.0, elapsed() - *released) : 0.0;
            // A damped swing that starts at 0, behind the cover, and first moves right. Before the
            // release s stays 0 and the plate hangs still; after 10 s the swing has shrunk to
            // about 64 %.
            phi = 0.82 * std::sin(2.6 * m_settings.speed * s) * std::exp(-0.045 * s);
        }
        return {x + 0.23 * h * std::sin(phi), 0.35 * h + 0.23 * h * std::cos(phi)};
    }
    case SportKind::mechanical: {
        QPointF at((0.24 + 0.25 * column(index)) * w, (0.46 + 0.21 * row(index)) * h);
        // The left column slides sideways about its place and the right one rises as it is
        // exposed, from 0.1 of the height lower. The middle column stays put and is narrowed in
        // targetPath() instead.
        if (m_motion) {
            if (column(index) == 0)
                at.rx() += 0.07 * w * std::sin(1.4 * m_settings.speed * elapsed() + index);
            else if (column(index) == 2)
                at.ry() += 0.1 * h * (1 - exposure(index));
        }
        return at;
    }
    case SportKind::sporting:
    case SportKind::duel:
        break;
    }
    return duelCenter(index, size, false);
}

QPainterPath SportModel::targetPath(int index, QSizeF size, bool rival) const
{
    const QPointF c = m_kind == SportKind::duel ? duelCenter(index, size, rival) : center(index, size);
    const double r = radius(size);
    QPainterPath path;
    if (m_kind == SportKind::pendulum && index % 2 == 0) {
        QPainterPath head;
        head.addEllipse(c - QPointF(0, 0.65 * r), 0.65 * r, 0.65 * r);
        QPainterPath body;
        body.addPolygon(QPolygonF{c + QPointF(-0.4 * r, -0.3 * r), c + QPointF(0.4 * r, -0.3 * r),
                                  c + QPointF(0.65 * r, 1.3 * r), c + QPointF(-0.65 * r, 1.3 * r)});
        body.closeSubpath();
        // Head and body overlap; merely adding both to one path would leave a hole there under
        // Qt's default odd-even fill, and hits in it would be lost.
        return head.united(body);
    }
    if (m_kind == SportKind::pendulum) {
        static constexpr std::array<QPointF, 8> corners{{{-0.7, -1}, {0.7, -1}, {1, -0.65}, {1, 0.7}, {0.6, 1},
                                                          {-0.6, 1}, {-1, 0.7}, {-1, -0.65}}};
        QPolygonF octagon;
        for (const QPointF &corner : corners)
            octagon << c + corner * r;
        path.addPolygon(octagon);
        path.closeSubpath();
        return path;
    }
    double widthFactor = 1;
    if (m_kind == SportKind::mechanical && column(index) == 1)
        widthFactor = std::max(0.04, exposure(index)); // the turntable shows the plate edge-on when closed
    path.addEllipse(c, r * widthFactor, r);
    return path;
}

// ---- state ------------------------------------------------------------------------------------------------------

double SportModel::exposure(int index) const
{
    if (m_kind != SportKind::mechanical || !m_motion)
        return 1;
    const double x = m_settings.exposure;
    const double t = elapsed();
    // Slots of x seconds run through the six entries of m_order again and again, so x must be
    // positive. With x = 2 and t = 5 the third entry is up, halfway through its slot and fully
    // exposed. A fallen target keeps its slot, which then passes with nothing to hit.
    const auto slot = static_cast<long long>(std::floor(t / x));
    if (m_order[static_cast<std::size_t>(slot % 6)] != index)
        return 0;
    return std::clamp(std::sin(pi * std::fmod(t, x) / x), 0.0, 1.0);
}

bool SportModel::available(int index) const
{
    // The range check comes first because it guards the array access.
    if (index < 0 || index >= targetCount() || m_fallTimes[static_cast<std::size_t>(index)])
        return false;
    switch (m_kind) {
    case SportKind::pendulum:
        if (index % 2 == 1) {
            // A plate whose popper still stands has no release time and cannot be hit, with or
            // without motion.
            const auto released = m_releaseTimes[static_cast<std::size_t>(index / 2)];
            return released && elapsed() >= *released;
        }
        return true;
    case SportKind::mechanical:
        return exposure(index) > minimumExposure;
    case SportKind::duel:
        // The gold plate counts only once the five white ones are down.
        return index != 5 || std::all_of(m_fallTimes.begin(), m_fallTimes.begin() + 5,
                                         [](const std::optional<double> &at) { return at.has_value(); });
    case SportKind::texas:
    case SportKind::sporting:
        break;
    }
    return true;
}

double SportModel::rivalInterval() const
{
    // The learned interval counts only at the adaptive level; the fixed levels replace it. Tempo
    // then shortens the gap: hard at speed 1.3 gives 0.65 / 1.3 = 0.5 s.
    double interval = std::clamp(m_adaptiveInterval, 0.5, 2.5);
    switch (m_settings.difficulty) {
    case SportDifficulty::easy:
        interval = 2.2;
        break;
    case SportDifficulty::medium:
        interval = 1.15;
        break;
    case SportDifficulty::hard:
        interval = 0.65;
        break;
    case SportDifficulty::adaptive:
        break;
    }
    return interval / m_settings.speed;
}

int SportModel::rivalHits() const
{
    const double t = elapsed() + reachedTolerance;
    return static_cast<int>(std::ranges::count_if(m_rivalTimes, [t](double at) { return at <= t; }));
}

int SportModel::goalCount() const
{
    return m_kind == SportKind::texas ? 5 : 6;
}

int SportModel::cleared() const
{
    // Counting stops at the goal, so the star's five plates never involve the sixth slot.
    const auto end = m_fallTimes.begin() + goalCount();
    return static_cast<int>(std::count_if(m_fallTimes.begin(), end, [](const auto &at) { return at.has_value(); }));
}

QString SportModel::sceneName() const
{
    return sportSceneName(m_kind);
}

QString SportModel::scoringMode() const
{
    return m_kind == SportKind::duel ? QStringLiteral("duel") : QStringLiteral("hit");
}

QString SportModel::modeLabel() const
{
    return sceneName() + QStringLiteral(" / tempo ") + formatFixed(m_settings.speed, 1) + QStringLiteral(" / rozmiar ")
        + QString::number(roundToInteger(m_settings.size * m_targetScale * 100)) + u'%';
}

Json SportModel::sessionSettings() const
{
    Json map = m_settings.toJson();
    map["rivalHits"] = static_cast<std::int64_t>(rivalHits());
    map["rivalInterval"] = rivalInterval();
    map["targetScale"] = m_targetScale;
    return map;
}

ArenaSession SportModel::snapshot(bool interrupted) const
{
    // The base supplies the common fields; the outcome stays empty as long as the run has not
    // finished.
    ArenaSession::Fields fields = sessionFields(interrupted);
    fields.outcome = m_outcome;
    fields.sessionSettings = sessionSettings();
    return ArenaSession(std::move(fields));
}

} // namespace velkor
