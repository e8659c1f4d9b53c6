// The running home screen on a Linux computer without a camera, over the program's own camera service (on a
// synthetic capture): the status pill and the camera card say that no camera was found once the listing is done,
// nothing speaks of another system's consent, and both card buttons list the cameras again. A camera that is
// starting and the manual's camera card name no other system either.

#include "calibration/camera_service.h"
#include "calibration/platform_camera_channel.h"
#include "home/home_equipment.h"
#include "home/home_screen_view.h"
#include "home_panel/camera_config_card.h"
#include "home_panel/camera_preview_pane_view.h"
#include "home_panel/camera_preview_view.h"
#include "home_panel/panel_menu_card.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_panel/settings_card_parts.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/navigator.h"
#include "shown_home_screen.h"
#include "support/synthetic_camera_capture.h"
#include "support/widget_probe.h"
#include "training_centre/training_centre_screen_view.h"
#include "training_centre/training_centre_top_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::SyntheticCameraCapture;

// The fixture runs the home screen over a CameraService fed by a synthetic capture:
// PlatformCameraChannel wraps the service, and HomeServices passes that channel to the screen's
// state as its camera port. The tests click the real widgets, let settle() carry the answers
// through, then compare the state with the texts shown. They steer the camera side through
// `capture`, changing its camera names and deferrals between clicks. Polish is set before the
// screen is built, and at the end the screen is closed before the language found at construction
// is put back.
class NoCameraHome : public ::testing::Test {
protected:
    NoCameraHome() : language(AppLanguage::selected().value())
    {
        auto owned = std::make_unique<SyntheticCameraCapture>();
        // The plain pointer is taken before the move, since the service owns the capture from the
        // next line on.
        capture = owned.get();
        service = std::make_unique<CameraService>(std::move(owned), [] { return QList<DisplayInfo>(); });
        service->setSystemTexts(CameraSystemTexts::forLinux());
        channel = std::make_unique<PlatformCameraChannel>(*service);
        services = std::make_unique<HomeServices>(HomeCameraPort::of(*channel));
    }

    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        screen =
            test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(services->services()), QSize(1280, 800));
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(language);
    }

    TrainerHomeState &home() const { return screen->state(); }
    QString pill() const { return screen->trainingCentre().topBar()->cameraPill()->valueText(); }

    // Searches the cards on every call and gives null while the settings section is not shown. The
    // tests ask again after settle() instead of keeping a card across it, as the panel may have
    // built another one.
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

    // The camera card must be shown, as it is used unchecked here. A missing row gives a text that
    // no expectation matches, so the failure message names the cause.
    QString cardRow(const QString &label) const
    {
        const CameraInfoRow *row = cameraCard()->row(label);
        return row ? row->valueText()->text() : QStringLiteral("<no row>");
    }

    // Takes two clicks: the first opens the panel, and its section button is looked up only after
    // settle() has let the panel appear.
    void openManual()
    {
        QTest::mouseClick(screen->trainingCentre().topBar()->panelButton(), Qt::LeftButton);
        test::settle();
        QPushButton *manual = screen->projectionPanel().sectionButton(PanelSectionId::manual);
        ASSERT_NE(manual, nullptr);
        QTest::mouseClick(manual, Qt::LeftButton);
        test::settle();
    }

    // The manual's card on the camera, null while the manual is not shown.
    InstructionCard *manualCameraCard() const
    {
        // The title is matched by its literal, which stays Polish when the shown text is
        // translated, so the same search finds the card after the switch to English.
        for (QWidget *shown : screen->projectionPanel().sectionCards()) {
            auto *card = qobject_cast<InstructionCard *>(shown);
            if (card && card->titleText()->literal() == QStringLiteral("4. Kamera i detekcja lasera"))
                return card;
        }
        return nullptr;
    }

    QLocale language;
    SyntheticCameraCapture *capture = nullptr;
    // Members are destroyed in reverse order: the shell goes before the services its state points
    // into, and these go before the channel and the camera service beneath them.
    std::unique_ptr<CameraService> service;
    std::unique_ptr<PlatformCameraChannel> channel;
    std::unique_ptr<HomeServices> services;
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(NoCameraHome, theFinishedListingReadsNoCameraFound)
{
    // The one listing comes from showing the screen; no button has been pressed yet.
    EXPECT_EQ(capture->listings, 1);
    EXPECT_EQ(home().equipment().devices().cameraPermission, "authorized");
    EXPECT_EQ(home().equipment().devices().cameraStatus, "brak wykrytej kamery");
    EXPECT_EQ(pill(), "brak wykrytej kamery");

    openSettings();
    CameraConfigCard *card = cameraCard();
    EXPECT_EQ(cardRow("Status"), "brak wykrytej kamery");
    // Permission and presence are separate: the listing reports "authorized" although it found no
    // device, so the card shows the permission as granted beside the missing camera.
    EXPECT_EQ(cardRow("Uprawnienie"), "przyznane");
    ASSERT_NE(card->noCameraText(), nullptr);
    EXPECT_EQ(card->noCameraText()->text(), "Brak wykrytej kamery");
    EXPECT_EQ(card->previewPane()->preview()->placeholderText(), "Brak kamery do podglądu");
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("no_camera_settings_pl"));

    // No button is pressed after the switch, so the texts of the running screen have to follow the
    // language by themselves.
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

    // The click is handled before mouseClick() returns, so the next line reads the searching
    // status while the deferred listing is still open. settle() then completes it, and the count
    // goes from 1 to 2.
    QTest::mouseClick(cameraCard()->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(home().equipment().devices().cameraStatus, "wyszukiwanie kamer");
    test::settle();
    EXPECT_EQ(capture->listings, 2);
    EXPECT_EQ(home().equipment().devices().cameraStatus, "brak wykrytej kamery");

    ASSERT_NE(cameraCard(), nullptr);
    // The permission button has to pass through the same searching status and add one more
    // listing, the third.
    QTest::mouseClick(cameraCard()->permissionButton(), Qt::LeftButton);
    EXPECT_EQ(home().equipment().devices().cameraStatus, "wyszukiwanie kamer") << "no consent to wait for on Linux";
    test::settle();
    EXPECT_EQ(capture->listings, 3);
    EXPECT_EQ(home().equipment().devices().cameraStatus, "brak wykrytej kamery");

    // A camera plugged in since is found by the next press.
    capture->cameraNames = {QStringLiteral("Front (usb-1)")};
    ASSERT_NE(cameraCard(), nullptr);
    QTest::mouseClick(cameraCard()->refreshButton(), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(home().equipment().devices().cameraStatus.startsWith(QStringLiteral("Kamera uruchomiona: ")))
        << home().equipment().devices().cameraStatus.toStdString();
    ASSERT_NE(cameraCard(), nullptr);
    ASSERT_NE(cameraCard()->cameraPicker(), nullptr);
    EXPECT_EQ(cameraCard()->cameraPicker()->currentText(), "Front (usb-1)");
    EXPECT_EQ(cardRow("Typ"), "Kamera USB");
}

TEST_F(NoCameraHome, aCameraThatIsStartingIsNotCalledAnotherSystems)
{
    openSettings();
    // Set only now, so the listing made at the start found nothing and the camera first appears
    // through the press below.
    capture->cameraNames = {QStringLiteral("Front (usb-1)")};
    capture->deferInitialize = true; // the camera opens on a later turn, so its start can be seen
    QTest::mouseClick(cameraCard()->refreshButton(), Qt::LeftButton);
    CameraPreviewView *preview = nullptr;
    // Events are run one pass at a time, because the starting state is passing and the loop must
    // stop in the very turn that shows it. After 50 passes without it `preview` stays null and the
    // assertion below fails.
    for (int turn = 0; turn < 50 && preview == nullptr; ++turn) {
        QCoreApplication::processEvents();
        CameraConfigCard *card = cameraCard();
        // The picker is required too, so that the match is a card already offering the listed
        // camera and not just a preview in its starting state.
        if (card && card->previewPane() && card->previewPane()->preview()->shown() == CameraPreviewView::Shown::starting
            && card->cameraPicker())
            preview = card->previewPane()->preview();
    }
    ASSERT_NE(preview, nullptr) << "the card shows the listed camera starting";
    EXPECT_EQ(preview->placeholderText(), "Uruchamianie kamery");
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("camera_starting_pl"));
    // No events are run between the switch and the check: the placeholder must change within
    // setValue(), while the camera is still starting.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(preview->placeholderText(), "Starting the camera");
}

