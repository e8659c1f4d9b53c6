/*
 * Builds the outlines and zones of each target style as painter paths and turns a shot into a zone
 * name and points. score takes a point normalised to the box, tests TS-9 zones in those
 * coordinates, and scales the point to design units for the other styles. Ring faces are scored by
 * distance from the centre; the rest must first pass the scoring outline and then go through their
 * zones in a fixed order, where the first match wins. The painter paths and the arithmetic hit
 * tests share the same constants and corner arrays, so a shape changed in one must be changed in
 * the other.
 */
#include "targets/target_geometry.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// An absolute distance in the units of the shape tested: design units for most styles, a fraction
// of the box for the TS-9 paths.
constexpr double edgeAllowance = 1e-7;

bool isFinitePoint(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The point itself or, failing that, the point nudged by the edge allowance right, left, down and up: a point on an
// edge is inside whichever way the plain test rounds.
template <typename Test>
bool tolerantContains(QPointF p, const Test &test)
{
    if (!isFinitePoint(p))
        return false;
    // Stops at the first test that accepts, so a point well inside costs one test and a clear miss
    // costs five.
    return test(p) || test(QPointF(p.x() + edgeAllowance, p.y())) || test(QPointF(p.x() - edgeAllowance, p.y()))
        || test(QPointF(p.x(), p.y() + edgeAllowance)) || test(QPointF(p.x(), p.y() - edgeAllowance));
}

// Non-zero winding number of a closed polygon around `p`.
bool polygonContains(std::span<const QPointF> corners, QPointF p)
{
    // With no corners the loop never runs and the result is false.
    const std::size_t n = corners.size();
    int winding = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = corners[i];
        const QPointF b = corners[(i + 1) % n];
        const double side = (b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y());
        // Each edge takes in its upper end but not its lower one, so a corner shared by two edges
        // is not counted twice and level edges count for nothing. In the IPSC octagon, (225, 285)
        // gets +1 from the right edge (450, 190) to (450, 380), where side is 42750, and nothing
        // from the left one. At (-10, 285) the left edge adds -1 and the sum returns to 0.
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && side > 0)
                ++winding;
        } else if (b.y() <= p.y() && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

bool circleContains(QPointF centre, double radius, QPointF p)
{
    const double dx = p.x() - centre.x();
    const double dy = p.y() - centre.y();
    return dx * dx + dy * dy <= radius * radius;
}

bool plateContains(QPointF p)
{
    using G = TargetGeometry;
    if (p.x() < G::plateLeft || p.x() > G::plateRight || p.y() < G::plateTop || p.y() > G::plateBottom)
        return false;
    const double r = G::plateCornerRadius;
    // Clamping to the plate shrunk by the corner radius gives the nearest corner centre, or a
    // point straight inwards from a side. The corner (34, 0) clamps to (42, 8), and 64 + 64
    // exceeds 64, so it is outside; (85, 0) clamps to (85, 8) and passes with exactly 64.
    const double cx = std::clamp(p.x(), G::plateLeft + r, G::plateRight - r);
    const double cy = std::clamp(p.y(), G::plateTop + r, G::plateBottom - r);
    return circleContains(QPointF(cx, cy), r, p);
}

template <std::size_t N>
std::array<QPointF, N> insetArray(const std::array<QPointF, N> &corners, double distance)
{
    // insetCorners returns one point for each corner given, so the copy below fills the array
    // exactly.
    const QPolygonF moved = TargetGeometry::insetCorners(corners, distance);
    std::array<QPointF, N> result;
    std::copy(moved.begin(), moved.end(), result.begin());
    return result;
}

const std::array<QPointF, 8> &ipscScoringCorners()
{
    // Computed on the first call and kept for the life of the program, so later hit tests only
    // read the array and the returned reference stays valid.
    static const std::array<QPointF, 8> corners =
        insetArray(TargetGeometry::ipscOctagon, TargetGeometry::ipscScoringInset);
    return corners;
}

const std::array<QPointF, 12> &idpaOutlineCorners()
{
    // The negative distance moves the edges outwards, which makes the outline fill the IDPA design
    // box: the right edge goes from 17.75 to 18.125 and the bottom from 30.375 to 30.75.
    static const std::array<QPointF, 12> corners =
        insetArray(TargetGeometry::idpaPerimeter, -TargetGeometry::idpaGrowth);
    return corners;
}

// Builds the TS-9 paths from the move, line and cubic steps they are defined by.
class Ts9PathBuilder {
public:
    // Each step returns the builder itself so that the calls chain; a second move after close
    // starts another subpath in the same path.
    Ts9PathBuilder &move(double x, double y)
    {
        m_path.moveTo(x, y);
        return *this;
    }
    Ts9PathBuilder &line(double x, double y)
    {
        m_path.lineTo(x, y);
        return *this;
    }
    Ts9PathBuilder &cubic(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        m_path.cubicTo(x1, y1, x2, y2, x3, y3);
        return *this;
    }
    Ts9PathBuilder &close()
    {
        m_path.closeSubpath();
        return *this;
    }
    QPainterPath build()
    {
        // Qt's default is the odd-even rule, under which an area enclosed twice would become a
        // hole.
        m_path.setFillRule(Qt::WindingFill);
        // Computes the cached bounds now, so that later hit tests only read the path.
        (void)m_path.controlPointRect();
        (void)m_path.boundingRect();
        return m_path;
    }

private:
    QPainterPath m_path;
};

// There is no path for four points: score gives 4 to whatever part of the body the other paths
// leave over.
struct Ts9Paths {
    QPainterPath body;
    QPainterPath five;
    QPainterPath three;
    QPainterPath two;
    QPainterPath zero;
};

const Ts9Paths &ts9Paths()
{
    // The lambda runs once, on first use; after that every caller gets a reference to the same
    // finished paths.
    static const Ts9Paths paths = [] {
        Ts9Paths p;
        p.body = Ts9PathBuilder()
                     .move(0.389, 0.236)
                     .cubic(0.386, 0.17, 0.406, 0.102, 0.459, 0.106)
                     .cubic(0.512, 0.116, 0.531, 0.08, 0.583, 0.12)
                     .cubic(0.615, 0.149, 0.629, 0.19, 0.633, 0.219)
                     .cubic(0.744, 0.236, 0.675, 0.261, 0.621, 0.278)
                     .line(0.609, 0.321)
                     .cubic(0.652, 0.329, 0.777, 0.339, 0.801, 0.389)
                     .cubic(0.825, 0.415, 0.801, 0.445, 0.825, 0.493)
                     .line(0.87, 0.6)
                     .cubic(0.88, 0.626, 0.865, 0.654, 0.855, 0.675)
                     .line(0.79, 0.709)
                     .cubic(0.77, 0.71, 0.733, 0.694, 0.71, 0.684)
                     .cubic(0.68, 0.735, 0.727, 0.797, 0.758, 0.998)
                     .line(0.235, 0.998)
                     .cubic(0.243, 0.86, 0.316, 0.742, 0.306, 0.673)
                     .line(0.258, 0.51)
                     .cubic(0.22, 0.49, 0.235, 0.46, 0.244, 0.411)
                     .cubic(0.25, 0.345, 0.287, 0.321, 0.341, 0.329)
                     .line(0.414, 0.322)
                     .line(0.398, 0.287)
                     .cubic(0.302, 0.277, 0.313, 0.257, 0.389, 0.236)
                     .close()
                     .build();
        p.five = Ts9PathBuilder()
                     .move(0.401, 0.248)
                     .cubic(0.386, 0.164, 0.443, 0.129, 0.503, 0.128)
                     .cubic(0.569, 0.121, 0.621, 0.169, 0.617, 0.229)
                     .line(0.588, 0.322)
                     .cubic(0.539, 0.412, 0.548, 0.44, 0.598, 0.465)
                     .cubic(0.658, 0.509, 0.656, 0.54, 0.642, 0.588)
                     .cubic(0.619, 0.681, 0.633, 0.75, 0.641, 0.825)
                     .cubic(0.676, 0.944, 0.493, 1.007, 0.39, 0.888)
                     .cubic(0.347, 0.851, 0.366, 0.817, 0.38, 0.767)
                     .cubic(0.392, 0.699, 0.371, 0.624, 0.363, 0.573)
                     .cubic(0.352, 0.531, 0.372, 0.49, 0.412, 0.45)
                     .cubic(0.48, 0.461, 0.471, 0.412, 0.474, 0.377)
                     .line(0.426, 0.341)
                     .line(0.411, 0.271)
                     .close()
                     .build();
        p.three = Ts9PathBuilder()
                      .move(0.69, 0.493)
                      .cubic(0.699, 0.47, 0.731, 0.472, 0.716, 0.502)
                      .cubic(0.7, 0.537, 0.734, 0.528, 0.748, 0.526)
                      .cubic(0.779, 0.521, 0.758, 0.548, 0.76, 0.568)
                      .line(0.763, 0.61)
                      .cubic(0.764, 0.633, 0.711, 0.651, 0.691, 0.626)
                      .cubic(0.675, 0.601, 0.668, 0.558, 0.681, 0.534)
                      .close()
                      .build();
        // This zone runs along the body's own edge from (0.825, 0.493) to (0.87, 0.6), so those
        // points have to move together with the body's.
        p.two = Ts9PathBuilder()
                    .move(0.769, 0.359)
                    .cubic(0.826, 0.381, 0.805, 0.442, 0.825, 0.493)
                    .line(0.87, 0.6)
                    .cubic(0.863, 0.577, 0.792, 0.585, 0.76, 0.593)
                    .line(0.746, 0.531)
                    .line(0.7, 0.479)
                    .close()
                    .build();
        // Three separate closed pieces in one path, so a single contains call covers them all. The
        // lower two reach y 1.0 while the body ends at 0.998; score tests the body first, so a
        // shot in that last strip is a miss.
        p.zero = Ts9PathBuilder()
                     .move(0.71, 0.66)
                     .cubic(0.745, 0.683, 0.805, 0.692, 0.855, 0.675)
                     .line(0.79, 0.71)
                     .line(0.711, 0.685)
                     .close()
                     .move(0.289, 0.772)
                     .line(0.263, 1.0)
                     .line(0.235, 1.0)
                     .close()
                     .move(0.706, 0.772)
                     .line(0.738, 1.0)
                     .line(0.758, 1.0)
                     .close()
                     .build();
        return p;
    }();
    return paths;
}

QPainterPath circlePath(QPointF centre, double diameter)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(centre, diameter / 2.0, diameter / 2.0);
    return path;
}

