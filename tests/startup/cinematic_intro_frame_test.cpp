#include "stage_view/sight_logo_painter.h"
#include "startup/cinematic_intro_frame.h"
#include "startup/intro_atmosphere_painter.h"
#include "startup/intro_shot_effects.h"
#include "startup/intro_timing.h"

#include "support/widget_probe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace velkor;

namespace {

// Plates in plain colours, so a probe tells which plate shows and how strongly; the logo is a green square.
QImage solidPlate(QColor colour)
{
    QImage image(CinematicIntroFrame::canvasSize.toSize(), QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

const QColor shooterRed(220, 40, 30);
const QColor steelBlue(30, 70, 230);

CinematicIntroFrame fixtureFrame(double t, bool reduced = false)
{
    CinematicIntroFrame frame;
    frame.time = t;
    frame.reducedMotion = reduced;
    frame.shooterPlate = solidPlate(shooterRed);
    frame.steelPlate = solidPlate(steelBlue);
    frame.logo = [](QPainter &painter, QSizeF size) { painter.fillRect(QRectF(QPointF(0, 0), size), Qt::green); };
    return frame;
}

QImage render(const CinematicIntroFrame &frame, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta); // the frame must cover it
    QPainter painter(&image);
    frame.paint(painter, QSizeF(size));
    painter.end();
    return image;
}

QImage renderAt(double t, int width, bool reduced = false)
{
    return render(fixtureFrame(t, reduced), QSize(width, width * 9 / 16));
}

bool white(const QColor &c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

bool logoGreen(const QColor &c)
{
    return c.green() > 180 && c.red() < 90 && c.blue() < 90;
}

// The left and right ends of white ink in the tagline's band (the bottom third, left half), if any.
std::optional<std::pair<int, int>> taglineInk(const QImage &image)
{
    std::optional<std::pair<int, int>> ink;
    for (int y = image.height() * 2 / 3; y < int(image.height() * 0.87); ++y) {
        for (int x = 0; x < image.width() / 2; ++x) {
            if (white(image.pixelColor(x, y))) {
                ink = ink ? std::pair{std::min(ink->first, x), std::max(ink->second, x)} : std::pair{x, x};
            }
        }
    }
    return ink;
}

bool hasLogo(const QImage &image)
{
    const int x = image.width() / 2;
    for (int y = 0; y < image.height(); ++y) {
        if (logoGreen(image.pixelColor(x, y))) {
            return true;
        }
    }
    return false;
}

// The plate as seen left of the title card at mid height.
QColor plateProbe(const QImage &image)
{
    return image.pixelColor(image.width() / 6, image.height() / 2);
}

} // namespace

// The film's key moments at a narrow and a wide frame: which plate shows, whether the tagline, the title card
// and the letterbox bars are there.
TEST(CinematicIntroFrame, keyMomentsShowTheirLayers)
{
    for (const int width : {600, 1280}) {
        SCOPED_TRACE(width);
        const QImage start = renderAt(0, width);
        const QImage shooter = renderAt(2.0, width);
        const QImage mixed = renderAt(2.8, width);
        const QImage title = renderAt(6.9, width);
        const QImage end = renderAt(8.4, width);
        const QPoint topRow(width / 2, 1);
        const QPoint bottomRow(width / 2, start.height() - 2);

        // t = 0: no picture yet, only the dark ground; bars at full height; no tagline, no title card.
        const QColor dark = plateProbe(start);
        EXPECT_LT(dark.red(), 25);
        EXPECT_LT(dark.blue(), 25);
        EXPECT_EQ(start.pixelColor(topRow), QColor(Qt::black));
        EXPECT_EQ(start.pixelColor(bottomRow), QColor(Qt::black));
        EXPECT_FALSE(taglineInk(start));
        EXPECT_FALSE(hasLogo(start));

        // t = 2.0: the shooter plate alone, with its tagline fully shown, placed by the frame's width.
        const QColor red = plateProbe(shooter);
        EXPECT_GT(red.red(), 100);
        EXPECT_LT(red.blue(), 40);
        const auto focus = taglineInk(shooter);
        ASSERT_TRUE(focus);
        const int left = CinematicIntroFrame::isCompact(width) ? 24 : int(0.065 * width);
        EXPECT_GE(focus->first, left);
        EXPECT_LE(focus->first, left + 8);
        EXPECT_FALSE(hasLogo(shooter));

        // t = 2.8: both plates mixed, and the tagline has become the second word (a different width).
        const QColor both = plateProbe(mixed);
        EXPECT_GT(both.red(), 40);
        EXPECT_GT(both.blue(), 40);
        const auto precision = taglineInk(mixed);
        ASSERT_TRUE(precision);
        EXPECT_NE(precision->second, focus->second);

        // t = 6.9: the title card over a picture dimmed to 12 %, no tagline, bars still full.
        EXPECT_TRUE(hasLogo(title));
        EXPECT_FALSE(taglineInk(title));
        const QColor dim = plateProbe(title);
        EXPECT_LT(dim.blue(), 0.2 * plateProbe(renderAt(4.0, width)).blue());
        EXPECT_GT(dim.blue(), 4);
        EXPECT_EQ(title.pixelColor(topRow), QColor(Qt::black));

        // t = 8.4: the bars are gone; the title card and the dimmed picture remain.
        EXPECT_NE(end.pixelColor(topRow), QColor(Qt::black));
        EXPECT_NE(end.pixelColor(bottomRow), QColor(Qt::black));
        EXPECT_TRUE(hasLogo(end));
        EXPECT_EQ(plateProbe(end), dim);
    }
}

// Nothing carries over between frames: the same time gives the same bytes, whatever was drawn in between; with
// reduced motion every time gives the still frame at 6.9 s.
TEST(CinematicIntroFrame, sameInputsGiveTheSameBytes)
{
    const QImage first = renderAt(3.1, 1280);
    renderAt(5.5, 1280);
    renderAt(3.1, 600);
    EXPECT_EQ(renderAt(3.1, 1280), first);
    EXPECT_NE(renderAt(3.2, 1280), first);

    const QImage still = renderAt(6.9, 1280, true);
    EXPECT_EQ(renderAt(0.0, 1280, true), still);
    EXPECT_EQ(renderAt(4.0, 1280, true), still);
    EXPECT_TRUE(hasLogo(still));
}

// The frames a person looks at, with the bundled pictures and the real logo: just after the shooter's shot, and the
// title card while its glow fades.
TEST(CinematicIntroFrame, bundledPlatesRenderTheShot)
{
    CinematicIntroFrame frame;
    frame.time = 1.7;
    frame.shooterPlate = CinematicIntroFrame::bundledPlate(false);
    frame.steelPlate = CinematicIntroFrame::bundledPlate(true);
    frame.logo = SightLogoPainter::paint;
    ASSERT_FALSE(frame.shooterPlate.isNull());
    ASSERT_FALSE(frame.steelPlate.isNull());
    const QImage image = render(frame, QSize(1280, 720));
    test::saveScreenshot(image, QStringLiteral("intro_frame_1_7"));
    frame.time = 6.2;
    test::saveScreenshot(render(frame, QSize(1280, 720)), QStringLiteral("intro_frame_6_2"));

    // A missing picture shows the dark box instead.
    frame.time = 2.0;
    frame.shooterPlate = QImage();
    const QColor box = plateProbe(render(frame, QSize(1280, 720)));
    EXPECT_LT(box.red(), 20);
    EXPECT_LT(box.green(), 30);
}

TEST(CinematicIntroFrame, titleSizeFollowsTheWidthWithinItsBounds)
{
    struct Case {
        double width;
        double size;
    };
    for (const Case c : {Case{300, 28}, Case{600, 39}, Case{1000, 65}, Case{1300, 82}, Case{3840, 82}}) {
        EXPECT_DOUBLE_EQ(CinematicIntroFrame::titleSize(c.width), c.size) << c.width;
    }
}

namespace {

QImage renderEffects(double t, bool steel)
{
    QImage image(CinematicIntroFrame::canvasSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    IntroShotEffects{.time = t, .steelPlate = steel}.paint(painter, CinematicIntroFrame::canvasSize);
    painter.end();
    return image;
}

QPoint shotPixel(QPointF fraction)
{
    return QPointF(fraction.x() * CinematicIntroFrame::canvasSize.width(),
                   fraction.y() * CinematicIntroFrame::canvasSize.height())
        .toPoint();
}

} // namespace

// Each shot flashes at its point just after its time, and its effects are gone 1.4 s later.
TEST(IntroShotEffects, flashAtEachShotAndNothingOutsideItsTime)
{
    QImage blank(CinematicIntroFrame::canvasSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::black);
    struct Case {
        const char *name;
        double t;
        bool steel;
        QPointF point;
    };
    for (const Case c : {Case{"shooter", 1.65, false, {0.46, 0.395}}, Case{"first hit", 3.05, true, {0.616, 0.432}},
                         Case{"second hit", 3.65, true, {0.654, 0.49}}}) {
        if (c.t != 3.65) {
            EXPECT_EQ(renderEffects(c.t - 0.01, c.steel), blank) << c.name << ": nothing before the shot";
        } else {
            EXPECT_LT(renderEffects(c.t - 0.01, c.steel).pixelColor(shotPixel(c.point)).red(), 120) << c.name;
        }
        const QColor flash = renderEffects(c.t + 0.01, c.steel).pixelColor(shotPixel(c.point));
        EXPECT_GT(flash.red(), 200) << c.name;
        EXPECT_GT(flash.green(), 150) << c.name;
    }
    EXPECT_EQ(renderEffects(1.65 + 1.41, false), blank);
    EXPECT_EQ(renderEffects(3.65 + 1.41, true), blank);
    EXPECT_NE(renderEffects(3.65 + 1.3, true), blank) << "the last smoke still drifts";
}

// The light ring and the flare line belong to the title's entrance; before it there is only dust.
TEST(IntroAtmospherePainter, ringAndFlareOnlyWhileTheTitleEnters)
{
    const QSize size(1280, 720);
    const auto render = [size](double reveal) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        IntroAtmospherePainter{.time = 5.5, .logoReveal = reveal}.paint(painter, QSizeF(size));
        painter.end();
        return image;
    };
    const int row = int(0.51 * 720);
    const auto rowRed = [row](const QImage &image) {
        int sum = 0;
        for (int x = 400; x < 880; ++x)
            sum += image.pixelColor(x, row).red();
        return sum;
    };
    const QImage dust = render(0);
    const QImage entrance = render(0.6);
    // The flare: a 4-pixel band blurred wide, faint in any one pixel but lighting the whole row.
    EXPECT_GT(rowRed(entrance), rowRed(dust) + 480 * 4);
    // The ring, widening with the title's entrance: on its left edge at the eased radius, absent without it.
    const double radius = (0.1 + 0.5 * introEase(5.5, 4.85, 6.25)) * 1280;
    const double dy = 40;
    const QPoint onRing(int(std::lround(640 - std::sqrt(radius * radius - dy * dy))), row - 40);
    int strongest = 0;
    int without = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        strongest = std::max(strongest, entrance.pixelColor(onRing + QPoint(dx, 0)).red());
        without = std::max(without, dust.pixelColor(onRing + QPoint(dx, 0)).red());
    }
    EXPECT_GT(strongest, without + 15);
    EXPECT_LT(without, 20);
}
