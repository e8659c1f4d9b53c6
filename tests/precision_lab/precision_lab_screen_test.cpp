#include "precision_lab/precision_controls_panel.h"
#include "precision_lab/precision_lab_screen_view.h"
#include "precision_lab/precision_model.h"
#include "precision_lab/precision_scene.h"

#include "l10n/app_language.h"
#include "scene_framework/host_test_fixture.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/scene_layer_view.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "training/indoor_range.h"
#include "training/scene_briefing_panel.h"
#include "training/shadowed_label_view.h"
#include "training/training_hud_view.h"

#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace velkor;

namespace {

// A small photograph standing in for the indoor bay.
IndoorRange &testBay()
{
    static IndoorRange range([] {
        QImage photo(160, 90, QImage::Format_RGB32);
        photo.fill(QColor(96, 90, 82));
        return photo;
    });
    return range;
}

// The paper is light cyan through the projection's palette.
bool paperPixel(QRgb pixel)
{
    return qGray(pixel) > 120 && qBlue(pixel) - qRed(pixel) > 80;
}

// The relative luminance of a colour, from its sRGB channels.
double luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

double contrastRatio(QRgb one, QRgb other)
{
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How the prompt reads in `image`, against `scene`, the same frame without the status lines. Its gold keeps its hue
// over any coverage, over the dark outline as over the paper; its glyphs are the pixels mostly covered by it. The
// paper beside them counts the paper pixels within two pixels of a glyph; the weakest ring is the least contrast
// between the prompt's colour and a pixel of no gold more than one and at most two pixels from a glyph.
struct PromptContrast {
    int glyphs = 0;
    int paperUnder = 0;
    int paperBeside = 0;
    double weakestRing = 21;
};

PromptContrast promptContrast(const QImage &image, const QImage &scene, const ShadowedLabel &prompt)
{
    const QColor colour = prompt.palette().color(prompt.foregroundRole());
    const QPoint origin = prompt.mapTo(prompt.window(), QPoint());
    QRect area;
    for (const QRect &ink : prompt.inkRects())
        area |= ink.translated(origin);
    area = area.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach) & image.rect();
    const auto gold = [&](int x, int y) { return qRed(image.pixel(x, y)) - qBlue(image.pixel(x, y)); };
    const int fullGold = colour.red() - colour.blue();
    // The squared distance of each pixel of the area to the nearest glyph pixel.
    std::vector<int> distance(std::size_t(area.width() * area.height()), 99);
    const auto at = [&](int x, int y) -> int & {
        return distance[std::size_t((y - area.top()) * area.width() + (x - area.left()))];
    };
    PromptContrast contrast;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (gold(x, y) > fullGold * 2 / 3) {
                ++contrast.glyphs;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (area.contains(x + dx, y + dy))
                            at(x + dx, y + dy) = std::min(at(x + dx, y + dy), dx * dx + dy * dy);
            }
            if (paperPixel(scene.pixel(x, y)))
                ++contrast.paperUnder;
        }
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (at(x, y) <= 4 && paperPixel(image.pixel(x, y)))
                ++contrast.paperBeside;
            if (at(x, y) > 1 && at(x, y) <= 4 && gold(x, y) <= fullGold / 8)
                contrast.weakestRing = std::min(contrast.weakestRing, contrastRatio(colour.rgb(), image.pixel(x, y)));
        }
    return contrast;
}

class PrecisionLabScreenTest : public test::ReactiveHostFixture {
protected:
    ReactiveTrainingScreen &openRunning(bool exposureMode)
    {
        auto *page = new PrecisionLabScreen(precisionScene(), true, audio(), std::nullopt, seams(), &testBay());
        shell.navigator().push(page);
        EXPECT_TRUE(test::waitFor([page] { return page->host() && !page->host()->state().loading(); }, 10000));
        test::settle();
        ReactiveTrainingScreen &host = *page->host();
        frame(host, 0.1);
        if (exposureMode) {
            QTest::mouseClick(host.view().controlsBar()->motionModeButton(), Qt::LeftButton);
            test::settle();
        }
        startSeries(host);
        frame(host, 0.5); // the target is fully up half a second into the cycle
        return host;
    }