// Zone names are shared constant texts, so scoring a shot never builds a string.
const QString &missName()
{
    static const QString name = QStringLiteral("MISS");
    return name;
}

// The value must lie between 0 and 10, as the index is not checked. Callers pass fixed TS-9 points
// or a ring from ringScore that has already been found not to be 0.
const QString &numberName(int value)
{
    static const std::array<QString, 11> names{
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")};
    return names[static_cast<std::size_t>(value)];
}

GeometryScore plainMiss()
{
    return {false, missName(), 0};
}

// The hit flag is true even when the points are zero or negative, as for a gong or the IDPA zones,
// so points alone cannot tell a hit from a miss.
GeometryScore zoneHit(const QString &name, int points)
{
    return {true, name, points};
}

} // namespace

QString paperTargetStyleText(PaperTargetStyle style)
{
    switch (style) {
    case PaperTargetStyle::ipsc: return QStringLiteral("PaperTargetStyle.ipsc");
    case PaperTargetStyle::idpa: return QStringLiteral("PaperTargetStyle.idpa");
    case PaperTargetStyle::precision: return QStringLiteral("PaperTargetStyle.precision");
    case PaperTargetStyle::ts2: return QStringLiteral("PaperTargetStyle.ts2");
    case PaperTargetStyle::ts9: return QStringLiteral("PaperTargetStyle.ts9");
    case PaperTargetStyle::plate: return QStringLiteral("PaperTargetStyle.plate");
    case PaperTargetStyle::gong: return QStringLiteral("PaperTargetStyle.gong");
    }
    // Reached only by a value that is none of the enumerators. As the switch has no default, a
    // compiler can warn when a new style lacks its case.
    return {};
}

