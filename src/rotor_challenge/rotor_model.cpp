/*
 * Turns the six-plate frame, hit-tests its plates and records how a hit plate flies off. advance
 * moves the clock, integrates the rotation over the run time that passed and then lets the
 * demonstration shoot; with fewer plates standing, the next turn sees another torque and inertia.
 * Hit test, demonstration and flight all take a plate's place from center, which works it out from
 * m_angle and the scene size.
 */
#include "rotor_challenge/rotor_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

constexpr double armStep = std::numbers::pi / 3;
constexpr double demonstrationInterval = 1.1;
// Opposite plates go in pairs: with 0 and 3 gone the other four balance again, with 0 alone gone
// the frame is out of balance.
constexpr std::array<int, RotorModel::plateCount> demonstrationOrder{0, 3, 1, 4, 2, 5};
// A frame longer than this much run time (a machine that slept) is still integrated, in longer steps, so that
// one frame never runs an unbounded loop.
constexpr int maximumSteps = 120 * 60;

} // namespace

RotorModel::RotorModel()
{
    m_motion = true;
}

void RotorModel::reset(const ResetOptions &options)
{
    m_angle = initialAngle;
    m_angularVelocity = initialVelocity;
    m_falling.fill(std::nullopt);
    ArenaModel::reset(options);
}

int RotorModel::integrationSteps(double runSeconds)
{
    // Written as a negation so that NaN gives no steps either.
    if (!(runSeconds > 0))
        return 0;
    // A frame of 0.02 s gives ceil(2.4) = 3 steps. The cap is compared as a double, before a huge
    // value could overflow the cast to int.
    const double steps = std::ceil(stepsPerSecond * runSeconds);
    return steps >= maximumSteps ? maximumSteps : std::max(1, static_cast<int>(steps));
}

double RotorModel::inertia(int fallen)
{
    return (plateCount - fallen) * 0.5 + 0.9;
}

void RotorModel::turn(double d)
{
    const int n = integrationSteps(d);
    if (n == 0)
        return;
    const double h = d / n;
    const double i = inertia(cleared());
    for (int step = 0; step < n; ++step) {
        double torque = 0;
        for (int j = 0; j < plateCount; ++j) {
            if (!m_fallTimes[static_cast<std::size_t>(j)])
                torque += std::cos(m_angle + j * armStep);
        }
        // With all six plates on, the cosines cancel and only the drag acts. The angle then moves
        // by the velocity just updated; using the old one would feed energy into the swing.
        m_angularVelocity += h * (torque * 1.6 / i - 0.1 * m_angularVelocity);
        m_angle += h * m_angularVelocity;
    }
}

void RotorModel::advance(QSizeF size, double dt)
{
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;
    const double before = elapsed();
    m_clock += dt;
    const double runSeconds = elapsed() - before;
    // Run time moves only once the run is live and open, so the frame stands still in the lead-in, while waiting
    // for the signal and after the sixth hit.
    if (m_motion && ready() && !m_completedAt && runSeconds > 0)
        turn(runSeconds);
    dropExpiredMarkers();
    // Comes after turn, so the shot is aimed at where the plate stands now.
    if (m_demonstration && ready() && !m_completedAt)
        takeRotorDemonstrationShot(size);
    restartDemonstrationWhenDue();
    notifyListeners();
}

void RotorModel::takeRotorDemonstrationShot(QSizeF size)
{
    const int fallen = cleared();
    // The first shot is due at 1.1 s of run time, the second at 2.2 s.
    if (fallen >= plateCount || elapsed() < (fallen + 1) * demonstrationInterval)
        return;
    const int plate = demonstrationOrder[static_cast<std::size_t>(fallen)];
    shoot(center(plate, size), size, {.automatic = true});
}

std::optional<int> RotorModel::targetAt(QPointF point, QSizeF size) const
{
    if (!takesShots())
        return std::nullopt;
    const double r = radius(size);
    for (int i = plateCount - 1; i >= 0; --i) {
        if (m_fallTimes[static_cast<std::size_t>(i)])
            continue;
        const QPointF c = center(i, size);
        if (std::hypot(point.x() - c.x(), point.y() - c.y()) <= r)
            return i;
    }
    return std::nullopt;
}

std::optional<int> RotorModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    if (!acceptsShot(point, options))
        return std::nullopt;
    if (const std::optional<int> plate = targetAt(point, size)) {
        const QPointF c = center(*plate, size);
        const QPointF fromHub = c - hub(size);
        // The arm turned by a quarter and scaled by the angular speed: 100 px right of the hub at
        // 0.65 rad/s gives (0, 65), downwards, as y grows down.
        const QPointF velocity = m_motion ? m_angularVelocity * QPointF(-fromHub.y(), fromHub.x()) : QPointF();
        m_falling[static_cast<std::size_t>(*plate)] = RotorFallingPlate{c, velocity};
    }
    return ArenaModel::shoot(point, size, options);
}

QPointF RotorModel::hub(QSizeF size) const
{
    return {0.54 * size.width(), 0.55 * size.height()};
}

double RotorModel::arm(QSizeF size) const
{
    return std::min(0.22 * size.width(), 0.205 * size.height()) * m_targetScale;
}

double RotorModel::radius(QSizeF size) const
{
    // Neighbouring centres are one arm apart, so discs of 0.21 arm never overlap.
    return 0.21 * arm(size);
}

QPointF RotorModel::center(int index, QSizeF size) const
{
    const double a = m_angle + index * armStep;
    const double length = arm(size);
    return hub(size) + QPointF(length * std::cos(a), length * std::sin(a));
}

QString RotorModel::sceneName() const
{
    return QStringLiteral("Rotor Challenge");
}

QString RotorModel::modeLabel() const
{
    return m_motion ? QStringLiteral("Obrót / zmienne wyważenie") : QStringLiteral("Statyczne");
}

} // namespace velkor
