#include "calibration/calibration_app_layer.h"

#include "calibration/scene_reference_layer.h"
#include "calibration_view_support.h"
#include "platform/app_palette.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velkor;
using namespace velkor::test;

namespace {

const QColor surface = CalibrationAppLayer::surfaceColor;

bool isWhite(const QColor &color)
{
    return colorNear(color, Qt::white, 2);
}

// The first and last columns and rows of `area` that hold a bright pixel, or an empty rectangle.
QRect brightBounds(const QImage &image, const QRect &area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) > 160)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// Collects what the widgets of a window paint, in window coordinates.
class PaintedArea : public QObject {
public:
    explicit PaintedArea(QWidget &window)
    {
        window.installEventFilter(this);
        for (QWidget *child : window.findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    QRegion area;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            area += static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(widget->window(), QPoint()));
        }
        return false;
    }
};

} // namespace

// ---- the marker board during a run -------------------------------------------------------------------------------

TEST_F(CalibrationViewTest, boardShowsEachMarkerAsAWhiteSquareOfAFifthOfTheHeightWithItsNumberBelow)
{
    showBoard();
    ASSERT_TRUE(layer->showsCalibrationScreen());
    const QImage image = picture();
    saveScreenshot(image, QStringLiteral("calibration_layer_board"));

    // Marker 1 stands at (0.12, 0.14): a 144-pixel square centred on (153.6, 100.8), i.e. 81.6..225.6 × 28.8..172.8,
    // with a white margin of 10.08 pixels around the stretched marker picture (black here).
    for (QPoint white : {QPoint(83, 30), QPoint(224, 30), QPoint(83, 171), QPoint(224, 171), QPoint(86, 100),
                         QPoint(153, 33), QPoint(221, 100), QPoint(153, 168)})
        EXPECT_TRUE(isWhite(pixelAt(image, white))) << white.x() << "," << white.y();
    for (QPoint black : {QPoint(153, 100), QPoint(94, 41), QPoint(213, 160)})
        EXPECT_TRUE(colorNear(pixelAt(image, black), Qt::black, 2)) << black.x() << "," << black.y();
    for (QPoint outside : {QPoint(79, 100), QPoint(228, 100), QPoint(153, 26)})
        EXPECT_TRUE(colorNear(pixelAt(image, outside), surface, 2)) << outside.x() << "," << outside.y();

    // Its number "1" starts at x 138.6, y 172.8 (a glyph sits a pixel or two inside its box).
    const QRect number = brightBounds(image, QRect(120, 174, 50, 24));
    ASSERT_FALSE(number.isEmpty());
    EXPECT_GE(number.left(), 138);
    EXPECT_LE(number.left(), 143);
    EXPECT_LE(number.top(), 180);
    EXPECT_LE(number.right(), 150);

    // The centre marker (0.5, 0.5) and the last one (0.88, 0.86) are there too; the page below is covered.
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(640, 360)), Qt::black, 2));
    EXPECT_TRUE(isWhite(pixelAt(image, QPoint(640 - 70, 360))));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(1126, 619)), Qt::black, 2));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(10, 710)), surface, 2));

    EXPECT_TRUE(layer->topLine()->isVisible());
    EXPECT_EQ(layer->topLine()->text().toStdString(), "Pomiar dziewięciu punktów…");
    EXPECT_TRUE(layer->mainButton()->isVisible());
    EXPECT_EQ(layer->mainButton()->text().toStdString(), "ANULUJ");
    // Filled as the theme's main actions are: gold, as KALIBRUJ that started the run.
    const QPoint buttonLeft = centreInWindow(*layer->mainButton()) - QPoint(layer->mainButton()->width() / 2 - 8, 0);
    EXPECT_TRUE(colorNear(pixelAt(image, buttonLeft), AppPalette::accent, 2));
    EXPECT_FALSE(layer->hitCount()->isVisible());
    EXPECT_FALSE(layer->referenceLayer().captureEnabled());
    camera.release();
}

