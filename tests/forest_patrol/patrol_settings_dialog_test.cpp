/*
 * Drives the patrol settings dialog with simulated clicks and key presses, then checks what it
 * shows, what its future yields and what the store writes to disk. The fixture opens the dialog
 * through its host and keeps the pending result in `future`; cancelling yields an empty optional,
 * a successful save the stored settings. The tests share one pattern: open, edit through the
 * helpers, then save or cancel and read that result. The settings file is removed around each
 * test, so a file found afterwards was written by the test itself.
 */
#include "forest_patrol/patrol_settings_dialog.h"

#include "l10n/tr_text_view.h"
#include "platform/atomic_file.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "training/dialog_test_support.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;

// Taken from the dialog's own constant, so rewording the message does not break the comparisons
// with errorText().
const QString rangeMessage = QString::fromUtf8(PatrolSettingsDialog::rangeMessage);

// Opening a dialog replaces `future`, so a test that opens several must read each result before
// calling open() again.
class PatrolSettingsDialogTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the file removals run inside its
        // lifetime.
        test::DialogTest::SetUp();
        QFile::remove(store.file());
    }
    void TearDown() override
    {
        QFile::remove(store.file());
        test::DialogTest::TearDown();
    }

    // Starts the dialog and picks it up again as the host's top content, because the call itself
    // returns only the future. EXPECT is used since gtest's ASSERT macros cannot return from a
    // function that has a value to give back.
    PatrolSettingsDialog *open(const PatrolSettings &settings = {}, bool rangeRoute = false)
    {
        future = showPatrolSettings(host(), settings, store, rangeRoute);
        auto *dialog = qobject_cast<PatrolSettingsDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Replaces the whole text. The Backspace is needed for an empty `text`: keyClicks would then
    // send nothing and the old value would stay selected in the field.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Clicks the mode's segment as a user would, so its choice reaches the dialog.
    static void choose(PatrolSettingsDialog *dialog, PatrolLimit mode)
    {
        // Segment 0 is time and segment 1 is shots; a change of the segment order must be followed
        // here.
        QTest::mouseClick(dialog->modeChoice()->segment(mode == PatrolLimit::shots ? 1 : 0), Qt::LeftButton);
    }

    // Moves a slider by `steps` with the arrow keys (negative: to the left).
    static void slide(PatrolSettingsDialog *dialog, const char *key, int steps)
    {
        auto *slider = dialog->findChild<QSlider *>(QStringLiteral("patrol-") + QString::fromLatin1(key));
        // A failed ASSERT leaves only this helper, not the test that called it; the streamed key
        // tells which slider was missing.
        ASSERT_NE(slider, nullptr) << key;
        slider->setFocus();
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::keyClick(slider, steps > 0 ? Qt::Key_Right : Qt::Key_Left);
    }

    static QString caption(PatrolSettingsDialog *dialog, const char *key)
    {
        return dialog->sliderText(QString::fromLatin1(key))->text();
    }

    // The error text after "ZAPISZ" (empty when the save went through).
    QString trySave(PatrolSettingsDialog *dialog)
    {
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        settle();
        return dialog->errorText();
    }

    void cancel(PatrolSettingsDialog *dialog)
    {
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // The empty optional is what tells a cancel from a save, even a save that changed nothing.
        EXPECT_EQ(resultOf(future), std::nullopt);
    }

    PatrolStore store = PatrolStore::local();
    test::TaskResult<std::optional<PatrolSettings>> future;
};

