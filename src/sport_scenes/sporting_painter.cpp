#include "sport_scenes/sporting_painter.h"

#include "clay_range/clay_assets.h"
#include "clay_range/clay_targets_painter.h"
#include "scene_kit/covering_rect.h"
#include "sport_scenes/sporting_clay.h"
#include "sport_scenes/sporting_model.h"
#include "targets/target_materials.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

namespace {

constexpr double launcherX[] = {0.08, 0.5, 0.92};
const QColor launcherShadow(0, 0, 0, 110);
const QColor rabbitShadow(0, 0, 0, 90);

void paintLaunchers(QPainter &painter, QSizeF size, const QImage &launcher)
{
    for (int k = 0; k < 3; ++k) {
        const QRectF rect = SportingPainter::launcherRect(size, k);
        QPainterPath shadow;
        shadow.addEllipse(QRectF(rect.left(), rect.bottom() - 4, rect.width(), 8));
        drawBlurredShape(painter, shadow, QPointF(), 4, launcherShadow);

        const QSizeF fitted = QSizeF(launcher.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        const QRectF target(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (rect.center().x() > 0.8 * size.width()) {
            // The right launcher faces the lake from the other side.
            painter.translate(target.center().x(), 0);
            painter.scale(-1, 1);
            painter.translate(-target.center().x(), 0);
        }
        painter.drawImage(target, launcher);
        painter.restore();
    }
}

void paintRabbitShadows(QPainter &painter, QSizeF size, const SportingModel &model)
{
    const double t = model.elapsed();
    const double scale = model.clayScale();
    for (const auto &flying : model.clays()) {
        const auto *clay = static_cast<const SportingClay *>(flying.get());
        if (clay->kind() != SportingClay::rabbit || !clay->active(t))
            continue;
        const QPointF at = clay->position(size, t);
        const double r = clay->radius(size, t, scale);
        // Whole-pixel centres let the blurred shadow be drawn from its cached picture as the rabbit rolls.
        const QPointF centre(std::round(at.x() * size.width()), std::round(at.y() * size.height() + r));
        QPainterPath shadow;
        shadow.addEllipse(centre, r, 0.15 * r);
        drawBlurredShape(painter, shadow, QPointF(), 3, rabbitShadow);
    }
}

// Where ripple `i` lies: from its left end to the farthest its right end sways, at its height.
QRectF rippleSpan(QSizeF size, int i)
{
    const double x0 = (std::fmod(0.039 * i, 0.75) + 0.12) * size.width();
    const double y = (0.6 + 0.021 * (i % 4)) * size.height();
    return {x0, y, 26, 0};
}

void paintRipples(QPainter &painter, QSizeF size, double clock)
{
    QColor ripple(0xC8, 0xF4, 0xF6);
    ripple.setAlphaF(0.14f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ripple, 0.7));
    // One call for all: the raster engine strokes them one after another as drawLine does, and no two share a
    // pixel (those of a row lie far apart, the rows a fiftieth of the height).
    std::array<QLineF, SportingPainter::rippleCount> lines;
    for (int i = 0; i < SportingPainter::rippleCount; ++i) {
        const QRectF span = rippleSpan(size, i);
        lines[std::size_t(i)] =
            QLineF(span.topLeft(), QPointF(span.left() + 18 + 8 * std::sin(0.5 * clock + i), span.top()));
    }
    painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}

} // namespace

SportingPainter::SportingPainter(const SportingModel &model, const ClayAssets *assets)
    : m_model(model), m_assets(assets != nullptr ? assets : &ClayAssets::shared())
{
}

QRectF SportingPainter::launcherRect(QSizeF size, int launcher)
{
    const double s = 0.09 * std::min(size.width(), size.height());
    const QPointF centre(launcherX[launcher] * size.width(), 0.8 * size.height());
    return QRectF(centre.x() - 0.7 * s, centre.y() - 0.5 * s, 1.4 * s, s);
}

std::optional<QRegion> SportingPainter::paintedArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    // The clay range's painter always says where it draws.
    QRegion area = *ClayTargetsPainter(m_model, false, m_assets).paintedArea(size);
    if (!m_assets->launcher().isNull()) {
        // Each picture within its rect, its blurred shadow (three sigmas of 4) along the rect's foot.
        for (int k = 0; k < 3; ++k) {
            const QRectF rect = launcherRect(size, k);
            area |= covering(rect.adjusted(-13, -1, 13, 17));
        }
    }
    const double t = m_model.elapsed();
    const double scale = m_model.clayScale();
    for (const auto &flying : m_model.clays()) {
        const auto *clay = static_cast<const SportingClay *>(flying.get());
        if (clay->kind() != SportingClay::rabbit || !clay->active(t))
            continue;
        const QPointF at = clay->position(size, t);
        const double r = clay->radius(size, t, scale);
        // The shadow oval under the rabbit, three sigmas of 3 beyond it.
        const QPointF centre(at.x() * size.width(), at.y() * size.height() + r);
        area |= covering(QRectF(centre - QPointF(r + 10, 0.15 * r + 10), QSizeF(2 * r + 20, 0.3 * r + 20)));
    }
    for (int i = 0; i < rippleCount; ++i)
        area |= covering(rippleSpan(size, i));
    return area;
}

void SportingPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage launcher = m_assets->launcher();
    if (!launcher.isNull()) {
        // Each picture within its rect, its blurred shadow (three sigmas of 4) along the rect's foot.
        QRectF bounds;
        for (int k = 0; k < 3; ++k)
            bounds |= launcherRect(size, k).adjusted(-13, -1, 13, 17);
        m_launchers.paint(painter, size, bounds, [&](QPainter &p) { paintLaunchers(p, size, launcher); });
    }
    paintRabbitShadows(painter, size, m_model);
    ClayTargetsPainter(m_model, false, m_assets).paint(painter, size);
    paintRipples(painter, size, m_model.clock());
}

} // namespace velkor
