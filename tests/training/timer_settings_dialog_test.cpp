/*
 * Drives the timer settings dialog with mouse and key events, a fake audio channel, fake one-shot
 * timers and a settings store on disk. open() shows the dialog and keeps its pending result in
 * future; a case then changes controls and reads the edited settings from value(). Saving writes
 * the store and finishes the future with the settings, while closing finishes it with nothing and
 * leaves the file alone. Sound tests go through the dialog's preview controller: its calls are
 * recorded by the channel, and its delays pass only when a case advances the timers.
 */
#include "training/timer_settings_dialog.h"

#include "dialog_test_support.h"
#include "l10n/tr_text_view.h"
#include "platform/atomic_file.h"
#include "support/fake_channel.h"
#include "training/distance_calibration_dialog.h"
#include "training/range_slider.h"
#include "training/timer_start_controller.h"
#include "support/fake_one_shot_timers.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

namespace velkor {
namespace {

using namespace std::chrono_literals;
using test::settle;

// Holds what the dialog is given from outside, so that a case can answer audio calls, move time
// and read the saved file without a real player or clock.
class TimerSettingsDialogTest : public test::DialogTest {
protected:
    TimerSettingsDialogTest()
    {
        // These four calls succeed unless a case says otherwise. A case that needs a refusal or a
        // held answer sets it before it starts the sound test.
        for (const char *method : {"prepare", "speakReady", "beep", "cancel"})
            player.answer(QString::fromLatin1(method), ChannelReply::success(true));
    }

