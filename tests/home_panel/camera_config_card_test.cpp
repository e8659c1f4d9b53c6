// The camera card of the panel's settings: what it shows for each camera list, permission and status, what its
// drop-downs and buttons call, and the mirrored live preview with its enlarged dialog over a synthetic camera.
#include "home_panel/camera_config_card.h"

#include "calibration/camera_calibration.h"
#include "calibration/camera_lighting_indicator.h"
#include "calibration/camera_service.h"
#include "calibration/laser_detection_runtime.h"
#include "home_panel/camera_preview_dialog.h"
#include "home_panel/camera_preview_pane_view.h"
#include "home_panel/camera_preview_view.h"
#include "home_panel/settings_card_parts.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"

#include "support/synthetic_camera_capture.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::SyntheticCameraCapture;
using test::SyntheticFrame;

// Builds the camera card from plain data in a real window and reads back its rows, pickers and
// preview. User actions leave the card through callbacks, which the fixture records in Calls. Live
// pictures take another way: a synthetic capture owned by the CameraService delivers frames, and
// the preview shows them once the posted events have run. The card must therefore be shown first
// and the detector configured before a frame is delivered. The last two tests check the dialog's
// size rule and the frame conversion without a window.
CameraDeviceInfo cameraInfo(const QString &id, const QString &name, QList<CameraFormatInfo> formats)
{
    CameraDeviceInfo camera;
    camera.id = id;
    camera.name = name;
    camera.deviceType = QStringLiteral("USB");
    camera.position = QStringLiteral("front");
    camera.modelId = QStringLiteral("model-") + id;
    camera.formats = std::move(formats);
    return camera;
}

// Two entries, so the highest valid format index is 1; the clamping checks count on that.
const QList<CameraFormatInfo> twoFormats{{640, 480, 30, QStringLiteral("640x480 @ 30 FPS")},
                                         {1280, 720, 60, QStringLiteral("1280x720 @ 60 FPS")}};

// The pickers' indexes are kept in lists rather than as a last value, so a choice reported twice,
// or one reported while the card is being built, would show up in the comparison.
struct Calls {
    int refreshes = 0;
    int permissions = 0;
    QList<int> cameras;
    QList<int> formats;
};

class CameraConfigCardTest : public ::testing::Test {
protected:
    CameraConfigCardTest()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        // The service takes ownership of the capture, so the bare pointer is kept first. It is
        // what the tests use to deliver frames, and it is valid only as long as the service lives.
        auto capture = std::make_unique<SyntheticCameraCapture>();
        camera = capture.get();
        // The live preview cases give their CameraDeviceInfo this same name, so the selected
        // camera and the capture's camera agree.
        camera->cameraNames = {QStringLiteral("Front (usb-1)")};
        service = std::make_unique<CameraService>(std::move(capture), [] { return QList<DisplayInfo>(); });
        // The texts these cases were written with; the Linux ones have a test of their own.
        service->setSystemTexts(CameraSystemTexts::windows());
    }
    ~CameraConfigCardTest() override
    {
        // The window goes first, and the card with it. The card holds pointers to the service, the
        // runtime and the calibration and must not outlive them, and this way it is also gone
        // before the language changes.
        window.reset();
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    // The lambdas hold the fixture itself, so they count into the same Calls even when a test
    // shows several cards one after another.
    CameraConfigCard::Callbacks callbacks()
    {
        CameraConfigCard::Callbacks c;
        c.onRefreshCameraDevices = [this] { ++calls.refreshes; };
        c.onRequestCameraPermission = [this] { ++calls.permissions; };
        c.onSelectCamera = [this](int index) { calls.cameras.append(index); };
        c.onSelectCameraFormat = [this](int index) { calls.formats.append(index); };
        return c;
    }

    // The card on the home page of a shown window of `size`, whose overlay host shows the enlarged preview.
    CameraConfigCard &show(CameraConfigCard::Data data, QSize size = {1000, 700})
    {
        // Showing again replaces the previous window with its card, so widget pointers that a test
        // took from an earlier call must not be used afterwards. The members card and overlays are
        // set anew below.
        window = std::make_unique<AppShell>();
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        // Without the alignment the layout would stretch the card to fill the page, and the width
        // checks would measure the page instead.
        column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        card = new CameraConfigCard(std::move(data), callbacks(), {service.get(), &runtime, &calibration});
        column->addWidget(card);
        window->navigator().setHomePage(page);
        window->resize(size);
        overlays = &window->overlays();
        window->show();
        // Pending show and layout events are handled here, so that a test finds the widgets laid
        // out when it reads sizes or clicks.
        QCoreApplication::processEvents();
        return *card;
    }

    // A missing row gives a marker text instead of a null access, so the comparison fails with a
    // readable message. The label is the Polish one, also while the card is shown in English.
    QString rowValue(const QString &label) const
    {
        const CameraInfoRow *row = card->row(label);
        return row ? row->valueText()->text() : QStringLiteral("<no row>");
    }

    // Not owned here: the capture belongs to the service declared next.
    SyntheticCameraCapture *camera = nullptr;
    std::unique_ptr<CameraService> service;
    LaserDetectionRuntime runtime;
    CameraCalibration calibration;
    Calls calls;
    std::unique_ptr<AppShell> window;
    // Belongs to the window's widgets and changes with each show(), as does the overlay host
    // below.
    CameraConfigCard *card = nullptr;
    OverlayHost *overlays = nullptr;
};