TEST_F(CalibrationViewTest, boardTakesTheClicksAndItsCancelButtonStopsTheRun)
{
    showBoard();
    clickThroughWindow(*shell, QPoint(120, 64)); // over the page's button
    EXPECT_EQ(page->clicks, 0);

    clickThroughWindow(*shell, centreInWindow(*layer->mainButton()));
    processPending();
    EXPECT_FALSE(controller->run().calibrating());
    EXPECT_EQ(controller->run().status().toStdString(), "Kalibracja przerwana. Poprzedni profil pozostał na dysku.");
    EXPECT_FALSE(layer->showsCalibrationScreen());
    EXPECT_FALSE(layer->mainButton()->isVisible());

    // With nothing on show the layer is out of the way.
    clickThroughWindow(*shell, QPoint(120, 64));
    EXPECT_EQ(page->clicks, 1);
    EXPECT_TRUE(isWhite(pixelAt(picture(), QPoint(640, 360))));
    camera.release();
}

// ---- the dimming veil --------------------------------------------------------------------------------------------

TEST_F(CalibrationViewTest, veilDimsTheWholeWindowByTheSceneBrightnessAndLetsClicksThrough)
{
    EXPECT_FALSE(layer->showsVeil()); // not calibrated: the page is shown as it is
    EXPECT_TRUE(isWhite(pixelAt(picture(), QPoint(640, 360))));

    calibrateExactly(*controller);
    ASSERT_DOUBLE_EQ(controller->visuals().sceneBrightness(), 0.65);
    QImage image = picture();
    saveScreenshot(image, QStringLiteral("calibration_layer_veil"));
    for (QPoint point : {QPoint(640, 360), QPoint(2, 2), QPoint(1277, 717)})
        EXPECT_TRUE(colorNear(pixelAt(image, point), QColor(166, 166, 166), 1)) << point.x() << "," << point.y();

    clickThroughWindow(*shell, QPoint(120, 64));
    EXPECT_EQ(page->clicks, 1);

    controller->visuals().setSceneBrightness(1.0);
    EXPECT_TRUE(isWhite(pixelAt(picture(), QPoint(640, 360))));
    controller->visuals().setSceneBrightness(0.2);
    EXPECT_TRUE(colorNear(pixelAt(picture(), QPoint(640, 360)), QColor(51, 51, 51), 1));

    // The hit test replaces the veil with its own screen.
    controller->hitTest().toggleTest();
    EXPECT_FALSE(layer->showsVeil());
    EXPECT_TRUE(colorNear(pixelAt(picture(), QPoint(300, 600)), surface, 2));
}