TEST_F(PatrolSettingsDialogTest, opensOnTheMinutesFieldWithTheSettingsItWasGivenAndKeepsBothTexts)
{
    PatrolSettingsDialog *dialog = open();
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Leśny patrol — ustawienia"));
    EXPECT_EQ(dialog->modeChoice()->value(), QStringLiteral("time"));
    EXPECT_EQ(dialog->minutesField()->objectName(), QStringLiteral("patrol-minutes"));
    // Minutes are shown with a decimal comma, while the slider captions below use a point.
    EXPECT_EQ(dialog->minutesField()->text(), QStringLiteral("2,0"));
    // isVisible() is true only if the parents are shown too, so this also proves that the dialog
    // is on screen.
    EXPECT_TRUE(dialog->minutesField()->isVisible());
    EXPECT_FALSE(dialog->shotsField()->isVisible());
    EXPECT_EQ(caption(dialog, "speed"), QStringLiteral("Tempo spaceru (×): 1.2"));
    EXPECT_EQ(caption(dialog, "gapMin"), QStringLiteral("Najkrótsza przerwa między pojawieniami (s): 3.0"));
    EXPECT_EQ(caption(dialog, "reaction"), QStringLiteral("Czas dotarcia przeciwnika (s): 7.0"));
    EXPECT_EQ(caption(dialog, "opponents"), QStringLiteral("Maksymalnie jednocześnie: 2"));
    EXPECT_TRUE(dialog->swaySwitch()->isChecked());
    screenshot(QStringLiteral("patrol_settings_dialog_time"));

    // 7,5 differs from the opening 2,0, so finding it after the round trip through shots mode
    // shows that the text was kept and not filled in again.
    type(dialog->minutesField(), QStringLiteral("7,5"));
    choose(dialog, PatrolLimit::shots);
    EXPECT_EQ(dialog->modeChoice()->value(), QStringLiteral("shots"));
    EXPECT_FALSE(dialog->minutesField()->isVisible());
    EXPECT_TRUE(dialog->shotsField()->isVisible());
    EXPECT_EQ(dialog->shotsField()->objectName(), QStringLiteral("patrol-shots"));
    EXPECT_EQ(dialog->shotsField()->text(), QStringLiteral("30"));
    choose(dialog, PatrolLimit::time);
    EXPECT_EQ(dialog->minutesField()->text(), QStringLiteral("7,5"));
    cancel(dialog);
    EXPECT_FALSE(QFile::exists(store.file()));
}

// The limit is two joined segments, "Czas" then "Liczba strzałów", not a drop-down: a click on a segment selects it
// alone, shows its field and is what the save stores; while a save runs the segments take no click.
TEST_F(PatrolSettingsDialogTest, theLimitIsChosenWithTwoSegments)
{
    PatrolSettingsDialog *dialog = open();
    EXPECT_EQ(dialog->findChild<QComboBox *>(), nullptr);
    QPushButton *time = segmentCaptioned(dialog, "Czas");
    QPushButton *shots = segmentCaptioned(dialog, "Liczba strzałów");
    ASSERT_TRUE(time && shots);
    // QRect::right() is left + width - 1, hence the + 1: a segment at 10 with width 80 has right()
    // 89, and its joined neighbour starts at 90.
    EXPECT_EQ(time->geometry().right() + 1, shots->geometry().left()) << "side by side, joined";
    EXPECT_EQ(time->geometry().top(), shots->geometry().top());
    EXPECT_TRUE(time->isChecked());
    EXPECT_FALSE(shots->isChecked());

    QTest::mouseClick(shots, Qt::LeftButton);
    EXPECT_TRUE(shots->isChecked());
    EXPECT_FALSE(time->isChecked());
    EXPECT_TRUE(dialog->shotsField()->isVisible());
    EXPECT_FALSE(dialog->minutesField()->isVisible());
    screenshot(QStringLiteral("patrol_settings_dialog_segments_shots"));

    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // The two conditions are tested together because the save may already be over here; an enabled
    // segment counts as an error only while saving.
    EXPECT_FALSE(shots->isEnabled() && dialog->isSaving()) << "no choice while saving";
    const std::optional<PatrolSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mode, PatrolLimit::shots);
    // Loading through the store checks the stored mode separately from the one handed back by the
    // dialog.
    EXPECT_EQ(test::await(store.load()).mode, PatrolLimit::shots);
}

