#include "rotor_challenge/rotor_targets_painter.h"

#include "platform/app_palette.h"
#include "rotor_challenge/rotor_model.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/pool_thread_paint.h"
#include "scene_kit/united_rects.h"
#include "targets/target_materials.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace velkor {

namespace {

const QColor steelDark = QColor::fromRgb(0x1E2428);
const QColor steelMid = QColor::fromRgb(0x4F5A61);
const QColor steelLight = QColor::fromRgb(0x8D989E);
const QColor brass = QColor::fromRgb(0xC4953F);
const QColor faceLight = QColor::fromRgb(0xDCE2E4);
const QColor faceDark = QColor::fromRgb(0x3C4A42);
const QColor groundShadow(0, 0, 0, 90);

constexpr double groundLine = 0.8;     // of the scene height
constexpr double fallSeconds = 1.2;

struct FallingPlate {
    QPointF centre;
    double seconds = 0; // since it was shot off
};

// Plate `index` while it falls after being shot off, in a scene `height` high; none while it hangs or once gone.
std::optional<FallingPlate> fallingPlate(const RotorModel &model, int index, double height)
{
    const auto &falling = model.falling()[static_cast<std::size_t>(index)];
    const auto &fellAt = model.fallTimes()[static_cast<std::size_t>(index)];
    if (!falling || !fellAt)
        return std::nullopt;
    const double t = model.clock() - *fellAt;
    if (t < 0 || t > fallSeconds)
        return std::nullopt;
    return FallingPlate{falling->center + falling->velocity * t + QPointF(0, 0.65 * height * t * t), t};
}
constexpr double armShadowLength = 64; // the straight middle of the arm shadow picture
constexpr double armShadowSigma = 3;
constexpr double plateShadowSigma = 3;

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

QPen roundPen(const QColor &colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A transparent picture of `area` (in scene pixels) at the device pixel ratio, drawn in scene pixels.
QImage pictureOf(const QRectF &area, double ratio, const std::function<void(QPainter &)> &draw)
{
    QImage picture(QSize(std::max(1, int(std::ceil(area.width() * ratio))),
                         std::max(1, int(std::ceil(area.height() * ratio)))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    draw(painter);
    return picture;
}

} // namespace

RotorTargetsPainter::RotorTargetsPainter(const RotorModel &model)
    : m_model(model)
{
}

void RotorTargetsPainter::paintPlate(QPainter &painter, int index, double r)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawEllipse(QPointF(2, 3), r, r);

    QLinearGradient face(-r, -r, r, r);
    face.setColorAt(0, faceLight);
    face.setColorAt(0.55, steelLight);
    face.setColorAt(1, faceDark);
    painter.setBrush(face);
    painter.drawEllipse(QPointF(0, 0), r, r);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 77), 1));
    painter.drawEllipse(QPointF(0, 0), 0.88 * r, 0.88 * r);

    // Every plate index has its own fixed pattern of scratches.
    QPainterPath inside;
    inside.addEllipse(QPointF(0, 0), 0.96 * r, 0.96 * r);
    painter.save();
    painter.setClipPath(inside);
    painter.setPen(QPen(QColor(110, 118, 122, 71), 0.6));
    for (int k = 0; k < 38; ++k) {
        const int a = (index * 13 + k * 31) % 97;
        const int b = (index * 19 + k * 47) % 101;
        const QPointF from((b / 50.0 - 1) * r, (a / 48.0 - 1) * r);
        painter.drawLine(from, from + QPointF(0.07 * r, -0.025 * r));
    }
    painter.restore();

    painter.setPen(Qt::NoPen);
    painter.setBrush(brass);
    painter.drawEllipse(QPointF(0, 0), 0.2 * r, 0.2 * r);
    painter.restore();
}