TEST_F(NoCameraHome, theManualsCameraCardSpeaksOfThisSystem)
{
    openManual();
    // Reads the card afresh on each call, once per language. Without a card the list is empty, and
    // the size check reports 0 instead of 7.
    const auto shownLines = [this] {
        QStringList lines;
        if (InstructionCard *card = manualCameraCard()) {
            for (const TrText *line : card->lineTexts())
                lines.append(line->text());
        }
        return lines;
    };
    const QStringList polish = shownLines();
    // Checked before front() and back(), which need a list that is not empty.
    ASSERT_EQ(polish.size(), 7);
    EXPECT_EQ(polish.front(), "ODŚWIEŻ i ZEZWÓL ponownie wyszukują kamery podłączone do komputera.");
    EXPECT_TRUE(polish.back().startsWith("Stary tryb ręczny pozostaje dla wcześniejszych profili. ZAPISZ DLA SCENY "))
        << polish.back().toStdString();
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("manual_camera_card_pl"));

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    test::settle();
    const QStringList english = shownLines();
    ASSERT_EQ(english.size(), 7);
    EXPECT_EQ(english.front(), "REFRESH and ALLOW search again for the cameras connected to the computer.");
    EXPECT_TRUE(english.back().startsWith("The old manual mode remains for earlier profiles. SAVE FOR SCENE "))
        << english.back().toStdString();
    // Lines are compared by position, which the two size checks make valid. A line without a
    // translation would show the same Polish text in both lists.
    for (int i = 0; i < english.size(); ++i)
        EXPECT_NE(english.at(i), polish.at(i)) << "line " << i + 1 << " has no English text";
    for (const QStringList &lines : {polish, english}) {
        for (const QString &line : lines) {
            // contains() is case-sensitive here, so "Mac" does not match "macOS" and both are
            // listed. With 7 lines in each of 2 languages and 7 words, 98 checks are made.
            for (const char *elsewhere : {"Windows", "macOS", "Mac", "iPhone", "AirPlay", "Continuity", "FaceTime"})
                EXPECT_FALSE(line.contains(QLatin1String(elsewhere))) << line.toStdString();
        }
    }
}

} // namespace
} // namespace velkor
