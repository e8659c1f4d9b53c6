/*
 * Checks what the user sees of a precision series: the target drawn by PrecisionTargetPainter and
 * the labels and buttons of PrecisionControls. The painter tests put a PrecisionModel into a
 * chosen state, render it into an image and look at the colours of single pixels or regions. The
 * control tests keep one model behind a live panel, change it by shots, resets or button clicks
 * and read the label texts back. Both sides take their state from the model, so the advances and
 * shots before a check decide what it should find.
 */
#include "precision_lab/precision_controls_panel.h"
#include "precision_lab/precision_model.h"
#include "precision_lab/precision_target_painter.h"

#include "l10n/app_language.h"
#include "support/painted_area_checks.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace velkor;

namespace {

const QSizeF viewSize(1280, 720);

void startLiveSeries(PrecisionModel &model, bool exposureMode)
{
    model.reset({.demonstration = false, .motion = exposureMode});
    model.advance(viewSize, ArenaModel::defaultLeadIn);
}

// Converts target radii to scene pixels. The size must be the one used for rendering and shooting,
// because centre and radius are asked for that size.
QPointF pointOnTarget(const PrecisionModel &model, double x, double y, QSizeF size = viewSize)
{
    const QPointF c = model.center(0, size);
    const double r = model.radius(size);
    return {c.x() + x * r, c.y() + y * r};
}

// The default background is neither amber nor teal by the tests below, so pixels the painter
// leaves alone are not counted as either.
QImage render(ScenePainter &painter, QSizeF size = viewSize, QColor background = QColor(60, 70, 80))
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    painter.paint(p, size);
    return image;
}

QColor at(const QImage &image, QPointF point)
{
    // Pixel 640 covers 640.0 up to 641.0, so 640.7 belongs to it; rounding to nearest would pick
    // its neighbour.
    return image.pixelColor(int(std::floor(point.x())), int(std::floor(point.y())));
}

bool amberish(const QColor &c)
{
    // Compares channels with each other rather than with one fixed colour, so blended edge pixels
    // can still pass: (230, 160, 50) does, the grey background (60, 70, 80) does not.
    return c.red() > c.blue() + 60 && c.green() > c.blue() + 20;
}

int tealPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The condition adds 1 or 0, so a pixel counts when green and blue both stand clearly
            // above red.
            count += c.green() > c.red() + 80 && c.blue() > c.red() + 60;
        }
    return count;
}

// The amber ring round a hole, 6 pixels from its centre.
bool ringShownAround(const QImage &image, QPointF hole)
{
    // One side is enough, so something drawn over the ring above or below the hole does not hide
    // it from the check.
    return amberish(at(image, hole + QPointF(0, -6))) || amberish(at(image, hole + QPointF(0, 6)));
}

} // namespace

// Holes (with their amber rings) show only while the paper is fully up, and all of them once the series ends.
TEST(PrecisionTargetPainter, holesHideInBreaksAndFadesAndAllShowAtCompletion)
{
    PrecisionModel model;
    // One painter serves the whole test, so it must read the model anew at each paint instead of
    // keeping the state it was built with.
    PrecisionTargetPainter painter(model);
    startLiveSeries(model, true);
    model.advance(viewSize, 1.0);
    ASSERT_EQ(model.shoot(pointOnTarget(model, 0.45, -0.2), viewSize), 0);
    const QPointF hole = pointOnTarget(model, 0.45, -0.2);

    EXPECT_TRUE(ringShownAround(render(painter), hole)) << "fully up";
    model.advance(viewSize, 1.9); // run time 2.9: fading out
    EXPECT_FALSE(ringShownAround(render(painter), hole)) << "fading";
    model.advance(viewSize, 1.0); // break
    const QImage pause = render(painter);
    EXPECT_FALSE(ringShownAround(pause, hole)) << "break";
    test::saveScreenshot(pause, QStringLiteral("precision_target_break"));

    // With the hit above these make ten and complete the series. Having no position they add no
    // holes, so the ring found below still belongs to the first shot.
    for (int n = 0; n < 9; ++n)
        model.shoot(pointOnTarget(model, 0, 0), viewSize); // shots in the break: misses without position
    ASSERT_TRUE(model.completedAt());
    // The target is still in its break here, so completion and not visibility brings the holes
    // back.
    EXPECT_FALSE(model.exposed());
    EXPECT_TRUE(ringShownAround(render(painter), hole)) << "the finished series shows its holes";
}

