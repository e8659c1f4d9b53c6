/*
 * Maps a measured point to scene coordinates in two steps: a radial correction about the picture's
 * centre, then a 3 x 3 homography stored row by row. Reading a mapping from JSON throws on a bad
 * record, while mapping a point answers with nothing when it fails. The constructor checks
 * nothing, so map() tests the coefficient count itself.
 */
#include "calibration/screen_mapping.h"

#include <cmath>
#include <stdexcept>

namespace velkor {

namespace {

const QString invalidProfileText = QStringLiteral("Nieprawidłowy profil");

const Json &requireKey(const Json &object, const char *key)
{
    // The key is tested first because operator[] on a const object must not be given a missing
    // one.
    if (!object.is_object() || !object.contains(key))
        throw std::invalid_argument(std::string("mapping: missing ") + key);
    return object[key];
}

double requireNumberValue(const Json &value, const char *what)
{
    if (!value.is_number())
        throw std::invalid_argument(std::string("mapping: not a number: ") + what);
    return value.get<double>();
}

} // namespace

QPointF radiallyCorrected(QPointF point, double radial, double aspect)
{
    // With no correction the point stays exactly as measured rather than picking up rounding from the
    // round trip through the centred coordinates.
    if (radial == 0)
        return point;
    // The centre becomes the origin and stays fixed. With radial 0.1 and aspect 2, the point
    // (0.75, 0.5) gives u = 1, v = 0 and s = 1.1, so x becomes 1.1 / 4 + 0.5 = 0.775.
    const double u = (point.x() - 0.5) * 2 * aspect;
    const double v = (point.y() - 0.5) * 2;
    const double s = 1 + radial * (u * u + v * v);
    return {u * s / (2 * aspect) + 0.5, v * s / 2 + 0.5};
}

std::optional<QPointF> applyHomography(const double *h, QPointF c)
{
    const double w = h[6] * c.x() + h[7] * c.y() + h[8];
    // A divisor this close to zero belongs to a point that the homography sends towards infinity.
    if (!std::isfinite(w) || w == 0 || std::abs(w) < 1e-9)
        return std::nullopt;
    const double x = (h[0] * c.x() + h[1] * c.y() + h[2]) / w;
    const double y = (h[3] * c.x() + h[4] * c.y() + h[5]) / w;
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    return QPointF(x, y);
}

ScreenMapping::ScreenMapping(std::vector<double> h, double radial, double aspect)
    : m_h(std::move(h)), m_radial(radial), m_aspect(aspect)
{
}

QPointF ScreenMapping::corrected(QPointF point) const
{
    return radiallyCorrected(point, m_radial, m_aspect);
}

std::optional<QPointF> ScreenMapping::map(QPointF point, bool bounded) const
{
    if (m_h.size() != 9 || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;
    const std::optional<QPointF> scene = applyHomography(m_h.data(), corrected(point));
    if (!scene || !bounded)
        return scene;
    // The edges count as inside: 0 and 1 pass, 1.001 does not.
    if (scene->x() < 0 || scene->x() > 1 || scene->y() < 0 || scene->y() > 1)
        return std::nullopt;
    return scene;
}

Json ScreenMapping::toJson() const
{
    Json h = Json::array();
    for (double value : m_h)
        h.push_back(value);
    Json json = Json::object();
    json["h"] = std::move(h);
    json["radial"] = m_radial;
    json["aspect"] = m_aspect;
    return json;
}

ScreenMapping ScreenMapping::fromJson(const Json &object)
{
    const Json &hJson = requireKey(object, "h");
    if (!hJson.is_array())
        throw std::invalid_argument("mapping: h is not a list");
    std::vector<double> h;
    h.reserve(hJson.size());
    for (const Json &value : hJson)
        h.push_back(requireNumberValue(value, "h"));
    const double radial = requireNumberValue(requireKey(object, "radial"), "radial");
    const double aspect = requireNumberValue(requireKey(object, "aspect"), "aspect");

    // A missing key or wrong type has already thrown std::invalid_argument; from here on, a
    // well-formed record with unusable values throws FormatError.
    if (h.size() != 9)
        throw FormatError(invalidProfileText);
    for (double value : h) {
        if (!std::isfinite(value))
            throw FormatError(invalidProfileText);
    }
    if (!std::isfinite(radial) || std::abs(radial) > 0.3)
        throw FormatError(invalidProfileText);
    // The radial correction divides by the aspect, so zero must not get through.
    if (!std::isfinite(aspect) || !(aspect > 0))
        throw FormatError(invalidProfileText);
    return ScreenMapping(std::move(h), radial, aspect);
}

} // namespace velkor
