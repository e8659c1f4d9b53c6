#include "calibration/training_projection_palette_view.h"

#include "calibration_flow_support.h"
#include "colour_spots.h"
#include "platform/kept_picture_source.h"
#include "support/differing_pixels.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace velkor;
using namespace velkor::test;

namespace {

using Matrix = ColorMatrixFilter::Matrix;

constexpr Matrix atZero = {0.2, 0.18, 0.08, 0, 0, 0.38, 0.82, 0.12, 0, 0, 0.1, 0.12, 0.82, 0, 0, 0, 0, 0, 1, 0};
constexpr Matrix atHalf = {0.08, 0.1, 0.02, 0, 0, 0.24, 0.57, 0.14, 0, 0, 0.2, 0.32, 0.38, 0, 0, 0, 0, 0, 1, 0};
constexpr Matrix atOne = {0.04, 0.06, 0.01, 0, 0, 0.16, 0.42, 0.12, 0, 0, 0.27, 0.38, 0.3, 0, 0, 0, 0, 0, 1, 0};

void expectMatrixNear(const Matrix &actual, const Matrix &expected, double tolerance = 1e-12)
{
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "entry " << i;
}

// A plain block of one colour, standing in for projected content.
class Swatch : public QWidget {
public:
    explicit Swatch(QColor color) : m_color(color) { resize(40, 30); }
    void setColor(QColor color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

using Spots = ColourSpots;

// Spots over a dark ground kept in a picture of their own and shown by copying it, as a kept scene layer keeps its
// drawing: the picture is painted when it is asked for after a change, and the pixels said left out hold garbage
// (what a layer above covers). Counts its paint events.
class KeptSpots : public QWidget, public KeptPictureSource {
public:
    static constexpr QRgb ground = 0xff203040;
    static constexpr QRgb garbage = 0xffff00ff;

    KeptSpots()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(60, 40);
    }
    void draw(std::vector<std::pair<QRect, QColor>> spots, QRegion leftOut)
    {
        m_spots = std::move(spots);
        m_leftOut = std::move(leftOut);
        m_current = false;
        update();
    }
    // The same drawing without the garbage, for a child drawn as any widget.
    std::vector<std::pair<QRect, QColor>> drawing() const
    {
        std::vector<std::pair<QRect, QColor>> all{{rect(), QColor::fromRgba(ground)}};
        all.insert(all.end(), m_spots.begin(), m_spots.end());
        return all;
    }

    const QImage &pictureNow() override
    {
        if (!m_current || m_picture.size() != size()) {
            m_picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&m_picture);
            for (const auto &[rect, colour] : drawing())
                painter.fillRect(rect, colour);
            for (const QRect &rect : m_leftOut)
                painter.fillRect(rect, QColor::fromRgba(garbage));
            m_current = true;
        }
        return m_picture;
    }
    QRegion pixelsLeftOut() const override { return m_leftOut; }

    int paintEvents = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paintEvents;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, pictureNow());
    }

private:
    std::vector<std::pair<QRect, QColor>> m_spots;
    QRegion m_leftOut;
    QImage m_picture;
    bool m_current = false;
};

} // namespace

TEST(ProjectionPaletteMatrix, anchorsAndInterpolation)
{
    expectMatrixNear(TrainingProjectionPalette::matrixForStrength(0.0), atZero);
    EXPECT_EQ(TrainingProjectionPalette::matrixForStrength(0.5), atHalf); // exactly the middle anchor
    expectMatrixNear(TrainingProjectionPalette::matrixForStrength(1.0), atOne);

    const Matrix quarter = TrainingProjectionPalette::matrixForStrength(0.25);
    EXPECT_NEAR(quarter[0], 0.14, 1e-12);
    EXPECT_NEAR(quarter[1], 0.14, 1e-12);
    EXPECT_NEAR(quarter[2], 0.05, 1e-12);
    EXPECT_EQ(quarter[18], 1.0);
    EXPECT_EQ(quarter[4], 0.0);

    // Above the middle the upper pair of anchors is used: blue row's red weight halfway from 0.2 to 0.27.
    const Matrix threeQuarters = TrainingProjectionPalette::matrixForStrength(0.75);
    EXPECT_NEAR(threeQuarters[10], 0.235, 1e-12);
    EXPECT_NEAR(threeQuarters[0], 0.06, 1e-12);
}

TEST(ProjectionPaletteMatrix, strengthOutsideTheRangeIsClamped)
{
    EXPECT_EQ(TrainingProjectionPalette::matrixForStrength(2.0), TrainingProjectionPalette::matrixForStrength(1.0));
    EXPECT_EQ(TrainingProjectionPalette::matrixForStrength(-1.0), TrainingProjectionPalette::matrixForStrength(0.0));
    EXPECT_EQ(TrainingProjectionPalette::matrixForStrength(std::nan("")),
              TrainingProjectionPalette::matrixForStrength(0.0));
    for (double strength : {0.0, 0.1, 0.5, 0.9, 1.0}) {
        for (double value : TrainingProjectionPalette::matrixForStrength(strength))
            EXPECT_TRUE(std::isfinite(value));
    }
}

TEST(ProjectionPaletteMatrix, pureRedAtStrengthZero)
{
    const QColor red = ColorMatrixFilter(TrainingProjectionPalette::matrixForStrength(0)).apply(QColor(255, 0, 0));
    EXPECT_TRUE(colorNear(red, QColor(51, 97, 26), 1)) << red.name().toStdString();
}

