/*
 * Draws the plates, their posts, shadows and lamps, and the recent shots, from the model's state
 * at the moment of painting. paint() first calls fitPictures(), which ties the kept pictures to
 * one plate radius and pixel ratio, then fetches them through plate(), post() and ring(), which
 * draw a picture on first use. platePose() turns rise and fall into position, squash and opacity
 * for both paint() and paintedArea(). The area must cover whatever paint() draws, so the fractions
 * of the view's size used in both have to change together.
 */
#include "steel_arena/arena_targets_painter.h"

#include "platform/app_palette.h"
#include "platform/cubic_curve.h"
#include "platform/image_blur.h"
#include "steel_arena/steel_arena_model.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

const QColor greyBlue = QColor::fromRgb(0x7D8FA3);
const QColor postColour = QColor::fromRgb(0x566775);
const QColor faceLight = QColor::fromRgb(0xD4DBDF);
const QColor faceMid = QColor::fromRgb(0x88949B);
const QColor faceDark = QColor::fromRgb(0x303E3B);
const QColor rimColour = QColor::fromRgb(0xF2F6F7);
const QColor innerRingColour = QColor::fromRgb(0x0E1417);
const QColor boltColour = QColor::fromRgb(0x262E33);
const QColor bronze = QColor::fromRgb(0xB27A3E);

// In logical pixels; fitPictures() multiplies it by the pixel ratio. The pad comes to 3 * 8 + 1 =
// 25 pixels, room for the blur to fade out inside the picture.
constexpr double groundShadowSigma = 8;
// The blurred shadow's picture reaches this far past the ellipse it blurs.
const double groundShadowPad = std::ceil(3 * groundShadowSigma) + 1;
// Shorter than the one second a marker is kept, so a ring has faded out before its marker is
// dropped.
constexpr double markerSeconds = 0.8;
// Sparks fly out up to this many pixels (the farthest of paintSparks' distances, times the marker's age) and
// drop by `sparkDrop` times its square.
constexpr double sparkReach = 30 + 14 * 2;
constexpr double sparkDrop = 26;

// The plate tips back as it falls, down to 6 % of its height.
double plateSquash(double easedFall)
{
    // Never 0: paint() divides by this value for a step, and plate() needs a picture with some
    // height.
    return std::max(1 - 0.94 * easedFall, 0.06);
}

// `colour` with its alpha multiplied by `opacity`.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

QColor mixed(const QColor &from, const QColor &to, double amount)
{
    const double t = std::clamp(amount, 0.0, 1.0);
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

QPen flatCapPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// One plate at the painter's origin, before the squash is applied by the caller's transform.
void paintPlate(QPainter &painter, double r, double fe, double o, bool hit)
{
    // The shadow disc reaches r + 2 + 5 = r + 7 downwards, which plateMargin has to cover, or the
    // picture would cut it off.
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(QColor(0, 0, 0, 110), o));
    painter.drawEllipse(QPointF(3, 5), r + 2, r + 2);

    QLinearGradient face(-r, -r, r, r);
    face.setColorAt(0, faded(mixed(faceLight, AppPalette::sceneTeal, fe), o));
    face.setColorAt(0.5, faded(faceMid, o));
    face.setColorAt(1, faded(faceDark, o));
    painter.setBrush(face);
    painter.drawEllipse(QPointF(0, 0), r, r);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faded(rimColour, 0.7 * o), 1.6));
    painter.drawEllipse(QPointF(0, 0), r - 1, r - 1);
    painter.setPen(QPen(faded(innerRingColour, 0.45 * o), 0.7));
    painter.drawEllipse(QPointF(0, 0), 0.82 * r, 0.82 * r);

    // Brushed steel: seven short strokes inside the inner ring.
    painter.setPen(flatCapPen(faded(Qt::white, 0.055 * o), 1));
    for (int j = 0; j < 7; ++j) {
        const double y = (j - 3) * 0.19 * r;
        const double half = std::sqrt(std::max(0.0, 0.7 * r * r - y * y));
        painter.drawLine(QPointF(-half, y), QPointF(half, y));
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(boltColour, o));
    painter.drawEllipse(QPointF(-0.37 * r, -0.65 * r), 0.055 * r, 0.055 * r);
    painter.drawEllipse(QPointF(0.37 * r, -0.65 * r), 0.055 * r, 0.055 * r);
    painter.setBrush(faded(hit ? AppPalette::sceneTeal : bronze, o));
    painter.drawEllipse(QPointF(0, 0), 0.15 * r, 0.15 * r);
}

