#pragma once

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <initializer_list>
#include <random>

namespace velkor::forge {

// Drawing in fractions of the canvas: frac(size, 0.5, 0.5) is the centre.
inline QPointF frac(QSizeF size, double x, double y) { return {x * size.width(), y * size.height()}; }
inline QRectF fracRect(QSizeF size, double x, double y, double w, double h)
{
    return {x * size.width(), y * size.height(), w * size.width(), h * size.height()};
}

// Fixed-seed randomness so that every build draws the same pixels.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    double uniform(double low = 0.0, double high = 1.0)
    {
        return low + (high - low) * double(m_engine() >> 8) / double(1u << 24);
    }
    int below(int n) { return int(uniform(0, n)) % n; }

private:
    std::mt19937 m_engine;
};

// A colour `amount` lighter (positive) or darker (negative), -1..1.
QColor shade(const QColor &colour, double amount);
QColor mix(const QColor &a, const QColor &b, double t);
QColor withAlpha(QColor colour, int alpha);

// Vertical gradient over `rect` through the given colours, evenly spaced.
QLinearGradient verticalGradient(const QRectF &rect, std::initializer_list<QColor> colours);
QLinearGradient horizontalGradient(const QRectF &rect, std::initializer_list<QColor> colours);

// Fills `path` lit from the top left: lighter there, darker to the bottom right.
void fillLit(QPainter &painter, const QPainterPath &path, const QColor &colour, double contrast = 0.18);

// A limb, strap or pole: a round-capped stroke through `points` (canvas pixels) of `width`, lit from the left.
void strokeLimb(QPainter &painter, std::initializer_list<QPointF> points, double width, const QColor &colour);

// Soft blurred shadow of `path` (canvas pixels), drawn cheaply through a small offscreen image.
void softShadow(QPainter &painter, const QPainterPath &path, QPointF offset, double blur, const QColor &colour);

// A radial glow around `centre`.
void glow(QPainter &painter, QPointF centre, double radius, const QColor &colour);

// Smooth value noise in 0..1 at (x, y) in noise cells.
double valueNoise(double x, double y, uint32_t seed);

// Multiplies the image's colours by a low-frequency mottling of `strength` (0..1) with cells of `cell`
// pixels: stains on concrete, patches on grass. Transparent pixels stay transparent.
void mottle(QImage &image, double strength, double cell, uint32_t seed);

// A filled polygon through canvas points.
QPainterPath polygon(std::initializer_list<QPointF> points);

} // namespace velkor::forge