// The host repaints (and recolours) only where the painter says it draws: a pixel drawn outside would be left
// stale on the projector. Checked with holes and their numbers across the paper and beside it, the group's
// centre, while the paper fades, in the break with its word, and at completion.
TEST(PrecisionTargetPainter, drawsOnlyWhereItSaysItDraws)
{
    for (const QSizeF size : {QSizeF(1920, 1080), viewSize}) {
        PrecisionModel model;
        PrecisionTargetPainter painter(model);
        model.reset({.demonstration = false, .motion = true});
        model.advance(size, ArenaModel::defaultLeadIn + 1.0);
        // The points lie on the paper, just outside the circle at 1.31 radii, beyond the corner of
        // its square, and in the centre. The outer ones make the area grow past the paper.
        for (const QPointF at : {QPointF(0.45, -0.2), QPointF(-0.9, 0.95), QPointF(1.08, 1.08), QPointF(0, 0)})
            model.shoot(pointOnTarget(model, at.x(), at.y(), size), size);
        const auto check = [&](const char *moment) {
            // On a transparent ground whatever the painter draws leaves a trace, whatever its
            // colour.
            const QImage image = render(painter, size, Qt::transparent);
            const std::optional<QRegion> area = painter.paintedArea(size);
            // A failed assertion leaves only this lambda; the test goes on with the next moment.
            ASSERT_TRUE(area.has_value());
            // Without this limit, an area covering the whole screen would pass the next check
            // trivially.
            EXPECT_LT(test::coveredPixels(*area), qint64(0.6 * size.width() * size.height()))
                << "a part of the screen, not all";
            EXPECT_EQ(test::pixelsDrawnOutside(image, *area), 0) << moment << ", " << size.width() << " wide";
        };
        check("fully up");
        model.advance(size, 1.9);
        check("fading");
        model.advance(size, 1.0);
        ASSERT_FALSE(model.exposed());
        check("break");
        // Four shots are already stored, so the loop stops after six.
        for (int n = 0; n < 9 && !model.completedAt(); ++n)
            model.shoot(pointOnTarget(model, 0, 0, size), size);
        ASSERT_TRUE(model.completedAt());
        check("completed");
    }
}

TEST(PrecisionTargetPainter, theBreakIsNamedInTheLanguageOfThePainter)
{
    const QLocale previous = AppLanguage::selected().value();
    PrecisionModel model;
    startLiveSeries(model, true);
    model.advance(viewSize, 3.5);
    ASSERT_FALSE(model.exposed());
    // The selected language is shared by the whole program. Each painter is built under its own
    // language and both render after the old one is restored, so the word has to be fixed at
    // construction.
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    PrecisionTargetPainter polish(model);
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    PrecisionTargetPainter english(model);
    AppLanguage::selected().setValue(previous);

    const QImage przerwa = render(polish);
    const QImage breakWord = render(english);
    EXPECT_NE(przerwa, breakWord);
    // Run time 5.5 is 0.5 s into the second cycle. Equal pictures here show that the word alone
    // made the two differ in the break.
    model.advance(viewSize, 2.0); // up again: no word
    EXPECT_EQ(render(polish), render(english));

    // The word is centred on the target: its grey-blue letters are found left and right of the centre.
    const QPointF c = model.center(0, viewSize);
    int left = 0;
    int right = 0;
    for (int x = int(c.x()) - 60; x < int(c.x()) + 60; ++x)
        for (int y = int(c.y()) - 10; y < int(c.y()) + 10; ++y) {
            const QColor colour = przerwa.pixelColor(x, y);
            // Counts pixels bluer than red on either side of the centre, in a band 120 pixels wide
            // and 20 high; a word drawn off to one side would leave one counter near zero.
            if (colour.blue() > 130 && colour.blue() > colour.red() + 20)
                (x < c.x() ? left : right)++;
        }
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
}

