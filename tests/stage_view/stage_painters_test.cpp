#include "home/sight_logo_view.h"
#include "home_panel/sparkline_painter.h"
#include "l10n/tr_text_view.h"
#include "stage_view/low_light_painter.h"
#include "stage_view/sight_logo_painter.h"
#include "stage_view/stage_logo_view.h"

#include "support/widget_probe.h"

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <QApplication>
#include <QTest>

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

// The spot stays on the stage: a focus anywhere is held inside 18–82 % of the width and 20–78 % of the height.
TEST(LowLightPainter, spotCentreIsClampedAwayFromTheEdges)
{
    const QSizeF size(1000, 500);
    struct Case {
        const char *name;
        QPointF focus;
        QPointF centre;
    };
    for (const Case &c : {Case{"top left corner", {0, 0}, {180, 100}},
                          Case{"bottom right corner", {1000, 500}, {820, 390}},
                          Case{"far outside", {-5000, 9000}, {180, 390}},
                          Case{"inside", {400, 300}, {400, 300}}}) {
        EXPECT_EQ(LowLightPainter::spotCentre(c.focus, size), c.centre) << c.name;
    }
    EXPECT_DOUBLE_EQ(LowLightPainter::spotRadius(QSizeF(1920, 1080)), 367.2);
    EXPECT_DOUBLE_EQ(LowLightPainter::spotRadius(QSizeF(300, 800)), 102);
}

// Over a white stage the spot shows the stage undimmed and the rest carries the veil (black at 185 of 255); the
// veil is cut around the clamped centre, not around the raw focus.
TEST(LowLightPainter, veilDarkensAllButTheSpot)
{
    const QSize size(1920, 1080);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    LowLightPainter{.focus = QPointF(0, 0)}.paint(painter, QSizeF(size));
    painter.end();

    const QPointF c(0.18 * 1920, 0.2 * 1080);
    const double r = 367.2;
    const QColor lit = Qt::white;
    const QColor veiled = QColor::fromRgb(70, 70, 70);
    struct Probe {
        const char *name;
        QPointF point;
        QColor expected;
    };
    for (const Probe &probe : {Probe{"spot centre", c, lit},
                               Probe{"just inside the rim", c + QPointF(r - 3, 0), lit},
                               Probe{"just outside the rim", c + QPointF(r + 3, 0), veiled},
                               Probe{"the raw focus, outside the spot", QPointF(0.5, 0.5), veiled},
                               Probe{"far corner", QPointF(1910, 1070), veiled},
                               Probe{"below the spot", c + QPointF(0, r + 3), veiled}}) {
        const QColor colour = image.pixelColor(probe.point.toPoint());
        EXPECT_TRUE(test::colorNear(colour, probe.expected, 2))
            << probe.name << ": " << colour.name().toStdString();
    }
}

// The three rows of a series: evenly spread over the width, the highest value 4 pixels from the top, the lowest
// 4 from the bottom, a flat series at the bottom, and no line for fewer than two values.
TEST(SparklinePainter, pointsSpreadTheSeriesOverTheArea)
{
    const QSizeF area(100, 40);
    EXPECT_EQ(SparklinePainter::points({1, 3, 2}, area), (QList<QPointF>{{0, 36}, {50, 4}, {100, 20}}));
    EXPECT_EQ(SparklinePainter::points({5, 5}, area), (QList<QPointF>{{0, 36}, {100, 36}}));
    EXPECT_EQ(SparklinePainter::points({-2, 0.00005 - 2}, area), (QList<QPointF>{{0, 36}, {100, 36 - 0.00005 * 32}}))
        << "a range below 0.0001 counts as 1";
    EXPECT_TRUE(SparklinePainter::points({7}, area).isEmpty());
    EXPECT_TRUE(SparklinePainter::points({}, area).isEmpty());
}

namespace {

QImage renderSparkline(const QList<double> &values, QSize size = QSize(100, 40))
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    SparklinePainter{.values = values}.paint(painter, QSizeF(size));
    painter.end();
    return image;
}

// The rows of `image` that hold any paint, top to bottom.
QList<int> paintedRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

int strongestAlpha(const QImage &image)
{
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            alpha = std::max(alpha, image.pixelColor(x, y).alpha());
        }
    }
    return alpha;
}

} // namespace