// The same spots seen through a palette that keeps its child's picture and through one that grabs it afresh.
struct KeptAndFreshPalettes {
    explicit KeptAndFreshPalettes(CameraCalibration *controller, QSize size = QSize(60, 40))
        : keptPalette(kept, nullptr, controller), freshPalette(fresh, nullptr, controller)
    {
        keptPalette.setKeepsChild(true);
        keptPalette.resize(size);
        freshPalette.resize(size);
    }
    void drawBoth(const std::vector<std::pair<QRect, QColor>> &spots)
    {
        kept->draw(spots);
        fresh->draw(spots);
    }

    Spots *kept = new Spots; // owned by keptPalette
    Spots *fresh = new Spots; // owned by freshPalette
    TrainingProjectionPalette keptPalette;
    TrainingProjectionPalette freshPalette;
};

class ProjectionPaletteView : public ::testing::Test {
protected:
    void SetUp() override { controller = makeController(camera); }
    void TearDown() override { settle(); }

    // The controller takes a scene's strength only through the scene's stored visual values.
    void activateStrength(double strength, bool palette = true)
    {
        ASSERT_TRUE(
            await(controller->visuals().visualSettingsStore("scene").save(SceneVisualSettings{strength, 0.65, palette}))
                .ok);
        await(controller->visuals().activateSceneVisual(QString("scene")));
        ASSERT_EQ(controller->visuals().filterStrength(), strength);
    }
    QColor centreOf(QWidget &widget) { return pixelAt(renderWidget(widget), widget.rect().center()); }

    ScriptedCamera camera;
    std::unique_ptr<CameraCalibration> controller;
};

TEST_F(ProjectionPaletteView, recoloursTheChildWhileThePaletteIsOn)
{
    activateStrength(0.0);
    auto *swatch = new Swatch(Qt::red);
    TrainingProjectionPalette palette(swatch, nullptr, controller.get());
    palette.resize(40, 30);
    EXPECT_TRUE(palette.recolouring());
    EXPECT_TRUE(colorNear(centreOf(palette), QColor(51, 97, 26), 2)) << centreOf(palette).name().toStdString();
    EXPECT_EQ(swatch->geometry(), palette.rect());
}

TEST_F(ProjectionPaletteView, switchedOffDrawsTheChildUnchangedAtAnyStrength)
{
    auto *swatch = new Swatch(QColor(200, 40, 90));
    TrainingProjectionPalette palette(swatch, nullptr, controller.get());
    palette.resize(40, 30);
    for (double strength : {0.0, 0.5, 1.0}) {
        activateStrength(strength, false);
        EXPECT_FALSE(palette.recolouring());
        EXPECT_TRUE(palette.filter().isIdentity());
        EXPECT_EQ(centreOf(palette), QColor(200, 40, 90));
    }
}

TEST_F(ProjectionPaletteView, followsSwitchAndStrengthWhileShown)
{
    activateStrength(0.0, false);
    auto *swatch = new Swatch(Qt::red);
    TrainingProjectionPalette palette(swatch, nullptr, controller.get());
    palette.resize(40, 30);
    palette.show();
    EXPECT_EQ(centreOf(palette), QColor(Qt::red));

    controller->visuals().setPaletteEnabled(true);
    EXPECT_TRUE(palette.recolouring());
    // Strength 0 still applies: switching on does not reset the scene's values.
    EXPECT_TRUE(colorNear(centreOf(palette), QColor(51, 97, 26), 2));

    activateStrength(1.0);
    EXPECT_EQ(palette.filter(), ColorMatrixFilter(atOne));
    // Red at strength 1: (0.04, 0.16, 0.27) × 255.
    EXPECT_TRUE(colorNear(centreOf(palette), QColor(10, 41, 69), 2)) << centreOf(palette).name().toStdString();

    // The child's own changes still show through the filter.
    swatch->setColor(Qt::white);
    EXPECT_TRUE(colorNear(centreOf(palette), QColor(28, 179, 242), 2)) << centreOf(palette).name().toStdString();

    controller->visuals().setPaletteEnabled(false);
    EXPECT_EQ(centreOf(palette), QColor(Qt::white));
}

TEST_F(ProjectionPaletteView, keepsTransparentSurroundingsTransparent)
{
    activateStrength(0.5);
    auto *child = new QWidget;
    TrainingProjectionPalette palette(child, nullptr, controller.get());
    palette.resize(20, 20);
    QImage rendered(20, 20, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    palette.render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(rendered.pixel(10, 10)), 0);
}

// A kept child is grabbed and filtered once; it shows its new picture only when the palette is told, on a resize
// or with a new filter. A child that is not kept shows every change at once (followsSwitchAndStrengthWhileShown).
TEST_F(ProjectionPaletteView, aKeptChildIsFilteredOnceUntilToldItChanged)
{
    activateStrength(0.0);
    auto *swatch = new Swatch(Qt::red);
    TrainingProjectionPalette palette(swatch, nullptr, controller.get());
    palette.setKeepsChild(true);
    palette.resize(40, 30);
    const QColor filteredRed = centreOf(palette);
    EXPECT_TRUE(colorNear(filteredRed, QColor(51, 97, 26), 2)) << filteredRed.name().toStdString();
    EXPECT_TRUE(palette.holdsKeptPicture());

    swatch->setColor(Qt::white);
    EXPECT_EQ(centreOf(palette), filteredRed); // untold: the kept picture stands
    palette.childChanged();
    const QColor filteredWhite = centreOf(palette);
    EXPECT_FALSE(colorNear(filteredWhite, filteredRed, 10)) << filteredWhite.name().toStdString();

    swatch->setColor(Qt::red);
    palette.resize(41, 30);
    EXPECT_TRUE(colorNear(centreOf(palette), QColor(51, 97, 26), 2)) << centreOf(palette).name().toStdString();

    swatch->setColor(Qt::white);
    activateStrength(1.0);
    EXPECT_TRUE(colorNear(centreOf(palette), QColor(28, 179, 242), 2)) << centreOf(palette).name().toStdString();
}