    // Shows the dialog with the given settings and returns it. The result arrives later in future,
    // which a second open() replaces, so a case reads the first result before it opens again.
    TimerSettingsDialog *open(const TrainingTimerSettings &settings = defaultTrainingTimerSettings)
    {
        // The loader returns the asset's name as its bytes, so no sound files are needed.
        const NativeTimerAudio audio(player.channel(), [](const QString &asset) { return asset.toUtf8(); });
        future = showTimerSettings(host(), settings, store, audio, timers);
        // showTimerSettings() hands back only the pending result, so the dialog itself is taken
        // from the top of the host.
        auto *dialog = qobject_cast<TimerSettingsDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Counts from the start of the case, so a check on one action compares the count before it
    // with the count after it.
    int callsOf(const char *method) const { return int(player.methods().count(QString::fromLatin1(method))); }

    static void click(QWidget *widget)
    {
        // A hidden control cannot be clicked by a user, so it fails here. The failed assertion
        // leaves only this helper, and the calling case goes on.
        ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className();
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    static void drag(RangeSlider *slider, QPoint from, QPoint to)
    {
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        // The stop halfway gives the slider a movement to follow before the pointer reaches its
        // goal.
        QTest::mouseMove(slider, (from + to) / 2);
        QTest::mouseMove(slider, to);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
    }

    // Declared before the player, which takes it in its initializer. Members are destroyed in
    // reverse order, so the registry also outlives the player.
    ChannelRegistry registry;
    test::FakeChannel player{registry, QString::fromLatin1(NativeTimerAudio::channelName)};
    // Shared with the dialog, so advancing it here fires the timers that the dialog's preview has
    // started.
    std::shared_ptr<test::FakeOneShotTimers> timers = std::make_shared<test::FakeOneShotTimers>();
    // The dialog saves to this store, and cases read the result back from the same file.
    TimerSettingsStore store = TimerSettingsStore::local();
    test::TaskResult<std::optional<TrainingTimerSettings>> future;
};

TEST_F(TimerSettingsDialogTest, voiceOffHidesTheCommandVolumeAndKeepsItsValue)
{
    // Fields that are not named keep the defaults of TrainingTimerSettings.
    TimerSettingsDialog *dialog = open({.voiceVolume = 0.45});
    EXPECT_TRUE(dialog->voiceVolumeRow()->isVisible());
    EXPECT_EQ(dialog->voiceVolumeRow()->valueText()->text(), QStringLiteral("45%"));

    click(dialog->voiceSwitch());
    EXPECT_FALSE(dialog->value().voice);
    // Hiding the row must not reset what it edits: the 0.45 is still in the saved settings below.
    EXPECT_FALSE(dialog->voiceVolumeRow()->isVisible());

    click(dialog->saveButton());
    const auto saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->voice);
    EXPECT_EQ(saved->voiceVolume, 0.45);
    // The file must hold the same settings that the dialog returned, not just the field that was
    // changed.
    EXPECT_EQ(test::await(store.load()), *saved);
}

TEST_F(TimerSettingsDialogTest, delayKindShowsRangeOrFixedSliderAndKeepsBoth)
{
    TimerSettingsDialog *dialog = open();
    EXPECT_TRUE(dialog->randomDelaySegment()->isChecked());
    EXPECT_TRUE(dialog->randomDelayBlock()->isVisible());
    EXPECT_FALSE(dialog->fixedDelayRow()->isVisible());
    EXPECT_EQ(dialog->rangeText()->text(), QStringLiteral("Zakres startu: 2.0–4.0 s"));

    // Switching the kind swaps the two blocks, and only the one that applies is visible.
    click(dialog->fixedDelaySegment());
    EXPECT_FALSE(dialog->value().randomDelay);
    EXPECT_FALSE(dialog->randomDelayBlock()->isVisible());
    EXPECT_TRUE(dialog->fixedDelayRow()->isVisible());
    EXPECT_EQ(dialog->fixedDelayRow()->label()->text(), QStringLiteral("Opóźnienie"));
    EXPECT_EQ(dialog->fixedDelayRow()->valueText()->text(), QStringLiteral("3.0 s"));

    // One key press moves the fixed delay by half a second, from 3.0 to 3.5.
    QTest::keyClick(dialog->fixedDelayRow()->slider(), Qt::Key_Right);
    EXPECT_EQ(dialog->value().fixedDelay, 3.5);
    click(dialog->randomDelaySegment());
    // Both kinds keep their values while hidden: the range is still 2.0 to 4.0, and the fixed
    // delay is still the 3.5 set before switching back.
    EXPECT_EQ(dialog->value().minimumDelay, 2.0);
    EXPECT_EQ(dialog->value().maximumDelay, 4.0);
    EXPECT_EQ(dialog->value().fixedDelay, 3.5);
}

TEST_F(TimerSettingsDialogTest, slidersStoreStepValuesWithTheirTexts)
{
    TimerSettingsDialog *dialog = open();
    struct Case {
        TimerSettingsDialog::SliderRow *row;
        Qt::Key key;
        // A pointer to member lets one loop check a different field of the settings for each row.
        double TrainingTimerSettings::*field;
        double expected;
        const char *text;
    };
    // The cases run in order on one dialog, so each starts where the last one on the same slider
    // ended. Home and End show the limits: 2000 Hz is the lowest frequency and 1.0 s the longest
    // beep.
    const Case cases[] = {
        {dialog->volumeRow(), Qt::Key_Right, &TrainingTimerSettings::volume, 0.75, "75%"},
        {dialog->voiceVolumeRow(), Qt::Key_Left, &TrainingTimerSettings::voiceVolume, 0.75, "75%"},
        {dialog->frequencyRow(), Qt::Key_Right, &TrainingTimerSettings::frequency, 3250.0, "3250 Hz"},
        {dialog->frequencyRow(), Qt::Key_Home, &TrainingTimerSettings::frequency, 2000.0, "2000 Hz"},
        {dialog->beepDurationRow(), Qt::Key_Right, &TrainingTimerSettings::beepDuration, 0.6, "0.6 s"},
        {dialog->beepDurationRow(), Qt::Key_End, &TrainingTimerSettings::beepDuration, 1.0, "1.0 s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QTest::keyClick(c.row->slider(), c.key);
        // A value worked out from slider steps may differ from the decimal literal in its last
        // bits, hence the tolerance.
        EXPECT_NEAR(dialog->value().*c.field, c.expected, 1e-12);
        EXPECT_EQ(c.row->valueText()->text(), QString::fromUtf8(c.text));
    }

    QTest::keyClick(dialog->shotVolumeSlider(), Qt::Key_PageDown);
    // The shot volume starts at 0.7. Only the direction of a page step is checked, not its size.
    EXPECT_LT(dialog->value().shotVolume, 0.7);
    dialog->shotVolumeSlider()->setValue(333); // as a drag would: no steps
    // Slider positions are thousandths, so 333 is stored as 0.333, while the text shows whole
    // percent, 33%.
    EXPECT_EQ(dialog->value().shotVolume, 0.333);
    EXPECT_EQ(dialog->shotVolumeText()->text(), QStringLiteral("Głośność strzału: 33%"));
}

TEST_F(TimerSettingsDialogTest, rangeSliderMovesBothEndsAndNeverCrosses)
{
    TimerSettingsDialog *dialog = open();
    RangeSlider *range = dialog->rangeSlider();
    // 10.2 lies between the half-second marks 10.0 and 10.5 and goes to the nearer one, 10.0.
    drag(range, range->handleCenter(RangeSlider::Handle::upper), range->pointOf(10.2));
    EXPECT_EQ(dialog->value().maximumDelay, 10.0); // snapped to half seconds
    EXPECT_EQ(dialog->value().minimumDelay, 2.0);
    EXPECT_EQ(dialog->rangeText()->text(), QStringLiteral("Zakres startu: 2.0–10.0 s"));

    // The lower handle is pulled to 14.0, past the upper one at 10.0. It must stop there and not
    // push the upper handle along.
    drag(range, range->handleCenter(RangeSlider::Handle::lower), range->pointOf(14.0));
    EXPECT_EQ(dialog->value().minimumDelay, 10.0); // stops at the upper end
    EXPECT_EQ(dialog->value().maximumDelay, 10.0);

    // Both handles now stand at 10.0. The key moves the lower one, the last dragged, down by half
    // a second.
    QTest::keyClick(range, Qt::Key_Left);
    EXPECT_EQ(dialog->value().minimumDelay, 9.5);

    // While dragged, the handle carries its label.
    QTest::mousePress(range, Qt::LeftButton, {}, range->handleCenter(RangeSlider::Handle::lower));
    // The button is still held, so this checks that value() follows during the drag and not only
    // after the release.
    QTest::mouseMove(range, range->pointOf(7.5));
    EXPECT_TRUE(range->isDragging());
    EXPECT_EQ(dialog->value().minimumDelay, 7.5);
    EXPECT_EQ(range->labelText(7.5), QStringLiteral("7.5 s"));
    // Taken before the release, while the handle still shows its label.
    screenshot(QStringLiteral("training_timer_settings_range_drag_pl"));
    QTest::mouseRelease(range, Qt::LeftButton, {}, range->pointOf(7.5));
    EXPECT_FALSE(range->isDragging());
}

TEST_F(TimerSettingsDialogTest, minimumAboveMaximumIsShownClampedUntilMoved)
{
    // The minimum is above the maximum on purpose. The slider cannot show crossed handles, so it
    // draws both at 6.0, while the text and value() keep the 1.0 that was given.
    TimerSettingsDialog *dialog = open({.minimumDelay = 6.0, .maximumDelay = 1.0});
    RangeSlider *range = dialog->rangeSlider();
    EXPECT_EQ(range->lowerValue(), 6.0);
    EXPECT_EQ(range->upperValue(), 6.0);
    EXPECT_EQ(dialog->rangeText()->text(), QStringLiteral("Zakres startu: 6.0–1.0 s"));
    EXPECT_EQ(dialog->value().maximumDelay, 1.0); // nothing changes by just showing it

    // Both handles lie on the same spot, so the press lands two pixels to the right of it, where
    // the upper handle is taken. Moving it to 8.0 replaces the stored 1.0 and puts the pair in
    // order.
    drag(range, range->handleCenter(RangeSlider::Handle::upper) + QPoint(2, 0), range->pointOf(8.0));
    EXPECT_EQ(dialog->value().minimumDelay, 6.0);
    EXPECT_EQ(dialog->value().maximumDelay, 8.0);

    // Values beyond the slider are shown at its ends.
    RangeSlider loose;
    loose.setRange(0, 15, 30);
    // Each value is brought to its nearer end: -3.0 shows as 0 and 40.0 as 15.
    loose.setValues(-3.0, 40.0);
    EXPECT_EQ(loose.lowerValue(), 0.0);
    EXPECT_EQ(loose.upperValue(), 15.0);
    // NaN has no nearer end, so both handles fall back to the lower one.
    loose.setValues(std::nan(""), std::nan(""));
    EXPECT_EQ(loose.lowerValue(), 0.0);
    EXPECT_EQ(loose.upperValue(), 0.0);
}

TEST_F(TimerSettingsDialogTest, signalPreviewBeepsAtOnceWithoutTheCommand)
{
    // The command is on and the delay is at least 5 s, so a preview that used these settings
    // unchanged would speak or wait, and the checks below would fail.
    TimerSettingsDialog *dialog = open({.voice = true, .randomDelay = true, .minimumDelay = 5, .maximumDelay = 9});
    click(dialog->signalPreviewButton());
    settle();
    // Fires what is already due without letting time pass, so a beep after this proves that there
    // was no delay.
    timers->advance(0us);

    EXPECT_EQ(callsOf("speakReady"), 0);
    EXPECT_EQ(callsOf("prepare"), 1);
    EXPECT_EQ(callsOf("beep"), 1);
    EXPECT_EQ(dialog->preview().phase(), TimerStartPhase::running);
    // methods() and calls() run in step, so the index of a name in one finds its arguments in the
    // other.
    const ChannelValue &prepared = player.calls().at(player.methods().indexOf(QStringLiteral("prepare"))).arguments;
    // The preview sends its own variant of the settings, with the command off and a fixed delay of
    // 0.
    EXPECT_EQ(prepared[u"voice"].toBool(), std::optional<bool>(false));
    EXPECT_EQ(prepared[u"fixedDelay"].toDouble(), std::optional<double>(0.0));
    // A successful signal preview shows neither a status nor a cancel button; those belong to the
    // sequence test and to failures.
    EXPECT_TRUE(dialog->testStatus()->isHidden());
    EXPECT_TRUE(dialog->cancelTestButton()->isHidden());
    // The edited settings themselves are not touched by a test.
    EXPECT_TRUE(dialog->value().voice);
    EXPECT_TRUE(dialog->value().randomDelay);
}

TEST_F(TimerSettingsDialogTest, sequenceTestShowsItsPhasesAndCanBeCancelled)
{
    // With the answer held back, the sequence stays at the spoken command, so its text and the
    // cancel button can be checked.
    player.hold(QStringLiteral("speakReady"));
    TimerSettingsDialog *dialog = open();
    click(dialog->sequenceTestButton());
    settle();
    EXPECT_EQ(dialog->testStatus()->text(), QStringLiteral("STRZELEC GOTÓW?"));
    EXPECT_TRUE(dialog->cancelTestButton()->isVisible());
    screenshot(QStringLiteral("training_timer_settings_testing_pl"));

    // Starting a test may already have sent cancel calls, so only the one added by the click is
    // counted.
    const int cancelsBefore = callsOf("cancel");
    click(dialog->cancelTestButton());
    settle();
    EXPECT_EQ(callsOf("cancel"), cancelsBefore + 1);
    EXPECT_EQ(dialog->preview().phase(), TimerStartPhase::idle);
    EXPECT_TRUE(dialog->testStatus()->isHidden());
    EXPECT_TRUE(dialog->cancelTestButton()->isHidden());

    player.answerHeld(ChannelReply::success(true)); // too late: nothing follows
    settle();
    // The longest default delay is 4 s, so 20 s would bring out a beep from a sequence that was
    // still alive.
    timers->advance(20s);
    EXPECT_EQ(callsOf("beep"), 0);
}

TEST_F(TimerSettingsDialogTest, movingAnyControlDuringTheDelayCancelsTheTest)
{
    // Without the command and with a fixed 3 s delay, the sequence goes straight to waiting.
    TimerSettingsDialog *dialog = open({.voice = false, .randomDelay = false, .fixedDelay = 3.0});
    click(dialog->sequenceTestButton());
    settle();
    ASSERT_EQ(dialog->preview().phase(), TimerStartPhase::waiting);
    EXPECT_EQ(dialog->testStatus()->text(), QStringLiteral("OCZEKIWANIE NA SYGNAŁ"));
    // Kept before the control is moved, so that the cancel call can be matched to the run it has
    // to stop.
    const quint64 run = dialog->preview().run();

    QTest::keyClick(dialog->volumeRow()->slider(), Qt::Key_Right);
    settle();
    // last() must not be called on an empty list, so the case stops here if nothing was recorded.
    ASSERT_FALSE(player.calls().isEmpty());
    const MethodCall &last = player.calls().last();
    EXPECT_EQ(last.method, QStringLiteral("cancel"));
    EXPECT_EQ(last.arguments[u"run"].toInt(), std::optional<qint64>(qint64(run)));
    EXPECT_EQ(dialog->preview().phase(), TimerStartPhase::idle);
    // 5 s is past the 3 s delay, so a timer that was left running would have beeped by now.
    timers->advance(5s);
    EXPECT_EQ(callsOf("beep"), 0);
}

TEST_F(TimerSettingsDialogTest, failedTestShowsTheControllersMessage)
{
    // The call itself succeeds but answers false, which the controller must treat as a failed
    // start.
    player.answer(QStringLiteral("prepare"), ChannelReply::success(false));
    TimerSettingsDialog *dialog = open();
    click(dialog->signalPreviewButton());
    settle();
    EXPECT_EQ(dialog->testStatus()->text(), TimerStartController::failureText());

    // The language changes while the message is on screen, so the label has to translate its text
    // again and not keep the string it was given.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(dialog->testStatus()->text(),
              QStringLiteral("Could not play the signal. Check the audio output in the settings and start again."));
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));