// One positioned shot draws no group cross; two draw it midway between them.
TEST(PrecisionTargetPainter, groupCrossSitsMidwayBetweenTwoShots)
{
    PrecisionModel model;
    PrecisionTargetPainter painter(model);
    startLiveSeries(model, false);
    model.shoot(pointOnTarget(model, 0.5, -0.5), viewSize);
    // Zero also shows that paper, rings and hole contain nothing that passes for teal.
    EXPECT_EQ(tealPixels(render(painter)), 0);
    model.shoot(pointOnTarget(model, 0.5, 0.3), viewSize);
    const QImage two = render(painter);
    // The mean of the two shots: x stays 0.5 and y is (-0.5 + 0.3) / 2 = -0.1.
    const QPointF middle = pointOnTarget(model, 0.5, -0.1);
    for (QPointF arm : {QPointF(8, 0), QPointF(-8, 0), QPointF(0, 8), QPointF(0, -8)}) {
        const QColor c = at(two, middle + arm + QPointF(0.5, 0.5));
        EXPECT_GT(c.green(), c.red() + 60) << arm.x() << "," << arm.y();
    }
    test::saveScreenshot(two, QStringLiteral("precision_target_group"));
}

TEST(PrecisionTargetPainter, samePicturesFromOnePainterAcrossSizes)
{
    PrecisionModel model;
    startLiveSeries(model, false);
    model.shoot(pointOnTarget(model, 0.2, 0.1), viewSize);
    PrecisionTargetPainter painter(model);
    const QImage first = render(painter);
    // The other sizes come in between so that anything the painter keeps from one paint to the
    // next must not leak into a picture of another size.
    render(painter, QSizeF(1920, 1080));
    render(painter, QSizeF(700, 500));
    EXPECT_EQ(render(painter), first);
    PrecisionTargetPainter other(model);
    EXPECT_EQ(render(other), first);
}

// Members are built in the order they are declared, so controls comes last: it needs the scene,
// the model and the counter used by its callback, and it is destroyed before them. The constructor
// body switches to Polish only after the labels exist, so these tests also rely on the labels
// following a change of language.
class PrecisionControlsTest : public ::testing::Test {
protected:
    PrecisionControlsTest()
        : previousLanguage(AppLanguage::selected().value()),
          controls(model,
                   [this] {
                       ++restarts;
                       // Plays the part of the host on a restart. The reset empties the series but
                       // keeps the exposure, so the change made after it starts from the old
                       // value.
                       model.reset({.demonstration = false});
                   },
                   &scene)
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        scene.resize(1280, 800);
        controls.resize(1280, 800);
        scene.show();
    }
    ~PrecisionControlsTest() override { AppLanguage::selected().setValue(previousLanguage); }

    test::ScopedAppTheme theme;
    QLocale previousLanguage;
    QWidget scene; // the host's view the panel lies over
    PrecisionModel model;
    int restarts = 0;
    PrecisionControls controls;
};