TEST_F(CameraConfigCardTest, withoutCamerasOrPermissionItShowsOnlyStatusPermissionAndPlaceholders)
{
    // The fields are, in order, the cameras, the selected camera, the selected format, the
    // permission and the status.
    show({{}, 0, 0, QStringLiteral("denied"), QStringLiteral("Brak zgody na kamerę")});

    EXPECT_EQ(card->rowLabels(), (QStringList{"Status", "Uprawnienie"}));
    EXPECT_EQ(rowValue("Status"), "Brak zgody na kamerę");
    EXPECT_EQ(rowValue("Uprawnienie"), "odmowa");
    // A null accessor means that the part was not built at all, not that it is hidden or blank.
    EXPECT_EQ(card->actualModeText(), nullptr);
    EXPECT_EQ(card->cameraPicker(), nullptr);
    ASSERT_NE(card->noCameraText(), nullptr);
    EXPECT_EQ(card->noCameraText()->text(), "Brak wykrytej kamery");
    EXPECT_EQ(card->formatPicker(), nullptr);
    // The missing-formats text is for a camera that lists none; without a camera, the text about
    // the missing camera is enough.
    EXPECT_EQ(card->noFormatsText(), nullptr);
    EXPECT_EQ(card->frameRateText(), nullptr);

    EXPECT_EQ(card->previewPane()->key(), "camera-preview-empty");
    EXPECT_EQ(card->previewPane()->preview()->shown(), CameraPreviewView::Shown::noPermission);
    EXPECT_EQ(card->previewPane()->preview()->placeholderText(), "Brak zgody macOS na kamerę");
    EXPECT_EQ(card->previewPane()->enlargeButton(), nullptr);
    EXPECT_EQ(card->width(), CameraConfigCard::cardWidth);
    EXPECT_EQ(card->previewPane()->height(), CameraPreviewPane::paneHeight);
    test::saveScreenshot(test::renderWidget(*card), QStringLiteral("camera_card_no_camera"));
}

TEST_F(CameraConfigCardTest, permissionTextsAreShownByTheirLabels)
{
    // Codes without a label of their own are shown as they are. The match is exact, so
    // "Authorized" with a capital letter is such a code and does not open the preview either.
    const std::pair<QString, QString> cases[] = {
        {"authorized", "przyznane"},
        {"notDetermined", "nieustalone"},
        {"denied", "odmowa"},
        {"restricted", "ograniczone"},
        {"unavailable", "niedostępne w teście"},
        {"unknown", "unknown"}, // before the first listing
        {"Authorized", "Authorized"},
    };
    for (const auto &[permission, label] : cases) {
        SCOPED_TRACE(permission.toStdString());
        show({{}, 0, 0, permission, QStringLiteral("sprawdzanie kamer")});
        EXPECT_EQ(rowValue("Uprawnienie"), label);
        // Only the exact "authorized" lets the preview past its permission placeholder.
        EXPECT_EQ(card->previewPane()->preview()->shown(), permission == "authorized"
                                                               ? CameraPreviewView::Shown::noCamera
                                                               : CameraPreviewView::Shown::noPermission);
    }
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    show({{}, 0, 0, QStringLiteral("denied"), QString()});
    // The row is still found by its Polish label; only the value it shows follows the language.
    EXPECT_EQ(rowValue("Uprawnienie"), "denied");
    EXPECT_EQ(card->previewPane()->preview()->placeholderText(), "No macOS camera permission");
}

