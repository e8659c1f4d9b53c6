#pragma once

// A shown shell with one reactive host screen in it, driven by hand: the frame clock, the start signal's delay,
// the wall clock of laser latencies and the control gate's clock only move when the test moves them, and the
// timer player answers every request at once.

#include "calibration/camera_calibration.h"
#include "platform/app_shell.h"
#include "platform/async_flow.h"
#include "platform/json_io.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/reactive_host_screen.h"
#include "scene_framework/reactive_host_view.h"
#include "steel_arena/steel_arena_host_screen.h"
#include "steel_arena/steel_arena_model.h"
#include "support/fake_channel.h"
#include "support/fake_one_shot_timers.h"
#include "support/test_files.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"
#include "training/shadowed_label_view.h"
#include "training/timer_start_controller.h"

#include <QPushButton>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace velkor::test {

class ReactiveHostFixture : public ::testing::Test {
protected:
    static constexpr QSize windowSize{1280, 720};
    static constexpr std::int64_t wallStart = 1'760'000'000'000'000; // microseconds since the epoch

    ReactiveHostFixture()
    {
        for (const char *method : {"prepare", "speakReady", "beep", "cancel"})
            player.answer(QString::fromLatin1(method), ChannelReply::success(true));
        // The calibration finds the host's views in this shell, as the program's window lets it find them there.
        previousViews = CameraCalibration::programViews();
        CameraCalibration::programViews() = [this](const QString &key) -> std::optional<QRectF> {
            const std::optional<QRect> rect = shell.viewKeys().rectInWindow(key);
            return rect ? std::optional<QRectF>(QRectF(*rect)) : std::nullopt;
        };
        shell.resize(windowSize);
        shell.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&shell));
    }

    ~ReactiveHostFixture() override
    {
        shell.overlays().closeAll();
        shell.navigator().popToHome();
        closeRemovedPages();
        CameraCalibration::programViews() = previousViews;
    }

    // The navigator deletes a removed page later; a plain event turn never does, so the test does it here.
    static void closeRemovedPages()
    {
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
    }

    ReactiveHostSeams seams()
    {
        ReactiveHostSeams seams;
        seams.frameClock = [this] { return frameNanos; };
        seams.frameInterval = std::chrono::milliseconds(1);
        seams.timers = timers;
        seams.wallClock = [this] { return wallMicros; };
        seams.controlClock = [this] { return gateMillis; };
        return seams;
    }

    NativeTimerAudio audio() const
    {
        return NativeTimerAudio(player.channel(), [](const QString &asset) { return asset.toUtf8(); });
    }

    // Pushes a steel arena screen with `definition` and waits until its settings are read.
    SteelArenaScreen *open(ReactiveSceneDefinition definition, bool laserReady = true)
    {
        auto *screen = new SteelArenaScreen(std::move(definition), laserReady, audio(), std::nullopt, seams());
        shell.navigator().push(screen);
        EXPECT_TRUE(test::waitFor([screen] { return !screen->state().loading(); }, 10000));
        settle();
        return screen;
    }

    // The host a scene screen makes once its settings and pictures are read, when it has finished loading; null,
    // with a failed expectation, when the screen makes none.
    template <class SceneScreen>
    ReactiveTrainingScreen *openHost(SceneScreen *screen)
    {
        EXPECT_TRUE(test::waitFor([screen] { return screen->host() != nullptr; }, 10000));
        ReactiveTrainingScreen *host = screen->host();
        if (host == nullptr)
            return nullptr;
        EXPECT_TRUE(test::waitFor([host] { return !host->state().loading(); }, 10000));
        settle();
        return host;
    }

    // Asks the host's scene for its settings dialog; what the window then shows on top.
    QWidget *showSceneSettings(ReactiveTrainingScreen &host)
    {
        runDetached(host.state().showSceneSettings(), QStringLiteral("test settings"));
        settle();
        return shell.overlays().topContent();
    }

    // Moves the frame clock on by `seconds` and waits for the frame that carries it.
    void frame(ReactiveTrainingScreen &screen, double seconds)
    {
        frameNanos += static_cast<qint64>(seconds * 1e9);
        QSignalSpy spy(&screen.state().ticker(), &FrameTicker::frame);
        ASSERT_TRUE(spy.wait(test::waitLimit(5000)));
        wallMicros += static_cast<std::int64_t>(seconds * 1e6);
        gateMillis += static_cast<std::int64_t>(seconds * 1e3);
    }

    // Presses START and lets the start sequence sound its signal.
    void startSeries(ReactiveTrainingScreen &screen)
    {
        QTest::mouseClick(screen.view().startButton(), Qt::LeftButton);
        settle();
        timers->advance(std::chrono::seconds(30));
        settle();
        ASSERT_EQ(screen.state().startController().phase(), TimerStartPhase::running);
        ASSERT_FALSE(screen.state().model().awaitSignal());
    }

    // The point of a plate's centre in the view's pixels, for the steel arena's model.
    static QPointF plateCentre(ReactiveTrainingScreen &screen, int plate)
    {
        auto &model = dynamic_cast<SteelArenaModel &>(screen.state().model());
        return model.center(plate, screen.state().sceneSize());
    }

    // A laser flash at `viewPoint` (pixels of the host's view), handed to the window's receivers as the laser road
    // does.
    void laserAt(ReactiveTrainingScreen &screen, QPointF viewPoint, std::optional<double> detectedAt = std::nullopt)
    {
        const QPointF inWindow = screen.view().mapTo(&shell, viewPoint);
        shell.laserShots().deliver(
            LaserShot{QPointF(inWindow.x() / shell.width(), inWindow.y() / shell.height()), detectedAt});
    }

    // What the host's status lines change in the window's frame, found against the same frame with them hidden:
    // the pixels they change within their shadows' reach of their glyphs' ink, and those they change anywhere else.
    struct StatusLinesMarks {
        int nearGlyphs = 0;
        int elsewhere = 0;
    };
    StatusLinesMarks statusLinesMarks(ReactiveTrainingScreen &screen)
    {
        ReactiveHostView &view = screen.view();
        settle();
        const QImage with = renderWidget(shell);
        QRegion glyphs;
        for (const ShadowedLabel *line : {view.statusFirstLine(), view.statusSecondLine()}) {
            for (const QRect &ink : line->inkRects())
                glyphs += ink.translated(line->mapTo(&shell, QPoint()))
                              .adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
        }
        view.statusPanel()->hide();
        const QImage without = renderWidget(shell);
        view.statusPanel()->show();
        StatusLinesMarks marks;
        for (int y = 0; y < with.height(); ++y) {
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) != without.pixel(x, y))
                    ++(glyphs.contains(QPoint(x, y)) ? marks.nearGlyphs : marks.elsewhere);
            }
        }
        return marks;
    }

    double wallSeconds() const { return static_cast<double>(wallMicros) / 1e6; }

    // The status stored for run `runId` of the screen's history, or empty when there is no such file.
    static QString storedStatus(const ArenaHistory &history, const QString &runId)
    {
        settle();
        const std::optional<Json> json = tryParseJson(readBytes(ArenaHistory::sessionFilePath(history.directory(), runId)));
        if (!json || !json->is_object() || !json->contains("status"))
            return QString();
        return QString::fromStdString((*json)["status"].get<std::string>());
    }

    ScopedAppTheme theme;
    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/timer")};
    std::shared_ptr<FakeOneShotTimers> timers = std::make_shared<FakeOneShotTimers>();
    qint64 frameNanos = 0;
    std::int64_t wallMicros = wallStart;
    std::int64_t gateMillis = 100'000;
    ViewRectLookup previousViews;
    AppShell shell;
};

} // namespace velkor::test