void RotorTargetsPainter::fitPictures(double r, double armLength, double ratio)
{
    if (r == m_radius && armLength == m_arm && ratio == m_ratio)
        return;
    m_radius = r;
    m_arm = armLength;
    m_ratio = ratio;

    m_platePad = 4;
    const QRectF plateArea(-r - m_platePad, -r - m_platePad, 2 * (r + m_platePad) + 3, 2 * (r + m_platePad) + 3);
    for (int i = 0; i < RotorModel::plateCount; ++i)
        m_plates[static_cast<std::size_t>(i)] = pictureOf(plateArea, ratio, [&](QPainter &p) { paintPlate(p, i, r); });

    const double shadowPad = std::ceil(3 * plateShadowSigma) + 1;
    const QRectF shadowArea(-0.85 * r - shadowPad, -0.225 * r - shadowPad, 1.7 * r + 2 * shadowPad,
                            0.45 * r + 2 * shadowPad);
    m_plateShadow = m_blur.gaussian(pictureOf(shadowArea, ratio, [&](QPainter &p) {
                                        p.setPen(Qt::NoPen);
                                        p.setBrush(groundShadow);
                                        p.drawEllipse(QPointF(0, 0), 0.85 * r, 0.225 * r);
                                    }),
                                    plateShadowSigma * ratio);
    m_plateShadow.setDevicePixelRatio(ratio);

    m_armShadowPad = std::ceil(3 * armShadowSigma) + 3;
    const QRectF lineArea(-m_armShadowPad, -m_armShadowPad, armShadowLength + 2 * m_armShadowPad, 2 * m_armShadowPad);
    m_armShadow = m_blur.gaussian(pictureOf(lineArea, ratio, [&](QPainter &p) {
                                      p.setPen(roundPen(groundShadow, 5));
                                      p.drawLine(QPointF(0, 0), QPointF(armShadowLength, 0));
                                  }),
                                  armShadowSigma * ratio);
    m_armShadow.setDevicePixelRatio(ratio);
}

// The picture's blurred ends are kept as they are and its straight middle is stretched to the length needed.
void RotorTargetsPainter::paintArmShadow(QPainter &painter, QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const double pad = m_armShadowPad;
    const double ratio = m_armShadow.devicePixelRatio();
    const double rows = m_armShadow.height();
    const double endColumns = pad * ratio;
    const double middleColumns = armShadowLength * ratio;
    painter.save();
    painter.translate(from);
    painter.rotate(std::atan2(d.y(), d.x()) * 180 / std::numbers::pi);
    painter.drawImage(QRectF(-pad, -pad, pad, 2 * pad), m_armShadow, QRectF(0, 0, endColumns, rows));
    if (length > 0)
        painter.drawImage(QRectF(0, -pad, length, 2 * pad), m_armShadow, QRectF(endColumns, 0, middleColumns, rows));
    painter.drawImage(QRectF(length, -pad, pad, 2 * pad), m_armShadow,
                      QRectF(endColumns + middleColumns, 0, endColumns, rows));
    painter.restore();
}

void RotorTargetsPainter::plate(QPainter &painter, QPointF centre, int index, double r, double opacity, double tilt)
{
    if (index < 0 || index >= RotorModel::plateCount || !(r > 0) || !(opacity > 0))
        return;
    painter.save();
    painter.translate(centre);
    painter.scale(1, tilt);
    if (r == m_radius) {
        painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
        const double pad = r + m_platePad;
        painter.drawImage(QPointF(-pad, -pad), m_plates[static_cast<std::size_t>(index)]);
    } else {
        painter.setOpacity(painter.opacity() * std::min(opacity, 1.0));
        paintPlate(painter, index, r);
    }
    painter.restore();
}

