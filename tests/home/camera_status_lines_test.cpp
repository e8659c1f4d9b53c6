// The camera's status lines beside a live picture, with nothing faked between the camera and the screen: the camera
// service over a synthetic camera, the home state as its event receiver, the camera card of the panel and the laser
// tuning panel with their lighting boxes. Frames arriving show the measured frame rate, the frames the analysis
// skipped and the lighting of the picture; frames stopping say so.

#include "calibration/calibration_flow_support.h"
#include "calibration/camera_lighting_indicator.h"
#include "calibration/camera_service.h"
#include "calibration/laser_tuning_panel.h"
#include "calibration/laser_tuning_station_panel.h"
#include "calibration/laser_tuning_activation.h"
#include "calibration/platform_camera_channel.h"
#include "home/home_equipment.h"
#include "home_panel/camera_config_card.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/time_format.h"
#include "platform/wrap_row_layout.h"
#include "support/synthetic_camera_capture.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace velkor {
namespace {

using test::SyntheticCameraCapture;
using test::SyntheticFrame;

class CameraStatusLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        calibration = test::makeController(calibrationCamera);
        auto capture = std::make_unique<SyntheticCameraCapture>();
        camera = capture.get();
        camera->cameraNames = {QStringLiteral("Kamera USB (video0)")};
        service = std::make_unique<CameraService>(
            std::move(capture), [] { return QList<DisplayInfo>{}; }, [this] { return serviceNowMs; });
        channel = std::make_unique<PlatformCameraChannel>(*service);
        home = std::make_unique<test::HomeServices>(HomeCameraPort::of(*channel));
        LaserTuningActivation::runtime() = &home->laser;
        TrainerHomeState::Services services = home->services();
        services.calibration = calibration.get();
        state = std::make_unique<TrainerHomeState>(std::move(services));
        state->initState();
        test::settle();
        ASSERT_NE(camera->active(), nullptr) << "the home state started the detector on the camera";
        ASSERT_TRUE(camera->active()->streaming());

        // The lighting box measures only over a calibrated screen; its readings carry the wall clock it reads.
        test::calibrateExactly(*calibration);
        calibration->setClock([] { return currentMicrosecondsSinceEpoch(); });

        card.reset(makeCard());
        card->show();
        panel = std::make_unique<LaserTuningPanel>([] {}, QStringLiteral("legacy:Stage A"), QStringLiteral("Stage A"),
                                                   LaserTuningSources{calibration.get(), &home->laser, &home->hardware});
        panel->resize(LaserTuningPanel::defaultWidth, 900);
        panel->show();
        station = panel->findChild<StationTuningControls *>();
        ASSERT_NE(station, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }

    void TearDown() override
    {
        panel.reset();
        card.reset();
        if (state)
            state->dispose();
        test::settle();
        LaserTuningActivation::runtime() = nullptr;
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    // A camera card over the home state's devices (with `status` in place of theirs) and the services here, as the
    // panel builds it.
    CameraConfigCard *makeCard(QWidget *parent = nullptr, const std::optional<QString> &status = {}) const
    {
        const HomeDevices &devices = state->equipment().devices();
        return new CameraConfigCard(CameraConfigCard::Data{devices.cameras, devices.cameraIndex,
                                                           devices.cameraFormatIndex, devices.cameraPermission,
                                                           status.value_or(devices.cameraStatus)},
                                    CameraConfigCard::Callbacks{},
                                    CameraConfigCard::Sources{service.get(), &home->laser, calibration.get()},
                                    parent);
    }

    // Delivers a frame as the camera would and lets the service's reports reach the home state.
    void deliver(const SyntheticFrame &frame)
    {
        ASSERT_TRUE(camera->deliver(frame.frame()));
        QCoreApplication::sendPostedEvents();
    }

    QString cardFrameRate() const { return card->frameRateText()->text(); }
    QString panelFrameRate() const { return panel->frameRateLabel()->text(); }
    QString cardLighting() const { return card->lightingIndicator()->statusLine()->text(); }
    QString panelLighting() const { return panel->lightingIndicator()->statusLine()->text(); }

    qint64 serviceNowMs = 1'700'000'000'000;
    test::ScriptedCamera calibrationCamera;
    std::unique_ptr<CameraCalibration> calibration;
    SyntheticCameraCapture *camera = nullptr;
    std::unique_ptr<CameraService> service;
    std::unique_ptr<PlatformCameraChannel> channel;
    std::unique_ptr<test::HomeServices> home;
    std::unique_ptr<TrainerHomeState> state;
    std::unique_ptr<CameraConfigCard> card;
    std::unique_ptr<LaserTuningPanel> panel;
    StationTuningControls *station = nullptr;
};

TEST_F(CameraStatusLines, framesArrivingShowWhatWasMeasuredAndFramesStoppingSaySo)
{
    EXPECT_EQ(cardFrameRate(), "Faktycznie: Czekam na klatki kamery");
    EXPECT_EQ(panelFrameRate(), "Czekam na klatki kamery");
    EXPECT_EQ(station->captureHealthText(), "Pominięte klatki analizy: 0 (ostatnia sekunda)");
    EXPECT_EQ(cardLighting(), "Brak aktualnego pomiaru");
    EXPECT_EQ(panelLighting(), "Brak aktualnego pomiaru");

    // A grey picture with a white band at the left edge: 2 of the 80 sampled columns are clipped.
    SyntheticFrame picture(640, 480, QColor(90, 90, 90));
    picture.fill(QRect(0, 0, 16, 480), QColor(252, 252, 252));
    // A box like theirs over the same calibration, on a clock the test moves: the readings growing old.
    std::int64_t boxClockOffset = 0;
    CameraLightingIndicator box(*calibration, [&] { return currentMicrosecondsSinceEpoch() + boxClockOffset; });
    box.show();

    // A second of frames 40 ms apart, the first only filling the detector's planes; the stream skipped three.
    deliver(picture);
    camera->active()->dropFrames(3);
    for (int frame = 0; frame < 25; ++frame) {
        serviceNowMs += 40;
        deliver(picture);
    }
    EXPECT_EQ(cardFrameRate(), "Faktycznie: Odebrane 25.0 kl./s · 640×480");
    EXPECT_EQ(panelFrameRate(), "Odebrane 25.0 kl./s · 640×480");
    EXPECT_EQ(station->captureHealthText(), "Pominięte klatki analizy: 3 (ostatnia sekunda)");
    for (CameraLightingIndicator *indicator : {card->lightingIndicator(), panel->lightingIndicator(), &box}) {
        EXPECT_EQ(indicator->statusLine()->text(), "Jasne obszary — ograniczony zapas dla lasera");
        EXPECT_EQ(indicator->detailLine()->text(), "Bardzo jasne obszary: 2.5% • małe wahania");
    }
    // Sized once the lighting box's new lines have been laid out.
    test::settle();
    card->resize(card->sizeHint());
    test::saveScreenshot(test::renderWidget(*card), QStringLiteral("camera_card_synthetic_camera"));

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_TRUE(cardFrameRate().endsWith(": Received 25.0 fps · 640×480")) << cardFrameRate().toStdString();
    EXPECT_EQ(station->captureHealthText(), "Analysis frames dropped: 3 (last second)");
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));

    // The frames stop: three seconds later the rate reads 0 and nothing is counted as skipped; the lighting reading
    // is shown as missing once it is 3.5 s old.
    serviceNowMs += CameraService::frameStallMs;
    service->checkFrameFlow();
    EXPECT_EQ(cardFrameRate(), "Faktycznie: Odebrane 0.0 kl./s · 640×480");
    EXPECT_EQ(panelFrameRate(), "Odebrane 0.0 kl./s · 640×480");
    EXPECT_EQ(station->captureHealthText(), "Pominięte klatki analizy: 0 (ostatnia sekunda)");
    boxClockOffset = CameraLightingReading::freshForMs * 1000;
    EXPECT_TRUE(test::waitFor([&] { return box.statusLine()->text() == u"Brak aktualnego pomiaru"; },
                                2 * CameraLightingIndicator::refreshIntervalMs));
}