TEST_F(PrecisionControlsTest, showsPointsShotsAndSpreadOfTheSeries)
{
    startLiveSeries(model, false);
    EXPECT_EQ(controls.totalLabel()->text(), QStringLiteral("0 / 100 pkt"));
    EXPECT_EQ(controls.spreadLabel()->text(), QStringLiteral("Rozrzut: —"));
    model.shoot(pointOnTarget(model, 0, -0.5), viewSize);
    EXPECT_EQ(controls.spreadLabel()->text(), QStringLiteral("Rozrzut: —")) << "one positioned shot has no spread";
    model.shoot(pointOnTarget(model, 0, 0.5), viewSize);
    // Both shots lie on the line at half the radius, which counts for the higher ring: 6 + 6 = 12.
    EXPECT_EQ(controls.totalLabel()->text(), QStringLiteral("12 / 100 pkt"));
    EXPECT_EQ(controls.shotsLabel()->text(), QStringLiteral("Strzały: 2 / 10"));
    // The shots are one radius apart, and a diameter is two radii: 1 / 2 = 50%.
    EXPECT_EQ(controls.spreadLabel()->text(), QStringLiteral("Rozrzut: 50.0% Ø")) << "half the diameter apart";
    EXPECT_EQ(controls.exposureLabel()->text(), QStringLiteral("Ekspozycja: 3 s"));
    EXPECT_EQ(controls.modeLabel()->text(), QStringLiteral("Tryb stały"));
    model.reset({.motion = true});
    EXPECT_EQ(controls.modeLabel()->text(), QStringLiteral("Przerwa: 2 s"));
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(controls.shotsLabel()->text(), QStringLiteral("Shots: 0 / 10"));
    EXPECT_EQ(controls.spreadLabel()->text(), QStringLiteral("Spread: —"));
    EXPECT_EQ(controls.exposureLabel()->text(), QStringLiteral("Ekspozycja: 3 s")) << "composed, shown as it is";
}

// Each press first restarts the series (the host saves the old one as interrupted), then changes the exposure;
// the buttons stop at 1 s and 10 s.
TEST_F(PrecisionControlsTest, exposureButtonsRestartTheSeriesAndStopAtTheirLimits)
{
    startLiveSeries(model, false);
    model.shoot(pointOnTarget(model, 0, 0), viewSize);
    QTest::mouseClick(controls.lengthenButton(), Qt::LeftButton);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(model.exposure(), 4);
    EXPECT_TRUE(model.shots().empty());
    EXPECT_EQ(controls.exposureLabel()->text(), QStringLiteral("Ekspozycja: 4 s"));

    while (controls.lengthenButton()->isEnabled())
        QTest::mouseClick(controls.lengthenButton(), Qt::LeftButton);
    EXPECT_EQ(model.exposure(), 10);
    EXPECT_TRUE(controls.shortenButton()->isEnabled());
    while (controls.shortenButton()->isEnabled())
        QTest::mouseClick(controls.shortenButton(), Qt::LeftButton);
    EXPECT_EQ(model.exposure(), 1);
    EXPECT_TRUE(controls.lengthenButton()->isEnabled());
    // One click from 3 s to 4 s, six up to 10 s and nine down to 1 s, with one restart each.
    EXPECT_EQ(restarts, 1 + 6 + 9);
    EXPECT_FALSE(controls.shortenButton()->toolTip().isEmpty());
}

TEST_F(PrecisionControlsTest, compactUnder900WideOr750High)
{
    const struct {
        QSize size;
        // Both limits are exclusive: exactly 900 by 750 keeps the full layout, and falling one
        // pixel short in either direction is enough for the compact one.
        bool compact;
    } cases[] = {{{1280, 800}, false}, {{900, 750}, false}, {{899, 800}, true}, {{1280, 749}, true}};
    for (const auto &c : cases) {
        controls.resize(c.size);
        EXPECT_EQ(controls.compact(), c.compact) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(controls.panel()->geometry().topLeft(), c.compact ? QPoint(18, 230) : QPoint(44, 270));
        EXPECT_EQ(controls.panel()->width(), c.compact ? 180 : 250);
    }
    // Clicks outside the panel belong to the scene below.
    EXPECT_FALSE(controls.mask().contains(QPoint(600, 100)));
    // The mask limits the overlay to its panel; without it the overlay, as large as the scene,
    // would take the clicks meant for the target.
    EXPECT_TRUE(controls.mask().contains(controls.panel()->geometry().center()));
}