TargetGeometry::TargetGeometry(PaperTargetStyle style, double gongDiameterInches)
    : m_style(style), m_gongDiameterInches(gongDiameterInches)
{
}

// Units differ from style to style, and each box must fit the corner constants of its style,
// because point scales a shot by it before the hit tests.
QSizeF TargetGeometry::size(PaperTargetStyle style)
{
    switch (style) {
    case PaperTargetStyle::ipsc: return {450, 570};
    case PaperTargetStyle::idpa: return {18.125, 30.75};
    case PaperTargetStyle::precision:
    case PaperTargetStyle::ts2: return {520, 520};
    case PaperTargetStyle::ts9: return {1062, 1248};
    case PaperTargetStyle::plate: return {170, 250};
    // The box stays the same whatever the gong's diameter; only the disc around its centre grows
    // or shrinks.
    case PaperTargetStyle::gong: return {210, 290};
    }
    return {};
}

QSizeF TargetGeometry::size() const
{
    return size(m_style);
}

QPainterPath TargetGeometry::outline() const
{
    switch (m_style) {
    case PaperTargetStyle::ipsc: return polygon(ipscOctagon);
    case PaperTargetStyle::idpa: return polygon(idpaOutlineCorners());
    case PaperTargetStyle::plate: {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(QPointF(plateLeft, plateTop), QPointF(plateRight, plateBottom)),
                            plateCornerRadius, plateCornerRadius);
        return path;
    }
    // circlePath halves the diameter it is given, hence the doubling. An 8 inch gong has a radius
    // of 8 * 14.75 / 2 = 59 units.
    case PaperTargetStyle::gong: return circlePath(gongCentre, 2.0 * gongRadius());
    case PaperTargetStyle::precision:
    case PaperTargetStyle::ts2:
    case PaperTargetStyle::ts9: {
        // These styles have no cut shape of their own here: the outline is the whole design box.
        const QSizeF box = size();
        const std::array<QPointF, 4> corners{
            {{0, 0}, {box.width(), 0}, {box.width(), box.height()}, {0, box.height()}}};
        return polygon(corners);
    }
    }
    return {};
}