TEST_F(CameraConfigCardTest, aRunningCameraStatusAddsTheRealModeLine)
{
    // The prefix must stand at the very start: a leading space is enough to get no line. It is
    // replaced only once, so the second row keeps its repeated prefix, and the bare prefix gives a
    // label with nothing behind it. An empty expected text means that no line is wanted.
    const std::pair<QString, QString> cases[] = {
        {"Kamera uruchomiona: 1280×720 @ 30 fps", "Rzeczywisty tryb: 1280×720 @ 30 fps"},
        {"Kamera uruchomiona: Kamera uruchomiona: x", "Rzeczywisty tryb: Kamera uruchomiona: x"},
        {"Kamera uruchomiona:", "Rzeczywisty tryb:"},
        {" Kamera uruchomiona: 640×480", ""},
        {"Błąd kamery Windows: Brak kamery", ""},
    };
    for (const auto &[status, line] : cases) {
        SCOPED_TRACE(status.toStdString());
        show({{}, 0, 0, QStringLiteral("authorized"), status});
        if (line.isEmpty()) {
            EXPECT_EQ(card->actualModeText(), nullptr);
        } else {
            ASSERT_NE(card->actualModeText(), nullptr);
            EXPECT_EQ(card->actualModeText()->text(), line);
            // Directly under the status row, and not translated.
            EXPECT_EQ(card->layout()->indexOf(card->actualModeText()),
                      card->layout()->indexOf(card->row("Status")) + 1);
        }
    }
    // In English the status row translates its fixed prefix, while the mode line stays as written.
    show({{}, 0, 0, QStringLiteral("authorized"), "Kamera uruchomiona: 640×480 @ 30 fps"});
    EXPECT_EQ(rowValue("Status"), "Kamera uruchomiona: 640×480 @ 30 fps");
    // The card is not rebuilt here, so this checks that a shown status row follows a change of
    // language by itself.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(rowValue("Status"), "Camera running: 640×480 @ 30 fps");
    EXPECT_EQ(card->actualModeText()->text(), "Rzeczywisty tryb: 640×480 @ 30 fps");
    // This card is built while English is already selected, the other way round from the one
    // above; switching back must still bring out the Polish status.
    show({{}, 0, 0, QStringLiteral("authorized"), "Kamera uruchomiona: 1280×720 @ 60 fps"});
    EXPECT_EQ(rowValue("Status"), "Camera running: 1280×720 @ 60 fps");
    EXPECT_EQ(card->actualModeText()->text(), "Rzeczywisty tryb: 1280×720 @ 60 fps");
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    EXPECT_EQ(rowValue("Status"), "Kamera uruchomiona: 1280×720 @ 60 fps");
}

