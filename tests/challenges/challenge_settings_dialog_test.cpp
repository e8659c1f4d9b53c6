/*
 * Drives the challenge settings dialog with simulated mouse and key events and checks both its
 * answer and the settings file. The fixture's open() shows the dialog and keeps its store and
 * pending result; a test then works the controls, clicks save or cancel, and waits for `future`. A
 * save gives the stored settings, a cancel gives nullopt. Sliders are looked up as widgets under
 * names such as "challenge-limit", while the dialog's own calls take the bare key, "limit".
 */
#include "challenges/challenge_settings_dialog.h"

#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/atomic_file.h"
#include "support/held_rename.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "training/dialog_test_support.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;

// Holds the store and the pending result beyond open(), so a test can still read the file and the
// answer once the dialog is gone.
class ChallengeSettingsDialogTest : public test::DialogTest {
protected:
    // Replaces both members on each call, so a test that opens several dialogs must take the
    // result of one before it opens the next. Returns null, with a failure recorded, if the host's
    // top content is some other widget.
    ChallengeSettingsDialog *open(ChallengeKind kind,
                                  const ChallengeSettings &settings = ChallengeSettings::defaults())
    {
        store = ChallengeStore::local(kind);
        future = showChallengeSettings(host(), kind, settings, store);
        auto *dialog = qobject_cast<ChallengeSettingsDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Looks only at sliders, checkboxes and push buttons and stops at the first one in the wrong
    // state. isEnabled() also reflects disabled parents, so switching off a whole container counts
    // as well.
    static bool everyControlEnabled(QWidget *dialog, bool enabled)
    {
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            if ((qobject_cast<QSlider *>(control) || qobject_cast<QCheckBox *>(control) ||
                 qobject_cast<QPushButton *>(control)) &&
                control->isEnabled() != enabled)
                return false;
        }
        return true;
    }

    // The kind here is only a starting value; open() puts the store of the requested kind in its
    // place.
    ChallengeStore store = ChallengeStore::local(ChallengeKind::field);
    test::TaskResult<std::optional<ChallengeSettings>> future;
};

TEST_F(ChallengeSettingsDialogTest, eachKindShowsItsOwnRows)
{
    struct Case {
        ChallengeKind kind;
        const char *title;
        QStringList sliders;
        bool orderSwitch;
        const char *limitCaption;
    };
    // The limit caption differs too: the field challenge gives the time per station, the other two
    // the time for hits. Only the field challenge has no order switch.
    const Case cases[] = {
        {ChallengeKind::field, "Tor terenowy — ustawienia",
         {"challenge-limit", "challenge-size", "challenge-transition", "challenge-speed"}, false,
         "Czas na stanowisko (s): 30.0"},
        {ChallengeKind::cascade, "Kaskada stalowa — ustawienia",
         {"challenge-limit", "challenge-size", "challenge-release"}, true, "Czas na trafienia (s): 30.0"},
        {ChallengeKind::memory, "Refleks i pamięć — ustawienia",
         {"challenge-limit", "challenge-size", "challenge-length", "challenge-cue"}, true,
         "Czas na trafienia (s): 30.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ChallengeSettingsDialog *dialog = open(c.kind);
        EXPECT_EQ(dialog->titleLabel()->text(), QString::fromUtf8(c.title));
        QStringList sliders;
        for (QSlider *s : dialog->findChildren<QSlider *>())
            sliders << s->objectName();
        // List equality includes the order, so this checks the sequence of the rows as well as
        // which ones exist.
        EXPECT_EQ(sliders, c.sliders);
        EXPECT_EQ(dialog->sliderText(QStringLiteral("limit"))->text(), QString::fromUtf8(c.limitCaption));
        const QList<QCheckBox *> switches = dialog->findChildren<QCheckBox *>();
        // Stops the test on a wrong count, because front() below needs a checkbox to be there.
        ASSERT_EQ(switches.size(), c.orderSwitch ? 1 : 0);
        if (c.orderSwitch) {
            EXPECT_EQ(switches.front()->text(), QStringLiteral("Losowa kolejność"));
            EXPECT_TRUE(switches.front()->isChecked());
        }
        screenshot(QStringLiteral("challenge_settings_dialog_%1").arg(challengeKindName(c.kind)));
        // Each dialog is closed before the next round, so that topContent() then finds the new
        // one.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(resultOf(future), std::nullopt);
        settle();
    }
    // `store` is by now the one from the last case, memory: cancelling has written no file for it.
    EXPECT_FALSE(QFileInfo::exists(store.file()));
}

TEST_F(ChallengeSettingsDialogTest, lengthSliderStoresWholeNumbersAndTheSwitchTurnsOrderOff)
{
    ChallengeSettingsDialog *dialog = open(ChallengeKind::memory);
    EXPECT_EQ(dialog->sliderText(QStringLiteral("length"))->text(), QStringLiteral("Długość sekwencji: 6"));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("cue"))->text(), QStringLiteral("Czas podświetlenia (s): 0.8"));
    // A drag that lands between the marks stores the nearest whole number.
    dialog->setValue(QStringLiteral("length"), 4.6);
    QSlider *length = slider(dialog, "challenge-length");
    length->setFocus();
    // 4.6 was rounded to 5, so one step to the left must give 4.
    QTest::keyClick(length, Qt::Key_Left); // 5 -> 4, the slider's own step
    // The type is checked apart from the value because the reader refuses a length written as a
    // real, and 4.0 would still compare equal to 4.
    EXPECT_TRUE(dialog->data()["length"].is_number_integer());
    EXPECT_EQ(dialog->data()["length"], 4);
    QTest::keyClick(length, Qt::Key_Right);
    EXPECT_EQ(dialog->data()["length"], 5);
    EXPECT_EQ(dialog->sliderText(QStringLiteral("length"))->text(), QStringLiteral("Długość sekwencji: 5"));

    QCheckBox *order = dialog->findChild<QCheckBox *>();
    // The click goes near the left edge, since a checkbox reacts only over its box and text, not
    // over the empty rest of a stretched widget.
    QTest::mouseClick(order, Qt::LeftButton, {}, QPoint(10, order->height() / 2));
    EXPECT_EQ(dialog->data()["random"], false);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<ChallengeSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->length, 5);
    EXPECT_FALSE(saved->random);
    // A newly made store has to read the file, which shows that the save reached the disk and not
    // just the returned value.
    EXPECT_EQ(test::await(ChallengeStore::local(ChallengeKind::memory).load()), *saved);
}