QPainterPath TargetGeometry::scoringOutline() const
{
    // The cases must match those of scoringOutlineContains, which answers the same question
    // without building a path.
    switch (m_style) {
    case PaperTargetStyle::ipsc: return polygon(ipscScoringCorners());
    case PaperTargetStyle::idpa: return polygon(idpaPerimeter);
    default: return outline();
    }
}

QPainterPath TargetGeometry::idpaHead()
{
    return circlePath(idpaHeadCentre, idpaHeadDiameter);
}

QPainterPath TargetGeometry::idpaBody()
{
    return circlePath(idpaBodyCentre, idpaBodyDiameter);
}

// Covers the body part only, from the neck line down; score also gives -1 to the head outside its
// circle, which this path does not show.
QPainterPath TargetGeometry::idpaMinusOneZone()
{
    return polygon(idpaMinusOneCorners);
}

QPainterPath TargetGeometry::ipscAZone()
{
    return polygon(ipscAZoneCorners);
}

// The A-zone lies wholly inside this path, so score has to ask for A before C.
QPainterPath TargetGeometry::ipscCZone()
{
    return polygon(ipscCZoneCorners);
}

// Like the other TS-9 paths, this one is normalised, so it must be scaled by size() before it can
// sit beside paths in design units.
QPainterPath TargetGeometry::ts9Body()
{
    return ts9Paths().body;
}

QPainterPath TargetGeometry::ts9Five()
{
    return ts9Paths().five;
}

QPainterPath TargetGeometry::ts9Three()
{
    return ts9Paths().three;
}

QPainterPath TargetGeometry::ts9Two()
{
    return ts9Paths().two;
}

QPainterPath TargetGeometry::ts9Zero()
{
    return ts9Paths().zero;
}

QPainterPath TargetGeometry::polygon(std::span<const QPointF> points)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