    click(dialog->recentShotsSwitch()); // any change clears it
    EXPECT_TRUE(dialog->testStatus()->isHidden());
    EXPECT_FALSE(dialog->value().recentShots);
}

TEST_F(TimerSettingsDialogTest, closingWithTheCloseButtonReturnsNothingAndWritesNothing)
{
    TimerSettingsDialog *dialog = open({.voice = false, .randomDelay = false, .fixedDelay = 3.0});
    // Two edits and a running test leave something to lose, so the checks below show that closing
    // drops the edits and stops the test.
    click(dialog->shotSoundSwitch());
    QTest::keyClick(dialog->frequencyRow()->slider(), Qt::Key_Right);
    click(dialog->sequenceTestButton());
    settle();
    const int cancelsBefore = callsOf("cancel");

    EXPECT_EQ(dialog->closeButton()->toolTip(), QStringLiteral("Zamknij ustawienia"));
    click(dialog->closeButton());
    EXPECT_EQ(resultOf(future), std::nullopt);
    // The store had no file before, so its absence shows that neither the edits nor the closing
    // wrote anything.
    EXPECT_FALSE(QFile::exists(store.file()));

    // The test that was waiting for its delay goes with the dialog.
    settle();
    // How many cancel calls the closing sends is left open; there has to be at least one more.
    EXPECT_GT(callsOf("cancel"), cancelsBefore);
    timers->advance(10s);
    EXPECT_EQ(callsOf("beep"), 0);
}

TEST_F(TimerSettingsDialogTest, clickBesideAndEscapeCloseWithoutResult)
{
    open();
    // The click is sent to the window at a point near its corner, outside the dialog, so that the
    // window decides who receives it.
    test::clickThroughWindow(*shell, QPoint(5, 5));
    EXPECT_EQ(resultOf(future), std::nullopt);
    // Lets the first dialog finish closing before another is shown in the same host.
    settle();
    open();
    pressEscape();
    EXPECT_EQ(resultOf(future), std::nullopt);
    EXPECT_FALSE(QFile::exists(store.file()));
}

TEST_F(TimerSettingsDialogTest, saveWritesTheSettingsAndReturnsThem)
{
    TimerSettingsDialog *dialog = open();
    dialog->hudChoice()->setFocus();
    // One step down in the list selects the bottom layout.
    QTest::keyClick(dialog->hudChoice(), Qt::Key_Down);
    EXPECT_EQ(dialog->value().hud, TrainingHudLayout::bottom);
    click(dialog->saveButton());
    // Checked right after the click, while the save is still under way. The close button is locked
    // so that the dialog cannot be closed with no result while the settings are being written.
    EXPECT_FALSE(dialog->closeButton()->isEnabled());
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("ZAPISYWANIE…"));

