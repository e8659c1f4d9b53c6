#include "dynamic_sport/dynamic_targets_painter.h"

#include "dynamic_sport/dynamic_sport_model.h"
#include "platform/app_palette.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/row_bands.h"
#include "targets/target_materials.h"

#include <QFont>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

const QColor gantryDark = QColor::fromRgb(0x3A4148);
const QColor gantryLight = QColor::fromRgb(0x8E98A1);
const QColor hangerColour = QColor::fromRgb(0x2B3035);
const QColor tanLight = QColor::fromRgb(0xD9B98A);
const QColor tanDark = QColor::fromRgb(0x8A6238);
const QColor edgeColour = QColor::fromRgb(0xE8D3AE);
const QColor boxColour = QColor::fromRgb(0x4A3420);
const QColor coverColour = QColor::fromRgb(0x26313B);

constexpr double floorY = 0.79;    // of the scene height
constexpr double beamY = 0.32;
constexpr double coverElevation = 8;
constexpr int turningTargets[] = {0, 1}; // they turn on the spot: their stands never move

// The face-on silhouette of height h around (0, 0).
QPainterPath faceOutline(double h)
{
    QPolygonF polygon;
    for (const QPointF &p : DynamicSportModel::silhouette)
        polygon << p * h;
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// The face pictures' area around the target centre: the shadow's blur and the edge stroke reach a little past the
// outline of a target `h` high.
QRectF faceArea(double h, double elevation)
{
    const double pad = std::ceil(2 * elevation + 4);
    return {-0.32 * h - pad, -0.5 * h - pad, 0.64 * h + 2 * pad, h + 2 * pad};
}

// The stand of a target in `rect` on the floor at `floor`: its foot and blurred shadow reach past the rect.
QRectF standArea(const QRectF &rect, double floor)
{
    return QRectF(QPointF(rect.left() - 16, rect.top()), QPointF(rect.right() + 16, floor + 0.02 * rect.height() + 18));
}

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

} // namespace

DynamicTargetsPainter::DynamicTargetsPainter(const DynamicSportModel &model)
    : m_model(model)
{
}