// Neighbouring points must differ and no edge may double back along the one before it, because the
// edge lengths and 1 + dot are used as divisors. The result keeps the number and order of the
// points.
QPolygonF TargetGeometry::insetCorners(std::span<const QPointF> points, double distance)
{
    const std::size_t n = points.size();
    QPolygonF result;
    result.reserve(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF p = points[(i + n - 1) % n];
        const QPointF c = points[i];
        const QPointF q = points[(i + 1) % n];
        const QPointF e1 = c - p;
        const QPointF e2 = q - c;
        const double l1 = std::hypot(e1.x(), e1.y());
        const double l2 = std::hypot(e2.x(), e2.y());
        // Turning the edge (x, y) into (-y, x) points it inwards for clockwise corners with y
        // down: an edge running right along the top gets a normal pointing down.
        const QPointF n1(-e1.y() / l1, e1.x() / l1);
        const QPointF n2(-e2.y() / l2, e2.x() / l2);
        // For the IDPA corner (6.0625, 0.375) the normals are (1, 0) and (0, 1), so dot is 0 and a
        // distance of -0.375 moves the corner to (5.6875, 0). At blunter corners dot is larger and
        // the divisor shortens the step along the summed normals.
        const double dot = n1.x() * n2.x() + n1.y() * n2.y();
        // Where the two edges, each moved along its normal, meet.
        result.append(c + (n1 + n2) * (distance / (1.0 + dot)));
    }
    return result;
}

QPainterPath TargetGeometry::insetPolygon(std::span<const QPointF> points, double distance)
{
    const QPolygonF corners = insetCorners(points, distance);
    // The span only borrows the corners, which is enough because polygon copies them into the path
    // before returning.
    return polygon(std::span<const QPointF>(corners.constData(), static_cast<std::size_t>(corners.size())));
}

// Does no range check; score rejects points outside 0 to 1 before calling it. On an IPSC target
// (0.5, 0.5) becomes (225, 285).
QPointF TargetGeometry::point(QPointF normalised) const
{
    const QSizeF box = size();
    return {normalised.x() * box.width(), normalised.y() * box.height()};
}

bool TargetGeometry::contains(const QPainterPath &path, QPointF point)
{
    return tolerantContains(point, [&path](QPointF p) { return path.contains(p); });
}

// Answers for the shape that outline() draws, but from the corner arrays and circle arithmetic, so
// no path is built for each test.
bool TargetGeometry::outlineContains(QPointF designPoint) const
{
    switch (m_style) {
    case PaperTargetStyle::ipsc:
        return tolerantContains(designPoint, [](QPointF p) { return polygonContains(ipscOctagon, p); });
    case PaperTargetStyle::idpa:
        return tolerantContains(designPoint, [](QPointF p) { return polygonContains(idpaOutlineCorners(), p); });
    case PaperTargetStyle::plate: return tolerantContains(designPoint, plateContains);
    case PaperTargetStyle::gong: {
        const double radius = gongRadius();
        return tolerantContains(designPoint, [radius](QPointF p) { return circleContains(gongCentre, radius, p); });
    }
    case PaperTargetStyle::precision:
    case PaperTargetStyle::ts2:
    case PaperTargetStyle::ts9: {
        // Tested as the same polygon the painter fills, so its far corner behaves as the path's does.
        const QSizeF box = size();
        // The far corner (520, 520) of a ring face counts as outside: nudged left it is still on
        // the bottom edge, nudged up it is still on the right edge, and the winding test takes in
        // neither.
        const std::array<QPointF, 4> corners{
            {{0, 0}, {box.width(), 0}, {box.width(), box.height()}, {0, box.height()}}};
        return tolerantContains(designPoint, [&corners](QPointF p) { return polygonContains(corners, p); });
    }
    }
    return false;
}

bool TargetGeometry::scoringOutlineContains(QPointF designPoint) const
{
    switch (m_style) {
    case PaperTargetStyle::ipsc:
        return tolerantContains(designPoint, [](QPointF p) { return polygonContains(ipscScoringCorners(), p); });
    case PaperTargetStyle::idpa:
        return tolerantContains(designPoint, [](QPointF p) { return polygonContains(idpaPerimeter, p); });
    default: return outlineContains(designPoint);
    }
}

int TargetGeometry::ringScore(double relativeRadius)
{
    // The limit lies a hair above 1 so that rounding in the caller's division does not turn a shot
    // on the outermost line into a miss.
    if (!std::isfinite(relativeRadius) || relativeRadius > 1.0000000001 || relativeRadius < 0)
        return 0;
    // The allowance puts a point exactly on a ring line into the inner, higher ring.
    const double k = std::ceil(10.0 * relativeRadius - 1e-10);
    // A radius of 0.35 gives k = 4 and ring 7, and 0.1 gives k = 1 and ring 10. The clamp is
    // needed at both ends: the exact centre gives k = 0 and would score 11, and a radius just over
    // 1 gives k = 11 and would score 0.
    return static_cast<int>(std::clamp(11.0 - k, 1.0, 10.0));
}