    // Waits for the end of the write, since the dialog gives its result only then.
    const auto saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->hud, TrainingHudLayout::bottom);
    EXPECT_EQ(test::await(store.load()), *saved);
}

TEST_F(TimerSettingsDialogTest, failedSaveKeepsTheDialogOpenWithItsMessage)
{
    TimerSettingsDialog *dialog = open();
    click(dialog->voiceSwitch());
    {
        // The inner block limits the fault to the first save. The wait inside it holds a QPointer,
        // which turns null if the dialog is deleted, so the wait ends without touching a dead
        // dialog.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::write);
        click(dialog->saveButton());
        // The write runs on the store's chain: wait for its end while the fault holds.
        ASSERT_TRUE(test::waitFor([guard = QPointer(dialog)] { return !guard || !guard->isSaving(); }, 10000));
    }
    ASSERT_TRUE(host().isShowing(dialog));
    // A failed write is no result: the caller keeps waiting while the user can try again.
    EXPECT_FALSE(future.isFinished());
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(dialog->errorLabel()->isVisible());
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Nie udało się zapisać ustawień. Spróbuj ponownie."));
    // The buttons must come back from their saving state, or the user could neither retry nor
    // leave.
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("ZAPISZ USTAWIENIA"));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->closeButton()->isEnabled());
    EXPECT_FALSE(dialog->value().voice); // the edited values stay
    EXPECT_FALSE(QFile::exists(store.file()));

    // The fault is gone, so the same button now saves the edits that were kept.
    click(dialog->saveButton());
    const auto saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->voice);
}

