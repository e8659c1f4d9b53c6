/*
 * Runs a ten-shot series at one ring target and decides when that target can be hit. advance()
 * moves the clock and drives the demonstration; shoot() judges, records and scores a shot, whether
 * it comes from there or from outside. Both rest on the same geometry, center() and radius(), and
 * on the same timing, where exposurePhase() feeds visibility() and that feeds exposed(). The
 * painter reads these methods too, so a change here moves the picture and the hit area together.
 */
#include "precision_lab/precision_model.h"

#include "targets/target_geometry.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

constexpr double demonstrationInterval = 0.8;
// A completed demonstration series stays on show this long before it starts again.
constexpr double seriesRestartDelay = 4;
constexpr double exposedThreshold = 0.999;
constexpr double wideFrom = 900;

} // namespace

PrecisionModel::PrecisionModel() = default;

void PrecisionModel::advance(QSizeF size, double dt)
{
    // An infinite or undefined frame time would leave the clock undefined for the rest of the page's life.
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;
    // The clock moves first, so marker expiry, the exposure phase and the demonstration shot are
    // all judged at the new time.
    m_clock += dt;
    dropExpiredMarkers();
    if (m_demonstration && takesShots() && exposed())
        takeDemonstrationShot(size);
    restartDemonstrationWhenDue(seriesRestartDelay);
    notifyListeners();
}

void PrecisionModel::takeDemonstrationShot(QSizeF size)
{
    // With no shots yet the wait counts from zero, so the first comes at 0.8 s at the earliest.
    // One that falls due during a break waits until the target is up again.
    const double last = m_shots.empty() ? 0.0 : m_shots.back().time;
    if (elapsed() < last + demonstrationInterval)
        return;
    const double n = static_cast<double>(m_shots.size());
    const QPointF c = center(0, size);
    const double r = radius(size);
    // Offsets are in target radii. Shot 0 lands at (0.21, -0.04), and each later one turns 2.4
    // radians further round an ellipse that stays within about a quarter radius of the centre, so
    // the demonstration group is the same each time.
    const QPointF aim(c.x() + r * (0.08 + 0.13 * std::cos(2.4 * n)), c.y() + r * (-0.04 + 0.1 * std::sin(2.4 * n)));
    shoot(aim, size, {.automatic = true});
}

std::optional<int> PrecisionModel::targetAt(QPointF point, QSizeF size) const
{
    if (!takesShots() || !exposed())
        return std::nullopt;
    const QPointF c = center(0, size);
    if (std::hypot(point.x() - c.x(), point.y() - c.y()) <= radius(size))
        return 0;
    return std::nullopt;
}

std::optional<int> PrecisionModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    // The base check also refuses a point that is not a number: its offset could not be stored.
    if (!acceptsShot(point, options))
        return std::nullopt;

    const QPointF c = center(0, size);
    const double r = radius(size);
    const QPointF local = (point - c) / r;
    // The hit is judged before the shot is recorded, on the state of the series the shooter fired
    // into.
    const std::optional<int> target = targetAt(point, size);
    // A shot beside the face of an exposed target keeps its offset, scores 0 and still counts
    // towards the group.
    const bool positioned = exposed() && std::isfinite(local.x()) && std::isfinite(local.y());

    ArenaShot &shot = recordShot(target, options);
    shot.points = target ? TargetGeometry::ringScore(std::hypot(local.x(), local.y())) : 0;
    if (positioned) {
        shot.x = local.x();
        shot.y = local.y();
    }
    addMarker(point, target.has_value());
    // The tenth shot stamps the completion time before listeners are told, so they already see a
    // finished series.
    if (m_shots.size() >= static_cast<std::size_t>(seriesLength))
        m_completedAt = m_clock;
    notifyListeners();
    return target;
}

QPointF PrecisionModel::center(int, QSizeF size) const
{
    // At 1000 by 800 the centre is (540, 440); at 800 by 800 the narrow factor puts it at (432,
    // 416).
    const bool wide = size.width() >= wideFrom;
    return {0.54 * size.width(), (wide ? 0.55 : 0.52) * size.height()};
}

double PrecisionModel::radius(QSizeF size) const
{
    const bool wide = size.width() >= wideFrom;
    return std::min(0.22 * size.width(), (wide ? 0.235 : 0.19) * size.height()) * m_targetScale;
}

void PrecisionModel::changeExposure(double delta)
{
    if (!std::isfinite(delta))
        return;
    m_exposure = std::clamp(m_exposure + delta, minimumExposure, maximumExposure);
    notifyListeners();
}

double PrecisionModel::exposurePhase() const
{
    // With 3 s of exposure the cycle lasts 5 s, so 7 s of run time gives phase 2. fmod keeps the
    // sign, and a negative run time counts as phase 0.
    const double phase = std::fmod(elapsed(), m_exposure + breakSeconds);
    return phase < 0 ? 0.0 : phase;
}

double PrecisionModel::visibility() const
{
    if (!m_motion)
        return 1;
    const double phase = exposurePhase();
    if (phase >= m_exposure)
        return 0;
    // The nearer end of the exposure decides: with 3 s, phases 0.1 and 2.9 both give 0.5, and
    // phase 1.5 gives 1. The shortest exposure, 1 s, outlasts both fades and still reaches full
    // view.
    return std::clamp(std::min(phase / fadeSeconds, (m_exposure - phase) / fadeSeconds), 0.0, 1.0);
}

bool PrecisionModel::exposed() const
{
    // The painter compares against 0.999 as a number of its own, so the two have to change
    // together.
    return !m_motion || visibility() >= exposedThreshold;
}

int PrecisionModel::goalCount() const
{
    return seriesLength;
}

QString PrecisionModel::scoringMode() const
{
    return QStringLiteral("rings");
}

QString PrecisionModel::sceneName() const
{
    return QStringLiteral("Precision Lab");
}

QString PrecisionModel::modeLabel() const
{
    if (!m_motion)
        return QStringLiteral("Stała tarcza");
    // The 2 s is written out here and in the panel's mode label, so a new breakSeconds needs both
    // texts changed.
    return QStringLiteral("Ekspozycja ") + QString::number(std::lround(m_exposure)) + QStringLiteral(" s / przerwa 2 s");
}

int PrecisionModel::cleared() const
{
    // Counts hits only, while progress() counts misses too: ten shots with two misses give 8 here
    // and 10 there.
    return static_cast<int>(std::ranges::count_if(m_shots, [](const ArenaShot &shot) { return shot.target.has_value(); }));
}

int PrecisionModel::progress() const
{
    return static_cast<int>(m_shots.size());
}

QString PrecisionModel::progressLabel() const
{
    return QStringLiteral("STRZAŁY");
}

QString PrecisionModel::hudLabel() const
{
    return QStringLiteral("Strzały / punkty");
}

QString PrecisionModel::hudResult() const
{
    int total = 0;
    for (const ArenaShot &shot : m_shots)
        total += shot.points.value_or(0);
    return QString::number(total);
}

} // namespace velkor
