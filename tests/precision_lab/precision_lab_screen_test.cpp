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
#include "training/training_hud_view.h"

#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>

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
// over the lower edge of the bright paper at 1280 × 720, on a dark backing that the paper does not shine through.
TEST_F(PrecisionLabScreenTest, exposureShowsBesideTheBriefingAndThePromptStandsOnADarkBacking)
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
    } rows[] = {{{1280, 720}, QLocale::Polish, "ODDAJ 10 STRZAŁÓW"},
                {{1280, 720}, QLocale::English, "FIRE 10 SHOTS"},
                {{1920, 1080}, QLocale::Polish, "ODDAJ 10 STRZAŁÓW"},
                {{1920, 1080}, QLocale::English, "FIRE 10 SHOTS"}};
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
        QLabel &prompt = *view.statusFirstLine();
        ASSERT_TRUE(prompt.isVisible());
        EXPECT_EQ(prompt.text(), QString::fromUtf8(row.prompt));
        EXPECT_EQ(view.statusPanel()->geometry().bottom() + 1, view.height() - 118);
        const QImage image = test::renderWidget(shell);
        test::saveScreenshot(image, QStringLiteral("precision_lab_prompt_") + name);
        // The paper is light cyan through the projection's palette; neither the gold nor the white text, nor their
        // soft edges on the backing, are far bluer than red.
        // The backing's rounded corners (radius 8) left out.
        const QRect box =
            QRect(view.statusPanel()->mapTo(&shell, QPoint()), view.statusPanel()->size()).adjusted(8, 0, -8, 0);
        int paper = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qGray(pixel) > 120 && qBlue(pixel) - qRed(pixel) > 80)
                    ++paper;
            }
        EXPECT_EQ(paper, 0);
        const QRect text(prompt.mapTo(&shell, QPoint()), prompt.size());
        EXPECT_LT(qGray(image.pixel(text.left() - 6, text.center().y())), 70) << "the backing beside the text";
        shell.navigator().popToHome();
        closeRemovedPages();
    }
}
