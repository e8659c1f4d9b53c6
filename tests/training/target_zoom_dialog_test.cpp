/*
 * Works the target zoom dialog with simulated clicks and keys, and compares the scale it shows,
 * the one it stores and the one it returns. Most tests open it through showTargetZoom(), whose
 * future ends with the applied scale, or with nothing after a cancel. Applying saves through the
 * store first and closes the dialog only when the write has succeeded; after a failed write it
 * stays open for another attempt. The scale runs from 0.5 to 1.5, and the buttons and arrow keys
 * move it by 0.05.
 */
#include "training/target_zoom_dialog.h"

#include "dialog_test_support.h"
#include "l10n/tr_text_view.h"
#include "platform/atomic_file.h"
#include "training/target_zoom_store.h"
#include "training/timer_settings_store.h"
#include "support/task_runner.h"
#include "support/wait_limits.h"

#include <QFile>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace velkor {
namespace {

using test::settle;

class TargetZoomDialogTest : public test::DialogTest {
protected:
    // Shared with the dialog, so a test can ask this same object for the value that the dialog has
    // saved.
    std::shared_ptr<TargetZoomStore> store =
        std::make_shared<TargetZoomStore>(TargetZoomStore::forTimer(TimerSettingsStore::local()));

    // Opens the dialog and returns it with its future.
    TargetZoomDialog *open(double scale, bool qualification = false)
    {
        // Replaces the future of any earlier dialog, so a test that opens two must finish with the
        // first before opening the second.
        future = showTargetZoom(host(), QStringLiteral("rotor_challenge_sessions"), store, scale, qualification);
        auto *dialog = qobject_cast<TargetZoomDialog *>(host().topContent());
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    test::TaskResult<std::optional<double>> future;
};

TEST_F(TargetZoomDialogTest, buttonsStepByFivePercentAndStopAtTheEnds)
{
    TargetZoomDialog *dialog = open(1.4);
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("Rozmiar: 140%"));
    QTest::mouseClick(dialog->zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->scale(), 1.45);
    QTest::mouseClick(dialog->zoomInButton(), Qt::LeftButton);
    // Three presses in all from 1.4: 1.45, 1.5, and a last one that has to stay at 1.5.
    QTest::mouseClick(dialog->zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->scale(), 1.5);
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("Rozmiar: 150%"));
    EXPECT_EQ(dialog->slider()->value(), dialog->slider()->maximum());

    // From 1.5 down to 0.5 is 20 steps of 0.05, so the last five presses push against the lower
    // end.
    for (int press = 0; press < 25; ++press)
        QTest::mouseClick(dialog->zoomOutButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->scale(), 0.5);
    // The slider counts from the smallest scale, so 0 stands for 50% and not for a scale of zero.
    EXPECT_EQ(dialog->slider()->value(), 0);

    QTest::mouseClick(dialog->zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->scale(), 0.55); // no floating-point drift after many steps
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->scale(), 1.0);
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("Rozmiar: 100%"));
}

TEST_F(TargetZoomDialogTest, startingScaleIsNormalised)
{
    struct Case {
        double given;
        double shown;
        const char *label;
    };
    // Values beyond the ends are pulled to the nearer end, and one that is not a number becomes
    // 1.0. A value inside the range is kept even when it lies between two steps: 0.875 stays
    // 0.875, and only its label is rounded, from 87.5 to 88%.
    for (const Case c : {Case{3.0, 1.5, "Rozmiar: 150%"}, Case{0.1, 0.5, "Rozmiar: 50%"},
                         Case{std::nan(""), 1.0, "Rozmiar: 100%"}, Case{0.875, 0.875, "Rozmiar: 88%"}}) {
        SCOPED_TRACE(c.given);
        // Built directly, without the host or a future, since only the constructor's treatment of
        // the given scale is checked.
        TargetZoomDialog dialog(store, QStringLiteral("k"), c.given, false);
        EXPECT_EQ(dialog.scale(), c.shown);
        EXPECT_EQ(dialog.sizeLabel()->text(), QString::fromUtf8(c.label));
    }
}