TEST_F(PatrolSettingsDialogTest, theRangeRouteNamesItsSliderAndNoteForTargetExposure)
{
    PatrolSettings settings;
    settings.minutes = 2.5;
    PatrolSettingsDialog *dialog = open(settings, true);
    EXPECT_EQ(dialog->minutesField()->text(), QStringLiteral("2,5"));
    EXPECT_EQ(caption(dialog, "reaction"), QStringLiteral("Czas ekspozycji tarczy (s): 7.0"));
    const QList<TrText *> texts = dialog->findChildren<TrText *>();
    // Only the start of the note is matched, so its later wording can change freely.
    EXPECT_TRUE(std::ranges::any_of(texts, [](TrText *text) {
        return text->text().startsWith(QStringLiteral("Ruch odbywa się na ekranie. Czas ekspozycji"));
    }));
    screenshot(QStringLiteral("patrol_settings_dialog_range"));
    cancel(dialog);
}

TEST_F(PatrolSettingsDialogTest, minuteTextsTakeACommaOrAPointAndOthersShowTheRangeMessage)
{
    const struct {
        const char *text;
        // Zero can mark a refusal because it lies below the smallest accepted value, 0.1.
        double minutes; // 0: refused
    } cases[] = {{"2,5", 2.5}, {" 2.5 ", 2.5}, {"0,1", 0.1}, {"60", 60},
                 {"0,05", 0}, {"60,5", 0}, {"abc", 0}, {"", 0}, {"inf", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The accepted cases leave a file behind. Without this removal "0,05" would find the one
        // saved for "60" and fail the check that a refusal writes nothing.
        QFile::remove(store.file());
        PatrolSettingsDialog *dialog = open();
        type(dialog->minutesField(), QString::fromUtf8(c.text));
        if (c.minutes == 0) {
            EXPECT_EQ(trySave(dialog), rangeMessage);
            EXPECT_TRUE(dialog->errorLine()->isVisible());
            EXPECT_TRUE(host().isShowing(dialog));
            EXPECT_FALSE(QFile::exists(store.file()));
            cancel(dialog);
            continue;
        }
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        const std::optional<PatrolSettings> saved = resultOf(future);
        ASSERT_TRUE(saved);
        // Defaults with only the minutes changed, so comparing whole objects also proves that the
        // save left the other settings alone.
        PatrolSettings expected;
        expected.minutes = c.minutes;
        EXPECT_EQ(*saved, expected);
        EXPECT_EQ(test::await(store.load()), expected);
        // Lets the closed dialog settle before the next pass, as open() takes whatever the host
        // has on top.
        settle();
    }
}

TEST_F(PatrolSettingsDialogTest, shotLimitTextsOutsideOneToFiveHundredShowTheRangeMessage)
{
    const struct {
        const char *text;
        int shots; // 0: refused
    } cases[] = {{"0", 0}, {"501", 0}, {"12,5", 0}, {"12.5", 0}, {"", 0}, {"1", 1}, {" 500 ", 500}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PatrolSettingsDialog *dialog = open();
        choose(dialog, PatrolLimit::shots);
        type(dialog->shotsField(), QString::fromUtf8(c.text));
        if (c.shots == 0) {
            EXPECT_EQ(trySave(dialog), rangeMessage);
            EXPECT_TRUE(host().isShowing(dialog));
            cancel(dialog);
            continue;
        }
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        const std::optional<PatrolSettings> saved = resultOf(future);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->mode, PatrolLimit::shots);
        EXPECT_EQ(saved->shots, c.shots);
        settle();
    }
    // The last two cases were saved, so the file normally exists here; its text must not carry a
    // limit of zero from the refused ones.
    EXPECT_FALSE(QFile::exists(store.file()) && readBytes(store.file()).contains("\"shots\": 0"));
}

