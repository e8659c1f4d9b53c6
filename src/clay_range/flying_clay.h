#pragma once

// One clay in the air and the launcher geometry it starts from. Every time of a clay is the run's elapsed time.
// The flight shape (position, radius, tilt, aspect ratio) is virtual: the sporting clays fly other shapes over
// the same record.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velkor {

// Where the launcher picture stands in a scene of `size` pixels: 0.13 × the shorter side high, 1.4 times as wide,
// a little right of the centre, its bottom 112 px above the scene's.
QRectF clayLauncherRect(QSizeF size);
// The launch point, 22 % across and down the launcher, as a fraction of the scene's width and height.
QPointF clayLaunchOrigin(QSizeF size);

class FlyingClay {
public:
    FlyingClay(int index, double launch, double vx, double vy, double speed);
    virtual ~FlyingClay();

    int index() const { return m_index; }
    double launch() const { return m_launch; }
    double vx() const { return m_vx; }
    double vy() const { return m_vy; }
    double speed() const { return m_speed; }
    const std::optional<double> &hitAt() const { return m_hitAt; }
    void breakAt(double time) { m_hitAt = time; }

    // Flight progress at `t`, not clamped.
    double progress(double t) const { return (t - m_launch) * m_speed; }
    virtual double maxFlight() const;
    double flightEnd() const { return m_launch + maxFlight() / m_speed; }
    // Whole and between its launch and its flight end.
    bool active(double t) const { return !m_hitAt && m_launch <= t && t < flightEnd(); }
    bool escaped(double t) const { return !m_hitAt && t >= flightEnd(); }
    // When the clay was decided: its break, or the end of its flight.
    double decidedAt() const { return m_hitAt ? *m_hitAt : flightEnd(); }

    // The centre as a fraction of the scene's width and height.
    virtual QPointF position(QSizeF size, double t) const;
    // The half width of the clay's ellipse in pixels.
    virtual double radius(QSizeF size, double t, double scale) const;
    virtual double tilt(double t) const;
    // Minor to major axis of the ellipse.
    virtual double aspectRatio() const;

    // Whether the point (pixels) lies in the ellipse the painter draws at `t`.
    bool contains(QPointF point, QSizeF size, double t, double scale) const;

protected:
    // Flight progress clamped to the flight.
    double clampedProgress(double t) const;

private:
    int m_index;
    double m_launch;
    double m_vx;
    double m_vy;
    double m_speed;
    std::optional<double> m_hitAt;
};

} // namespace velkor
