/*
 * Works out where a clay is, how large and how tilted, from its launch record and the time alone,
 * so nothing has to be stepped from frame to frame. position, radius and tilt all derive from
 * flight progress, and contains tests a point against the ellipse they describe, so hits match the
 * picture at the same time and scale.
 */
#include "clay_range/flying_clay.h"

#include <algorithm>
#include <cmath>

namespace velkor {

QRectF clayLauncherRect(QSizeF size)
{
    const double s = 0.13 * std::min(size.width(), size.height());
    const double width = 1.4 * s;
    return QRectF(0.53 * size.width() - 0.7 * s, size.height() - 112 - s, width, s);
}

QPointF clayLaunchOrigin(QSizeF size)
{
    const QRectF launcher = clayLauncherRect(size);
    return QPointF((launcher.left() + 0.22 * launcher.width()) / size.width(),
                   (launcher.top() + 0.22 * launcher.height()) / size.height());
}

FlyingClay::FlyingClay(int index, double launch, double vx, double vy, double speed)
    : m_index(index), m_launch(launch), m_vx(vx), m_vy(vy), m_speed(speed)
{
}

FlyingClay::~FlyingClay() = default;

double FlyingClay::maxFlight() const
{
    return 2.6;
}

double FlyingClay::clampedProgress(double t) const
{
    // Before launch a clay sits at the origin, and after its flight it stays at the end point.
    return std::clamp(progress(t), 0.0, maxFlight());
}

QPointF FlyingClay::position(QSizeF size, double t) const
{
    const double q = clampedProgress(t);
    const QPointF origin = clayLaunchOrigin(size);
    return QPointF(origin.x() + m_vx * q, origin.y() - m_vy * q + 0.12 * q * q);
}

double FlyingClay::radius(QSizeF size, double t, double scale) const
{
    const double q = clampedProgress(t);
    // The clay shrinks to 0.45 of its size by progress 2.6: with a shorter side of 600 px and
    // scale 1, from 15 px to 6.75 px.
    return std::min(size.width(), size.height()) * 0.025 * (1 - 0.55 * q / 2.6) * scale;
}

double FlyingClay::tilt(double t) const
{
    return 0.36 * std::sin(4 * progress(t) + m_index);
}

double FlyingClay::aspectRatio() const
{
    return 0.42;
}

bool FlyingClay::contains(QPointF point, QSizeF size, double t, double scale) const
{
    if (!active(t))
        return false;
    const double r = radius(size, t, scale);
    if (!(r > 0))
        return false;
    const QPointF at = position(size, t);
    const double dx = point.x() - at.x() * size.width();
    const double dy = point.y() - at.y() * size.height();
    const double theta = tilt(t);
    // Turns the offset back by the tilt, so u runs along the long axis and v along the short one.
    const double u = dx * std::cos(theta) + dy * std::sin(theta);
    const double v = -dx * std::sin(theta) + dy * std::cos(theta);
    const double minor = r * aspectRatio();
    return u * u / (r * r) + v * v / (minor * minor) <= 1;
}

} // namespace velkor