TEST_F(CameraConfigCardTest, selectionsAreClampedAndChoicesCallBackWithTheirIndex)
{
    const QList<CameraDeviceInfo> cameras{cameraInfo("a", "Front camera", twoFormats),
                                          cameraInfo("b", "Side camera", twoFormats)};
    // Both indexes lie outside the two-entry lists: camera 7 becomes 1, the last, and format -2
    // becomes 0, the first.
    show({cameras, 7, -2, QStringLiteral("authorized"), QStringLiteral("Kamer: 2")});

    ASSERT_NE(card->cameraPicker(), nullptr);
    EXPECT_EQ(card->cameraPicker()->count(), 2);
    EXPECT_EQ(card->cameraPicker()->currentIndex(), 1);
    EXPECT_EQ(card->cameraPicker()->itemText(0), "Front camera");
    // The last three rows describe the selected camera and are absent when there is none. Their
    // values come from camera "b", so the clamped index is used for the rows as well as for the
    // picker.
    EXPECT_EQ(card->rowLabels(), (QStringList{"Status", "Uprawnienie", "Typ", "Model", "Pozycja"}));
    EXPECT_EQ(rowValue("Model"), "model-b");
    EXPECT_EQ(rowValue("Typ"), "USB");
    EXPECT_EQ(rowValue("Pozycja"), "front");
    ASSERT_NE(card->formatPicker(), nullptr);
    EXPECT_EQ(card->formatPicker()->currentIndex(), 0);
    EXPECT_EQ(card->formatPicker()->itemText(1), "1280x720 @ 60 FPS");
    EXPECT_EQ(card->previewPane()->key(), "camera-preview-b");

    // The keys start from the clamped positions: Up takes the camera from 1 to 0, and Down takes
    // the format from 0 to 1.
    card->cameraPicker()->setFocus();
    QTest::keyClick(card->cameraPicker(), Qt::Key_Up);
    card->formatPicker()->setFocus();
    QTest::keyClick(card->formatPicker(), Qt::Key_Down);
    // A single entry in each list also shows that clamping the selection while building the card
    // reported nothing to the callbacks.
    EXPECT_EQ(calls.cameras, QList<int>{0});
    EXPECT_EQ(calls.formats, QList<int>{1});

    QTest::mouseClick(card->refreshButton(), Qt::LeftButton);
    QTest::mouseClick(card->permissionButton(), Qt::LeftButton);
    QTest::mouseClick(card->permissionButton(), Qt::LeftButton);
    EXPECT_EQ(calls.refreshes, 1);
    EXPECT_EQ(calls.permissions, 2);
    EXPECT_EQ(card->refreshButton()->text(), "ODŚWIEŻ");
    EXPECT_EQ(card->permissionButton()->text(), "ZEZWÓL");
    // The two buttons share the width (an odd pixel goes to one of them).
    EXPECT_NEAR(card->refreshButton()->width(), card->permissionButton()->width(), 1);

    // The limits from the other side: format 9 becomes 1, while camera 0 is valid and stays.
    show({cameras, 0, 9, QStringLiteral("authorized"), QString()});
    EXPECT_EQ(card->cameraPicker()->currentIndex(), 0);
    EXPECT_EQ(card->formatPicker()->currentIndex(), 1);
    // The key carries the camera's id, so it changes with the selected camera.
    EXPECT_EQ(card->previewPane()->key(), "camera-preview-a");
}

TEST_F(CameraConfigCardTest, aCameraWithoutFormatsSaysSoAndLongNamesDoNotWidenTheCard)
{
    const QString longName = QStringLiteral("Kamera o bardzo długiej nazwie, która nie mieści się w jednej linii karty");
    // An empty format list leaves out the picker and puts a text in its place, while the camera
    // picker stays.
    show({{cameraInfo("x", longName, {})}, 0, 0, QStringLiteral("authorized"), QString()});
    EXPECT_EQ(card->formatPicker(), nullptr);
    ASSERT_NE(card->noFormatsText(), nullptr);
    EXPECT_EQ(card->noFormatsText()->text(), "Brak listy rozdzielczości/FPS");
    EXPECT_EQ(card->width(), CameraConfigCard::cardWidth);
    // A combo box normally asks for room to fit its entries, so without a limit this name would
    // push the card past its fixed width.
    EXPECT_LE(card->cameraPicker()->width(), CameraConfigCard::cardWidth);
}

TEST_F(CameraConfigCardTest, frameRateLineFollowsTheCaptureInTheCurrentLanguage)
{
    // Set before the card exists: the line must start with the value already in the runtime, not
    // wait for the next change.
    runtime.setCameraFrameRate(QStringLiteral("Odebrane 29.9 kl./s · 1280×720"));
    show({{cameraInfo("a", "Front", twoFormats)}, 0, 0, QStringLiteral("authorized"), QString()});
    ASSERT_NE(card->frameRateText(), nullptr);
    EXPECT_EQ(card->frameRateText()->text(), "Faktycznie: Odebrane 29.9 kl./s · 1280×720");

    // The same card is read again straight after the change, so the line has to be updated at
    // once, without a new card or a turn of the event loop.
    runtime.setCameraFrameRate(QStringLiteral("Odebrane 15.0 kl./s · 640×480"));
    EXPECT_EQ(card->frameRateText()->text(), "Faktycznie: Odebrane 15.0 kl./s · 640×480");
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_TRUE(card->frameRateText()->text().startsWith("Actual: ")) << card->frameRateText()->text().toStdString();
    // The runtime's value is a Polish text as well, so translating the label alone would not be
    // enough.
    EXPECT_FALSE(card->frameRateText()->text().contains("Odebrane"));
}