// Without a line only the faint baseline 3 pixels above the bottom is painted.
TEST(SparklinePainter, fewerThanTwoValuesDrawOnlyTheBaseline)
{
    for (const QList<double> &values : {QList<double>{}, QList<double>{42}}) {
        const QImage image = renderSparkline(values);
        const QList<int> rows = paintedRows(image);
        ASSERT_FALSE(rows.isEmpty()) << values.size();
        EXPECT_GE(rows.first(), 36);
        EXPECT_LE(rows.last(), 37);
        EXPECT_LE(strongestAlpha(image), 0x33) << "nothing but the baseline's colour";
        EXPECT_GT(image.pixelColor(50, 37).alpha() + image.pixelColor(50, 36).alpha(), 0x20);
    }
}

// Two equal values lie flat 4 pixels above the bottom, in gold across the whole width.
TEST(SparklinePainter, equalValuesDrawAFlatLineAtTheBottom)
{
    const QImage image = renderSparkline({3, 3});
    const QList<int> rows = paintedRows(image);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), 35);
    EXPECT_EQ(rows.last(), 37);
    for (int x : {2, 50, 97}) {
        const QColor colour = image.pixelColor(x, 35);
        EXPECT_EQ(colour.alpha(), 255) << x;
        EXPECT_TRUE(goldish(colour)) << x;
    }
}

// The line of 1, 3, 2 rises to the top in the middle and comes back half way; above it and below it stays empty.
TEST(SparklinePainter, seriesLinePassesThroughItsPoints)
{
    const QImage image = renderSparkline({1, 3, 2});
    for (const QPointF point : {QPointF(25, 20), QPointF(50, 4.5), QPointF(75, 12)}) {
        EXPECT_TRUE(goldish(strongestAround(image, point))) << point.x();
    }
    EXPECT_EQ(strongestAround(image, QPointF(25, 8)).alpha(), 0);
    EXPECT_EQ(strongestAround(image, QPointF(75, 28)).alpha(), 0);
    EXPECT_EQ(paintedRows(image).first(), 3) << "the top point sits 4 pixels below the top";
}

// The brand tile: the 42 × 42 tile with the logo on the left, the title and subtitle beside it; in a narrow slot
// the texts end in an ellipsis and the tile keeps its size.
TEST(StageLogoView, tileWithTitleAndSubtitleCutToTheSlot)
{
    QWidget page;
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF070B0D));
    page.setPalette(palette);
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *logo = new StageLogoView(&page);
    layout->addWidget(logo);
    page.resize(270, 62);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_EQ(logo->title()->text(), QStringLiteral("Velkor"));
    EXPECT_EQ(logo->subtitle()->literal(), QStringLiteral("symulator treningu strzeleckiego"));
    const QImage wide = test::renderWidget(page);
    test::saveScreenshot(wide, QStringLiteral("stage_logo_tile"));

    // The tile's outline and the logo's centre dot, both gold; the title's first letter white-ish beside it.
    const QPoint tileTopLeft = logo->mapTo(&page, QPoint(0, (logo->height() - 42) / 2));
    EXPECT_TRUE(goldish(test::pixelAt(wide, tileTopLeft + QPoint(21, 0))));
    EXPECT_TRUE(goldish(test::pixelAt(wide, tileTopLeft + QPoint(21, 21))));
    EXPECT_EQ(logo->title()->mapTo(logo, QPoint(0, 0)).x(), 42 + 12);

    page.resize(150, 62);
    QApplication::processEvents();
    const QImage narrow = test::renderWidget(page);
    test::saveScreenshot(narrow, QStringLiteral("stage_logo_tile_narrow"));
    EXPECT_EQ(logo->title()->mapTo(logo, QPoint(0, 0)).x(), 42 + 12);
    EXPECT_LE(logo->subtitle()->geometry().right(), logo->width());
    // The subtitle is painted up to the slot's edge and cut there (ending in the ellipsis), not wrapped.
    const QRect sub = logo->subtitle()->geometry().translated(logo->pos());
    int rightmostInk = -1;
    for (int y = sub.top(); y <= sub.bottom(); ++y) {
        for (int x = sub.left(); x <= sub.right(); ++x) {
            if (test::pixelAt(narrow, QPoint(x, y)).lightness() > 60) {
                rightmostInk = std::max(rightmostInk, x);
            }
        }
    }
    EXPECT_GE(rightmostInk, sub.right() - 12);
    EXPECT_LE(logo->subtitle()->height(), 2 * logo->subtitle()->fontMetrics().lineSpacing() - 1);
}