std::optional<QRegion> RotorTargetsPainter::paintedArea(QSizeF size) const
{
    const double armLength = m_model.arm(size);
    const double r = m_model.radius(size);
    if (!(r > 0))
        return QRegion();
    const double ground = groundLine * size.height();
    const QPointF hub = m_model.hub(size);
    const auto onGround = [ground](QPointF p) {
        return QPointF(p.x() + 0.4 * (ground - p.y()), ground + 0.12 * (ground - p.y()));
    };
    std::vector<QRect> rects;
    rects.reserve(64);
    // The turning arms, their plates and their offset shadows, and the hub: a disc round the hub in bands of rows,
    // rather than the square it turns in.
    const double reach = armLength + r + 12;
    constexpr double bandRows = 32;
    for (double top = hub.y() - reach; top < hub.y() + reach; top += bandRows) {
        const double bottom = std::min(hub.y() + reach, top + bandRows);
        const double off = std::max({0.0, top - hub.y(), hub.y() - bottom});
        const double half = std::sqrt(std::max(0.0, reach * reach - off * off));
        rects.push_back(covering(QRectF(QPointF(hub.x() - half, top), QPointF(hub.x() + half, bottom))));
    }
    // The legs, feet and post down to the ground, and the stand's blurred shadow (three sigmas of 9 and more).
    rects.push_back(covering(QRectF(QPointF(hub.x() - 0.95 * armLength - 32, hub.y() - 8),
                                    QPointF(hub.x() + 0.95 * armLength + 32, ground + 0.095 * armLength + 32))));
    // The shadows on the ground: the arms' (blurred twelve pixels wide) and the standing plates'.
    QPointF least = onGround(hub);
    QPointF most = least;
    for (int i = 0; i < RotorModel::plateCount; ++i) {
        const QPointF shadow = onGround(m_model.center(i, size));
        least = QPointF(std::min(least.x(), shadow.x()), std::min(least.y(), shadow.y()));
        most = QPointF(std::max(most.x(), shadow.x()), std::max(most.y(), shadow.y()));
    }
    const double shadowReach = 0.85 * r + 16;
    rects.push_back(covering(QRectF(least, most).adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach)));
    // The plates shot off, while they fall (above the ground only).
    for (int i = 0; i < RotorModel::plateCount; ++i) {
        const std::optional<FallingPlate> fall = fallingPlate(m_model, i, size.height());
        if (!fall)
            continue;
        const QPointF at = fall->centre;
        const QRectF plate(at.x() - r - 8, at.y() - r - 8, 2 * r + 16, 2 * r + 16);
        rects.push_back(covering(plate.intersected(QRectF(0, 0, size.width(), ground))));
    }
    for (const ShotMarker &marker : m_model.markers()) {
        const double age = m_model.clock() - marker.at;
        const double ring = 5 + 22 * age + 2;
        rects.push_back(covering(QRectF(marker.point.x() - ring, marker.point.y() - ring, 2 * ring, 2 * ring)));
    }
    return unitedRects(rects) & QRect(QPoint(0, 0), size.toSize());
}

bool RotorTargetsPainter::followsRunTimeOnly() const
{
    for (int i = 0; i < RotorModel::plateCount; ++i) {
        if (fallingPlate(m_model, i, 1.0))
            return false;
    }
    return true;
}

void RotorTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    const double armLength = m_model.arm(size);
    const double r = m_model.radius(size);
    if (!(r > 0))
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    fitPictures(r, armLength, ratio);
    // Nearly every shape here (the turned arm shadows, the arms, the plates) spans more rows than the raster
    // engine fills without handing them to the pool: painted on a pool thread, the layer waits once, not for each.
    paintOnPoolThread([&] { paintRotor(painter, size, ratio); });
}