TEST_F(TimerSettingsDialogTest, distanceCalibrationRowOpensTheCalibrationAndTakesItsResult)
{
    TimerSettingsDialog *dialog = open();
    EXPECT_EQ(dialog->calibrationDetail()->text(), QStringLiteral("Podaj odległość strzelca i szerokość obrazu"));

    click(dialog->calibrationRow());
    // The calibration opens in the same host, above the settings, so it is now the top content.
    auto *calibration = qobject_cast<DistanceCalibrationDialog *>(host().topContent());
    ASSERT_NE(calibration, nullptr);
    click(calibration->cancelButton());
    settle();
    // The settings dialog was only covered, not closed, so it is on top again with its values
    // unchanged.
    EXPECT_EQ(host().topContent(), dialog);
    EXPECT_FALSE(dialog->value().distanceCalibrated);

    click(dialog->calibrationRow());
    // Each opening shows a new calibration dialog, so the pointer from the first one must not be
    // used again.
    calibration = qobject_cast<DistanceCalibrationDialog *>(host().topContent());
    ASSERT_NE(calibration, nullptr);
    // A decimal comma is accepted as input: "2,5" becomes 2.5, which the row's text then shows
    // with a point.
    calibration->distanceField()->setText(QStringLiteral("2,5"));
    calibration->widthField()->setText(QStringLiteral("3"));
    click(calibration->applyButton());
    settle();
    EXPECT_EQ(host().topContent(), dialog);
    EXPECT_TRUE(dialog->value().distanceCalibrated);
    EXPECT_EQ(dialog->value().shooterDistanceMeters, 2.5);
    EXPECT_EQ(dialog->value().imageWidthMeters, 3.0);
    EXPECT_EQ(dialog->calibrationDetail()->text(), QStringLiteral("Strzelec: 2.5 m • obraz: 3.0 m szerokości"));
    EXPECT_FALSE(QFile::exists(store.file())); // only the settings dialog's save writes

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    // The row's text is built again from the stored distances when the language changes.
    EXPECT_EQ(dialog->calibrationDetail()->text(), QStringLiteral("Shooter: 2.5 m • image: 3.0 m wide"));
}