    static PrecisionModel &model(ReactiveTrainingScreen &host)
    {
        return dynamic_cast<PrecisionModel &>(host.state().model());
    }

    static void tap(ReactiveTrainingScreen &host, double x, double y)
    {
        PrecisionModel &m = model(host);
        const QSizeF size = host.state().sceneSize();
        const QPointF c = m.center(0, size);
        const QPoint point = (c + QPointF(x, y) * m.radius(size)).toPoint();
        QTest::mousePress(host.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(host.view().targetsLayer(), Qt::LeftButton, Qt::NoModifier, point);
    }

    static PrecisionControls &controls(ReactiveTrainingScreen &host)
    {
        auto *controls = qobject_cast<PrecisionControls *>(host.view().overlay());
        EXPECT_NE(controls, nullptr);
        return *controls;
    }
};

} // namespace

// Lengthening or shortening the exposure ends the series so far as interrupted and starts a new one at once, in
// the fixed mode as in the exposure mode.
TEST_F(PrecisionLabScreenTest, exposureButtonsStoreTheSeriesAsInterruptedAndStartAnother)
{
    for (bool exposureMode : {false, true}) {
        ReactiveTrainingScreen &host = openRunning(exposureMode);
        PrecisionModel &m = model(host);
        ASSERT_EQ(m.motion(), exposureMode);
        tap(host, 0.05, 0);
        ASSERT_EQ(m.shots().size(), 1u) << exposureMode;
        EXPECT_EQ(m.shots()[0].points, 10);
        const QString firstSeries = m.id();

        QTest::mouseClick(controls(host).lengthenButton(), Qt::LeftButton);
        test::settle();
        EXPECT_EQ(storedStatus(host.state().history(), firstSeries), QStringLiteral("interrupted")) << exposureMode;
        EXPECT_NE(m.id(), firstSeries);
        EXPECT_TRUE(m.shots().empty());
        EXPECT_EQ(m.exposure(), 4);
        EXPECT_EQ(m.motion(), exposureMode) << "the mode stays";
        EXPECT_EQ(host.state().startController().phase(), TimerStartPhase::idle) << "no start signal is armed";

        QTest::mouseClick(controls(host).shortenButton(), Qt::LeftButton);
        EXPECT_EQ(m.exposure(), 3);
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

// The target draws nothing of the clock itself: awaiting its start and paused, the frames leave its layer alone.
// A new exposure length, set apart from the run, paints it once more: paused while the paper is up, a shorter
// exposure puts the run time into the break.
TEST_F(PrecisionLabScreenTest, theTargetRestsWhileTheRunStandsAndShowsANewExposure)
{
    auto *page = new PrecisionLabScreen(precisionScene(), true, audio(), std::nullopt, seams(), &testBay());
    shell.navigator().push(page);
    ASSERT_TRUE(test::waitFor([page] { return page->host() && !page->host()->state().loading(); }, 10000));
    test::settle();
    ReactiveTrainingScreen &host = *page->host();
    SceneLayerView &target = *host.view().targetsLayer();
    const auto framesPaintTheTarget = [&](int frames) {
        const int paints = target.paints();
        for (int i = 0; i < frames; ++i) {
            frame(host, 0.1);
            test::settle();
        }
        return target.paints() - paints;
    };
    framesPaintTheTarget(1);
    EXPECT_EQ(framesPaintTheTarget(3), 0) << "awaiting the start";

    QTest::mouseClick(host.view().controlsBar()->motionModeButton(), Qt::LeftButton);
    test::settle();
    startSeries(host);
    EXPECT_GT(framesPaintTheTarget(3), 0) << "the paper comes up with the run time";
    frame(host, 1.0);
    PrecisionModel &m = model(host);
    ASSERT_TRUE(m.exposed());
    host.state().togglePause();
    framesPaintTheTarget(1);
    EXPECT_EQ(framesPaintTheTarget(3), 0) << "paused";

    const QColor paperUp = target.grab().toImage().pixelColor(
        (m.center(0, host.state().sceneSize()) + QPointF(0, 0.5 * m.radius(host.state().sceneSize()))).toPoint());
    m.changeExposure(1 - m.exposure());
    ASSERT_FALSE(m.exposed());
    EXPECT_GT(framesPaintTheTarget(1), 0) << "a new exposure";
    const QColor paperDown = target.grab().toImage().pixelColor(
        (m.center(0, host.state().sceneSize()) + QPointF(0, 0.5 * m.radius(host.state().sceneSize()))).toPoint());
    EXPECT_NE(paperDown, paperUp) << "the paper is down in the break";
    EXPECT_EQ(framesPaintTheTarget(3), 0) << "paused again";
}

TEST_F(PrecisionLabScreenTest, screenshotsOfAGroupAndOfABreak)
{
    ReactiveTrainingScreen &fixed = openRunning(false);
    for (QPointF shot : {QPointF(0.12, -0.08), QPointF(-0.2, 0.15), QPointF(0.3, 0.25), QPointF(-0.05, -0.4)}) {
        tap(fixed, shot.x(), shot.y());
        frame(fixed, 0.3);
    }
    EXPECT_EQ(fixed.view().overlay()->isVisible(), true);
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("precision_lab_group_1280x720"));
    shell.navigator().popToHome();
    closeRemovedPages();

    shell.resize(1920, 1080);
    test::settle();
    ReactiveTrainingScreen &exposure = openRunning(true);
    tap(exposure, 0.1, 0.1);
    frame(exposure, 3.0); // run time 3.5: the break
    ASSERT_FALSE(model(exposure).exposed());
    EXPECT_FALSE(controls(exposure).compact());
    test::saveScreenshot(test::renderWidget(shell), QStringLiteral("precision_lab_break_1920x1080"));
}

// The HUD's result row sets the shot count against the series' points (10 + 8 + a miss), and its label names
// points, in either language.
TEST_F(PrecisionLabScreenTest, hudResultRowPairsShotsWithTheSeriesPoints)
{
    LanguageNotifier &language = AppLanguage::selected();
    const QLocale before = language.value();
    const auto restore = qScopeGuard([&] { language.setValue(before); });
    const struct {
        QLocale::Language language;
        const char *label;
    } rows[] = {{QLocale::English, "Shots / points"}, {QLocale::Polish, "Strzały / punkty"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.label);
        language.setValue(QLocale(row.language));
        ReactiveTrainingScreen &host = openRunning(false);
        for (QPointF shot : {QPointF(0.05, 0), QPointF(0.25, 0), QPointF(1.5, 0)}) {
            tap(host, shot.x(), shot.y());
            frame(host, 0.3);
        }
        ASSERT_EQ(model(host).shots().size(), 3u);
        TrainingHud *hud = host.view().hud();
        ASSERT_TRUE(hud && hud->isVisible());
        EXPECT_EQ(hud->rowLabel(TrainingHud::Row::result), QString::fromUtf8(row.label));
        EXPECT_EQ(hud->rowValue(TrainingHud::Row::result), QStringLiteral("3 / 18"));
        if (row.language == QLocale::English)
            test::saveScreenshot(test::renderWidget(shell), QStringLiteral("precision_lab_hud_english"));
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}

// While a series waits for START the briefing stands beside the series panel, not over it: "Ekspozycja" and its
// − / + show and take the user's clicks. Once the series runs, its prompt keeps its place 118 above the bottom,
// over the lower edge of the bright paper at 1280 × 720 and over the stand's feet at 1920 × 1080, ringed by a dark
// outline that the paper does not shine through.
TEST_F(PrecisionLabScreenTest, exposureShowsBesideTheBriefingAndThePromptReadsOverThePaper)
{
    LanguageNotifier &language = AppLanguage::selected();
    const QLocale before = language.value();
    const auto restore = qScopeGuard([&] {
        language.setValue(before);
        shell.resize(windowSize);
    });
    const struct {
        QSize size;
        QLocale::Language language;
        const char *prompt;
        bool overPaper; // else over the stand's feet
    } rows[] = {{{1280, 720}, QLocale::Polish, "ODDAJ 10 STRZAŁÓW", true},
                {{1280, 720}, QLocale::English, "FIRE 10 SHOTS", true},
                {{1920, 1080}, QLocale::Polish, "ODDAJ 10 STRZAŁÓW", false},
                {{1920, 1080}, QLocale::English, "FIRE 10 SHOTS", false}};
    for (const auto &row : rows) {
        const QString name = QStringLiteral("%1x%2_%3")
                                 .arg(row.size.width())
                                 .arg(row.size.height())
                                 .arg(row.language == QLocale::English ? u"en" : u"pl");
        SCOPED_TRACE(name.toStdString());
        language.setValue(QLocale(row.language));
        shell.resize(row.size);
        test::settle();
        auto *page = new PrecisionLabScreen(precisionScene(), true, audio(), std::nullopt, seams(), &testBay());
        shell.navigator().push(page);
        ASSERT_TRUE(test::waitFor([page] { return page->host() && !page->host()->state().loading(); }, 10000));
        test::settle();
        ReactiveTrainingScreen &host = *page->host();
        frame(host, 0.1);
        ReactiveHostView &view = host.view();
        PrecisionControls &panel = controls(host);

        ASSERT_TRUE(view.briefing()->isVisible());
        const QRect briefing = view.briefing()->geometry();
        EXPECT_GE(briefing.width(), ReactiveHostView::minimumBriefingWidth);
        for (QWidget *part : std::initializer_list<QWidget *>{panel.exposureLabel(), panel.shortenButton(),
                                                              panel.lengthenButton(), panel.modeLabel()}) {
            SCOPED_TRACE(part->objectName().toStdString());
            EXPECT_TRUE(part->isVisible());
            EXPECT_FALSE(QRect(part->mapTo(&view, QPoint()), part->size()).intersects(briefing));
        }
        // Pressed where the user sees it: the click reaches whatever lies on top there.
        test::clickThroughWindow(*panel.lengthenButton(), panel.lengthenButton()->rect().center());
        test::settle();
        EXPECT_EQ(model(host).exposure(), 4);
        EXPECT_EQ(panel.exposureLabel()->text(), QStringLiteral("Ekspozycja: 4 s"));
        test::saveScreenshot(test::renderWidget(shell), QStringLiteral("precision_lab_briefing_") + name);

        startSeries(host);
        frame(host, 0.5);
        ShadowedLabel &prompt = *view.statusFirstLine();
        ASSERT_TRUE(prompt.isVisible());
        EXPECT_EQ(prompt.text(), QString::fromUtf8(row.prompt));
        EXPECT_EQ(view.statusPanel()->geometry().bottom() + 1, view.height() - 118);
        const QImage image = test::renderWidget(shell);
        test::saveScreenshot(image, QStringLiteral("precision_lab_prompt_") + name);
        view.statusPanel()->hide();
        const QImage scene = test::renderWidget(shell);
        view.statusPanel()->show();
        const PromptContrast contrast = promptContrast(image, scene, prompt);
        EXPECT_GT(contrast.glyphs, 100) << "the prompt's gold is drawn";
        EXPECT_EQ(contrast.paperUnder > 100, row.overPaper);
        EXPECT_EQ(contrast.paperBeside, 0);
        EXPECT_GE(contrast.weakestRing, 4.5) << "the gold against its outline";
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}