void RotorTargetsPainter::paintRotor(QPainter &painter, QSizeF size, double ratio)
{
    const double armLength = m_model.arm(size);
    const double r = m_model.radius(size);

    const double w = size.width();
    const double h = size.height();
    const double ground = groundLine * h;
    const QPointF hub = m_model.hub(size);
    std::array<QPointF, RotorModel::plateCount> centres;
    for (int i = 0; i < RotorModel::plateCount; ++i)
        centres[static_cast<std::size_t>(i)] = m_model.center(i, size);
    const auto standing = [this](int i) { return !m_model.fallTimes()[static_cast<std::size_t>(i)].has_value(); };
    const auto onGround = [ground](QPointF p) {
        return QPointF(p.x() + 0.4 * (ground - p.y()), ground + 0.12 * (ground - p.y()));
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // 1: the arms' and plates' shadows on the ground, cast to the lower right.
    const QPointF hubOnGround = onGround(hub);
    for (int i = 0; i < RotorModel::plateCount; ++i)
        paintArmShadow(painter, hubOnGround, onGround(centres[static_cast<std::size_t>(i)]));
    const QPointF shadowCorner(m_plateShadow.width() / (2 * ratio), m_plateShadow.height() / (2 * ratio));
    for (int i = 0; i < RotorModel::plateCount; ++i) {
        if (standing(i))
            painter.drawImage(onGround(centres[static_cast<std::size_t>(i)]) - shadowCorner, m_plateShadow);
    }

    // 2: what stands still: the stand's shadow, the legs and the post. The shadows are all black, so the stand's
    // shadow may lie over the moving ones as well as under them.
    const QPointF legTop(hub.x(), hub.y() + 0.25 * armLength);
    const QPointF feet[] = {QPointF(hub.x() - 0.67 * armLength, ground), QPointF(hub.x() + 0.67 * armLength, ground)};
    QPainterPath standShadow;
    standShadow.addEllipse(QPointF(hub.x(), ground), 0.95 * armLength, 0.095 * armLength);
    const double shadowReach = 3 * 9 + 2; // the blur's reach
    const QRectF standBounds = QRectF(QPointF(feet[0].x() - 8, hub.y() - 8), QPointF(feet[1].x() + 8, ground + 8))
                                   .united(standShadow.boundingRect().adjusted(-shadowReach, -shadowReach,
                                                                               shadowReach, shadowReach));
    m_stand.paint(painter, size, standBounds, [&](QPainter &p) {
        drawBlurredShape(p, standShadow, QPointF(), 9, QColor(0, 0, 0, 85));
        for (const QPointF &foot : feet) {
            p.setPen(roundPen(steelDark, 12));
            p.drawLine(legTop, foot);
            p.setPen(roundPen(steelMid, 5));
            p.drawLine(legTop, foot);
        }
        p.setPen(QPen(steelDark, 14, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(hub, QPointF(hub.x(), ground));
    });

    // 3: the arms, each with its mount and its plate while it stands.
    for (int i = 0; i < RotorModel::plateCount; ++i) {
        const QPointF c = centres[static_cast<std::size_t>(i)];
        painter.setPen(roundPen(QColor(0, 0, 0, 110), 10));
        painter.drawLine(hub + QPointF(3, 4), c + QPointF(3, 4));
        painter.setPen(roundPen(steelMid, 7));
        painter.drawLine(hub, c);
        painter.setPen(roundPen(QColor(255, 255, 255, 90), 1));
        painter.drawLine(hub + QPointF(-1, -1), c + QPointF(-1, -1));
        // A standing plate's face is opaque far beyond the mount's quarter radius: the mount shows only once the
        // plate is shot off.
        if (standing(i)) {
            plate(painter, c, i, r);
            continue;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(steelDark);
        painter.drawEllipse(c, 0.25 * r, 0.25 * r);
    }

    // 4: the hub.
    painter.setPen(Qt::NoPen);
    painter.setBrush(steelDark);
    painter.drawEllipse(hub, 0.62 * r, 0.62 * r);
    painter.setBrush(brass);
    painter.drawEllipse(hub, 0.43 * r, 0.43 * r);
    painter.setBrush(steelDark);
    painter.drawEllipse(hub, 0.15 * r, 0.15 * r);

    // 5: the bolts.
    for (int i = 0; i < RotorModel::plateCount; ++i) {
        const double a = m_model.angle() + i * std::numbers::pi / 3;
        const QPointF bolt = hub + 0.32 * r * QPointF(std::cos(a), std::sin(a));
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawEllipse(bolt + QPointF(1, 1), 0.058 * r, 0.058 * r);
        painter.setBrush(QColor(236, 232, 220));
        painter.drawEllipse(bolt, 0.042 * r, 0.042 * r);
    }

    // 6: the feet.
    for (const QPointF &foot : feet) {
        painter.setBrush(steelDark);
        painter.drawEllipse(foot, 0.1 * armLength, 0.03 * armLength);
        painter.setBrush(steelLight);
        painter.drawEllipse(foot, 2, 2);
    }

    // 7: the plates shot off, falling under gravity with the sideways speed the frame gave them.
    painter.save();
    painter.setClipRect(QRectF(0, 0, w, ground));
    for (int i = 0; i < RotorModel::plateCount; ++i) {
        const std::optional<FallingPlate> fall = fallingPlate(m_model, i, h);
        if (!fall)
            continue;
        const double t = fall->seconds;
        plate(painter, fall->centre, i, r, std::clamp(1 - t / fallSeconds, 0.0, 1.0), std::cos(9 * t));
    }
    painter.restore();

    // 8: the shots, as rings that grow and fade over a second.
    painter.setBrush(Qt::NoBrush);
    for (const ShotMarker &marker : m_model.markers()) {
        const double age = m_model.clock() - marker.at;
        painter.setPen(QPen(faded(marker.hit ? AppPalette::sceneTeal : AppPalette::sceneAmber, 1 - age), 2));
        painter.drawEllipse(marker.point, 5 + 22 * age, 5 + 22 * age);
    }
    painter.restore();
}

} // namespace velkor
