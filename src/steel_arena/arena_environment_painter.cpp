#include "steel_arena/arena_environment_painter.h"

#include "platform/app_palette.h"
#include "platform/app_theme.h"
#include "targets/target_materials.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <array>
#include <random>

namespace velkor {

namespace {

const QColor textColour = QColor::fromRgb(0x6F8F8D);

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

QPen flatPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

double laneX(int lane, double w)
{
    return (0.175 + 0.13 * lane) * w;
}

// The dust: four uniform numbers per speck from a generator seeded with 71, so every paint shows the same specks.
struct Speck {
    double d1, d2, d3, d4;
};
constexpr int speckCount = 1700;

const std::array<Speck, speckCount> &specks()
{
    static const auto result = [] {
        std::array<Speck, speckCount> drawn{};
        std::mt19937_64 generator(71);
        const auto uniform = [&generator] { return double(generator() >> 11) * 0x1.0p-53; };
        for (Speck &speck : drawn) {
            speck.d1 = uniform();
            speck.d2 = uniform();
            speck.d3 = uniform();
            speck.d4 = uniform();
        }
        return drawn;
    }();
    return result;
}

QFont labelFont(int pixelSize)
{
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::DemiBold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Centred horizontally on `point`, with the top of the text at the point.
void drawTopCentredText(QPainter &painter, const QString &text, QPointF point, const QFont &font)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(textColour);
    painter.drawText(QPointF(point.x() - metrics.horizontalAdvance(text) / 2, point.y() + metrics.ascent()), text);
}

void paintBackground(QPainter &painter, double w, double h)
{
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor::fromRgb(0x070B12));
    sky.setColorAt(0.55, QColor::fromRgb(0x1E2A35));
    sky.setColorAt(1, QColor::fromRgb(0x05080C));
    painter.fillRect(QRectF(0, 0, w, h), sky);
}

void paintBackWall(QPainter &painter, double w, double h)
{
    const double top = 0.17 * h;
    const double bottom = 0.64 * h;
    painter.fillRect(QRectF(QPointF(0.07 * w, top), QPointF(0.93 * w, bottom)), QColor::fromRgb(0x131C25));
    // Each slat is a 1-wide light line with a 2-wide dark one 3 pixels to its right, the wall's full height. The
    // raster engine fills tall translucent shapes slowly, so the slats are drawn along one row of pixels, which is
    // then stretched over the wall's height.
    const int left = int(std::floor(0.07 * w)) - 1;
    const int right = int(std::ceil(0.93 * w)) + 1;
    QImage row(right - left, 1, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    {
        QPainter slats(&row);
        slats.setRenderHint(QPainter::Antialiasing);
        slats.translate(-left, 0);
        for (int i = 0; i < 24; ++i) {
            const double x = (0.07 + 0.86 * i / 24.0) * w;
            slats.fillRect(QRectF(x - 0.5, 0, 1, 1), QColor(255, 255, 255, 16));
            slats.fillRect(QRectF(x + 3 - 1, 0, 2, 1), QColor(0, 0, 0, 70));
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(left, top, right - left, bottom - top), row);
    painter.restore();
}

void paintTargetFrame(QPainter &painter, double w, double h)
{
    painter.setPen(flatPen(QColor::fromRgb(0x2A3B45), 2));
    painter.setBrush(QColor::fromRgb(0x0A1016));
    painter.drawRoundedRect(QRectF(QPointF(0.11 * w, 0.28 * h), QPointF(0.89 * w, 0.59 * h)), 5, 5);
}

void paintLanes(QPainter &painter, double w, double h)
{
    painter.setPen(Qt::NoPen);
    const double rx = 0.15 * w / 2;
    const double ry = 0.46 * h / 2;
    for (int i = 0; i < 6; ++i) {
        const QPointF centre(laneX(i, w), 0.36 * h);
        // A circular gradient stretched to the ellipse, so the glow fades out at the ellipse's edge all round.
        QRadialGradient glow(QPointF(0, 0), 1);
        glow.setColorAt(0, withAlpha(AppPalette::sceneTeal, 0.10));
        glow.setColorAt(1, withAlpha(AppPalette::sceneTeal, 0));
        painter.save();
        painter.translate(centre);
        painter.scale(rx, ry);
        painter.setBrush(glow);
        painter.drawEllipse(QPointF(0, 0), 1.0, 1.0);
        painter.restore();
    }
    const QFont font = labelFont(12);
    for (int i = 0; i < 6; ++i)
        drawTopCentredText(painter, QStringLiteral("0%1").arg(i + 1), QPointF(laneX(i, w), 0.33 * h), font);
}

void paintFloor(QPainter &painter, double w, double h)
{
    const double top = 0.64 * h;
    QLinearGradient floor(0, top, 0, h);
    floor.setColorAt(0, QColor::fromRgb(0x1C2630));
    floor.setColorAt(1, QColor::fromRgb(0x05070A));
    painter.fillRect(QRectF(0, top, w, h - top), floor);
    // The grid in one stroke, as the slats above.
    QPainterPath grid;
    for (int j = -7; j <= 7; ++j) {
        grid.moveTo(0.5 * w + 0.043 * j * w, top);
        grid.lineTo(0.5 * w + 0.24 * j * w, h);
    }
    for (const double y : {0.66, 0.70, 0.77, 0.89}) {
        grid.moveTo(0, y * h);
        grid.lineTo(w, y * h);
    }
    painter.strokePath(grid, flatPen(QColor(255, 255, 255, 14), 1));
}

// A lit rectangle over its own soft glow: the rectangle grown by `grow` pixels, blurred, under the light itself.
void paintLight(QPainter &painter, const QRectF &light, double grow, const QColor &colour, double lightAlpha)
{
    QPainterPath glow;
    glow.addRect(light.adjusted(-grow, -grow, grow, grow));
    drawBlurredShape(painter, glow, {}, 9, withAlpha(colour, 0.12));
    painter.fillRect(light, withAlpha(colour, lightAlpha));
}

// The left wall; the right one is drawn through a mirroring transform.
void paintSideWall(QPainter &painter, double w, double h)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(0x090E13));
    const QPolygonF wall{QPointF(0, 0), QPointF(0.09 * w, 0.17 * h), QPointF(0.09 * w, 0.64 * h), QPointF(0, 0.86 * h)};
    painter.drawPolygon(wall);
    painter.setPen(flatPen(QColor::fromRgb(0x1D2932), 0.005 * w));
    for (int k = 0; k < 3; ++k) {
        const double x = (0.015 + 0.027 * k) * w;
        painter.drawLine(QPointF(x, (0.06 + 0.05 * k) * h), QPointF(x, (0.8 - 0.06 * k) * h));
    }
    paintLight(painter, QRectF(0.073 * w - 1.5, 0.23 * h, 3, 0.35 * h), 7, AppPalette::sceneTeal, 0.65);
}

void paintCeiling(QPainter &painter, double w, double h)
{
    for (int k = 0; k < 3; ++k) {
        const double y = (0.15 + 0.047 * k) * h;
        painter.setPen(flatPen(QColor::fromRgb(0x080C10), 12 - 2 * k));
        painter.drawLine(QPointF(0.08 * w, y), QPointF(0.92 * w, y));
        paintLight(painter, QRectF((0.16 + 0.04 * k) * w, y + 4, (0.68 - 0.08 * k) * w, 2), 5, AppPalette::sceneAmber,
                   0.70);
    }
}

void paintRail(QPainter &painter, double w, double h)
{
    QPainterPath shadow;
    shadow.addEllipse(QPointF(0.5 * w, 0.7 * h), 0.76 * w / 2, 0.055 * h / 2);
    drawBlurredShape(painter, shadow, {}, 14, QColor(0, 0, 0, 153));

    const QColor steel = QColor::fromRgb(0x2B3741);
    for (const double x : {0.13 * w, 0.87 * w}) {
        painter.setPen(flatPen(steel, 14));
        painter.drawLine(QPointF(x, 0.56 * h), QPointF(x, 0.695 * h));
        painter.setPen(flatPen(steel, 7));
        painter.drawLine(QPointF(x - 14, 0.698 * h), QPointF(x + 22, 0.698 * h));
    }

    const QRectF rail(0.105 * w, 0.568 * h, 0.79 * w, 0.026 * h);
    QLinearGradient metal(0, rail.top(), 0, rail.bottom());
    metal.setColorAt(0, QColor::fromRgb(0xB4BFC6));
    metal.setColorAt(1, QColor::fromRgb(0x323C44));
    painter.fillRect(rail, metal);

    drawTopCentredText(painter, QStringLiteral("V K R   /   P R E C I S I O N   S E R I E S"),
                       QPointF(0.5 * w, 0.625 * h), labelFont(10));
}

void paintDust(QPainter &painter, double w, double h)
{
    painter.setPen(Qt::NoPen);
    for (const Speck &speck : specks()) {
        const double radius = 0.2 + 0.8 * speck.d3;
        painter.setBrush(QColor(255, 255, 255, int(std::lround(255 * 0.035 * speck.d4))));
        painter.drawEllipse(QPointF(w * speck.d1, 0.15 * h + 0.63 * h * speck.d2), radius, radius);
    }
}

void paintVignette(QPainter &painter, double w, double h)
{
    QRadialGradient vignette(QPointF(w / 2, h / 2), 0.9 * std::min(w, h));
    vignette.setColorAt(0, Qt::transparent);
    vignette.setColorAt(0.35, Qt::transparent);
    vignette.setColorAt(1, withAlpha(QColor::fromRgb(0x060A10), 0.67));
    painter.fillRect(QRectF(0, 0, w, h), vignette);
}

} // namespace

void ArenaEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    if (!(w > 0) || !(h > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, w, h);
    paintBackWall(painter, w, h);
    paintTargetFrame(painter, w, h);
    paintLanes(painter, w, h);
    paintFloor(painter, w, h);
    paintSideWall(painter, w, h);
    painter.save();
    painter.translate(w, 0);
    painter.scale(-1, 1);
    paintSideWall(painter, w, h);
    painter.restore();
    paintCeiling(painter, w, h);
    paintRail(painter, w, h);
    paintDust(painter, w, h);
    paintVignette(painter, w, h);
    painter.restore();
}

} // namespace velkor