// The dialog scrolls inside the window: a wheel over a slider or the layout drop-down on the way must scroll it and
// leave the settings as they were.
TEST_F(TimerSettingsDialogTest, wheelOverSlidersAndTheLayoutChoiceScrollsTheDialogInstead)
{
    TimerSettingsDialog *dialog = open({.voiceVolume = 0.8});
    QSlider *command = dialog->voiceVolumeRow()->slider();
    QScrollArea *scroll = nullptr;
    // Climbs through the parents and stops at the first scroll area, which is the one that has to
    // take the wheel.
    for (QWidget *up = command->parentWidget(); up != nullptr && scroll == nullptr; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    ASSERT_NE(scroll, nullptr);
    // Without room to scroll, the bar could not move and the loop below would prove nothing.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the dialog must be taller than the window here";
    const int commandPosition = command->value();
    const int shotPosition = dialog->shotVolumeSlider()->value();
    const int layoutIndex = dialog->hudChoice()->currentIndex();

    for (QWidget *control : std::initializer_list<QWidget *>{command, dialog->shotVolumeSlider(), dialog->hudChoice()}) {
        SCOPED_TRACE(control->metaObject()->className());
        // The control has to be on screen to receive a wheel event sent through the window.
        scroll->ensureWidgetVisible(control);
        // Read after the line above, which may scroll by itself; otherwise that movement could
        // pass for the wheel's.
        const int before = scroll->verticalScrollBar()->value();
        // A positive notch scrolls up, which has no effect at the top, so from position 0 the
        // wheel is turned down instead.
        const int notches = before > 0 ? 1 : -1;
        test::wheelThroughWindow(*control, control->rect().center(), notches);
        EXPECT_NE(scroll->verticalScrollBar()->value(), before) << "the dialog did not scroll";
    }

    EXPECT_EQ(command->value(), commandPosition);
    EXPECT_EQ(dialog->shotVolumeSlider()->value(), shotPosition);
    EXPECT_EQ(dialog->hudChoice()->currentIndex(), layoutIndex);
    EXPECT_EQ(dialog->voiceVolumeRow()->valueText()->text(), QStringLiteral("80%"));
    click(dialog->saveButton());
    const auto saved = resultOf(future);
    ASSERT_TRUE(saved);
    // Comparing the whole struct also catches a change in a setting whose control is not checked
    // above.
    EXPECT_EQ(*saved, TrainingTimerSettings{.voiceVolume = 0.8});
}

TEST_F(TimerSettingsDialogTest, englishTextsAndScreenshots)
{
    shell->resize(1000, 1500);
    // The distances are given as already calibrated, so the screenshots show the row with its
    // values and not the prompt.
    TimerSettingsDialog *dialog = open({.shooterDistanceMeters = 4.0, .imageWidthMeters = 2.5,
                                        .distanceCalibrated = true});
    EXPECT_EQ(dialog->shotVolumeText()->text(), QStringLiteral("Głośność strzału: 70%"));
    EXPECT_EQ(dialog->hudChoice()->currentText(), QStringLiteral("Nakładka — prawy górny róg"));
    screenshot(QStringLiteral("training_timer_settings_pl"));

    // The dialog stays open, so these checks cover texts that change in place, including the
    // entries of the layout list.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(dialog->shotVolumeText()->text(), QStringLiteral("Shot volume: 70%"));
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("SAVE SETTINGS"));
    EXPECT_EQ(dialog->rangeText()->text(), QStringLiteral("Start range: 2.0–4.0 s"));
    EXPECT_EQ(dialog->hudChoice()->currentText(), QStringLiteral("Overlay — top right corner"));
    EXPECT_EQ(dialog->fixedDelaySegment()->text(), QStringLiteral("FIXED TIME"));
    // Makes the English picture show the fixed delay slider, where the Polish one shows the range.
    click(dialog->fixedDelaySegment());
    screenshot(QStringLiteral("training_timer_settings_en"));
}

} // namespace
} // namespace velkor