TEST_F(CameraConfigCardTest, previewWaitsForTheCaptureThenShowsItsFrameMirrored)
{
    show({{cameraInfo("a", "Front (usb-1)", twoFormats)}, 0, 0, QStringLiteral("authorized"), QString()});
    // Kept through the test, because the same view has to go from waiting to live and back without
    // the card being shown again.
    CameraPreviewView *preview = card->previewPane()->preview();
    EXPECT_EQ(preview->shown(), CameraPreviewView::Shown::starting);
    EXPECT_EQ(preview->placeholderText(), "Uruchamianie kamery Windows");
    ASSERT_NE(card->previewPane()->enlargeButton(), nullptr);
    EXPECT_EQ(card->previewPane()->enlargeButton()->text(), "POWIĘKSZ");
    const QRect enlarge = card->previewPane()->enlargeButton()->geometry();
    EXPECT_EQ(enlarge.top(), 6);
    // QRect::right() is the last column inside the rectangle, one less than its outer edge, so the
    // extra 1 makes this the true gap of 6 pixels.
    EXPECT_EQ(card->previewPane()->width() - enlarge.right() - 1, 6);

    // The camera starts: red on the left of the picture, blue on the right.
    test::await(service->handle(QStringLiteral("configureLaserDetector"), ChannelValue(ChannelMap{})));
    ASSERT_NE(service->cameraController(), nullptr);
    // Live begins with the running camera, before a frame has arrived.
    EXPECT_EQ(preview->shown(), CameraPreviewView::Shown::live);
    SyntheticFrame picture(160, 90, Qt::red);
    // The two halves differ in colour so that a mirrored picture can be told from a plain one.
    picture.fill(QRect(80, 0, 80, 90), Qt::blue);
    CameraFrame frame = picture.frame();
    frame.arrivalMs = 1'000;
    ASSERT_TRUE(camera->deliver(frame));
    // The picture reaches the view through the event queue, so the queue is emptied before the
    // image is read.
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(preview->frameImage().isNull());

    const QImage shown = test::renderWidget(*card->previewPane());
    const int middle = shown.height() / 2;
    // The samples lie 40 pixels on either side of the centre. A 16:9 picture fitted to the height
    // reaches that far once the pane is taller than 45 pixels, so they hit the picture and not the
    // bars beside it.
    const int centre = shown.width() / 2;
    // 160 x 90 fitted into the pane's height, centred; mirrored, the right half of the picture is on the left.
    EXPECT_TRUE(test::colorNear(test::pixelAt(shown, {centre - 40, middle}), Qt::blue));
    EXPECT_TRUE(test::colorNear(test::pixelAt(shown, {centre + 40, middle}), Qt::red));
    test::saveScreenshot(test::renderWidget(*card), QStringLiteral("camera_card_live_preview"));

    // A newer frame replaces it at the next announcement; a stopped camera goes back to the placeholder.
    frame = SyntheticFrame(160, 90, Qt::green).frame();
    frame.arrivalMs = 2'000;
    ASSERT_TRUE(camera->deliver(frame));
    QCoreApplication::sendPostedEvents();
    // One colour fills this frame, so the centre is enough to tell it from the red and blue one.
    EXPECT_TRUE(test::colorNear(test::pixelAt(test::renderWidget(*card->previewPane()), {centre, middle}), Qt::green));
    test::await(service->handle(QStringLiteral("stopLaserDetector"), ChannelValue(ChannelMap{})));
    EXPECT_EQ(preview->shown(), CameraPreviewView::Shown::starting);
    EXPECT_EQ(preview->placeholderText(), "Uruchamianie kamery Windows");
}

