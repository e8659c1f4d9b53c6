/*
 * Pins how the runtime's state starts and when it signals a change. Settings are compared by
 * instance, samples are announced even when equal, and the frame rate text is announced only when
 * it differs. Tests that set state build their own runtime and watch it with a signal spy, so the
 * shared instance stays untouched here.
 */
#include "calibration/laser_detection_runtime.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velkor;

TEST(LaserDetectionRuntime, startsWithIndoorProfileEmptySampleAndWaitingText)
{
    LaserDetectionRuntime runtime;
    EXPECT_EQ(runtime.settings(), LaserDetectionSettings::indoor());
    EXPECT_TRUE(runtime.lastSample().isEmpty());
    EXPECT_EQ(runtime.lastSample().r, 0);
    EXPECT_EQ(runtime.cameraFrameRate(), QStringLiteral("Czekam na klatki kamery"));

    LaserDetectionRuntime &shared = LaserDetectionRuntime::instance();
    EXPECT_EQ(&shared, &LaserDetectionRuntime::instance());
    // The shared object outlives this test, so the check holds only while nothing run earlier in
    // the same process has changed its settings.
    EXPECT_EQ(shared.settings(), LaserDetectionSettings::indoor());
}

TEST(LaserDetectionRuntime, settingsNotifyOnlyForAnotherInstance)
{
    LaserDetectionRuntime runtime;
    QSignalSpy spy(&runtime, &LaserDetectionRuntime::settingsChanged);

    // The runtime already holds this very pointer, hence no signal.
    runtime.setSettings(LaserDetectionSettings::indoor());
    EXPECT_EQ(spy.count(), 0);

    // Same values, different instance: that is a change.
    const auto copy = LaserDetectionSettings::indoor()->copyWith({});
    runtime.setSettings(copy);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(runtime.settings(), copy);

    runtime.setSettings(copy);
    // Null is ignored: it neither signals nor replaces the copy set before.
    runtime.setSettings(nullptr);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(runtime.settings(), copy);
}

TEST(LaserDetectionRuntime, everySampleNotifiesAndFrameRateTextNotifiesOnChange)
{
    LaserDetectionRuntime runtime;
    QSignalSpy samples(&runtime, &LaserDetectionRuntime::lastSampleChanged);
    runtime.setLastSample({200, 40, 30, 12.5});
    runtime.setLastSample({200, 40, 30, 12.5});
    EXPECT_EQ(samples.count(), 2);
    EXPECT_EQ(runtime.lastSample().g, 40);
    EXPECT_FALSE(runtime.lastSample().isEmpty());

    QSignalSpy rate(&runtime, &LaserDetectionRuntime::cameraFrameRateChanged);
    // 29.97 is shown with one decimal, so it reads 30.0.
    const QString text = LaserDetectionRuntime::frameRateText(29.97, 1280, 720);
    EXPECT_EQ(text, QStringLiteral("Odebrane 30.0 kl./s · 1280×720"));
    runtime.setCameraFrameRate(text);
    runtime.setCameraFrameRate(text);
    EXPECT_EQ(rate.count(), 1);
}

TEST(LaserDetectionRuntime, defaultsForSceneGivesPrecisionLabOnlyForItsExactKey)
{
    EXPECT_EQ(LaserDetectionRuntime::defaultsForScene(QStringLiteral("training:precision_lab_sessions")),
              LaserDetectionSettings::precisionLab());
    // The match is exact: another prefix or one trailing space already falls back to indoor.
    for (const QString &key : {QString(), QStringLiteral("legacy:precision_lab_sessions"),
                               QStringLiteral("legacy:steel"), QStringLiteral("training:precision_lab_sessions ")})
        EXPECT_EQ(LaserDetectionRuntime::defaultsForScene(key), LaserDetectionSettings::indoor()) << key.toStdString();
}
