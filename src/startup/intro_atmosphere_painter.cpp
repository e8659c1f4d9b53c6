#include "startup/intro_atmosphere_painter.h"

#include "platform/image_blur.h"
#include "startup/intro_random.h"
#include "startup/intro_timing.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace velkor {

namespace {

const QColor gold(228, 184, 103);

QColor goldAt(double opacity)
{
    QColor colour = gold;
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

// x modulo `bound`, from 0 up to the bound also for negative x.
double wrap(double x, double bound)
{
    const double r = std::fmod(x, bound);
    return r < 0 ? r + bound : r;
}

constexpr double flareSigma = 12;
constexpr double flareHalfHeight = 2;

// The flare band at full strength, blurred: it depends only on the frame's width, and the frame draws it at the
// flare's opacity (blurring is linear, so that equals blurring the fainter band). Only the latest width is kept,
// so resizing the window does not pile up pictures.
const QImage &flareImage(int width, double &margin)
{
    margin = std::ceil(3 * flareSigma);
    struct Cached {
        int width = -1;
        QImage image;
    };
    thread_local Cached cached;
    if (cached.width != width) {
        const double m = margin;
        QImage image(QSize(width + 2 * int(m), int(2 * flareHalfHeight + 2 * m)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QLinearGradient band(QPointF(m, 0), QPointF(m + width, 0));
        band.setColorAt(0, goldAt(0));
        band.setColorAt(0.5, goldAt(1));
        band.setColorAt(1, goldAt(0));
        painter.fillRect(QRectF(m, m, width, 2 * flareHalfHeight), band);
        painter.end();
        cached = Cached{width, gaussianBlur(image, flareSigma)};
    }
    return cached.image;
}

} // namespace

void IntroAtmospherePainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    if (w <= 0 || h <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    IntroRandom random(32);
    for (int i = 0; i < 58; ++i) {
        const double x0 = w * random.next();
        const double vx = 2 + 9 * random.next();
        const double y0 = h * random.next();
        const double vy = 2 + 5 * random.next();
        const double radius = 0.5 + 1.3 * random.next();
        const double opacity = (0.04 + 0.18 * random.next()) * (reducedMotion ? 0.3 : 1);
        painter.setBrush(goldAt(opacity));
        painter.drawEllipse(QPointF(wrap(x0 + vx * time, w), wrap(y0 - vy * time, h)), radius, radius);
    }

    if (logoReveal > 0) {
        const double e = introEase(time, 4.85, 6.25);
        const QPointF centre(0.5 * w, 0.51 * h);
        const double ringRadius = (0.1 + 0.5 * e) * w;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(goldAt(0.55 * (1 - e)), 0.8));
        painter.drawEllipse(centre, ringRadius, ringRadius);

        const double flare = 0.28 * std::sin(std::numbers::pi * introRamp(time, 4.9, 6.25));
        if (flare > 0) {
            double margin = 0;
            const QImage &image = flareImage(int(std::ceil(w)), margin);
            painter.setOpacity(painter.opacity() * flare);
            painter.drawImage(QPointF(-margin, centre.y() - flareHalfHeight - margin), image);
        }
    }
    painter.restore();
}

} // namespace velkor
