#pragma once

// A home state with the run's clock, timers, start-signal player and sounds on test objects: time moves only when
// the test advances it, and every record the run asks to keep is noted in a list instead of written to a file.

#include "home/home_record_keeper.h"
#include "home/home_run_control.h"
#include "home/home_run_records.h"
#include "home/home_stage_library.h"
#include "home/shot_input.h"
#include "home/trainer_home_state.h"
#include "home_state_support.h"
#include "support/fake_channel.h"
#include "support/fake_one_shot_timers.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "targets/target_alpha_mask.h"
#include "targets/target_type_definition.h"
#include "training/timer_settings_store.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace velkor::test {

// The run's records as the session history keeps them, in the record keeper's list, with every record the run asks
// to keep noted instead of written: a live record after every shot, one final record per run with shots. The
// summaries the run opens are noted too.
class RecordingRunRecords : public HomeRunRecords {
public:
    struct Saved {
        QString status; // "active", or the run's final status
        double totalTime = 0.0;
        int shots = 0;
    };
    std::vector<Saved> saved;
    QStringList summaries; // ids of the runs whose summary was opened
    TrainerHomeState *state = nullptr; // set once the state is made

    QList<SessionRecord> storedRuns() const override { return state->recordKeeper().storedRuns(); }
    QFuture<void> historyLoaded() const override { return state->recordKeeper().historyLoaded(); }
    void keepRunRecord(SessionRecord record) override
    {
        saved.push_back({record.status, record.totalTime, static_cast<int>(record.shots.size())});
        QList<SessionRecord> sessions = state->recordKeeper().sessionsShown();
        sessions.removeIf([&](const SessionRecord &kept) { return kept.id == record.id; });
        SessionRecord kept;
        kept.id = record.id;
        sessions.prepend(kept);
        TrainerHomeStateProbe::setStoredRuns(*state, std::move(sessions));
    }
    void showSceneSession(const SessionRecord &record) override { summaries.append(record.id); }
};

class HomeRunFixture : public ::testing::Test {
protected:
    static constexpr std::chrono::milliseconds signalDelay{1000};

    HomeRunFixture() : HomeRunFixture(RunRecordsKept::noted) {}
    // Where the run's records go: noted in runRecords, or kept and written by the home state's record keeper.
    enum class RunRecordsKept { noted, byTheRecordKeeper };
    explicit HomeRunFixture(RunRecordsKept kept)
        : player(ChannelRegistry(), QStringLiteral("velkor/timer")),
          shotPlayer(ChannelRegistry(), QStringLiteral("velkor/camera")), services(camera.port())
    {
        for (const char *method : {"prepare", "speakReady", "beep", "cancel"})
            player.answer(QString::fromLatin1(method), ChannelReply::success(true));
        shotPlayer.answer(QStringLiteral("playTrainingSound"), ChannelReply::success(true));
        // No spoken command and a fixed delay: the signal comes a known second after the start.
        TrainingTimerSettings settings;
        settings.voice = false;
        settings.randomDelay = false;
        settings.fixedDelay = std::chrono::duration<double>(signalDelay).count();
        await(TimerSettingsStore::local().save(settings));

        TrainerHomeState::Services seams = services.services();
        seams.runClock = [this] { return nanos; };
        seams.wallClock = [this] { return wallMicros; };
        seams.timers = timers;
        seams.timerAudio = NativeTimerAudio(player.channel(), [](const QString &asset) { return asset.toUtf8(); });
        seams.shotSoundChannel = shotPlayer.channel();
        seams.alertSound = [this] { ++alerts; };
        if (kept == RunRecordsKept::noted)
            seams.runRecords = runRecords;
        state = std::make_unique<TrainerHomeState>(std::move(seams));
        runRecords->state = state.get();
        // The status line is the run's: its changes come with the run's signal.
        QObject::connect(&state->runControl(), &HomeConcern::changed, [this] {
            if (statuses.isEmpty() || statuses.last() != state->runControl().run().status)
                statuses.append(state->runControl().run().status);
        });
        state->initState();
        settle();
        // Every test runs a stage on the projection stage, built from here.
        TrainerHomeStateProbe::view(*state).showTrainingCenter = false;
        builder().stageTargets = {target(ipscType(), {0.3, 0.5}), target(ipscType(), {0.6, 0.5})};
        builder().parTimeSeconds = 0;
        builder().timedTargets = false;
    }