GeometryScore TargetGeometry::score(QPointF n) const
{
    // The box edges themselves, 0 and 1, are still accepted.
    if (!isFinitePoint(n) || n.x() < 0 || n.x() > 1 || n.y() < 0 || n.y() > 1)
        return plainMiss();

    // Handled before the point is scaled, because the TS-9 paths are normalised like the shot.
    if (m_style == PaperTargetStyle::ts9) {
        const Ts9Paths &paths = ts9Paths();
        if (!contains(paths.body, n))
            return plainMiss();
        // The order settles any spot that two paths share: zero wins over three, three over two,
        // and two over five.
        if (contains(paths.zero, n))
            return zoneHit(numberName(0), 0);
        if (contains(paths.three, n))
            return zoneHit(numberName(3), 3);
        if (contains(paths.two, n))
            return zoneHit(numberName(2), 2);
        if (contains(paths.five, n))
            return zoneHit(numberName(5), 5);
        return zoneHit(numberName(4), 4);
    }

    const QPointF p = point(n);
    if (m_style == PaperTargetStyle::precision || m_style == PaperTargetStyle::ts2) {
        const QSizeF box = size();
        const double dx = p.x() - box.width() / 2.0;
        const double dy = p.y() - box.height() / 2.0;
        // On a 520 unit face (0.5, 0.75) becomes (260, 390), 130 units below the centre; 130 / 250
        // is 0.52, which is ring 5. The rings end at 250, so the last 10 units towards each side
        // miss.
        const int ring = ringScore(std::sqrt(dx * dx + dy * dy) / ringUnit);
        if (ring == 0)
            return plainMiss();
        return zoneHit(numberName(ring), ring);
    }

    if (!scoringOutlineContains(p)) {
        // An IDPA shot on the cardboard but off the perimeter costs the miss penalty.
        if (m_style == PaperTargetStyle::idpa)
            return {false, missName(), -5};
        return plainMiss();
    }

    // The shot is now known to be inside the scoring outline, so the last return in a case needs
    // no test and covers all the area left over.
    switch (m_style) {
    case PaperTargetStyle::ipsc: {
        static const QString a = QStringLiteral("A"), c = QStringLiteral("C"), d = QStringLiteral("D");
        // The centre of the box, (225, 285), lies in both zones and scores 5 because A is asked
        // first.
        if (tolerantContains(p, [](QPointF q) { return polygonContains(ipscAZoneCorners, q); }))
            return zoneHit(a, 5);
        if (tolerantContains(p, [](QPointF q) { return polygonContains(ipscCZoneCorners, q); }))
            return zoneHit(c, 3);
        return zoneHit(d, 1);
    }
    case PaperTargetStyle::idpa: {
        static const QString head = QStringLiteral("-0 HEAD"), body = QStringLiteral("-0 BODY"),
                             minusOne = QStringLiteral("-1"), minusThree = QStringLiteral("-3");
        if (tolerantContains(p, [](QPointF q) { return circleContains(idpaHeadCentre, idpaHeadDiameter / 2, q); }))
            return zoneHit(head, 0);
        if (tolerantContains(p, [](QPointF q) { return circleContains(idpaBodyCentre, idpaBodyDiameter / 2, q); }))
            return zoneHit(body, 0);
        // Above the neck line the whole head outside the -0 circle is worth -1.
        if (p.y() > idpaNeckY
            && !tolerantContains(p, [](QPointF q) { return polygonContains(idpaMinusOneCorners, q); }))
            return zoneHit(minusThree, -3);
        // Reached by the head outside its circle, such as (7, 1), and by body shots inside the -1
        // polygon but outside the body circle.
        return zoneHit(minusOne, -1);
    }
    case PaperTargetStyle::gong: {
        static const QString hit = QStringLiteral("HIT");
        // A hit is reported by name and flag only, with no points; the steel plate below works the
        // same way.
        return zoneHit(hit, 0);
    }
    case PaperTargetStyle::plate: {
        static const QString steel = QStringLiteral("STEEL");
        return zoneHit(steel, 0);
    }
    default: return plainMiss();
    }
}

} // namespace velkor
