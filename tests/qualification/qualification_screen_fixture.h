#pragma once

// A shown shell with the qualification screen pushed on it, driven by hand: the frame clock (also the run's
// stopwatch), the start signal's delay and the control gate's clock only move when the test moves them; the timer
// player and the shot sound answer at once and count their calls.

#include "calibration/camera_calibration.h"
#include "calibration/laser_tuning_activation.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/json_io.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "qualification/fbi_qualification_page.h"
#include "qualification/qualification_screen_view.h"
#include "qualification/qualification_target_layer.h"
#include "scene_framework/arena_history.h"
#include "support/fake_channel.h"
#include "support/fake_one_shot_timers.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "support/wait_limits.h"
#include "training/scoped_app_theme.h"
#include "training/timer_settings_store.h"
#include "training/timer_start_controller.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor::test {

class QualificationScreenFixture : public ::testing::Test {
protected:
    static constexpr QSize windowSize{1280, 720};
    // A point of the board (board-normalised) inside the scoring outline.
    static constexpr QPointF boardCentre{0.5, 0.55};

    QualificationScreenFixture()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        QDir(ArenaHistory::localFolder(QualificationRunHost::storageKey)).removeRecursively();
        for (const char *method : {"prepare", "speakReady", "beep", "cancel"})
            player.answer(QString::fromLatin1(method), ChannelReply::success(true));
        shotSounds.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
        previousViews = CameraCalibration::programViews();
        CameraCalibration::programViews() = [this](const QString &key) -> std::optional<QRectF> {
            const std::optional<QRect> rect = shell.viewKeys().rectInWindow(key);
            return rect ? std::optional<QRectF>(QRectF(*rect)) : std::nullopt;
        };
        shell.resize(windowSize);
        shell.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }

    ~QualificationScreenFixture() override
    {
        shell.overlays().closeAll();
        shell.navigator().popToHome();
        closeRemovedPages();
        CameraCalibration::programViews() = previousViews;
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    }

    static void closeRemovedPages()
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }

    // Timer settings on file: calibrated 3 m from a 3 m wide image, no voice, a fixed one-second delay.
    TrainingTimerSettings storedSettings(bool calibrated = true)
    {
        TrainingTimerSettings settings;
        settings.distanceCalibrated = calibrated;
        settings.voice = false;
        settings.randomDelay = false;
        settings.fixedDelay = 1;
        return settings;
    }

    void storeSettings(const TrainingTimerSettings &settings)
    {
        EXPECT_TRUE(await(store.save(settings)).ok);
    }

    QualificationScreenSeams seams()
    {
        QualificationScreenSeams seams;
        seams.frameClock = [this] { return frameNanos; };
        seams.frameInterval = std::chrono::milliseconds(1);
        seams.timers = timers;
        seams.controlClock = [this] { return gateMillis; };
        return seams;
    }

    FbiQualificationScreen *open(bool laserReady = true)
    {
        QualificationScreenArguments arguments;
        arguments.laserReady = laserReady;
        arguments.audio = NativeTimerAudio(player.channel(), [](const QString &asset) { return asset.toUtf8(); });
        arguments.timerStore = store;
        auto *screen = new FbiQualificationScreen(std::move(arguments), seams());
        shell.navigator().push(screen);
        EXPECT_TRUE(test::waitFor([screen] { return !screen->host().loading(); }, 10000));
        settle();
        return screen;
    }

    // Moves the clock on by `seconds` and waits for the frame that carries it.
    void frame(FbiQualificationScreen &screen, double seconds)
    {
        frameNanos += static_cast<qint64>(seconds * 1e9);
        gateMillis += static_cast<std::int64_t>(seconds * 1e3);
        QSignalSpy spy(&screen.host().ticker(), &FrameTicker::frame);
        ASSERT_TRUE(spy.wait(test::waitLimit(5000)));
    }

    // START SERII and the signal after its delay.
    void startStage(FbiQualificationScreen &screen)
    {
        QTest::mouseClick(screen.view().startButton(), Qt::LeftButton);
        settle();
        timers->advance(std::chrono::seconds(30));
        settle();
        ASSERT_EQ(screen.host().model()->phase(), QualificationPhase::running);
    }

    // A point of the board (board-normalised) in the view's pixels.
    static QPointF onBoard(FbiQualificationScreen &screen, QPointF point)
    {
        const QRectF board = screen.host().board();
        return {board.left() + point.x() * board.width(), board.top() + point.y() * board.height()};
    }

    void tap(FbiQualificationScreen &screen, QPointF viewPoint)
    {
        QWidget *layer = screen.view().targetLayer();
        QTest::mousePress(layer, Qt::LeftButton, Qt::NoModifier, viewPoint.toPoint());
        QTest::mouseRelease(layer, Qt::LeftButton, Qt::NoModifier, viewPoint.toPoint());
    }

    // A laser flash at `viewPoint` (pixels of the screen's view), handed to the window's receivers as the laser road
    // does.
    void laserAt(FbiQualificationScreen &screen, QPointF viewPoint)
    {
        const QPointF inWindow = screen.view().mapTo(&shell, viewPoint);
        shell.laserShots().deliver(
            LaserShot{QPointF(inWindow.x() / shell.width(), inWindow.y() / shell.height()), std::nullopt});
    }

    void laserAt(FbiQualificationScreen &screen, QWidget *control)
    {
        laserAt(screen, QPointF(control->mapTo(&screen.view(), control->rect().center())));
    }

    int shotSoundCount() const
    {
        settle();
        return static_cast<int>(shotSounds.methods().count(QStringLiteral("playTrainingSound")));
    }

    // The stored sessions of the qualification's history folder.
    static std::vector<Json> storedSessions()
    {
        settle();
        std::vector<Json> sessions;
        const QDir folder(ArenaHistory::localFolder(QualificationRunHost::storageKey));
        for (const QString &name : folder.entryList(QDir::Files)) {
            if (!ArenaHistory::isSessionFileName(name))
                continue;
            if (std::optional<Json> json = tryParseJson(readBytes(folder.filePath(name))))
                sessions.push_back(*json);
        }
        return sessions;
    }

    template <class Dialog>
    Dialog *topDialog()
    {
        return qobject_cast<Dialog *>(shell.overlays().topContent());
    }

    ScopedAppTheme theme;
    QTemporaryDir folder;
    TimerSettingsStore store{folder.filePath(QStringLiteral("training_timer_settings.json"))};
    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/timer")};
    FakeChannel shotSounds{ChannelRegistry::shared(), QStringLiteral("velkor/camera")};
    std::shared_ptr<FakeOneShotTimers> timers = std::make_shared<FakeOneShotTimers>();
    qint64 frameNanos = 1'000'000'000;
    std::int64_t gateMillis = 100'000;
    ViewRectLookup previousViews;
    AppShell shell;
};

} // namespace velkor::test