void DynamicTargetsPainter::fitPictures(double h, double elevation, double ratio)
{
    if (h == m_height && elevation == m_elevation && ratio == m_ratio)
        return;
    m_height = h;
    m_elevation = elevation;
    m_ratio = ratio;
    const QRectF area = faceArea(h, elevation);
    m_faceOrigin = -area.topLeft();
    const QPainterPath outline = faceOutline(h);

    const auto draw = [&](int number) {
        QImage picture(QSize(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio))),
                       QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(m_faceOrigin);
        drawElevationShadow(p, outline, elevation);
        const QRectF bounds = outline.boundingRect();
        QLinearGradient fill(bounds.topLeft(), bounds.bottomRight());
        fill.setColorAt(0, tanLight);
        fill.setColorAt(1, tanDark);
        p.fillPath(outline, fill);
        drawPaperGrain(p, outline, true);
        p.setPen(QPen(edgeColour, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
        if (number > 0) {
            p.setClipPath(outline);
            p.setPen(QPen(boxColour, 1));
            p.drawRoundedRect(QRectF(-0.13 * h, 0.025 * h - 0.2 * h, 0.26 * h, 0.4 * h), 0.06 * h, 0.06 * h);
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(std::max(1, int(std::lround(0.1 * h))));
            p.setFont(font);
            p.setPen(boxColour);
            p.drawText(QRectF(-0.2 * h, 0.28 * h, 0.4 * h, 0.14 * h), Qt::AlignHCenter | Qt::AlignTop,
                       QString::number(number));
        }
        return picture;
    };
    m_blank = draw(0);
    for (int i = 0; i < DynamicSportModel::plateCount; ++i)
        m_faces[static_cast<std::size_t>(i)] = draw(i + 1);
}

QRectF DynamicTargetsPainter::standRect(QPointF centre, double h)
{
    return {centre.x() - 0.3 * h, centre.y() - 0.5 * h, 0.6 * h, h};
}

QRectF DynamicTargetsPainter::turningStandBounds(QSizeF size, double h, int i) const
{
    const double reach = 12; // the stand's feet and shadows, an antialiased pixel
    QRectF bounds = standRect(m_model.center(i, size), h).adjusted(-0.2 * h, 0, 0.2 * h, 0);
    bounds.setBottom(floorY * size.height() + 0.05 * size.height());
    return bounds.adjusted(-reach, -reach, reach, reach);
}

QRectF DynamicTargetsPainter::stillBounds(QSizeF size, double h) const
{
    const double reach = 12; // the mitred corners, an antialiased pixel
    const QRectF gantry(QPointF(0.37 * size.width(), beamY * size.height()),
                        QPointF(0.65 * size.width(), floorY * size.height()));
    return gantry.adjusted(-reach, -reach, reach, reach).united(turningStandBounds(size, h, turningTargets[0]));
}

QTransform DynamicTargetsPainter::facePose(int i, QSizeF size, double h) const
{
    const QPointF c = m_model.center(i, size);
    const double fall = m_model.fall(i);
    const double f = std::clamp(std::abs(m_model.facing(i)), 0.045, 1.0);
    QTransform pose;
    pose.translate(c.x(), c.y() + (1 - m_model.reveal(i)) * h + 0.6 * h * fall);
    pose.rotate(m_model.angle(i) * 180 / std::numbers::pi);
    pose.scale(f, 1 - 0.9 * fall);
    return pose;
}

QRectF DynamicTargetsPainter::coverBounds(QSizeF size) const
{
    const double shadowReach = 2 * coverElevation + 4; // the blurred shadow below and around it
    return m_model.cover(size).adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
}

std::optional<QRegion> DynamicTargetsPainter::paintedArea(QSizeF size) const
{
    const double h = m_model.targetHeight(size);
    if (size.isEmpty() || !(h > 0))
        return QRegion();
    const double w = size.width();
    const double hScene = size.height();
    // The gantry's legs and beam (8 px wide, mitred at the corners) and the turning targets' stands; the space
    // under the gantry stays untouched.
    const double beam = beamY * hScene;
    const double floor = floorY * hScene;
    const double mitre = 12;
    QRegion area = covering(QRectF(QPointF(0.37 * w - mitre, beam - mitre), QPointF(0.39 * w + mitre, floor)));
    area |= covering(QRectF(QPointF(0.63 * w - mitre, beam - mitre), QPointF(0.65 * w + mitre, floor)));
    area |= covering(QRectF(QPointF(0.39 * w - mitre, beam - mitre), QPointF(0.63 * w + mitre, beam + mitre)));
    for (int i : turningTargets)
        area |= covering(standArea(standRect(m_model.center(i, size), h), floor));
    const QRectF face = faceArea(h, 0.006 * hScene);
    for (int i = 0; i < DynamicSportModel::plateCount; ++i) {
        const QPointF c = m_model.center(i, size);
        if (i == 2 || i == 3)
            area |= covering(QRectF(QPointF((i == 2 ? 0.46 : 0.55) * w, beamY * hScene), c).normalized());
        else if (i >= 4)
            area |= covering(standArea(standRect(c, h), floorY * hScene));
        if (m_model.fall(i) < 1)
            area |= covering(facePose(i, size, h).mapRect(face));
    }
    area |= covering(coverBounds(size));
    for (const ShotMarker &marker : m_model.markers()) {
        const double age = m_model.clock() - marker.at;
        if (age >= 1)
            continue;
        const double reach = 4 + 19 * std::max(age, 0.0) + 1;
        area |= covering(QRectF(marker.point - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)));
    }
    return area;
}

bool DynamicTargetsPainter::followsRunTimeOnly() const
{
    for (int i = 0; i < DynamicSportModel::plateCount; ++i) {
        if (m_model.reveal(i) < 1 || (m_model.fallTimes()[static_cast<std::size_t>(i)] && m_model.fall(i) < 1))
            return false;
    }
    return true;
}