// A kept child told that only a part of it changed is grabbed and filtered again only there: that part shows what
// a fresh grab shows, the rest the kept picture, until the palette is told the whole changed.
TEST_F(ProjectionPaletteView, aKeptChildToldOfAChangedPartFiltersOnlyThatPartAgain)
{
    activateStrength(0.0);
    KeptAndFreshPalettes palettes(controller.get());
    auto &[kept, fresh, keptPalette, freshPalette] = palettes;
    kept->draw({{QRect(0, 0, 60, 40), Qt::red}});
    const QImage red = renderWidget(keptPalette);

    const std::vector<std::pair<QRect, QColor>> changed = {{QRect(0, 0, 60, 40), Qt::white},
                                                           {QRect(12, 8, 6, 6), QColor(200, 40, 90)}};
    palettes.drawBoth(changed);
    const QRect part(10, 5, 20, 12);
    keptPalette.childPartChanged(part);
    const QImage shown = renderWidget(keptPalette);
    const QImage whole = renderWidget(freshPalette);
    EXPECT_EQ(shown.copy(part), whole.copy(part));
    EXPECT_EQ(pixelAt(shown, QPoint(45, 30)), pixelAt(red, QPoint(45, 30))) << "untold: the kept picture stands";
    EXPECT_TRUE(keptPalette.holdsKeptPicture());

    keptPalette.childChanged();
    EXPECT_EQ(renderWidget(keptPalette), whole);
}