// Painted into a picture the veil can be laid into straight (the window's own pixels), it gives the bytes of the
// painter's own fill at the veil's opacity, over a page of every colour and at every brightness.
TEST_F(CalibrationViewTest, veilLaidIntoTheWindowsPixelsGivesThePaintersOwnFill)
{
    QImage noise(shell->size(), QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            row[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    auto *noisy = new PicturePage(noise);
    shell->navigator().setHomePage(noisy);
    page = nullptr;
    calibrateExactly(*controller);
    for (const double brightness : {0.65, 0.2, 0.93}) {
        SCOPED_TRACE(brightness);
        controller->visuals().setSceneBrightness(brightness);
        processPending();
        ASSERT_TRUE(layer->showsVeil());
        QImage laid(shell->size(), QImage::Format_ARGB32_Premultiplied);
        shell->render(&laid);
        QImage filled = noise;
        {
            QPainter painter(&filled);
            painter.setOpacity(1.0 - brightness);
            painter.fillRect(filled.rect(), Qt::black);
        }
        EXPECT_EQ(laid, filled);
    }
}

TEST_F(CalibrationViewTest, recordingBannerShowsOverTheVeilButNotDuringTheHitTest)
{
    calibrateExactly(*controller);
    camera.hold("recordCameraDiagnostics");
    auto recording = start(controller->diagnostics().recordCameraDiagnostics());
    ASSERT_TRUE(controller->diagnostics().recordingDiagnostics());
    EXPECT_TRUE(layer->showsBanner());
    const QImage image = picture();
    saveScreenshot(image, QStringLiteral("calibration_layer_banner"));
    // A black box from (12, 12) with white text in it, over the dimmed page.
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(14, 14)), Qt::black, 2));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(9, 9)), QColor(166, 166, 166), 1));
    EXPECT_FALSE(brightBounds(image, QRect(14, 14, 200, 20)).isEmpty());

    controller->hitTest().toggleTest();
    EXPECT_FALSE(layer->showsBanner());
    // The test screen's record button waits for the recording in progress.
    EXPECT_EQ(layer->recordButton()->text().toStdString(), "ZAPIS TRWA…");
    EXPECT_FALSE(layer->recordButton()->isEnabled());
    EXPECT_FALSE(layer->contrastButton()->isEnabled());
    EXPECT_FALSE(layer->resetButton()->isEnabled());
    camera.release();
    ASSERT_TRUE(test::waitFor([&] { return *recording; }, 5000));
    processPending();
    EXPECT_EQ(layer->recordButton()->text().toStdString(), "ZAPISZ 8 S OBRAZU DO DIAGNOSTYKI");
    EXPECT_TRUE(layer->recordButton()->isEnabled());
}

// ---- the hit test screen -----------------------------------------------------------------------------------------

TEST_F(CalibrationViewTest, hitTestScreenCountsHitsMarksTheLastOneAndEndsOnAHitOnItsButton)
{
    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    processPending();
    EXPECT_TRUE(layer->hitCount()->isVisible());
    EXPECT_FALSE(layer->topLine()->isVisible());
    EXPECT_EQ(layer->mainButton()->text().toStdString(), "ZAKOŃCZ TEST");
    EXPECT_EQ(layer->hitCount()->text().toStdString(), "ZALICZONE TRAFIENIA: 0");
    EXPECT_EQ(layer->resetButton()->text().toStdString(), "WYZERUJ LICZNIK\nNOWA SERIA");
    EXPECT_TRUE(layer->detectorText()->isVisible());
    EXPECT_TRUE(layer->detectorText()->text().startsWith(controller->diagnostics().detectorStatus() + "\n"));

    // The check box turns the hit ring on.
    QTest::mouseClick(layer->markerCheckBox(), Qt::LeftButton, {}, QPoint(8, layer->markerCheckBox()->height() / 2));
    ASSERT_TRUE(controller->hitTest().testMarkerVisible());
    EXPECT_TRUE(controller->hitTest().acceptTestHit(cameraPointOf(QPointF(0.3, 0.3))));
    EXPECT_TRUE(controller->hitTest().acceptTestHit(cameraPointOf(QPointF(0.25, 0.75))));
    processPending();
    EXPECT_EQ(layer->hitCount()->text().toStdString(), "ZALICZONE TRAFIENIA: 2");

    QImage image = picture();
    saveScreenshot(image, QStringLiteral("calibration_layer_hit_test"));
    // A green ring of 16 pixels around the last hit at (320, 540), hollow in the middle.
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(326, 540)), QColor(0x69, 0xf0, 0xae), 40));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(320, 534)), QColor(0x69, 0xf0, 0xae), 40));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(320, 540)), surface, 2));
    // Grey plus signs of 30 pixels on the check grid: the cross at (0.16, 0.82) = (204.8, 590.4).
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(204, 590)), QColor(158, 158, 158), 30));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(198, 590)), QColor(158, 158, 158), 30));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(195, 582)), surface, 2));

    // Resetting the counter from the top line.
    QTest::mouseClick(layer->resetButton(), Qt::LeftButton);
    EXPECT_EQ(controller->hitTest().testHits(), 0);
    EXPECT_FALSE(controller->hitTest().lastTestHit().has_value());

    // A laser hit that lands on the main button ends the test, as the button bears the test key.
    const QPoint button = centreInWindow(*layer->mainButton());
    const QPointF scene(button.x() / 1280.0, button.y() / 720.0);
    EXPECT_TRUE(controller->hitTest().acceptTestHit(cameraPointOf(scene)));
    EXPECT_FALSE(controller->hitTest().testMode());
    processPending();
    EXPECT_FALSE(layer->showsCalibrationScreen());
    EXPECT_TRUE(layer->showsVeil());
}