// A shot's age as 0..1 of the marker's life.
double markerAge(const ShotMarker &marker, double clock)
{
    return std::clamp((clock - marker.at) / markerSeconds, 0.0, 1.0);
}

double markerRingRadius(double d)
{
    return 8 + 40 * d;
}

void paintSparks(QPainter &painter, const ShotMarker &marker, double d)
{
    const QColor colour = faded(AppPalette::sceneAmber, 1 - d);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double spark = 2 * (1 - d);
    // Nine directions 40 degrees apart, with final distances of 30, 44 and 58 in turn. At d = 0.5
    // the spark for k = 2 is 29 pixels out and 6.5 lower.
    for (int k = 0; k < 9; ++k) {
        const double angle = 2 * std::numbers::pi * k / 9;
        const double distance = (30 + 14 * (k % 3)) * d;
        const QPointF at(marker.point.x() + distance * std::cos(angle),
                         marker.point.y() + distance * std::sin(angle) + sparkDrop * d * d);
        painter.drawEllipse(at, spark, spark);
    }
}

} // namespace

PlatePose platePose(double rise, double fall, double restY, double radius)
{
    // Scene y grows downwards, so both terms push the plate below its rest height. `fallen` hands
    // on the eased value, so that paint() picks its picture from the same number the squash came
    // from.
    const double fe = easeInCubic.transform(fall);
    const double re = easeOutBack.transform(rise);
    return PlatePose{
        .squash = plateSquash(fe),
        .y = restY + (1 - re) * 2.8 * radius + fe * 1.7 * radius,
        .opacity = std::clamp(1 - 0.76 * fe, 0.0, 1.0),
        .fallen = fe,
    };
}

ArenaTargetsPainter::ArenaTargetsPainter(const SteelArenaModel &model)
    : m_model(model)
{
}

namespace {

// A transparent picture of `logical` size at the device pixel ratio, with `draw` painting around its centre.
template <typename Draw>
QImage centredPicture(QSizeF logical, double ratio, Draw &&draw)
{
    // Sizes are rounded up to whole device pixels and the origin is put at the middle of the
    // rounded image, so a caller who centres the picture by its logical size finds the shape in
    // the right place.
    QImage image(QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.translate(image.width() / ratio / 2, image.height() / ratio / 2);
        draw(painter);
    }
    // Set after painting: a painter opened on an image with a ratio already scales by it, and the
    // explicit scale above would apply it twice.
    image.setDevicePixelRatio(ratio);
    return image;
}

// The plate picture reaches past the radius by the shadow disc's offset and the rim's stroke.
constexpr double plateMargin = 8;
// A falling plate is copied from the picture of the nearest of 32 steps of its fall (tint and squash drawn in),
// stretched the last few per cent to its exact squash.
constexpr int fallSteps = 32;

int fallStep(double fallen)
{
    return int(std::lround(std::clamp(fallen, 0.0, 1.0) * fallSteps));
}

} // namespace

void ArenaTargetsPainter::fitPictures(double radius, double devicePixelRatio)
{
    // m_radius starts at -1 and m_ratio at 0, so the first paint gets past this test. plate(),
    // post() and ring() read both fields and have to be called after this.
    if (radius == m_radius && devicePixelRatio == m_ratio)
        return;
    m_radius = radius;
    m_ratio = devicePixelRatio;
    m_plates.clear();
    m_rings.clear();
    m_post = QImage();
    const double pad = groundShadowPad;
    const QImage shape = centredPicture(QSizeF(2.5 * radius + 2 * pad, 0.3 * radius + 2 * pad), devicePixelRatio,
                                        [radius](QPainter &painter) {
                                            painter.setPen(Qt::NoPen);
                                            painter.setBrush(QColor(0, 0, 0, 115));
                                            painter.drawEllipse(QPointF(0, 0), 1.25 * radius, 0.15 * radius);
                                        });
    m_shadow = gaussianBlur(shape, groundShadowSigma * devicePixelRatio);
    m_shadow.setDevicePixelRatio(devicePixelRatio);
}