TEST_F(TargetZoomDialogTest, sliderMovesInFivePercentSteps)
{
    TargetZoomDialog *dialog = open(1.0);
    dialog->slider()->setFocus();
    QTest::keyClick(dialog->slider(), Qt::Key_Right);
    EXPECT_EQ(dialog->scale(), 1.05);
    // The tooltip carries the bare percentage, without the word that the label puts before it.
    EXPECT_EQ(dialog->slider()->toolTip(), QStringLiteral("105%"));
    // Home and End jump to the ends of the slider's range, which must be the same 0.5 and 1.5 that
    // stop the buttons.
    QTest::keyClick(dialog->slider(), Qt::Key_Home);
    EXPECT_EQ(dialog->scale(), 0.5);
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("Rozmiar: 50%"));
    QTest::keyClick(dialog->slider(), Qt::Key_End);
    EXPECT_EQ(dialog->scale(), 1.5);
}

TEST_F(TargetZoomDialogTest, cancelReturnsNothingAndWritesNothing)
{
    TargetZoomDialog *dialog = open(1.0);
    // Moves the scale away from 1.0 first, so that the cancel has a change to throw away.
    QTest::keyClick(dialog->slider(), Qt::Key_Left);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // A cancel gives an empty result, not the scale that the dialog was opened with, so the caller
    // can tell it from an apply.
    EXPECT_EQ(resultOf(future), std::nullopt);
    EXPECT_FALSE(QFile::exists(store->file()));
    EXPECT_EQ(host().count(), 0);
}

TEST_F(TargetZoomDialogTest, clickBesideKeepsItOpenAndEscapeCancels)
{
    TargetZoomDialog *dialog = open(1.0);
    QTest::mouseClick(dialog->zoomInButton(), Qt::LeftButton);
    // The point lies near the window's corner, outside the dialog. Settling afterwards gives a
    // close time to happen, if the click had wrongly caused one.
    test::clickThroughWindow(*shell, QPoint(10, 10));
    settle();
    EXPECT_TRUE(host().isShowing(dialog));

    pressEscape();
    EXPECT_EQ(resultOf(future), std::nullopt);
    EXPECT_FALSE(QFile::exists(store->file()));
}

TEST_F(TargetZoomDialogTest, applySavesUnderTheSceneKeyAndReturnsTheScale)
{
    TargetZoomDialog *dialog = open(1.0);
    QTest::mouseClick(dialog->zoomInButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->zoomInButton(), Qt::LeftButton);
    // Two steps have brought the scale from 1.0 to 1.1. From here to resultOf() the checks count
    // on the save still running, so nothing that waits for it may be put in between.
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);

    // Until the write is done nothing can be changed, and neither Escape nor a click beside closes it.
    EXPECT_TRUE(dialog->isSaving());
    EXPECT_EQ(dialog->applyButton()->text(), QStringLiteral("Zapisywanie…"));
    // The slider and the buttons are locked together: a change made during the write would leave
    // the dialog showing another scale than the one being saved.
    for (QWidget *control : std::initializer_list<QWidget *>{dialog->zoomOutButton(), dialog->slider(),
                                                             dialog->zoomInButton(), dialog->resetButton(),
                                                             dialog->cancelButton(), dialog->applyButton()})
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    pressEscape();
    // Sent straight to the dialog's parent as well, so that the key is tried there whatever has
    // the focus.
    QTest::keyClick(dialog->parentWidget(), Qt::Key_Escape);
    EXPECT_TRUE(host().isShowing(dialog));

    EXPECT_EQ(resultOf(future), std::optional<double>(1.1));
    // The store's own value and the file are checked separately, because either could be right
    // without the other. The file must read 1.1, with no trailing digits from adding 0.05 twice.
    EXPECT_EQ(store->value(QStringLiteral("rotor_challenge_sessions")), 1.1);
    QFile file(store->file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(R"({"rotor_challenge_sessions":1.1})"));
}