// A child drawn at another scale (the light guard's small copy of the window) is drawn whole at that scale, then
// filtered: a spot in its far corner lands scaled where it lies, recoloured as the palette recolours the same child
// drawn at that scale without it, for a kept child and a fresh one, at half size and at a scale of no whole pixels.
TEST_F(ProjectionPaletteView, aChildDrawnAtAnotherScaleIsDrawnWholeAtThatScaleThenFiltered)
{
    activateStrength(0.4);
    const QSize size(200, 120);
    KeptAndFreshPalettes palettes(controller.get(), size);
    const ColourSpots::List spots = {{QRect(0, 0, 200, 120), QColor(40, 90, 60)},
                                     {QRect(150, 80, 40, 30), QColor(230, 30, 20)},
                                     {QRect(20, 10, 30, 20), QColor(250, 250, 250)}};
    palettes.drawBoth(spots);
    ColourSpots alone(size);
    alone.draw(spots);
    for (const double scale : {0.5, 0.3}) {
        const QSize scaled(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
        const auto atScale = [&](QWidget &widget) {
            QImage picture(scaled, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.scale(scale, scale);
            widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            return picture;
        };
        QImage expected = atScale(alone);
        palettes.keptPalette.filter().applyInto(expected, expected);
        const QPoint farSpot(int(170 * scale), int(95 * scale));
        ASSERT_NE(expected.pixel(farSpot), expected.pixel(QPoint(int(100 * scale), int(50 * scale))))
            << "the far spot stands out from the ground, at " << scale;
        for (TrainingProjectionPalette *palette : {&palettes.keptPalette, &palettes.freshPalette}) {
            SCOPED_TRACE(testing::Message() << (palette == &palettes.keptPalette ? "kept" : "fresh") << " at "
                                            << scale);
            EXPECT_EQ(test::differingPixels(atScale(*palette), expected), 0);
            EXPECT_EQ(test::differingPixels(atScale(*palette), expected), 0) << "drawn again";
        }
    }
}

// A kept child drawn at another scale (the light guard's small copy of the window) shows there what the screen
// shows: after each tell what the same child grabbed afresh shows at that scale, untold what it showed before. The
// screen's own picture stays as the screen's frames left it.
TEST_F(ProjectionPaletteView, aKeptChildDrawnAtAnotherScaleShowsWhatTheScreenShows)
{
    activateStrength(0.0);
    KeptAndFreshPalettes palettes(controller.get());
    auto &[kept, fresh, keptPalette, freshPalette] = palettes;
    const auto atHalfSize = [](QWidget &widget) {
        QImage picture(widget.size() / 2, QImage::Format_RGBA8888);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.scale(0.5, 0.5);
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        return picture;
    };
    const auto expectBothShowTheFreshGrab = [&](const char *step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(atHalfSize(keptPalette), atHalfSize(freshPalette));
        const QImage screen = renderWidget(keptPalette);
        EXPECT_EQ(screen, renderWidget(freshPalette));
        EXPECT_EQ(atHalfSize(keptPalette), atHalfSize(freshPalette)) << "after a screen frame";
        EXPECT_EQ(renderWidget(keptPalette), screen) << "the screen after a small copy";
    };

    palettes.drawBoth({{QRect(0, 0, 60, 40), Qt::red}});
    expectBothShowTheFreshGrab("first drawing");
    const QImage red = atHalfSize(keptPalette);

    const std::vector<std::pair<QRect, QColor>> spotted = {{QRect(0, 0, 60, 40), Qt::red},
                                                           {QRect(12, 8, 6, 6), Qt::white}};
    palettes.drawBoth(spotted);
    EXPECT_EQ(atHalfSize(keptPalette), red) << "untold: the kept picture stands at any scale";
    keptPalette.childPartChanged(QRect(10, 6, 10, 10));
    expectBothShowTheFreshGrab("told in part");

    palettes.drawBoth({{QRect(0, 0, 60, 40), Qt::white}, {QRect(30, 20, 8, 8), QColor(200, 40, 90)}});
    keptPalette.childChanged();
    expectBothShowTheFreshGrab("told whole");

    activateStrength(1.0);
    expectBothShowTheFreshGrab("a new strength");

    keptPalette.resize(48, 36);
    freshPalette.resize(48, 36);
    expectBothShowTheFreshGrab("resized");
}

// A kept child that covers itself is copied over what lies beneath; one with a hole, even one opened by a changed
// part only, lets what lies beneath show through the hole, as a fresh grab does.
TEST_F(ProjectionPaletteView, aKeptChildShowsWhatLiesBeneathWhereverItIsNotOpaque)
{
    activateStrength(0.3);
    KeptAndFreshPalettes palettes(controller.get());
    auto &[kept, fresh, keptPalette, freshPalette] = palettes;
    const auto overGreen = [](QWidget &widget) {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 160, 40));
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const auto show = [&](const std::vector<std::pair<QRect, QColor>> &spots) { palettes.drawBoth(spots); };

    show({{QRect(0, 0, 60, 40), QColor(200, 40, 90)}, {QRect(30, 10, 8, 8), QColor(250, 250, 250)}});
    EXPECT_EQ(overGreen(keptPalette), overGreen(freshPalette)) << "covering all";

    // The changed part leaves the pixels at (12..17, 8..13) undrawn.
    show({{QRect(0, 0, 60, 8), QColor(200, 40, 90)}, {QRect(0, 8, 12, 32), QColor(200, 40, 90)},
          {QRect(18, 8, 42, 32), QColor(200, 40, 90)}, {QRect(12, 14, 6, 26), QColor(200, 40, 90)},
          {QRect(30, 10, 8, 8), QColor(250, 250, 250)}});
    keptPalette.childPartChanged(QRect(10, 5, 20, 12));
    const QImage holed = overGreen(keptPalette);
    EXPECT_EQ(holed, overGreen(freshPalette)) << "with a hole";
    EXPECT_EQ(holed.pixelColor(14, 10), QColor(20, 160, 40)) << "the green beneath shows through the hole";

    show({{QRect(0, 0, 60, 40), QColor(90, 40, 200)}});
    keptPalette.childChanged();
    EXPECT_EQ(overGreen(keptPalette), overGreen(freshPalette)) << "covering all again";
}

// A kept child told of several changed parts in one frame, apart, overlapping or side by side, is grabbed and
// filtered again there: every told pixel shows what a fresh grab shows, filtered once, also where the parts overlap
// and where the palette grabs the room between near parts with them.
TEST_F(ProjectionPaletteView, aKeptChildToldOfSeveralChangedPartsShowsThemAllAsAFreshGrab)
{
    activateStrength(0.2);
    KeptAndFreshPalettes palettes(controller.get(), QSize(640, 400));
    auto &[kept, fresh, keptPalette, freshPalette] = palettes;
    using Spots = std::vector<std::pair<QRect, QColor>>;
    Spots spots = {{QRect(0, 0, 640, 400), QColor(200, 40, 90, 160)}}; // see-through: a pixel blended twice shows
    std::vector<QRect> manySmallParts; // scattered, some overlapping the one before
    for (int i = 0; i < 40; ++i)
        manySmallParts.push_back(QRect(i * 97 % 600, i * 53 % 360, 12 + i % 4 * 10, 9 + i % 3 * 15));
    palettes.drawBoth(spots);
    EXPECT_EQ(renderWidget(keptPalette), renderWidget(freshPalette)) << "first grab";

    const struct {
        const char *name;
        std::vector<QRect> told; // each one drawn anew in a colour of its own
    } frames[] = {
        {"far apart", {QRect(10, 10, 60, 300), QRect(500, 20, 100, 360)}},
        {"overlapping", {QRect(100, 100, 200, 150), QRect(250, 200, 200, 150), QRect(120, 120, 20, 20)}},
        {"near each other", {QRect(300, 10, 40, 40), QRect(350, 10, 40, 40), QRect(300, 60, 90, 3)}},
        // the first two are grabbed with the rows between them, which the third reaches into
        {"a long one into the room between two",
         {QRect(0, 0, 100, 100), QRect(0, 110, 100, 100), QRect(60, 102, 580, 6)}},
        {"one past the edge", {QRect(600, 350, 100, 100)}},
        {"girders in a row",
         {QRect(20, 0, 30, 400), QRect(180, 0, 30, 400), QRect(340, 0, 30, 400), QRect(500, 0, 30, 400)}},
        {"one within another", {QRect(200, 200, 100, 100), QRect(220, 220, 20, 20), QRect(190, 190, 150, 150)}},
        {"more than a few", manySmallParts},
    };
    int shade = 0;
    for (const auto &frame : frames) {
        SCOPED_TRACE(frame.name);
        for (const QRect &part : frame.told) {
            shade += 37;
            spots.push_back({part, QColor(255 - shade % 200, shade % 256, 60 + shade % 150, 120 + shade % 136)});
        }
        palettes.drawBoth(spots);
        for (const QRect &part : frame.told)
            keptPalette.childPartChanged(part);
        EXPECT_EQ(renderWidget(keptPalette), renderWidget(freshPalette));
        EXPECT_TRUE(keptPalette.holdsKeptPicture());
    }
}

// A child that names its drawn area is grabbed and recoloured only there, from a picture kept between repaints;
// what it drew before elsewhere in that picture must never show, and the result must match a full grab.
TEST_F(ProjectionPaletteView, aChildNamingItsAreaLooksTheSameAsAFullGrab)
{
    activateStrength(0.0);
    auto *named = new Spots;
    auto *whole = new Spots;
    TrainingProjectionPalette namedPalette(named, nullptr, controller.get());
    namedPalette.setChildArea([named] { return std::optional<QRegion>(named->area()); });
    TrainingProjectionPalette wholePalette(whole, nullptr, controller.get());
    namedPalette.resize(60, 40);
    wholePalette.resize(60, 40);

    const std::vector<std::vector<std::pair<QRect, QColor>>> frames = {
        {{QRect(5, 5, 10, 10), Qt::red}, {QRect(12, 12, 10, 6), Qt::white}, {QRect(40, 25, 12, 8), Qt::red}},
        {{QRect(8, 6, 10, 10), Qt::red}}, // moved, and a spot gone: the old pixels stay in the kept picture
        {},
        {{QRect(50, 30, 10, 10), QColor(200, 40, 90)}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        named->draw(frames[i]);
        whole->draw(frames[i]);
        EXPECT_EQ(renderWidget(namedPalette), renderWidget(wholePalette));
    }
    named->draw(frames[0]);
    EXPECT_TRUE(colorNear(pixelAt(renderWidget(namedPalette), QPoint(8, 8)), QColor(51, 97, 26), 2))
        << "recoloured, not drawn as it is";
}

// Rows a child naming its area drew as before keep their recoloured pixels: whatever changes within an area that
// stays (a spot's colour in some of its rows, a new strength) must show as a full grab shows it.
TEST_F(ProjectionPaletteView, aChildNamingAnAreaThatStaysShowsEveryChangeWithinIt)
{
    activateStrength(0.0);
    auto *named = new Spots;
    auto *whole = new Spots;
    TrainingProjectionPalette namedPalette(named, nullptr, controller.get());
    namedPalette.setChildArea([named] { return std::optional<QRegion>(QRegion(4, 4, 50, 30)); });
    TrainingProjectionPalette wholePalette(whole, nullptr, controller.get());
    // The area under half the child: it is grabbed on its own.
    namedPalette.resize(120, 40);
    wholePalette.resize(120, 40);

    using Spots = std::vector<std::pair<QRect, QColor>>;
    const Spots still = {{QRect(5, 5, 20, 20), Qt::red}, {QRect(30, 10, 20, 20), Qt::white}};
    const Spots rowsChanged = {{QRect(5, 5, 20, 20), Qt::red}, {QRect(30, 10, 20, 20), Qt::white},
                               {QRect(8, 12, 4, 3), Qt::blue}, {QRect(40, 29, 3, 1), Qt::green}};
    const struct {
        const char *name;
        Spots spots;
        double strength;
    } frames[] = {
        {"first", still, 0.0},
        {"the same again", still, 0.0},
        {"a few rows changed", rowsChanged, 0.0},
        {"back as before", still, 0.0},
        {"a new strength", still, 0.8},
        {"the last row changed", {{QRect(5, 5, 20, 20), Qt::red}, {QRect(30, 10, 20, 24), Qt::white}}, 0.8},
    };
    for (const auto &frame : frames) {
        SCOPED_TRACE(frame.name);
        if (controller->visuals().filterStrength() != frame.strength)
            activateStrength(frame.strength);
        named->draw(frame.spots);
        whole->draw(frame.spots);
        EXPECT_EQ(renderWidget(namedPalette), renderWidget(wholePalette));
    }
}

// A child naming an area of many rectangles has the rows it drew anew in all of them recoloured together, over
// threads where the area is large: every frame shows what a full grab shows, whichever parts changed.
TEST_F(ProjectionPaletteView, aChildNamingManyRectanglesShowsEveryChangeInAnyOfThem)
{
    activateStrength(0.6);
    auto *named = new Spots;
    auto *whole = new Spots;
    TrainingProjectionPalette namedPalette(named, nullptr, controller.get());
    std::vector<QRect> area;
    for (int i = 0; i < 24; ++i)
        area.push_back(QRect(i % 4 * 250 + i % 3, i / 4 * 100, 240 - i % 5, 96));
    namedPalette.setChildArea([&area] {
        QRegion region;
        for (const QRect &rect : area)
            region += rect;
        return std::optional<QRegion>(region);
    });
    TrainingProjectionPalette wholePalette(whole, nullptr, controller.get());
    // The area under half the child: it is grabbed on its own.
    namedPalette.resize(2000, 600);
    wholePalette.resize(2000, 600);

    using Spots = std::vector<std::pair<QRect, QColor>>;
    Spots still;
    for (int i = 0; i < 24; ++i)
        still.push_back(
            {area[std::size_t(i)].adjusted(4, 4, -4, -4), QColor(40 + i * 9, 200 - i * 7, 90, 255 - i * 5)});
    Spots someRows = still;
    someRows.push_back({QRect(10, 30, 200, 3), Qt::white});
    someRows.push_back({QRect(760, 420, 30, 70), Qt::red});
    someRows.push_back({QRect(5, 595, 230, 1), Qt::blue});
    const struct {
        const char *name;
        Spots spots;
        int moved; // how far every rectangle of the area moves right before the frame
    } frames[] = {
        {"first", still, 0},           {"the same again", still, 0}, {"rows in some parts", someRows, 0},
        {"back as before", still, 0},  {"the area moved", still, 3}, {"rows again", someRows, 0},
    };
    for (const auto &frame : frames) {
        SCOPED_TRACE(frame.name);
        for (QRect &rect : area)
            rect.translate(frame.moved, 0);
        named->draw(frame.spots);
        whole->draw(frame.spots);
        EXPECT_EQ(renderWidget(namedPalette), renderWidget(wholePalette));
    }
}

// The rows a child naming its area drew as last time keep their recoloured pixels only where the last area held the
// whole part: an area that comes back over a gap of rows or of columns the last one left out, where the child drew
// earlier but draws nothing now, must show nothing there; a part held by two bands of the last area one above the
// other is kept, and what changed in it shows.
TEST_F(ProjectionPaletteView, aChildNamingItsAreaKeepsOnlyThePartsTheLastAreaHeldWhole)
{
    activateStrength(0.3);
    using Drawing = std::vector<std::pair<QRect, QColor>>;
    const QRect top(10, 10, 60, 10);
    const QRect bottom(10, 30, 60, 10);
    const QRect left(10, 10, 30, 10);
    const QRect right(50, 10, 20, 10);
    const QRect wide(10, 20, 80, 10);
    const struct {
        const char *name;
        QRegion area;
        Drawing spots;
    } frames[] = {
        {"all of it drawn", QRegion(10, 10, 60, 30), {{QRect(10, 10, 60, 30), Qt::red}}},
        {"a gap of rows left out", QRegion(top) | bottom, {{top, Qt::red}, {bottom, Qt::red}}},
        {"back over the gap, drawn empty", QRegion(10, 10, 60, 30), {{top, Qt::red}, {bottom, Qt::red}}},
        {"a gap of columns left out", QRegion(left) | right, {{left, Qt::red}, {right, Qt::red}}},
        {"back over the gap, drawn empty", QRegion(top), {{left, Qt::red}, {right, Qt::red}}},
        {"all of it drawn again", QRegion(top), {{top, Qt::red}}},
        {"two bands, one wider", QRegion(top) | wide, {{top, Qt::red}, {wide, Qt::white}}},
        {"a part within both bands", QRegion(10, 10, 60, 20), {{top, Qt::red}, {QRect(10, 20, 60, 10), Qt::blue}}},
        {"the same again", QRegion(10, 10, 60, 20), {{top, Qt::red}, {QRect(10, 20, 60, 10), Qt::blue}}},
    };
    // Laid straight into a picture's pixels, and drawn through a painter into a picture it cannot lay into.
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(format);
        auto *named = new Spots;
        auto *whole = new Spots;
        TrainingProjectionPalette namedPalette(named, nullptr, controller.get());
        QRegion area;
        namedPalette.setChildArea([&area] { return std::optional<QRegion>(area); });
        TrainingProjectionPalette wholePalette(whole, nullptr, controller.get());
        namedPalette.resize(120, 80);
        wholePalette.resize(120, 80);
        for (const auto &frame : frames) {
            SCOPED_TRACE(frame.name);
            area = frame.area;
            named->draw(frame.spots);
            whole->draw(frame.spots);
            EXPECT_EQ(renderWidget(namedPalette, format), renderWidget(wholePalette, format));
        }
    }
}

// An area that grows over half the child has the child grabbed whole, and one that shrinks again is grabbed on its
// own: every frame shows what a full grab shows, whichever way the last one took.
TEST_F(ProjectionPaletteView, aChildNamingAnAreaOverHalfOfItShowsWhatAFullGrabShows)
{
    activateStrength(0.5);
    using Drawing = std::vector<std::pair<QRect, QColor>>;
    const QRect small(10, 10, 30, 20);
    const QRect large(5, 5, 100, 60);
    const struct {
        const char *name;
        QRect spot;
        QColor colour;
    } frames[] = {
        {"small", small, Qt::red},
        {"large", large, Qt::white},
        {"large again", large, Qt::white},
        {"small again", small, Qt::red},
        {"small, new colour", small, Qt::blue},
        {"large, new colour", large, Qt::green},
        {"small, as before", small, Qt::blue},
    };
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888}) {
        SCOPED_TRACE(format);
        auto *named = new Spots;
        auto *whole = new Spots;
        TrainingProjectionPalette namedPalette(named, nullptr, controller.get());
        namedPalette.setChildArea([named] { return std::optional<QRegion>(named->area()); });
        TrainingProjectionPalette wholePalette(whole, nullptr, controller.get());
        namedPalette.resize(120, 80);
        wholePalette.resize(120, 80);
        for (const auto &frame : frames) {
            SCOPED_TRACE(frame.name);
            const Drawing drawing = {{frame.spot, frame.colour}};
            named->draw(drawing);
            whole->draw(drawing);
            EXPECT_EQ(renderWidget(namedPalette, format), renderWidget(wholePalette, format));
        }
    }
}

