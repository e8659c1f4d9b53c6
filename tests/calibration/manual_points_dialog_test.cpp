/*
 * Drives the dialog in which nine marker centres are clicked on a camera snapshot, shown on the
 * overlay host of a real application shell. open() starts the coroutine that shows the dialog, and
 * leaves behind a finish flag and a place for the result; finished() waits for that flag and hands
 * out the points or nothing. For a click, a scene point becomes a normalised camera point and then
 * a widget pixel; the dialog gives its picks back as normalised camera points.
 */
#include "calibration/manual_points_dialog.h"

#include "calibration/calibration_board.h"
#include "calibration_flow_support.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/overlay_host.h"
#include "support/widget_probe.h"
#include "support/wait_limits.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velkor;
using namespace velkor::test;

namespace {

// A 1280 × 720 snapshot: grey, with a white square where the camera sees each marker of `points`.
QByteArray snapshotPng(const std::vector<QPointF> &points)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(QColor(60, 60, 60));
    QPainter painter(&image);
    for (const QPointF &point : points) {
        // The camera point is normalised, hence the factors 1280 and 720. A point at (0.5, 0.5)
        // gives a square from (610, 330) to (670, 390), with the marker in its middle.
        const QPointF camera = cameraPointOf(point);
        painter.fillRect(QRectF(camera.x() * 1280 - 30, camera.y() * 720 - 30, 60, 60), Qt::white);
    }
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

class ManualPointsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        applyAppTheme(*qApp);
        // The selected language is shared by the whole process, and the expected prompts are
        // Polish.
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        shell = std::make_unique<AppShell>();
        // The dialog takes its height from the window, so the sizes expected below rest on these
        // numbers.
        shell->resize(1280, 720);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    }
    void TearDown() override
    {
        // The shell and any open dialog go before the language is set back, so no widget of this
        // test is left to react to it.
        shell.reset();
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    // Opens the dialog for the fit grid and waits until it is shown.
    void open(QSizeF size = QSizeF(1280, 720))
    {
        // Each opening gets a new finish flag, while the result holder is shared by all openings
        // of a test.
        done = start(pickInto(QPointer<OverlayHost>(&shell->overlays()), snapshotPng(grid), grid, size, result));
        ASSERT_TRUE(test::waitFor([this] { return shell->overlays().count() == 1; }, 2000));
        dialog = qobject_cast<ManualPointsDialog *>(shell->overlays().topContent());
        ASSERT_NE(dialog, nullptr);
        // Delivers the pending layout and show events before a test reads sizes or clicks.
        QCoreApplication::processEvents();
    }

    // Static and with parameters by value: the coroutine frame owns what it needs and holds no
    // pointer to the fixture across the wait.
    static QCoro::Task<> pickInto(QPointer<OverlayHost> host, QByteArray image, std::vector<QPointF> points,
                                  QSizeF size, std::shared_ptr<std::optional<std::optional<std::vector<QPointF>>>> result)
    {
        auto picked = co_await pickMarkerCentres(host, std::move(image), std::move(points), size);
        result->emplace(std::move(picked));
    }

    // Clicks the snapshot where the camera saw the scene point, through the window like a user.
    void clickMarker(QPointF scene)
    {
        // The dialog itself converts to widget pixels, so the click lands right whatever scale and
        // bands the snapshot has.
        const QPointF at = dialog->snapshot()->widgetPointOf(cameraPointOf(scene));
        clickThroughWindow(*dialog->snapshot(), at.toPoint());
    }

    // Hands out nothing both after a cancel and when the dialog never finished; the two
    // expectations make the second case fail the test.
    std::optional<std::vector<QPointF>> finished()
    {
        EXPECT_TRUE(test::waitFor([this] { return *done; }, 2000));
        EXPECT_TRUE(result->has_value());
        return result->value_or(std::nullopt);
    }

    const std::vector<QPointF> grid = CalibrationBoard::fitGrid();
    std::unique_ptr<AppShell> shell;
    // Not owned: the overlay host holds the dialog, so the pointer is good only until the dialog
    // closes.
    ManualPointsDialog *dialog = nullptr;
    // The outer optional tells whether the pick has ended, the inner one whether it gave points.
    // After a cancel the outer one is filled and the inner one empty.
    std::shared_ptr<std::optional<std::optional<std::vector<QPointF>>>> result =
        std::make_shared<std::optional<std::optional<std::vector<QPointF>>>>();
    std::shared_ptr<bool> done;
};

} // namespace