// The test screen's own text buttons are the plain widgets' light gold of every text button, not the light red
// of an error text.
TEST_F(CalibrationViewTest, hitTestScreensTextButtonsAreGoldNotErrorRed)
{
    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    processPending();
    for (QPushButton *button : {layer->resetButton(), layer->recordButton(), layer->contrastButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        const QImage image = renderWidget(*button);
        const QColor ink = inkColour(image, image.rect());
        EXPECT_TRUE(colorNear(ink, AppPalette::accentLight, 6)) << ink.name().toStdString();
    }
    saveScreenshot(picture(), QStringLiteral("calibration_layer_text_buttons"));
}

// The detector's texts change about once a second. Over the dimmed window they repaint nothing; on the hit test
// screen only the detector line, not the whole screen.
TEST_F(CalibrationViewTest, aDiagnosticsUpdateRepaintsNoMoreThanTheDetectorLine)
{
    calibrateExactly(*controller);
    picture();
    ASSERT_TRUE(layer->showsVeil());
    {
        PaintedArea painted(*shell);
        processPending();
        painted.area = QRegion(); // what was still due from before
        controller->diagnostics().updateLaserDiagnostics(ChannelMap{{"fps", 30.0}, {"area", 7}});
        processPending();
        EXPECT_TRUE(painted.area.isEmpty()) << painted.area.boundingRect().width() << " x "
                                            << painted.area.boundingRect().height();
    }

    controller->hitTest().toggleTest();
    picture();
    PaintedArea painted(*shell);
    processPending();
    painted.area = QRegion();
    controller->diagnostics().updateLaserDiagnostics(ChannelMap{{"fps", 25.0}, {"area", 9}});
    processPending();
    EXPECT_TRUE(layer->detectorText()->text().startsWith("Analiza: 25.0 kl./s"));
    const QRect line(layer->detectorText()->mapTo(shell.get(), QPoint()), layer->detectorText()->size());
    EXPECT_FALSE(painted.area.isEmpty());
    EXPECT_TRUE(QRegion(line).contains(painted.area.boundingRect()))
        << "painted " << painted.area.boundingRect().width() << " x " << painted.area.boundingRect().height();
}

TEST_F(CalibrationViewTest, endTestButtonEndsTheTestWithAClick)
{
    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    processPending();
    clickThroughWindow(*shell, centreInWindow(*layer->mainButton()));
    EXPECT_FALSE(controller->hitTest().testMode());
    EXPECT_EQ(page->clicks, 0);
}

TEST_F(CalibrationViewTest, contrastTestShowsABlackAndABrightHalfAndCountsEachSide)
{
    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    processPending();
    clickThroughWindow(*shell, centreInWindow(*layer->contrastButton()));
    ASSERT_TRUE(controller->hitTest().contrastTest());
    EXPECT_EQ(layer->contrastButton()->text().toStdString(), "ZWYKŁA PLANSZA TESTOWA");
    controller->hitTest().acceptTestHit(cameraPointOf(QPointF(0.2, 0.5)));
    controller->hitTest().acceptTestHit(cameraPointOf(QPointF(0.7, 0.5)));
    controller->hitTest().acceptTestHit(cameraPointOf(QPointF(0.9, 0.3)));

    const QImage image = picture();
    saveScreenshot(image, QStringLiteral("calibration_layer_contrast"));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(30, 660)), Qt::black, 1));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(639, 660)), Qt::black, 1));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(641, 660)), QColor(166, 166, 166), 1));
    EXPECT_TRUE(colorNear(pixelAt(image, QPoint(1250, 30)), QColor(166, 166, 166), 1));

    EXPECT_TRUE(layer->contrastInstruction()->isVisible());
    EXPECT_EQ(layer->contrastInstruction()->text().toStdString(),
              "3 pojedyncze strzały w czarne, potem 3 w białe. Lewa strona: 1 • prawa: 2");
    EXPECT_TRUE(layer->brightnessLine()->isVisible());
    EXPECT_EQ(layer->brightnessLine()->text().toStdString(),
              "Jasność jasnej połowy: 65%. Zmieniaj ją w Ustawieniach i ponów wspólne strojenie.");
    // The instruction stands above the control column, both in the upper part of the window.
    EXPECT_LT(layer->contrastInstruction()->geometry().bottom(), 200);

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(layer->brightnessLine()->text().toStdString(),
              "Brightness of the bright half: 65%. Change it in Settings and repeat the shared tuning.");
    EXPECT_EQ(layer->contrastInstruction()->text().toStdString(),
              "3 single shots on black, then 3 on white. Left side: 1 • right: 2");
    EXPECT_EQ(layer->hitCount()->text().toStdString(), "COUNTED HITS: 3");
    EXPECT_EQ(layer->resetButton()->text().toStdString(), "RESET COUNTER\nNEW RUN");
    // These stay Polish in both languages.
    EXPECT_EQ(layer->contrastButton()->text().toStdString(), "ZWYKŁA PLANSZA TESTOWA");
    EXPECT_EQ(layer->mainButton()->text().toStdString(), "ZAKOŃCZ TEST");
    saveScreenshot(picture(), QStringLiteral("calibration_layer_contrast_en"));
}

