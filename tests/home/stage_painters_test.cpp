#include "home/sight_logo_painter.h"
#include "home/sight_logo_view.h"

#include "support/widget_probe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace velkor;

namespace {

QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The most opaque pixel within one pixel of `point`: an anti-aliased stroke of width 2 lands fully on at least
// one of them wherever its centre line passes.
QColor strongestAround(const QImage &image, QPointF point)
{
    QColor best(Qt::transparent);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(int(std::floor(point.x())) + dx, int(std::floor(point.y())) + dy);
            if (!image.rect().contains(p)) {
                continue;
            }
            const QColor colour = image.pixelColor(p);
            if (colour.alpha() > best.alpha()) {
                best = colour;
            }
        }
    }
    return best;
}

// A point on the circle of `radius` around `centre` at a screen angle (degrees, clockwise from three o'clock).
QPointF onCircle(QPointF centre, double radius, double screenDegrees)
{
    const double a = screenDegrees * std::numbers::pi / 180;
    return centre + radius * QPointF(std::cos(a), std::sin(a));
}

bool goldish(const QColor &c)
{
    return c.red() > c.blue() + 80 && c.green() > c.blue() + 40;
}

} // namespace

// The outer arc runs clockwise from just right of straight up to below three o'clock; the rest of its circle stays
// empty. Probing both sides catches a wrong sign (an arc drawn counter-clockwise lands on the left half).
TEST(SightLogoPainter, outerArcSpansFromMinus86Point4DegreesClockwiseFor129Point6)
{
    const QSize size(82, 82);
    QImage image = transparentImage(size);
    QPainter painter(&image);
    SightLogoPainter::paint(painter, QSizeF(size));
    painter.end();

    const QPointF c(41, 41);
    const double r = 0.43 * 82;
    struct Probe {
        double degrees;
        bool drawn;
    };
    // Angles clear of the ticks (0, ±90, 180) and of the diagonal (−45, 135).
    for (const Probe probe : {Probe{-80, true}, Probe{-60, true}, Probe{-20, true}, Probe{20, true}, Probe{38, true},
                              Probe{-100, false}, Probe{-160, false}, Probe{160, false}, Probe{110, false},
                              Probe{55, false}}) {
        const QColor colour = strongestAround(image, onCircle(c, r, probe.degrees));
        if (probe.drawn) {
            EXPECT_GT(colour.alpha(), 200) << "arc missing at " << probe.degrees << " degrees";
            EXPECT_TRUE(goldish(colour)) << "arc not gold at " << probe.degrees << " degrees";
        } else {
            EXPECT_EQ(colour.alpha(), 0) << "arc drawn at " << probe.degrees << " degrees";
        }
    }

    // The ring inside it is whole, and the blue diagonal crosses the centre line of the upper right quarter.
    for (double degrees : {-120.0, 10.0, 100.0, 200.0}) {
        EXPECT_TRUE(goldish(strongestAround(image, onCircle(c, 0.34 * 82, degrees)))) << degrees;
    }
    const QColor diagonal = image.pixelColor(QPoint(int(0.7 * 82), int(0.3 * 82)));
    EXPECT_GT(diagonal.blue(), diagonal.red() + 60);
    EXPECT_TRUE(goldish(image.pixelColor(QPoint(41, 41)))) << "the centre dot";
}

// The view paints the logo over whatever size its layout gives it and asks for none itself.
TEST(SightLogoView, paintsTheLogoAtTheSizeItIsGiven)
{
    SightLogoView view;
    EXPECT_FALSE(view.sizeHint().isValid());
    for (const QSize size : {QSize(24, 24), QSize(82, 82)}) {
        view.resize(size);
        QImage direct = transparentImage(size);
        QPainter painter(&direct);
        SightLogoPainter::paint(painter, QSizeF(size));
        painter.end();
        const QImage rendered = test::renderWidget(view).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(rendered, direct) << size.width();
        if (size.width() == 82) {
            test::saveScreenshot(rendered.scaled(328, 328), QStringLiteral("sight_logo_82"));
        }
    }
}