// A kept child that paints all its pixels is grabbed without the picture cleared first: what it paints over the
// last grab, whole or in a changed part, shows as a fresh grab shows it.
TEST_F(ProjectionPaletteView, aKeptChildPaintingAllItsPixelsShowsWhatAFreshGrabShows)
{
    activateStrength(0.4);
    KeptAndFreshPalettes palettes(controller.get());
    auto &[kept, fresh, keptPalette, freshPalette] = palettes;
    kept->setAttribute(Qt::WA_OpaquePaintEvent);
    fresh->setAttribute(Qt::WA_OpaquePaintEvent);

    palettes.drawBoth({{QRect(0, 0, 60, 40), QColor(200, 40, 90)}, {QRect(30, 10, 8, 8), Qt::white}});
    EXPECT_EQ(renderWidget(keptPalette), renderWidget(freshPalette)) << "first grab";

    palettes.drawBoth({{QRect(0, 0, 60, 40), QColor(20, 40, 200)}, {QRect(5, 5, 8, 8), QColor(255, 255, 255, 90)}});
    keptPalette.childChanged();
    EXPECT_EQ(renderWidget(keptPalette), renderWidget(freshPalette)) << "grabbed whole again";

    palettes.drawBoth({{QRect(0, 0, 60, 40), QColor(20, 40, 200)}, {QRect(5, 5, 8, 8), QColor(255, 255, 255, 90)},
                       {QRect(12, 14, 10, 10), QColor(255, 0, 0, 120)}});
    keptPalette.childPartChanged(QRect(10, 12, 20, 16));
    EXPECT_EQ(renderWidget(keptPalette), renderWidget(freshPalette)) << "a part grabbed again";
}