TEST_F(PatrolSettingsDialogTest, equalGapsSaveAndAShortestGapAboveTheLongestDoesNot)
{
    PatrolSettingsDialog *dialog = open();
    // One key press moves this slider by 0.5, so 7 presses give 3.0 + 3.5 = 6.5.
    slide(dialog, "gapMin", 7); // 3.0 → 6.5, the longest stays 6.0
    EXPECT_EQ(caption(dialog, "gapMin"), QStringLiteral("Najkrótsza przerwa między pojawieniami (s): 6.5"));
    EXPECT_EQ(trySave(dialog), rangeMessage);
    EXPECT_FALSE(QFile::exists(store.file()));
    screenshot(QStringLiteral("patrol_settings_dialog_range_message"));

    // The same dialog goes on after the refusal; one step back makes both gaps 6.0, the equal case
    // that must be accepted.
    slide(dialog, "gapMin", -1); // 6.0
    slide(dialog, "opponents", -1);
    EXPECT_EQ(caption(dialog, "opponents"), QStringLiteral("Maksymalnie jednocześnie: 1"));
    QTest::mouseClick(dialog->swaySwitch(), Qt::LeftButton);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<PatrolSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->gapMin, 6.0);
    EXPECT_EQ(saved->gapMax, 6.0);
    EXPECT_EQ(saved->opponents, 1);
    EXPECT_FALSE(saved->sway);
    // The comma in the pattern ends the number, so a value such as 10 would not match.
    EXPECT_TRUE(readBytes(store.file()).contains("\"opponents\": 1,"));
    EXPECT_EQ(store.current(), *saved);
}

TEST_F(PatrolSettingsDialogTest, minutesTypedBeforeSwitchingToShotsAreDroppedAndTheOpeningMinutesSaved)
{
    PatrolSettings opening;
    opening.minutes = 3.5;
    PatrolSettingsDialog *dialog = open(opening);
    type(dialog->minutesField(), QStringLiteral("5"));
    choose(dialog, PatrolLimit::shots);
    type(dialog->shotsField(), QStringLiteral("45"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    std::optional<PatrolSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mode, PatrolLimit::shots);
    EXPECT_EQ(saved->minutes, 3.5);
    EXPECT_EQ(saved->shots, 45);
    settle();

    // And back: a shot limit typed in shots mode is dropped when time is saved.
    dialog = open(*saved);
    // 0 would be refused in shots mode. The save below still succeeds and keeps 45, which shows
    // that only the field of the chosen mode is checked and stored.
    type(dialog->shotsField(), QStringLiteral("0"));
    choose(dialog, PatrolLimit::time);
    type(dialog->minutesField(), QStringLiteral("1,5"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mode, PatrolLimit::time);
    EXPECT_EQ(saved->minutes, 1.5);
    EXPECT_EQ(saved->shots, 45);
}

TEST_F(PatrolSettingsDialogTest, aFailedWriteKeepsTheDialogOpenWithItsValuesAndTheFileAsItWas)
{
    // A file must exist beforehand, so that the failed write has contents it could damage;
    // `before` holds its bytes for the comparison.
    ASSERT_TRUE(test::await(store.save(PatrolSettings{})).ok);
    const QByteArray before = readBytes(store.file());
    PatrolSettingsDialog *dialog = open();
    type(dialog->minutesField(), QStringLiteral("4"));
    {
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // QPointer turns null if the dialog is destroyed, so the wait ends in that case too
        // instead of calling into a deleted object.
        ASSERT_TRUE(test::waitFor([guard = QPointer(dialog)] { return !guard || !guard->isSaving(); }));
    }
    ASSERT_TRUE(host().isShowing(dialog));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Nie udało się zapisać ustawień."));
    EXPECT_TRUE(dialog->minutesField()->isEnabled());
    EXPECT_EQ(dialog->minutesField()->text(), QStringLiteral("4"));
    EXPECT_EQ(readBytes(store.file()), before);
    screenshot(QStringLiteral("patrol_settings_dialog_save_failed"));

    // The failed save did not complete `future`, so this second click on the same dialog is what
    // delivers its result.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<PatrolSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->minutes, 4.0);
}

} // namespace
} // namespace velkor
