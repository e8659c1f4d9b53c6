#pragma once

// Camera point → scene point: a one-coefficient radial lens correction followed by a plane homography. Points on
// both sides are normalised (x 0..1 from the left, y 0..1 from the top) to the camera image and the application
// window respectively.

#include "platform/json_io.h"

#include <QPointF>

#include <array>
#include <optional>
#include <vector>

namespace velkor {

class ScreenMapping {
public:
    ScreenMapping(std::vector<double> h, double radial, double aspect);

    // Homography row by row (h0 h1 h2 / h3 h4 h5 / h6 h7 h8). Anything but nine values maps nothing.
    const std::vector<double> &h() const { return m_h; }
    // Radial correction coefficient; 0 leaves points where they are.
    double radial() const { return m_radial; }
    // Camera image width / height.
    double aspect() const { return m_aspect; }

    QPointF corrected(QPointF point) const;
    // None when the point is not finite, the projective divisor vanishes or the result is not finite; with
    // `bounded`, also when the result lies outside 0..1 (both ends included) on either axis.
    std::optional<QPointF> map(QPointF point, bool bounded = true) const;

    // {"h": [...9 reals], "radial": real, "aspect": real}
    Json toJson() const;
    // Throws FormatError("Nieprawidłowy profil") for a bad count, non-finite values, |radial| > 0.3 or a
    // non-positive aspect; a missing key or a value of another type throws std::invalid_argument.
    static ScreenMapping fromJson(const Json &object);

private:
    std::vector<double> m_h;
    double m_radial;
    double m_aspect;
};

// The corrected point and the homography as pure functions, shared with the fitting so that a fitted trial
// and the mapping made from it compute bit-identical scene points.
QPointF radiallyCorrected(QPointF point, double radial, double aspect);
std::optional<QPointF> applyHomography(const double *h, QPointF corrected);

// One marker: where the camera saw it and where on the scene it was shown.
struct CalibrationPair {
    QPointF camera;
    QPointF scene;
};

} // namespace velkor
