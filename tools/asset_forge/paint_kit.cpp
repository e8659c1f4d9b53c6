/*
 * Supplies the colour arithmetic, gradients, lit fills and strokes, shadows, glows and noise that
 * the pictures are painted with. Lighting derives from one colour: the fills and strokes call
 * shade, which blends towards white or black through mix. The painter helpers that change pen,
 * brush or hints save and restore the painter's state, so calls can follow each other in whatever
 * order the layers need. Randomness comes from hashing coordinates and a seed, so equal arguments
 * give equal pixels.
 */
#include "paint_kit.h"

#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace velkor::forge {

QColor shade(const QColor &colour, double amount)
{
    const QColor target = amount >= 0 ? QColor(255, 255, 255) : QColor(0, 0, 0);
    QColor result = mix(colour, target, std::abs(amount));
    // White and black are opaque, so mix also pulls alpha towards 255: a colour of alpha 100
    // shaded by 0.5 would come back near 178. The original alpha is put back.
    result.setAlpha(colour.alpha());
    return result;
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    // Clamping keeps every channel between those of a and b, so an overshooting shade amount ends
    // at plain white or black.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

namespace {

// Spreads the stops evenly from 0 to 1: three colours land at 0, 0.5 and 1. A single colour is
// placed at 0, since n - 1 would divide by zero.
void addStops(QGradient &gradient, std::initializer_list<QColor> colours)
{
    const int n = int(colours.size());
    int i = 0;
    for (const QColor &c : colours)
        gradient.setColorAt(n == 1 ? 0.0 : double(i++) / (n - 1), c);
}

} // namespace

QLinearGradient verticalGradient(const QRectF &rect, std::initializer_list<QColor> colours)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    addStops(gradient, colours);
    return gradient;
}

QLinearGradient horizontalGradient(const QRectF &rect, std::initializer_list<QColor> colours)
{
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    addStops(gradient, colours);
    return gradient;
}

void fillLit(QPainter &painter, const QPainterPath &path, const QColor &colour, double contrast)
{
    const QRectF box = path.boundingRect();
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, shade(colour, contrast));
    gradient.setColorAt(0.5, colour);
    // The dark end is pushed 1.4 times as far as the light one: contrast 0.18 lightens by 0.18 and
    // darkens by 0.252.
    gradient.setColorAt(1, shade(colour, -contrast * 1.4));
    painter.fillPath(path, gradient);
}

void strokeLimb(QPainter &painter, std::initializer_list<QPointF> points, double width, const QColor &colour)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(shade(colour, -0.25), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    // The narrower stroke is shifted left but stays inside the dark one. At width 10 it leaves a
    // rim of 0.3 on the left of an upright limb and 1.9 on the right, which reads as shadow.
    painter.setPen(QPen(colour, width * 0.78, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path.translated(-width * 0.08, -width * 0.04));
    painter.setPen(QPen(shade(colour, 0.18), width * 0.22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path.translated(-width * 0.22, -width * 0.1));
    painter.restore();
}

void softShadow(QPainter &painter, const QPainterPath &path, QPointF offset, double blur, const QColor &colour)
{
    // Three blur widths of margin give the edge room to fade before the image ends.
    const QRectF box = path.boundingRect().adjusted(-3 * blur, -3 * blur, 3 * blur, 3 * blur);
    // A larger blur gets a coarser image: blur 10 gives scale 0.2, halved again below, so one
    // final pixel covers 10 canvas pixels and stretching it back does the blurring.
    const double scale = std::clamp(2.0 / std::max(1.0, blur), 0.05, 1.0);
    QImage small(QSize(std::max(1, int(box.width() * scale)), std::max(1, int(box.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is read for scaling.
        QPainter p(&small);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.translate(-box.topLeft());
        p.fillPath(path, colour);
    }
    // Two passes of smooth down/up scaling spread the edge further than one.
    const QImage softer = small.scaled(std::max(1, small.width() / 2), std::max(1, small.height() / 2),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box.translated(offset), softer);
    painter.restore();
}

void glow(QPainter &painter, QPointF centre, double radius, const QColor &colour)
{
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(0.35, withAlpha(colour, colour.alpha() / 3));
    gradient.setColorAt(1, withAlpha(colour, 0));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

namespace {

double hash(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xffffff) / double(0xffffff);
}

} // namespace

double valueNoise(double x, double y, uint32_t seed)
{
    // Floor, not truncation, keeps the fraction in 0..1 left of zero: -0.3 lies in cell -1 at 0.7.
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    // Smoothstep flattens the slope at lattice points, so cell borders don't show as creases.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double a = hash(x0, y0, seed), b = hash(x0 + 1, y0, seed);
    const double c = hash(x0, y0 + 1, seed), d = hash(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

void mottle(QImage &image, double strength, double cell, uint32_t seed)
{
    // Computed on a coarse grid and interpolated: smooth patches compress well and cost little.
    const int step = 4;
    // Each pixel also reads the grid point to its right and below: width 10 gives 4 columns, and x
    // = 9 reads columns 2 and 3.
    const int gw = image.width() / step + 2;
    const int gh = image.height() / step + 2;
    std::vector<float> grid(size_t(gw) * gh);
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
            const double x = gx * step / cell, y = gy * step / cell;
            // The weights add up to 1, so n stays in 0..1 and strength 0.2 yields factors from 0.8
            // to 1.2.
            const double n = 0.6 * valueNoise(x, y, seed) + 0.4 * valueNoise(x * 2.7, y * 2.7, seed + 1);
            grid[size_t(gy) * gw + gx] = float(1.0 - strength + 2.0 * strength * n);
        }
    for (int y = 0; y < image.height(); ++y) {
        // Rows are read as 32-bit QRgb, so the image must have such a format.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int gy = y / step;
        const float fy = float(y % step) / step;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = row[x];
            if (qAlpha(px) == 0)
                continue;
            const int gx = x / step;
            const float fx = float(x % step) / step;
            const float *g0 = &grid[size_t(gy) * gw + gx];
            const float *g1 = g0 + gw;
            const float top = g0[0] + (g0[1] - g0[0]) * fx;
            const float bottom = g1[0] + (g1[1] - g1[0]) * fx;
            const float m = top + (bottom - top) * fy;
            const int a = qAlpha(px);
            // Capping at alpha keeps premultiplied pixels valid: red 90 at alpha 100 times 1.2
            // gives 108, stored as 100.
            row[x] = qRgba(std::min(a, int(qRed(px) * m)), std::min(a, int(qGreen(px) * m)),
                           std::min(a, int(qBlue(px) * m)), a);
        }
    }
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    // Adds the edge back to the first point, so callers need not repeat it.
    path.closeSubpath();
    return path;
}

} // namespace velkor::forge