// The palette draws its picture straight into the pixels of a window's picture where it can (a premultiplied or
// RGB32 picture): what it shows there, within a repaint's clip of several rectangles and at its place in the window,
// must be what its filtered picture drawn through a painter shows, for every way it keeps its picture, over what
// the window holds beneath.
TEST_F(ProjectionPaletteView, drawnIntoTheWindowsPixelsItShowsWhatItsPictureDrawnThroughAPainterShows)
{
    activateStrength(0.35);
    using Drawing = std::vector<std::pair<QRect, QColor>>;
    const Drawing covering = {{QRect(0, 0, 60, 40), QColor(200, 40, 90)}, {QRect(30, 10, 8, 8), Qt::white}};
    const Drawing seeThrough = {{QRect(0, 0, 60, 40), QColor(20, 90, 200, 120)},
                              {QRect(5, 4, 30, 20), QColor(250, 200, 10)},
                              {QRect(33, 12, 20, 20), QColor(255, 0, 0, 40)}};
    enum class Kind { kept, fresh, namingItsArea };
    const struct {
        const char *name;
        Kind kind;
        Drawing spots;
    } cases[] = {
        {"kept, covering all", Kind::kept, covering},
        {"kept, see-through", Kind::kept, seeThrough},
        {"grabbed afresh", Kind::fresh, seeThrough},
        {"naming its area", Kind::namingItsArea, seeThrough},
    };
    // In the window's coordinates: the palette stands at (7, 5); the clip reaches past it.
    const QRegion repaint = QRegion(0, 0, 30, 20) | QRegion(40, 10, 45, 8) | QRegion(10, 30, 70, 25);
    const QColor beneath(30, 160, 60);
    for (const auto &testCase : cases) {
        for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
            SCOPED_TRACE(testCase.name + std::string(format == QImage::Format_RGB32 ? ", RGB32" : ""));
            QWidget window;
            window.resize(90, 70);
            auto *spots = new Spots;
            auto *palette = new TrainingProjectionPalette(spots, &window, controller.get());
            palette->setGeometry(7, 5, 60, 40);
            if (testCase.kind == Kind::kept)
                palette->setKeepsChild(true);
            if (testCase.kind == Kind::namingItsArea)
                palette->setChildArea([spots] { return std::optional<QRegion>(spots->area()); });
            spots->draw(testCase.spots);

            // The child as drawn without the palette, filtered.
            Spots plain;
            plain.draw(testCase.spots);
            QImage picture(60, 40, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            plain.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage expected(window.size(), format);
            expected.fill(beneath);
            {
                QPainter painter(&expected);
                painter.setClipRegion(repaint);
                painter.drawImage(QPoint(7, 5), palette->filter().apply(picture));
            }
            for (int frame = 0; frame < 2; ++frame) { // the second from what a kept palette holds
                QImage shown(window.size(), format);
                shown.fill(beneath);
                window.render(&shown, QPoint(), repaint, QWidget::DrawChildren | QWidget::IgnoreMask);
                EXPECT_EQ(differingPixels(shown, expected), 0) << "frame " << frame;
            }
        }
    }
}