// Every text of `card` is shown whole: the card is as high as its parts need, each word-wrapped label is as high as
// its text wrapped at the label's width, every other one is a line high, no label reaches past the widget that holds
// it, and the status row keeps its label whole beside a long value.
void expectEveryTextWhole(const CameraConfigCard &card)
{
    for (const QLabel *label : card.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        SCOPED_TRACE(label->text().toStdString());
        const QRect area = label->contentsRect();
        const QFontMetrics metrics = label->fontMetrics();
        const int needed = label->wordWrap()
            ? metrics.boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, label->text()).height()
            : metrics.height();
        EXPECT_GE(area.height(), needed) << "the text is cut at the bottom";
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry())) << "it reaches past its holder";
    }
    // The card is as high as its parts need at its width, neither squeezing them nor leaving a band, and they lie
    // within it, none over another.
    EXPECT_EQ(card.height(), card.heightForWidth(card.width()));
    QList<const QWidget *> parts;
    for (const QWidget *part : card.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (part->isVisible())
            parts.append(part);
    }
    for (int i = 0; i < parts.size(); ++i) {
        const QWidget &part = *parts.at(i);
        EXPECT_TRUE(card.contentsRect().contains(part.geometry()))
            << part.metaObject()->className() << " reaches past the card";
        for (int j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(part.geometry().intersects(parts.at(j)->geometry()))
                << part.metaObject()->className() << " lies over " << parts.at(j)->metaObject()->className();
        }
    }

    const CameraInfoRow &status = *card.row(QStringLiteral("Status"));
    const TrText &label = *status.labelText();
    EXPECT_GE(label.contentsRect().width(), label.fontMetrics().horizontalAdvance(label.text()))
        << "the status label is cut to " << label.contentsRect().width() << " px";
    EXPECT_LE(status.valueText()->geometry().right(), status.rect().right());
}

// Cards shown the way the panel shows them, at the card's own width and a wider one, in both languages, while the
// frames arrive: the lighting box grows by its reading and advice on a bright picture, and the card with it, and
// the camera's long start status leaves its row's label whole.
TEST_F(CameraStatusLines, theCardShowsEveryTextWholeWithTheLightingAdvice)
{
    const QString startStatus = state->equipment().devices().cameraStatus;
    ASSERT_EQ(startStatus, "Kamera uruchomiona: 640×480 @ 30 fps");

    struct Shown {
        QLocale language;
        int width;
        std::unique_ptr<QWidget> host;
        CameraConfigCard *card;
    };
    std::vector<Shown> shown;
    for (const QLocale &language : {QLocale(QLocale::Polish), QLocale(QLocale::English)}) {
        AppLanguage::selected().setValue(language);
        for (const int width : {CameraConfigCard::cardWidth, 480}) {
            auto host = std::make_unique<QWidget>();
            auto *row = new WrapRowLayout(16, host.get());
            row->setContentsMargins(0, 0, 0, 0);
            CameraConfigCard *card = makeCard(host.get(), startStatus);
            card->setFixedWidth(width);
            row->addWidget(card);
            host->resize(width + 40, 1000);
            host->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
            EXPECT_EQ(card->lightingIndicator()->statusLine()->text(),
                      localizedLiteral(QStringLiteral("Brak aktualnego pomiaru")));
            shown.push_back({language, width, std::move(host), card});
        }
    }

    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    test::settle();
    SyntheticFrame picture(640, 480, QColor(90, 90, 90));
    picture.fill(QRect(0, 0, 16, 480), QColor(252, 252, 252));
    for (int frame = 0; frame < 26; ++frame) {
        serviceNowMs += 40;
        deliver(picture);
    }

    {
        // Alone in a window at its size hint, the card shows the same. (Not adjustSize(): that keeps a window
        // within two thirds of the screen, 400 pixels high on the offscreen one.)
        SCOPED_TRACE("the card alone in a window");
        test::settle();
        card->resize(card->sizeHint());
        test::saveScreenshot(test::renderWidget(*card), QStringLiteral("camera_card_lighting_advice_window"));
        expectEveryTextWhole(*card);
    }
    for (const Shown &each : shown) {
        AppLanguage::selected().setValue(each.language);
        test::settle();
        const QString shot =
            QStringLiteral("camera_card_lighting_advice_%1_%2").arg(each.language.name().left(2)).arg(each.width);
        SCOPED_TRACE(shot.toStdString());
        const CameraLightingIndicator &box = *each.card->lightingIndicator();
        ASSERT_TRUE(box.adviceLine()->isVisible());
        EXPECT_EQ(box.adviceLine()->text(),
                  localizedLiteral(QStringLiteral("Ogranicz światło padające na ekran lub zmniejsz jasność sceny.")));
        expectEveryTextWhole(*each.card);
        test::saveScreenshot(test::renderWidget(*each.card), shot);
    }
}

} // namespace
} // namespace velkor