void DynamicTargetsPainter::paint(QPainter &painter, QSizeF size)
{
    const double w = size.width();
    const double hScene = size.height();
    const double h = m_model.targetHeight(size);
    if (!(h > 0))
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    fitPictures(h, 0.006 * hScene, ratio);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // 1: what stands still before the first target: the gantry of the swinging station and the first turning
    // target's stand.
    m_still.paint(painter, size, stillBounds(size, h), [&](QPainter &p) {
        QPainterPath gantry;
        gantry.moveTo(0.37 * w, floorY * hScene);
        gantry.lineTo(0.39 * w, beamY * hScene);
        gantry.lineTo(0.63 * w, beamY * hScene);
        gantry.lineTo(0.65 * w, floorY * hScene);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(gantryDark, 8, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPath(gantry);
        p.setPen(QPen(gantryLight, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPath(gantry);
        drawTargetStand(p, standRect(m_model.center(turningTargets[0], size), h), floorY * hScene);
    });

    // 2: the targets, each over its own stand or hanger and under the next one's: with large targets in a
    // narrow scene the second turning target's stand reaches over the first target's face. That stand stands
    // still too and is kept as a picture of its own.
    for (int i = 0; i < DynamicSportModel::plateCount; ++i) {
        const QPointF c = m_model.center(i, size);
        if (i == turningTargets[1]) {
            m_secondStand.paint(painter, size, turningStandBounds(size, h, i), [&](QPainter &p) {
                drawTargetStand(p, standRect(c, h), floorY * hScene);
            });
        } else if (i == 2 || i == 3) {
            painter.setPen(QPen(hangerColour, 2));
            painter.drawLine(QPointF((i == 2 ? 0.46 : 0.55) * w, beamY * hScene), c);
        } else if (i >= 4) {
            drawTargetStand(painter, standRect(c, h), floorY * hScene);
        }
        const double fall = m_model.fall(i);
        if (fall >= 1)
            continue;
        const bool standing = fall == 0 && m_model.reveal(i) >= 1;
        const QTransform pose = facePose(i, size, h);
        // Drawn in bands of rows, each sampled on the painting thread instead of being handed to the raster
        // engine's workers: the picture's antialiased edges lay three spans a row, or up to eight while it swings.
        const int rows = pose.isRotating() ? 8 : 24;
        paintInRowBands(painter, pose.mapRect(faceArea(h, 0.006 * hScene)), rows, [&](QPainter &p) {
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setTransform(pose, true);
            p.drawImage(-m_faceOrigin, standing ? m_faces[static_cast<std::size_t>(i)] : m_blank);
            p.restore();
        });
    }

    // 3: the cover panel over the travelling targets, which stands still.
    const QRectF cover = m_model.cover(size);
    m_cover.paint(painter, size, coverBounds(size),
                  [&](QPainter &p) {
                      QPainterPath coverPath;
                      coverPath.addRect(cover);
                      drawElevationShadow(p, coverPath, coverElevation);
                      p.fillRect(cover, coverColour);
                      p.fillRect(QRectF(cover.left(), cover.top(), 3, cover.height()), AppPalette::sceneAmber);
                      p.setPen(QPen(QColor(255, 255, 255, 28), 2));
                      for (double y = cover.top() + 10; y < cover.bottom(); y += 18)
                          p.drawLine(QPointF(cover.left() + 5, y), QPointF(cover.right() - 4, y + 8));
                  });

    // 4: shot markers.
    painter.setBrush(Qt::NoBrush);
    for (const ShotMarker &marker : m_model.markers()) {
        const double age = m_model.clock() - marker.at;
        painter.setPen(QPen(faded(marker.hit ? AppPalette::sceneTeal : AppPalette::sceneAmber, 1 - age), 2));
        painter.drawEllipse(marker.point, 4 + 19 * age, 4 + 19 * age);
    }
    painter.restore();
}

} // namespace velkor