// Frame after frame laid into a large window picture (rows shared among threads, each filtered, laid and, for a
// child grabbed afresh, cleared behind it): every frame shows what the child draws now through the filter and
// nothing an earlier frame left, also after a repaint whose clip left part of the palette out, and whichever parts
// a kept child was told changed.
TEST_F(ProjectionPaletteView, laidIntoTheWindowsPixelsFrameAfterFrameItShowsOnlyWhatTheChildDrawsNow)
{
    activateStrength(0.7);
    using Drawing = std::vector<std::pair<QRect, QColor>>;
    const auto drawing = [](int step, bool covering) {
        Drawing spots;
        if (covering)
            spots.push_back({QRect(0, 0, 960, 640), QColor(200, 40, 90)});
        spots.push_back({QRect(40 + step * 150, 30 + step * 90, 300, 220), QColor(250, 200, 10)});
        spots.push_back({QRect(600 - step * 120, 300, 260, 180 + step * 40), QColor(20, 90, 200, 120)});
        spots.push_back({QRect(0, 620 - step * 200, 960, 12), QColor(255, 0, 0, 40)});
        return spots;
    };
    enum class Kind { kept, fresh, namingItsArea };
    const struct {
        const char *name;
        Kind kind;
        bool covering;
    } cases[] = {
        {"kept, covering all", Kind::kept, true},
        {"kept, see-through", Kind::kept, false},
        {"grabbed afresh", Kind::fresh, false},
        {"naming its area", Kind::namingItsArea, false},
    };
    const QPoint at(7, 5);
    const QRegion everything(0, 0, 980, 660);
    // In the window's coordinates: most of the palette, with the second step's spots partly outside.
    const QRegion partly = QRegion(0, 0, 500, 660) | QRegion(500, 0, 480, 200);
    const struct {
        int step;
        QRegion repaint;
    } frames[] = {{0, everything}, {1, partly}, {2, everything}, {2, everything}, {1, everything}};
    const QColor beneath(30, 160, 60);
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QWidget window;
        window.resize(980, 660);
        auto *spots = new Spots;
        auto *palette = new TrainingProjectionPalette(spots, &window, controller.get());
        palette->setGeometry(QRect(at, QSize(960, 640)));
        if (testCase.kind == Kind::kept)
            palette->setKeepsChild(true);
        if (testCase.kind == Kind::namingItsArea)
            palette->setChildArea([spots] { return std::optional<QRegion>(spots->area()); });
        for (std::size_t i = 0; i < std::size(frames); ++i) {
            SCOPED_TRACE(i);
            const Drawing now = drawing(frames[i].step, testCase.covering);
            if (testCase.kind == Kind::kept && i > 0) {
                for (const auto &[rect, colour] : drawing(frames[i - 1].step, testCase.covering))
                    palette->childPartChanged(rect);
                for (const auto &[rect, colour] : now)
                    palette->childPartChanged(rect);
            }
            spots->draw(now);

            Spots plain;
            plain.resize(960, 640);
            plain.draw(now);
            QImage picture(960, 640, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            plain.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage expected(window.size(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(beneath);
            {
                QPainter painter(&expected);
                painter.setClipRegion(frames[i].repaint);
                painter.drawImage(at, palette->filter().apply(picture));
            }
            QImage shown(window.size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(beneath);
            window.render(&shown, QPoint(), frames[i].repaint, QWidget::DrawChildren | QWidget::IgnoreMask);
            EXPECT_EQ(differingPixels(shown, expected), 0);
        }
    }
}

// A kept child that keeps its own picture is recoloured from that picture, not rendered again, and not where it left
// pixels out: everywhere else each frame shows what a child drawn as any widget shows through a fresh grab, after a
// whole grab, a told part and a new strength alike.
TEST_F(ProjectionPaletteView, aChildKeepingItsPictureIsRecolouredFromItButWhereItLeftPixelsOut)
{
    activateStrength(0.3);
    auto *kept = new KeptSpots;
    auto *fresh = new Spots;
    TrainingProjectionPalette keptPalette(kept, nullptr, controller.get());
    TrainingProjectionPalette freshPalette(fresh, nullptr, controller.get());
    keptPalette.setKeepsChild(true);
    keptPalette.resize(60, 40);
    freshPalette.resize(60, 40);

    using Drawing = std::vector<std::pair<QRect, QColor>>;
    const Drawing first = {{QRect(5, 5, 20, 12), QColor(200, 40, 90)}, {QRect(30, 20, 10, 10), Qt::white}};
    const Drawing moved = {{QRect(8, 6, 20, 12), QColor(200, 40, 90)}, {QRect(30, 20, 10, 10), Qt::white}};
    const struct {
        const char *name;
        Drawing spots;
        QRegion leftOut;
        std::optional<QRect> told; // nothing: the palette is told the whole changed
        double strength;
    } frames[] = {
        {"grabbed whole", first, QRegion(10, 8, 6, 4) | QRegion(32, 22, 4, 4), std::nullopt, 0.3},
        {"a part told changed", moved, QRegion(12, 9, 6, 4) | QRegion(32, 22, 4, 4), QRect(4, 4, 26, 16), 0.3},
        {"a new strength", moved, QRegion(12, 9, 6, 4) | QRegion(32, 22, 4, 4), QRect(), 0.8},
        {"nothing left out", moved, QRegion(), QRect(0, 0, 60, 40), 0.8},
    };
    for (const auto &frame : frames) {
        SCOPED_TRACE(frame.name);
        if (controller->visuals().filterStrength() != frame.strength)
            activateStrength(frame.strength);
        kept->draw(frame.spots, frame.leftOut);
        fresh->draw(kept->drawing());
        if (!frame.told)
            keptPalette.childChanged();
        else if (!frame.told->isEmpty())
            keptPalette.childPartChanged(*frame.told);
        QImage shown = renderWidget(keptPalette);
        QImage expected = renderWidget(freshPalette);
        for (QImage *image : {&shown, &expected}) {
            QPainter painter(image);
            for (const QRect &rect : frame.leftOut)
                painter.fillRect(rect, Qt::black);
        }
        EXPECT_EQ(differingPixels(shown, expected), 0);
        EXPECT_EQ(kept->paintEvents, 0) << "the child's picture is read, not rendered";
    }
}