TEST_F(TargetZoomDialogTest, failedSaveKeepsTheDialogOpenWithItsMessage)
{
    TargetZoomDialog *dialog = open(0.8);
    {
        const ScopedAtomicWriteFault fault(AtomicWriteStep::rename);
        // The wait below watches the dialog through a QPointer: had the save gone through, the
        // dialog could be closed and deleted while it is being polled.
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        // The write runs on the store's chain: wait for its end while the fault holds.
        ASSERT_TRUE(test::waitFor([guard = QPointer(dialog)] { return !guard || !guard->isSaving(); }, 10000));
    }
    // ASSERT, because the lines after it use the dialog and must not run if it has been closed.
    ASSERT_TRUE(host().isShowing(dialog));
    // The caller hears nothing of the failed attempt; the future stays open until an apply
    // succeeds or the dialog is cancelled.
    EXPECT_FALSE(future.isFinished());
    EXPECT_FALSE(dialog->isSaving());
    EXPECT_TRUE(dialog->errorLabel()->isVisible());
    EXPECT_EQ(dialog->errorLabel()->text(), QStringLiteral("Nie udało się zapisać skali. Spróbuj ponownie."));
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    EXPECT_EQ(dialog->applyButton()->text(), QStringLiteral("Zastosuj"));
    // With the rename failing, the new contents never reach the real name, and there was no
    // earlier file.
    EXPECT_FALSE(QFile::exists(store->file()));
    screenshot(QStringLiteral("training_target_zoom_failed_pl"));

    // Another attempt clears the message and goes through.
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    // Has to be looked at before resultOf(), since a successful save closes the dialog.
    EXPECT_TRUE(dialog->errorLabel()->isHidden());
    EXPECT_EQ(resultOf(future), std::optional<double>(0.8));
}

TEST_F(TargetZoomDialogTest, qualificationNoteAndLanguages)
{
    TargetZoomDialog *plain = open(1.0);
    // Without the qualification flag the note does not exist at all, so callers must expect a null
    // pointer and not a hidden label.
    EXPECT_EQ(plain->qualificationNote(), nullptr);
    QTest::mouseClick(plain->cancelButton(), Qt::LeftButton);
    // The first dialog has to be finished before the second opens, since open() overwrites the
    // future and takes whatever is on top of the host. Settling lets the closing run to its end.
    resultOf(future);
    settle();

    TargetZoomDialog *dialog = open(0.85, true);
    ASSERT_NE(dialog->qualificationNote(), nullptr);
    EXPECT_TRUE(dialog->qualificationNote()->isVisible());
    EXPECT_TRUE(dialog->qualificationNote()->text().startsWith(QStringLiteral("FBI: skala inna niż 100%")));
    EXPECT_EQ(dialog->zoomOutButton()->toolTip(), QStringLiteral("Oddal"));
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("Rozmiar: 85%"));
    screenshot(QStringLiteral("training_target_zoom_pl"));

    // The language changes while the dialog is open, and its texts must follow in place: the label
    // keeps its 85% and only the words around it change.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("Size: 85%"));
    EXPECT_EQ(dialog->zoomOutButton()->toolTip(), QStringLiteral("Zoom out"));
    EXPECT_EQ(dialog->zoomInButton()->toolTip(), QStringLiteral("Zoom in"));
    EXPECT_EQ(dialog->applyButton()->text(), QStringLiteral("Apply"));
    EXPECT_EQ(dialog->resetButton()->text(), QStringLiteral("Reset to 100%"));
    EXPECT_TRUE(dialog->qualificationNote()->text().startsWith(QStringLiteral("FBI: a scale other than 100%")));
    screenshot(QStringLiteral("training_target_zoom_en"));
}

} // namespace
} // namespace velkor