TEST_F(ManualPointsDialogTest, nineClicksGiveTheClickedCentresInOrderAndATenthIsIgnored)
{
    open();
    // 1000 wide and min(720 - 60, 760) high, centred on the window.
    EXPECT_EQ(dialog->size(), QSize(1000, 660));
    EXPECT_EQ(dialog->prompt()->text().toStdString(),
              "Kliknij środek znacznika 1/9 w obrazie kamery (kolejno od lewej, rzędami).");
    EXPECT_FALSE(dialog->undoButton()->isEnabled());
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());

    // The snapshot keeps its aspect inside the free space.
    const QRectF shown = dialog->snapshot()->imageRect();
    EXPECT_NEAR(shown.width() / shown.height(), 1280.0 / 720.0, 0.01);

    for (std::size_t i = 0; i < grid.size(); ++i) {
        clickMarker(grid[i]);
        // Index 3 is the fourth click, so the prompt must now ask for the fifth marker.
        if (i == 3) {
            EXPECT_EQ(dialog->prompt()->text().toStdString(),
                      "Kliknij środek znacznika 5/9 w obrazie kamery (kolejno od lewej, rzędami).");
        }
    }
    saveScreenshot(renderWidget(*shell), QStringLiteral("manual_points_dialog_nine"));
    EXPECT_EQ(dialog->prompt()->text().toStdString(), "Wszystkie punkty wskazane.");
    ASSERT_EQ(dialog->picked().size(), 9);

    clickMarker(QPointF(0.3, 0.3));
    EXPECT_EQ(dialog->picked().size(), 9);

    // One widget pixel is 1280 / shown width snapshot pixels: the click lands within that of the centre.
    const double pixel = 1280.0 / shown.width();
    // Both sides are scaled to snapshot pixels to match the tolerance. With a snapshot shown 960
    // pixels wide that would be 1280 / 960, about 1.33.
    for (int i = 0; i < 9; ++i) {
        const QPointF expected = cameraPointOf(grid[i]);
        EXPECT_NEAR(dialog->picked()[i].x() * 1280, expected.x() * 1280, pixel) << i;
        EXPECT_NEAR(dialog->picked()[i].y() * 720, expected.y() * 720, pixel) << i;
    }
    // Copied before the confirm, because the dialog closes then and must not be asked afterwards.
    const QList<QPointF> picked = dialog->picked();

    ASSERT_TRUE(dialog->confirmButton()->isEnabled());
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    const auto points = finished();
    ASSERT_TRUE(points.has_value());
    // Compared exactly: the points handed out are the picked ones, unrounded and in click order.
    EXPECT_EQ(*points, std::vector<QPointF>(picked.begin(), picked.end()));
    EXPECT_EQ(shell->overlays().count(), 0);
}

TEST_F(ManualPointsDialogTest, undoBringsBackThePromptForTheLastMarkerAndEightPointsCannotBeConfirmed)
{
    open();
    for (const QPointF &point : grid)
        clickMarker(point);
    // Shows that confirming was possible with nine points, so the change below comes from the
    // undo.
    ASSERT_TRUE(dialog->confirmButton()->isEnabled());

    QTest::mouseClick(dialog->undoButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->picked().size(), 8);
    EXPECT_EQ(dialog->prompt()->text().toStdString(),
              "Kliknij środek znacznika 9/9 w obrazie kamery (kolejno od lewej, rzędami).");
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    // A click on the disabled button must not end the pick, so the finish flag stays false.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(*done);

    // Undo down to nothing, then the button rests.
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(dialog->undoButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->picked().isEmpty());
    EXPECT_FALSE(dialog->undoButton()->isEnabled());
    EXPECT_EQ(dialog->prompt()->text().toStdString(),
              "Kliknij środek znacznika 1/9 w obrazie kamery (kolejno od lewej, rzędami).");
}