TEST_F(CameraConfigCardTest, enlargeOpensTheSamePreviewInADialogThatItsButtonCloses)
{
    show({{cameraInfo("a", "Front (usb-1)", twoFormats)}, 0, 0, QStringLiteral("authorized"), QString()},
         {1000, 700});
    // The waiting preview can be enlarged too: no camera has been started yet, and the dialog
    // opens with the same placeholder as the pane.
    QTest::mouseClick(card->previewPane()->enlargeButton(), Qt::LeftButton);
    ASSERT_EQ(overlays->count(), 1);
    auto *dialog = qobject_cast<CameraPreviewDialog *>(overlays->topContent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->preview()->placeholderText(), "Uruchamianie kamery Windows");
    // The picture box is the 1000 x 700 window less 48 pixels each way, while the dialog itself
    // covers the whole window.
    EXPECT_EQ(dialog->preview()->size(), QSize(952, 652));
    EXPECT_EQ(dialog->size(), QSize(1000, 700));
    EXPECT_EQ(dialog->closeButton()->text(), "ZAMKNIJ PODGLĄD");
    const QRect close = dialog->closeButton()->geometry();
    EXPECT_EQ(close.top(), 12);
    EXPECT_EQ(dialog->preview()->width() - close.right() - 1, 12);

    // The dialog follows the capture like the pane.
    test::await(service->handle(QStringLiteral("configureLaserDetector"), ChannelValue(ChannelMap{})));
    CameraFrame frame = SyntheticFrame(64, 36, Qt::yellow).frame();
    frame.arrivalMs = 10;
    camera->deliver(frame);
    QCoreApplication::sendPostedEvents();
    // The dialog was opened before the capture started, so it has to notice the start by itself.
    EXPECT_EQ(dialog->preview()->shown(), CameraPreviewView::Shown::live);
    test::saveScreenshot(test::renderWidget(*window), QStringLiteral("camera_preview_enlarged"));

    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    // Pending events are run before the count is read, so a removal left to the event loop is
    // finished by then.
    QCoreApplication::processEvents();
    EXPECT_EQ(overlays->count(), 0);
}

TEST(CameraPreviewDialog, contentBoxFollowsTheWindowUpToItsLimit)
{
    // The rule is the window less 48 pixels each way, at most 1400 x 850 and never below zero. A
    // window of 1448 x 898 meets the limit exactly, one pixel less gives 1399 x 849, and 40 x 30
    // would come out negative and ends at 0 x 0.
    const std::pair<QSize, QSize> cases[] = {
        {{1000, 600}, {952, 552}},
        {{1920, 1080}, {1400, 850}},
        {{1448, 898}, {1400, 850}},
        {{1447, 897}, {1399, 849}},
        {{40, 30}, {0, 0}},
    };
    for (const auto &[window, content] : cases)
        EXPECT_EQ(CameraPreviewDialog::contentSizeFor(window), content) << window.width() << "x" << window.height();
}

TEST(CameraFrameImage, framesThatDoNotHoldTheirRowsGiveNoImage)
{
    // Ten pixels of 4 bytes make 40 bytes, and 8 bytes of padding bring each row to 48.
    const SyntheticFrame padded(10, 4, Qt::white, 8);
    EXPECT_FALSE(cameraFrameImage(padded.frame()).isNull());
    // The image keeps the frame's own row length, padding included, so rows after the first start
    // at the right byte.
    EXPECT_EQ(cameraFrameImage(padded.frame()).bytesPerLine(), padded.bytesPerRow());

    CameraFrame shortPlane = padded.frame();
    // Of 4 * 48 = 192 bytes 183 are left, one short of the 184 needed for three full rows and the
    // last row's 40 pixel bytes.
    shortPlane.planes.front().bytes.chop(9); // the last row's padding and one pixel byte
    CameraFrame narrowRows = padded.frame();
    // One byte less than the 40 that ten pixels take, so the rows would overlap.
    narrowRows.planes.front().bytesPerRow = 39;
    CameraFrame noPlane = padded.frame();
    noPlane.planes.clear();
    CameraFrame empty;
    // Each of these must give a null image, since reading pixels from it would run past the bytes
    // it holds or find no plane at all.
    for (const CameraFrame &frame : {shortPlane, narrowRows, noPlane, empty})
        EXPECT_TRUE(cameraFrameImage(frame).isNull());
}

} // namespace
} // namespace velkor