TEST(CalibrationAppLayerSizes, hitCountTextIsFourAndAHalfPercentOfTheHeightWithin28And64)
{
    struct Case {
        double height;
        double size;
    };
    for (const Case &c : {Case{500, 28}, Case{622, 28}, Case{720, 32.4}, Case{1000, 45}, Case{1422, 63.99},
                          Case{2000, 64}})
        EXPECT_NEAR(CalibrationAppLayer::topLineFontSize(c.height), c.size, 1e-9) << c.height;
}

TEST_F(CalibrationViewTest, hitCountTextFollowsTheWindowHeight)
{
    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    for (auto [height, pixels] : {std::pair{500, 28}, std::pair{720, 32}, std::pair{2000, 64}}) {
        // Every window size change drops the calibration; the test screen stays, as it follows testMode alone.
        shell->resize(1280, height);
        processPending();
        if (!controller->hitTest().testMode())
            controller->hitTest().toggleTest();
        processPending();
        EXPECT_EQ(layer->hitCount()->font().pixelSize(), pixels) << height;
        EXPECT_EQ(controller->run().viewport(), QSizeF(1280, height));
    }
}

// ---- window size and reference capture ---------------------------------------------------------------------------

TEST_F(CalibrationViewTest, resizingTheWindowReportsTheViewportAndDropsTheCalibration)
{
    calibrateExactly(*controller);
    EXPECT_EQ(controller->run().viewport(), QSizeF(1280, 720));
    shell->resize(1920, 1080);
    processPending();
    QTest::qWait(1); // the invalidation runs after the layout
    processPending();
    EXPECT_EQ(controller->run().viewport(), QSizeF(1920, 1080));
    EXPECT_FALSE(controller->run().mapping().has_value());
    EXPECT_EQ(controller->run().status().toStdString(), "Rozmiar okna zmienił się. Powtórz kalibrację.");
    EXPECT_FALSE(layer->showsVeil());
}

