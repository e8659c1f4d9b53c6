// The qualification screen with a stage running and five holes in its board, on a frame clock that stands still
// until the benchmark moves it (`nanos`), its timer channel answering at once.
#pragma once

#include "platform/method_channel.h"
#include "qualification/fbi_qualification_page.h"
#include "qualification/qualification_run_host.h"
#include "qualification/qualification_screen_view.h"
#include "training/timer_settings_store.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <memory>

#include "support/wait_until.h"

namespace velkor::bench {

// The constructor turns the event loop until the stage runs, so a Qt application object has to
// exist first. Keep the object where it was built: the screen's frame clock reads `nanos` through
// `this`.
struct RunningQualificationScreen {
    explicit RunningQualificationScreen(QSize size)
    {
        registry.setHandler(QStringLiteral("velkor/timer"),
                            ImmediateChannelHandler([](const MethodCall &) { return ChannelReply::success(true); }));
        TrainingTimerSettings settings;
        settings.distanceCalibrated = true;
        settings.voice = false;
        settings.randomDelay = false;
        settings.fixedDelay = 0;
        settings.shotSound = false;
        TimerSettingsStore store(folder.filePath(QStringLiteral("training_timer_settings.json")));
        // Waits for the save to end before the screen is built on this store, so that the screen
        // finds these settings and not the defaults.
        QCoro::waitFor(store.save(settings));
        QualificationScreenArguments arguments;
        arguments.laserReady = true;
        arguments.audio = NativeTimerAudio(registry.channel(QStringLiteral("velkor/timer")),
                                           [](const QString &asset) { return asset.toUtf8(); });
        arguments.timerStore = store;
        QualificationScreenSeams seams;
        seams.frameClock = [this] { return nanos; };
        screen = std::make_unique<FbiQualificationScreen>(std::move(arguments), seams);
        screen->resize(size);
        screen->view().resize(size);
        waitUntil([this] { return !screen->host().loading(); }, 5000);
        screen->host().setSceneSize(QSizeF(size));
        screen->host().start();
        // The model pointer can be null, so it is tested before the phase. A wait that runs out
        // does not stop the constructor; `running()` tells afterwards whether the stage got there.
        waitUntil(
            [this] {
                const QualificationModel *model = screen->host().model();
                return model && model->phase() == QualificationPhase::running;
            },
            5000);
        // One second in nanoseconds, added once the phase is running, so the shots come later on
        // the frame clock than the start.
        nanos += 1'000'000'000;
        const QRectF board = screen->host().board();
        // The holes lie at 0.3, 0.4, 0.5, 0.6 and 0.7 of the board's width, at half its height.
        for (int k = 0; k < 5; ++k)
            screen->host().shoot(board.topLeft() + QPointF(board.width() * (0.3 + 0.1 * k), board.height() * 0.5),
                                 QStringLiteral("mouse"));
    }

    // Also false when the model has not taken exactly the five shots.
    bool running() const
    {
        const QualificationModel *model = screen->host().model();
        return model && model->phase() == QualificationPhase::running && model->shots().size() == 5;
    }

    // Members are destroyed in reverse order: the screen, declared last, goes first, while the
    // clock value, registry and folder it was given still exist.
    QTemporaryDir folder;
    ChannelRegistry registry;
    qint64 nanos = 0;
    std::unique_ptr<FbiQualificationScreen> screen;
};

} // namespace velkor::bench
