// The running home screen on a Linux computer without a camera, over the program's own camera service (on a
// synthetic capture): the status pill and the camera card say that no camera was found once the listing is done,
// nothing speaks of another system's consent, and both card buttons list the cameras again.

#include "calibration/platform_camera_channel.h"
#include "calibration/windows_camera_service.h"
#include "home/camera_config_card.h"
#include "home/camera_preview_pane_view.h"
#include "home/camera_preview_view.h"
#include "home/home_screen_view.h"
#include "home/projection_panel_overlay.h"
#include "home/settings_card_parts.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "records/training_center_screen_view.h"
#include "records/training_center_top_bar.h"
#include "support/synthetic_camera_capture.h"
#include "support/widget_probe.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::SyntheticCameraCapture;

class NoCameraHome : public ::testing::Test {
protected:
    NoCameraHome() : language(AppLanguage::selected().value())
    {
        auto owned = std::make_unique<SyntheticCameraCapture>();
        capture = owned.get();
        service = std::make_unique<WindowsCameraService>(std::move(owned), [] { return QList<DisplayInfo>(); });
        service->setSystemTexts(CameraSystemTexts::forLinux());
        channel = std::make_unique<PlatformCameraChannel>(*service);
        services = std::make_unique<HomeServices>(HomeCameraPort::of(*channel));
    }

    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        applyAppTheme(*qApp);
        shell = std::make_unique<AppShell>();
        shell->resize(1280, 800);
        screen = new TrainerHomeScreen(std::make_unique<TrainerHomeState>(services->services()));
        shell->navigator().setHomePage(screen);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        test::settle();
    }
    void TearDown() override
    {
        shell->navigator().popToHome();
        shell.reset();
        test::settle();
        AppLanguage::selected().setValue(language);
    }

    TrainerHomeState &home() const { return screen->state(); }
    QString pill() const { return screen->trainingCentre().topBar()->cameraPill()->valueText(); }

    CameraConfigCard *cameraCard() const
    {
        for (QWidget *shown : screen->projectionPanel().sectionCards()) {
            if (auto *card = qobject_cast<CameraConfigCard *>(shown))
                return card;
        }
        return nullptr;
    }

    void openSettings()
    {
        QTest::mouseClick(screen->trainingCentre().topBar()->calibrationButton(), Qt::LeftButton);
        test::settle();
        ASSERT_NE(cameraCard(), nullptr);
    }

    QString cardRow(const QString &label) const
    {
        const CameraInfoRow *row = cameraCard()->row(label);
        return row ? row->valueText()->text() : QStringLiteral("<no row>");
    }

    QLocale language;
    SyntheticCameraCapture *capture = nullptr;
    std::unique_ptr<WindowsCameraService> service;
    std::unique_ptr<PlatformCameraChannel> channel;
    std::unique_ptr<HomeServices> services;
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(NoCameraHome, theFinishedListingReadsNoCameraFound)
{
    EXPECT_EQ(capture->listings, 1);
    EXPECT_EQ(home().devices().cameraPermission, "authorized");
    EXPECT_EQ(home().devices().cameraStatus, "brak wykrytej kamery");
    EXPECT_EQ(pill(), "brak wykrytej kamery");

    openSettings();
    CameraConfigCard *card = cameraCard();
    EXPECT_EQ(cardRow("Status"), "brak wykrytej kamery");
    EXPECT_EQ(cardRow("Uprawnienie"), "przyznane");
    ASSERT_NE(card->noCameraText(), nullptr);
    EXPECT_EQ(card->noCameraText()->text(), "Brak wykrytej kamery");
    EXPECT_EQ(card->previewPane()->preview()->placeholderText(), "Brak kamery do podglądu");
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("no_camera_settings_pl"));

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    test::settle();
    EXPECT_EQ(pill(), "no camera detected");
    ASSERT_NE(cameraCard(), nullptr);
    EXPECT_EQ(cameraCard()->previewPane()->preview()->placeholderText(), "No camera for preview");
}

TEST_F(NoCameraHome, bothCardButtonsListTheCamerasAgain)
{
    openSettings();
    capture->deferListing = true; // so the status while listing can be seen

    QTest::mouseClick(cameraCard()->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(home().devices().cameraStatus, "wyszukiwanie kamer");
    test::settle();
    EXPECT_EQ(capture->listings, 2);
    EXPECT_EQ(home().devices().cameraStatus, "brak wykrytej kamery");

    ASSERT_NE(cameraCard(), nullptr);
    QTest::mouseClick(cameraCard()->permissionButton(), Qt::LeftButton);
    EXPECT_EQ(home().devices().cameraStatus, "wyszukiwanie kamer") << "no consent to wait for on Linux";
    test::settle();
    EXPECT_EQ(capture->listings, 3);
    EXPECT_EQ(home().devices().cameraStatus, "brak wykrytej kamery");

    // A camera plugged in since is found by the next press.
    capture->cameraNames = {QStringLiteral("Front (usb-1)")};
    ASSERT_NE(cameraCard(), nullptr);
    QTest::mouseClick(cameraCard()->refreshButton(), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(home().devices().cameraStatus.startsWith(QStringLiteral("Kamera uruchomiona: ")))
        << home().devices().cameraStatus.toStdString();
    ASSERT_NE(cameraCard(), nullptr);
    ASSERT_NE(cameraCard()->cameraPicker(), nullptr);
    EXPECT_EQ(cameraCard()->cameraPicker()->currentText(), "Front (usb-1)");
    EXPECT_EQ(cardRow("Typ"), "Kamera USB");
}

} // namespace
} // namespace velkor