TEST_F(ManualPointsDialogTest, clicksBesideTheSnapshotInsideTheDialogAddNothing)
{
    // A square snapshot in a wide space leaves bands left and right of it.
    open(QSizeF(720, 720));
    const QRectF shown = dialog->snapshot()->imageRect();
    // The click below lies 10 pixels left of the picture; a band wider than 20 keeps it inside the
    // snapshot widget.
    ASSERT_GT(shown.left(), 20);
    clickThroughWindow(*dialog->snapshot(), QPoint(int(shown.left()) - 10, int(shown.center().y())));
    EXPECT_TRUE(dialog->picked().isEmpty());
    // A click on the snapshot is taken in the snapshot's own pixels: the centre of a 720 × 720 picture.
    clickThroughWindow(*dialog->snapshot(), shown.center().toPoint());
    ASSERT_EQ(dialog->picked().size(), 1);
    // Picks are normalised, so one widget pixel is 1 / width; with 500 pixels shown that is 0.002.
    // The tiny addend takes up floating-point rounding.
    EXPECT_NEAR(dialog->picked()[0].x(), 0.5, 1.0 / shown.width() + 1e-9);
    EXPECT_NEAR(dialog->picked()[0].y(), 0.5, 1.0 / shown.height() + 1e-9);
}

TEST_F(ManualPointsDialogTest, cancellingOrDismissingGivesNothing)
{
    open();
    // One point is already picked, so the cancel must drop it rather than hand out a partial list.
    clickMarker(grid[0]);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(finished().has_value());

    // Escape closes it as well; the next opening starts with no points.
    result->reset();
    open();
    EXPECT_TRUE(dialog->picked().isEmpty());
    QWidget *focus = QApplication::focusWidget();
    // Without a focused widget the key goes to the shell itself.
    QTest::keyClick(focus ? focus : shell.get(), Qt::Key_Escape);
    EXPECT_FALSE(finished().has_value());
}

TEST_F(ManualPointsDialogTest, heightFollowsTheWindowUpTo760AndButtonsSpeakTheLanguage)
{
    // Resized before the dialog opens: 1000 - 60 is 940, so the limit of 760 decides the height
    // here.
    shell->resize(1280, 1000);
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    open();
    EXPECT_EQ(dialog->size(), QSize(1000, 760));
    EXPECT_EQ(dialog->cancelButton()->text().toStdString(), "Cancel");
    EXPECT_EQ(dialog->undoButton()->text().toStdString(), "Undo point");
    EXPECT_EQ(dialog->confirmButton()->text().toStdString(), "Confirm");
    // The prompt has no translation.
    EXPECT_EQ(dialog->prompt()->text().toStdString(),
              "Kliknij środek znacznika 1/9 w obrazie kamery (kolejno od lewej, rzędami).");
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Waits for the pick to end, so its coroutine is not left pending when the shell is destroyed.
    finished();
}

// Needs no shell or fixture: an empty QPointer is what remains of a host that was destroyed, and
// the wait must end without a dialog ever showing.
TEST(ManualPointsDialogHost, aHostThatIsGoneGivesNothingAtOnce)
{
    auto picked = await(pickMarkerCentres(QPointer<OverlayHost>(), QByteArray(), CalibrationBoard::fitGrid(),
                                          QSizeF(1280, 720)));
    EXPECT_FALSE(picked.has_value());
}