TEST_F(CalibrationViewTest, referenceCaptureSeesThePagesBelowWithTheVeilOnlyWhileCalibrated)
{
    EXPECT_FALSE(layer->referenceLayer().captureEnabled());
    shell->navigator().setHomePage(page = new PlainPage(QColor(220, 20, 20)));
    calibrateExactly(*controller);
    processPending();
    ASSERT_TRUE(layer->referenceLayer().captureEnabled());

    layer->captureNow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_EQ(guard.frames().size(), 1u);
    EXPECT_EQ(guard.width(), 512);
    EXPECT_EQ(guard.height(), 288);
    // The red page dimmed by the veil: 220 × 0.65 = 143.
    const auto *pixel = reinterpret_cast<const unsigned char *>(guard.frames().front().pixels.constData())
        + (144 * 512 + 256) * 4;
    EXPECT_NEAR(pixel[0], 143, 2);
    EXPECT_NEAR(pixel[1], 13, 2);
    EXPECT_NEAR(pixel[2], 13, 2);
    EXPECT_EQ(pixel[3], 255);

    // During a run nothing is captured and the frames are dropped.
    showBoard();
    EXPECT_FALSE(layer->referenceLayer().captureEnabled());
    EXPECT_TRUE(guard.frames().empty());
    camera.release();
}

TEST_F(CalibrationViewTest, hitTestCaptureIsTheTestScreenItself)
{
    calibrateExactly(*controller);
    controller->hitTest().toggleTest();
    processPending();
    layer->captureNow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_EQ(guard.frames().size(), 1u);
    const auto *pixel = reinterpret_cast<const unsigned char *>(guard.frames().front().pixels.constData())
        + (250 * 512 + 20) * 4;
    EXPECT_NEAR(pixel[0], surface.red(), 2);
    EXPECT_NEAR(pixel[1], surface.green(), 2);
    EXPECT_NEAR(pixel[2], surface.blue(), 2);
}

TEST(CalibrationAppLayerStart, firstShowLoadsTheStoredProfileAndReportsTheWindowSize)
{
    ScriptedCamera camera;
    calibrateExactly(*makeController(camera)); // leaves a profile file behind

    ViewKeyRegistry viewKeys;
    auto controller = makeController(camera, lookupIn(viewKeys));
    QSignalSpy loaded(&controller->run(), &CalibrationRun::profileLoadFinished);
    SceneLightGuard guard;
    AppShell shell;
    shell.setTopLayer(new CalibrationAppLayer(*controller, viewKeys, guard));
    EXPECT_EQ(loaded.count(), 0);
    shell.resize(800, 600);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    ASSERT_TRUE(loaded.count() == 1 || loaded.wait(test::waitLimit(2000)));
    EXPECT_TRUE(controller->run().profile().has_value());
    EXPECT_EQ(controller->run().status().toStdString(), "Zapisany profil — sprawdź go po ustawieniu kamery.");
    EXPECT_EQ(controller->run().viewport(), QSizeF(800, 600));
}

TEST_F(CalibrationViewTest, diagnosticsShortcutWorksWithTheFocusOnAPage)
{
    calibrateExactly(*controller);
    page->button->setFocus();
    ASSERT_TRUE(page->button->hasFocus());
    camera.answer("recordCameraDiagnostics", [](const ChannelValue &) {
        return ChannelValue(ChannelMap{{"ok", false}, {"error", "brak kamery"}});
    });
    QTest::keyClick(page->button, Qt::Key_D, Qt::ShiftModifier | Qt::MetaModifier);
    EXPECT_TRUE(controller->diagnostics().recordingDiagnostics());
    ASSERT_TRUE(test::waitFor([this] { return !controller->diagnostics().recordingDiagnostics(); }, 2000));
    EXPECT_EQ(camera.count("recordCameraDiagnostics"), 1);
    EXPECT_EQ(camera.lastArguments("recordCameraDiagnostics")[u"includeFrames"], ChannelValue(true));
    EXPECT_EQ(controller->diagnostics().recordingStatus().toStdString(), "Zapis nie powiódł się: brak kamery");
}