// The field dialog has no control for release, cue, length or order. The four values set here all
// differ from the defaults (0.6, 0.8, 6, true), so a save that filled in defaults would be
// noticed.
TEST_F(ChallengeSettingsDialogTest, aFieldSaveKeepsTheValuesItDoesNotShow)
{
    ChallengeSettings settings;
    settings.release = 2.2;
    settings.cue = 1.3;
    settings.length = 4;
    settings.random = false;
    ChallengeSettingsDialog *dialog = open(ChallengeKind::field, settings);
    QSlider *limit = slider(dialog, "challenge-limit");
    limit->setFocus();
    QTest::keyClick(limit, Qt::Key_Right);
    // One key step moves the limit by 5 s, from 30.0 to 35.0.
    EXPECT_EQ(dialog->sliderText(QStringLiteral("limit"))->text(), QStringLiteral("Czas na stanowisko (s): 35.0"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<ChallengeSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->limit, 35.0);
    const std::optional<Json> file = tryParseJson(readBytes(store.file()));
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["release"].get<double>(), 2.2);
    EXPECT_EQ((*file)["cue"].get<double>(), 1.3);
    EXPECT_EQ((*file)["length"], 4);
    EXPECT_EQ((*file)["random"], false);
}

TEST_F(ChallengeSettingsDialogTest, aFailedSaveShowsTheMessageAndKeepsTheEdits)
{
    ChallengeSettingsDialog *dialog = open(ChallengeKind::cascade);
    QSlider *release = slider(dialog, "challenge-release");
    release->setFocus();
    QTest::keyClick(release, Qt::Key_Right);
    {
        // The fault must outlive the wait below, because the write may reach its rename only after
        // the click has returned.
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The guarded pointer turns null if the dialog is deleted, so a save that wrongly succeeds
        // ends the wait instead of leaving a dangling pointer in the condition.
        ASSERT_TRUE(test::waitFor([guard = QPointer(dialog)] { return !guard || !guard->isSaving(); }));
    }
    ASSERT_TRUE(host().isShowing(dialog));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Nie udało się zapisać ustawień."));
    EXPECT_TRUE(dialog->errorLine()->isVisible());
    EXPECT_TRUE(everyControlEnabled(dialog, true));
    // The edit survives the failure: the default 0.6 plus one step of 0.1.
    EXPECT_DOUBLE_EQ(dialog->data()["release"].get<double>(), 0.7);
    EXPECT_FALSE(QFileInfo::exists(store.file()));
    screenshot(QStringLiteral("challenge_settings_dialog_save_failed"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::nullopt);
}

TEST_F(ChallengeSettingsDialogTest, whileASaveIsHeldNothingCanBeTouchedOrDismissed)
{
    ChallengeSettingsDialog *dialog = open(ChallengeKind::memory);
    {
        // Keeps the save pending at its rename until release(), which gives the test time to try
        // the locked dialog.
        test::HeldRename held(test::HeldRename::Then::succeed);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isSaving());
        EXPECT_TRUE(everyControlEnabled(dialog, false));
        pressEscape();
        // Gives a close that Escape might have queued the chance to run before the dialog is
        // checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(host().isShowing(dialog));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        EXPECT_TRUE(host().isShowing(dialog));
        // Must come before the wait for the result, which cannot finish while the rename is held.
        held.release();
        // Defaults, as no control was changed. Had Escape or the cancel button worked, the result
        // would be nullopt.
        EXPECT_EQ(resultOf(future), ChallengeSettings::defaults());
    }
}

TEST_F(ChallengeSettingsDialogTest, englishKeepsTheCaptionsAsWrittenAndTranslatesTheSwitchAndNote)
{
    // Chosen before open(), so the dialog is built with English already selected.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    ChallengeSettingsDialog *dialog = open(ChallengeKind::cascade);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Kaskada stalowa — ustawienia"));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("release"))->text(),
              QStringLiteral("Opóźnienie kolejnego celu (s): 0.6"));
    EXPECT_EQ(dialog->findChild<QCheckBox *>()->text(), QStringLiteral("Random order"));
    // The notes are found by their text among all the TrText children; contains() leaves their
    // order and any further texts open.
    QStringList notes;
    for (TrText *text : dialog->findChildren<TrText *>())
        notes << text->text();
    EXPECT_TRUE(notes.contains(QStringLiteral("Wyłącz, aby przechodzić od lewej do prawej.")));
    EXPECT_TRUE(notes.contains(QStringLiteral("Saving prepares a new run. START plays the shared voice and timer signal.")));
    screenshot(QStringLiteral("challenge_settings_dialog_cascade_english"));
}

} // namespace
} // namespace velkor