    ~HomeRunFixture() override
    {
        state.reset();
        settle();
    }

    HomeBuilder &builder() { return TrainerHomeStateProbe::builder(*state); }
    HomeLibrary &library() { return TrainerHomeStateProbe::library(*state); }
    const HomeRun &run() const { return state->runControl().run(); }

    void setModes(const QString &reactionMode, const QString &missReaction)
    {
        builder().reactionModeOverride = reactionMode;
        builder().missReactionOverride = missReaction;
    }

    // Moves the run clock and the timers together, in steps short against the 80 ms refresh.
    void advance(std::chrono::milliseconds span)
    {
        constexpr std::chrono::milliseconds step{10};
        for (std::chrono::milliseconds done{0}; done < span; done += step) {
            nanos += std::chrono::nanoseconds(step).count();
            timers->advance(step);
        }
    }

    // Starts a run and waits through the start signal until it is live.
    void startLive()
    {
        await(state->runControl().startTraining());
        settle();
        giveSignal();
    }
    // Moves time on until the signal has been given, so that the live clock stands at 0.
    void giveSignal()
    {
        for (int step = 0; step < 1000 && !run().live; ++step)
            advance(std::chrono::milliseconds(10));
        ASSERT_TRUE(run().live) << run().status.toStdString();
    }

    void shoot(std::optional<int> index, QPointF point = {0.5, 0.5})
    {
        ShotInput input;
        input.point = point;
        input.localPoint = index ? QPointF(0.5, 0.5) : point;
        input.stageTargetIndex = index;
        state->runControl().simulateShot(input);
        settle();
    }
    void shootMovingObject()
    {
        state->runControl().simulateShot(ShotInput{{0.5, 0.5}, ShotAttachment::movingObject, {0.5, 0.5}, std::nullopt});
        settle();
    }

    int typeOfKind(TargetKind kind)
    {
        const QList<TargetTypeDefinition> &types = library().targetTypes;
        for (int i = 0; i < types.size(); ++i) {
            if (types[i].kind == kind)
                return i;
        }
        ADD_FAILURE() << "no built-in type of the kind";
        return 0;
    }
    int ipscType() { return typeOfKind(TargetKind::ipsc); }

    // A picture target of `rules`, its mask (opaque everywhere) already in the process-wide cache.
    int customType(const CustomTargetRules &rules)
    {
        const QString source = QStringLiteral("home-run-test/%1.png").arg(library().targetTypes.size());
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        TargetAlphaMask::cache().insert(source, TargetAlphaMask::fromImage(picture));
        TargetTypeDefinition type;
        type.name = source;
        type.kind = TargetKind::customImage;
        type.imageSource = source;
        type.customRules = rules;
        library().targetTypes.append(type);
        return static_cast<int>(library().targetTypes.size()) - 1;
    }

    static StageTargetInstance target(int type, QPointF position, double appearAt = 0.0, double exposure = 30.0)
    {
        StageTargetInstance placed;
        placed.targetTypeIndex = type;
        placed.position = position;
        placed.appearAtSeconds = appearAt;
        placed.exposureSeconds = exposure;
        return placed;
    }

    QStringList savedStatuses() const
    {
        QStringList list;
        for (const RecordingRunRecords::Saved &entry : runRecords->saved)
            list.append(entry.status);
        return list;
    }

    FakeChannel player;
    FakeChannel shotPlayer;
    ScriptedCameraPort camera;
    HomeServices services;
    std::shared_ptr<FakeOneShotTimers> timers = std::make_shared<FakeOneShotTimers>();
    std::int64_t nanos = 5'000'000'000;
    std::int64_t wallMicros = 1'760'000'000'000'000;
    int alerts = 0;
    QStringList statuses;
    std::shared_ptr<RecordingRunRecords> runRecords = std::make_shared<RecordingRunRecords>();
    std::unique_ptr<TrainerHomeState> state;
};

} // namespace velkor::test