const QImage &ArenaTargetsPainter::plate(bool hit, int step)
{
    // Standing plates use keys 0 to 32 and hit ones 33 to 65, so a hit plate at step 16 is key 49.
    // The returned reference points into the hash and is good until the next insertion.
    const int key = (hit ? fallSteps + 1 : 0) + step;
    auto found = m_plates.find(key);
    if (found == m_plates.end()) {
        const double r = m_radius;
        const double side = 2 * (r + plateMargin);
        const double fe = double(step) / fallSteps;
        const double squash = plateSquash(fe);
        found = m_plates.insert(key, centredPicture(QSizeF(side, side * squash), m_ratio, [=](QPainter &painter) {
            painter.scale(1, squash);
            paintPlate(painter, r, fe, 1, hit);
        }));
    }
    return *found;
}

const QImage &ArenaTargetsPainter::post()
{
    if (m_post.isNull()) {
        const double width = 0.18 * m_radius;
        // One logical pixel high, as only the width matters. The fill overshoots above and below
        // to cover full rows, and the two spare pixels leave clear edges at the sides.
        m_post = centredPicture(QSizeF(std::ceil(width) + 2, 1), m_ratio, [width](QPainter &painter) {
            painter.fillRect(QRectF(-width / 2, -1, width, 2), postColour);
        });
    }
    return m_post;
}

const QImage &ArenaTargetsPainter::ring(bool hit, double radius)
{
    // Radii are rounded to half pixels, so growth from 8 to 48 pixels needs at most 81 pictures of
    // each kind. Radius 20 is key 40 for a miss and -41 for a hit; the extra -1 keeps the two
    // apart at 0.
    const int halfPixels = int(std::lround(2 * radius));
    const int key = hit ? -1 - halfPixels : halfPixels;
    auto found = m_rings.find(key);
    if (found == m_rings.end()) {
        const double rounded = halfPixels / 2.0;
        const double side = 2 * rounded + 4;
        found = m_rings.insert(key, centredPicture(QSizeF(side, side), m_ratio, [hit, rounded](QPainter &painter) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(hit ? AppPalette::sceneAmber : greyBlue, 1.5));
            painter.drawEllipse(QPointF(0, 0), rounded, rounded);
        }));
    }
    return *found;
}

std::optional<QRegion> ArenaTargetsPainter::paintedArea(QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    // Written as negations so that NaN sizes are refused too.
    if (!(w > 0) || !(h > 0))
        return QRegion();
    // Two pixels more all round take in antialiased edges and pictures rounded up to whole device pixels.
    const auto covering = [](const QRectF &area) { return area.adjusted(-2, -2, 2, 2).toAlignedRect(); };
    const double r = m_model.radius(size);
    const double plateHalf = r + plateMargin;
    const double postHalf = (std::ceil(0.18 * r) + 2) / 2;
    // Each part on its own: the plates' row, taken whole, would be about twice their area.
    QRegion area;
    for (int i = 0; i < SteelArenaModel::plateCount; ++i) {
        const QPointF centre = m_model.center(i, size);
        const PlatePose pose = platePose(m_model.reveal(i), m_model.fall(i), centre.y(), r);
        const double x = centre.x();
        area |= covering(QRectF(x - 1.25 * r - groundShadowPad, 0.69 * h - 0.15 * r - groundShadowPad,
                                2 * (1.25 * r + groundShadowPad), 2 * (0.15 * r + groundShadowPad)));
        // The post's foot is at 0.572 h and its other end follows the plate, which can be below
        // the foot, hence the min and max.
        area |= covering(QRectF(QPointF(x - postHalf, std::min(0.572 * h, pose.y)),
                                QPointF(x + postHalf, std::max(0.572 * h, pose.y))));
        const double plateHeight = plateHalf * pose.squash;
        area |= covering(
            QRectF(QPointF(x - plateHalf, pose.y - plateHeight), QPointF(x + plateHalf, pose.y + plateHeight)));
        area |= covering(QRectF((0.175 + 0.13 * i) * w - 3, 0.581 * h - 3, 6, 6));
    }
    for (const ShotMarker &marker : m_model.markers()) {
        const double d = markerAge(marker, m_model.clock());
        // The ring leads early and the sparks late: at d = 0 it is 11 against 2, at d = 1 it is 51
        // against 60. Sparks drop only downwards, so only the height grows by the drop.
        const double reach = std::max(markerRingRadius(d) + 3, sparkReach * d + 2);
        area |= covering(QRectF(marker.point.x() - reach, marker.point.y() - reach, 2 * reach,
                                2 * reach + sparkDrop * d * d));
    }
    return area;
}

