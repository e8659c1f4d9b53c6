#pragma once

// A start-up splash state on fakes: the sound player is a scripted channel, the waits run on timers that only
// move when the test moves them, the plates are two plain pictures that can be held back, and the film's clock
// is moved by hand together with those timers.

#include "platform/async_flow.h"
#include "startup/app_startup_splash_state.h"
#include "support/fake_channel.h"
#include "support/fake_one_shot_timers.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <memory>

namespace velkor::test {

inline QImage plainPlate(QColor colour)
{
    QImage image(QSize(167, 94), QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The plates, once `hold` (when given) is settled.
inline QCoro::Task<IntroPlates> heldPlates(std::shared_ptr<Settlement> hold)
{
    if (hold) {
        SettlementAwaiter released{hold};
        co_await released;
    }
    co_return IntroPlates{plainPlate(QColor(220, 40, 30)), plainPlate(QColor(30, 70, 230))};
}

class SplashFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *method : {"prepare", "play", "mute", "pause", "stop"})
            player.answer(QString::fromLatin1(method), ChannelReply::success());
    }

    AppStartupSplashState::Seams seams(bool reducedMotion = false)
    {
        AppStartupSplashState::Seams made;
        made.makeAudio = [this] {
            ++clients;
            return NativeIntroAudio(
                player.channel(), [](const QString &) { return QByteArrayLiteral("RIFF-intro"); }, timers);
        };
        made.loadPlates = [this] { return heldPlates(platesHeld); };
        made.timers = timers;
        made.frameClock = [] { return qint64(0); }; // frames carry no time: the test moves the clock
        made.reducedMotion = reducedMotion;
        made.followApplicationState = false;
        return made;
    }

    // Lets `milliseconds` pass for the waits and for the film's clock alike, in steps of 10 ms.
    void pass(int milliseconds)
    {
        for (int done = 0; done < milliseconds; done += 10) {
            const int step = std::min(10, milliseconds - done);
            timers->advance(std::chrono::milliseconds(step));
            clock().advance(step / 1000.0);
        }
        settle();
    }

    virtual AppStartupSplashState &splash() = 0;
    IntroClock &clock() { return splash().clock(); }

    int count(const QString &method) const { return int(player.methods().count(method)); }
    // The arguments of the last call of `method`.
    ChannelValue lastArguments(const QString &method) const
    {
        for (qsizetype i = player.calls().size() - 1; i >= 0; --i) {
            if (player.calls()[i].method == method)
                return player.calls()[i].arguments;
        }
        return {};
    }

    ChannelRegistry registry;
    FakeChannel player{registry, QStringLiteral("velkor/intro")};
    std::shared_ptr<FakeOneShotTimers> timers = std::make_shared<FakeOneShotTimers>();
    std::shared_ptr<Settlement> platesHeld;
    int clients = 0;
};

} // namespace velkor::test