bool ArenaTargetsPainter::followsRunTimeOnly() const
{
    if (m_model.motion())
        return false;
    for (int i = 0; i < SteelArenaModel::plateCount; ++i) {
        // fall() is also 0 for a plate that was never hit, so fallTimes is asked first; without it
        // a standing plate would count as still falling.
        if (m_model.reveal(i) < 1 || (m_model.fallTimes()[static_cast<std::size_t>(i)] && m_model.fall(i) < 1))
            return false;
    }
    return true;
}

void ArenaTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    if (!(w > 0) || !(h > 0))
        return;
    const double r = m_model.radius(size);
    // Has to come before the shadow's size is read, since it may rebuild the shadow.
    fitPictures(r, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    const QSizeF shadowSize = m_shadow.deviceIndependentSize();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int i = 0; i < SteelArenaModel::plateCount; ++i) {
        const QPointF centre = m_model.center(i, size);
        const PlatePose pose = platePose(m_model.reveal(i), m_model.fall(i), centre.y(), r);
        const bool hit = m_model.fallTimes()[static_cast<std::size_t>(i)].has_value();

        // Drawn before the opacity is set and at a fixed height: the shadow follows the sway but
        // neither sinks nor fades with the plate.
        painter.drawImage(QPointF(centre.x() - shadowSize.width() / 2, 0.69 * h - shadowSize.height() / 2), m_shadow);

        // Posts and plates are copies of kept pictures: the post's cross-section stretched to its length, the
        // plate's picture stretched to its exact squash (from its nearest fall step, so by a few per cent at most).
        painter.setOpacity(pose.opacity);
        const QImage &column = post();
        const double postWidth = column.deviceIndependentSize().width();
        // At 1000 by 600 with radius 43.8 a lower plate sinks from 291 to about 365, past the foot
        // at 343, so the foot then becomes the upper end of the post.
        const double postTop = std::min(0.572 * h, pose.y);
        painter.drawImage(QRectF(centre.x() - postWidth / 2, postTop, postWidth, std::abs(0.572 * h - pose.y)), column);

        const int step = fallStep(pose.fallen);
        const QImage &picture = plate(hit, step);
        const QSizeF side = picture.deviceIndependentSize();
        // Eased fall 0.51 gives step 16 with squash 0.53, while the exact squash is about 0.521,
        // so the picture is drawn at 98 % of its height. On an exact step, such as 0, it is copied
        // unscaled.
        const double stepSquash = plateSquash(double(step) / fallSteps);
        if (pose.squash == stepSquash) {
            painter.drawImage(QPointF(centre.x() - side.width() / 2, pose.y - side.height() / 2), picture);
        } else {
            const double height = side.height() * pose.squash / stepSquash;
            painter.drawImage(QRectF(centre.x() - side.width() / 2, pose.y - height / 2, side.width(), height), picture);
        }
        painter.setOpacity(1);

        // The lamp marks the lane, so it stays put while the plate sways.
        painter.setPen(Qt::NoPen);
        painter.setBrush(hit ? AppPalette::sceneTeal : faded(AppPalette::sceneAmber, 0.6));
        painter.drawEllipse(QPointF((0.175 + 0.13 * i) * w, 0.581 * h), 3.0, 3.0);
    }
    // Markers come last, so rings and sparks lie over the plates.
    for (const ShotMarker &marker : m_model.markers()) {
        const double d = markerAge(marker, m_model.clock());
        const QImage &picture = ring(marker.hit, markerRingRadius(d));
        const QSizeF side = picture.deviceIndependentSize();
        painter.setOpacity(1 - d);
        painter.drawImage(marker.point - QPointF(side.width() / 2, side.height() / 2), picture);
        // Back to 1 first, because paintSparks() fades its own colour and would otherwise fade
        // twice.
        painter.setOpacity(1);
        if (marker.hit)
            paintSparks(painter, marker, d);
    }
    painter.restore();
}

} // namespace velkor
