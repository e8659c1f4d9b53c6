/*
 * Drives the drill settings dialog with real clicks and key presses and checks three results
 * against each other: the data it holds while open, the value its future delivers and the file its
 * store writes. Most tests go through the fixture's open(), which replaces the store and shows the
 * dialog; saving completes the future with the settings, cancelling with nullopt. Failed and
 * blocked writes are forced below the store to see that the old file, the edits and the controls
 * survive. The last test uses openDrillSettings, whose future delivers a function that applies the
 * settings only when called.
 */
#include "animated_drills/drill_settings_dialog.h"

#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/atomic_file.h"
#include "support/held_rename.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "training/dialog_test_support.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;

// Holds the store and the pending result of the dialog opened last. Opening another dialog
// overwrites both, so a test reads the result before it opens the next one.
class DrillSettingsDialogTest : public test::DialogTest {
protected:
    // The settings by value: a caller may pass the current settings of the store this replaces.
    DrillSettingsDialog *open(DrillKind kind, DrillSettings settings = DrillSettings::defaults())
    {
        // The member is replaced so that a test can later read the file and the current settings
        // of the same store the dialog was given.
        store = DrillStore::local(kind);
        future = showDrillSettings(host(), kind, settings, store);
        auto *dialog = qobject_cast<DrillSettingsDialog *>(host().topContent());
        // EXPECT is used because a gtest ASSERT cannot return from a function with a result; a
        // wrong top widget therefore comes back as null.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Keeps the order in which findChildren meets the boxes, so comparing the list checks the
    // order of the switches as well as their texts.
    static QStringList switchLabels(QWidget *dialog)
    {
        QStringList labels;
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            labels << box->text();
        return labels;
    }

    // Each key press moves the slider by one single step through its normal keyboard handling, so
    // the dialog reacts as it would to a user.
    static void stepRight(QSlider *slider, int steps = 1)
    {
        slider->setFocus();
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(slider, Qt::Key_Right);
    }

    // True when each slider, check box, combo box and button has the given state; labels and plain
    // containers are skipped. isEnabled() also counts a disabled parent, so it doesn't matter
    // whether the dialog disables the controls or a widget around them.
    static bool everyControlEnabled(QWidget *dialog, bool enabled)
    {
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            if ((qobject_cast<QSlider *>(control) || qobject_cast<QCheckBox *>(control) ||
                 qobject_cast<QComboBox *>(control) || qobject_cast<QPushButton *>(control)) &&
                control->isEnabled() != enabled)
                return false;
        }
        return true;
    }

    // The biathlon is only a starting value, as a DrillStore needs a kind; open() puts in the
    // right one.
    DrillStore store = DrillStore::local(DrillKind::biathlon);
    test::TaskResult<std::optional<DrillSettings>> future;
};

TEST_F(DrillSettingsDialogTest, eachKindShowsItsOwnControls)
{
    struct Case {
        DrillKind kind;
        const char *title;
        QStringList sliders;
        QStringList switches;
        // Whether the dialog offers the choice of command rule. It is the dialog's only combo box,
        // so finding one at all is the test.
        bool ruleChoice;
    };
    const Case cases[] = {
        {DrillKind::biathlon, "Biathlon zimowy — ustawienia", {"drill-rounds", "drill-limit", "drill-size"},
         {"Animowany śnieg"}, false},
        {DrillKind::tunnel, "Tunel perspektywy — ustawienia",
         {"drill-rounds", "drill-travel", "drill-hold", "drill-size"}, {"Losowy układ / tor"}, false},
        {DrillKind::command, "Kolor i komenda — ustawienia",
         {"drill-rounds", "drill-limit", "drill-size", "drill-volume"},
         {"Losowy układ / tor", "Tovan odczytuje komendy"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        DrillSettingsDialog *dialog = open(c.kind);
        EXPECT_EQ(dialog->titleLabel()->text(), QString::fromUtf8(c.title));
        QStringList sliders;
        for (QSlider *s : dialog->findChildren<QSlider *>())
            sliders << s->objectName();
        EXPECT_EQ(sliders, c.sliders);
        EXPECT_EQ(switchLabels(dialog), c.switches);
        EXPECT_EQ(dialog->findChild<QComboBox *>() != nullptr, c.ruleChoice);
        screenshot(QStringLiteral("drill_settings_dialog_%1").arg(drillKindName(c.kind)));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // Cancelling completes the future with nullopt, which tells the caller apart from a save
        // that changed nothing.
        EXPECT_EQ(resultOf(future), std::nullopt);
        settle();
    }
    // The store is now that of the last case, so this checks that opening and cancelling the
    // command dialog wrote no file.
    EXPECT_FALSE(QFileInfo::exists(store.file()));
}

// Edits several controls in one dialog, checks the text and the data after each, and then follows
// the same values through the future, the file and the store.
TEST_F(DrillSettingsDialogTest, slidersShowTheirValueAndRoundsStayWhole)
{
    DrillSettings settings;
    settings.size = 1.0;
    settings.limit = 20.5; // off the slider's grid: shown and kept until the slider moves
    DrillSettingsDialog *dialog = open(DrillKind::command, settings);
    EXPECT_EQ(dialog->sliderText(QStringLiteral("rounds"))->text(), QStringLiteral("Liczba rund: 5"));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("limit"))->text(), QStringLiteral("Czas na rundę (s): 20.5"));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("volume"))->text(), QStringLiteral("Głośność komend: 0.8"));

    stepRight(slider(dialog, "drill-rounds"), 2);
    EXPECT_EQ(dialog->sliderText(QStringLiteral("rounds"))->text(), QStringLiteral("Liczba rund: 7"));
    // The JSON type matters as well as the value: a settings file with rounds written as 5.0 is
    // refused when a drill loads it.
    EXPECT_TRUE(dialog->data()["rounds"].is_number_integer());
    EXPECT_EQ(dialog->data()["rounds"], 7);
    stepRight(slider(dialog, "drill-size"), 3);
    EXPECT_EQ(dialog->data()["size"].get<double>(), 1.15); // no binary noise from 1.0 + 3 × 0.05
    stepRight(slider(dialog, "drill-size"));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("size"))->text(), QStringLiteral("Wielkość celów (×): 1.2"));
    // The other sliders have moved by now, and the limit that lies between two slider positions
    // must still be exactly what was passed in.
    EXPECT_EQ(dialog->data()["limit"].get<double>(), 20.5);

    dialog->findChild<QComboBox *>()->setFocus();
    QTest::keyClick(dialog->findChild<QComboBox *>(), Qt::Key_Up); // "mixed" -> "symbol"
    EXPECT_EQ(dialog->data()["rule"], "symbol");
    QCheckBox *voice = switchLabelled(dialog, "Tovan odczytuje komendy");
    // A check box reacts only on its indicator and label. The click goes near the left edge
    // because the centre of a wide box can be empty space.
    QTest::mouseClick(voice, Qt::LeftButton, {}, QPoint(10, voice->height() / 2));
    EXPECT_EQ(dialog->data()["voice"], false);

    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<DrillSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rounds, 7);
    EXPECT_EQ(saved->size, 1.2);
    EXPECT_EQ(saved->limit, 20.5);
    EXPECT_EQ(saved->rule, DrillCommandRule::symbol);
    EXPECT_FALSE(saved->voice);
    // Loads through a newly made store, so the comparison covers what reached the disk; the next
    // line covers the copy held by the store used for saving.
    EXPECT_EQ(test::await(DrillStore::local(DrillKind::command).load()), *saved);
    EXPECT_EQ(store.current(), *saved);
}

// The tunnel dialog has no slider for the limit or switch for the snow, yet both are part of the
// settings it saves. Values without a control must pass through unchanged instead of falling back
// to defaults.
TEST_F(DrillSettingsDialogTest, tunnelSaveKeepsTheRoundTimeItWasOpenedWith)
{
    DrillSettings settings;
    settings.limit = 42;
    settings.snow = false;
    DrillSettingsDialog *dialog = open(DrillKind::tunnel, settings);
    EXPECT_EQ(slider(dialog, "drill-limit"), nullptr);
    stepRight(slider(dialog, "drill-travel"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<DrillSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->travel, 3.5);
    EXPECT_EQ(saved->limit, 42.0);
    EXPECT_FALSE(saved->snow);
    // Checks the raw text, where a whole number such as 42 still has to be written as 42.0 to
    // remain a floating value.
    EXPECT_TRUE(readBytes(store.file()).contains("\"limit\": 42.0"));
}

// Makes the write fail at one stage after another and expects the same outcome each time: an open
// dialog with its edits, and an untouched file.
TEST_F(DrillSettingsDialogTest, aFailedSaveShowsTheMessageGivesTheControlsBackAndCancelGivesNothing)
{
    store = DrillStore::local(DrillKind::biathlon);
    // A good save comes first, so that there is a file whose bytes can be compared after every
    // failed attempt.
    ASSERT_TRUE(test::await(store.save(DrillSettings::defaults())).ok);
    const QByteArray before = readBytes(store.file());

    for (const AtomicWriteStep step : {AtomicWriteStep::createFolders, AtomicWriteStep::openTemporary,
                                       AtomicWriteStep::write, AtomicWriteStep::flush, AtomicWriteStep::rename}) {
        SCOPED_TRACE(int(step));
        DrillSettingsDialog *dialog = open(DrillKind::biathlon, store.current());
        stepRight(slider(dialog, "drill-rounds"));
        {
            // The fault lasts until the end of this block, so the wait for the save has to stay
            // inside it; leaving earlier could let the write succeed.
            const ScopedAtomicWriteFault fault(step);
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            // The guard becomes null if the dialog is deleted, for example after an unexpected
            // success. The wait then ends without touching a dead pointer, and the assertion below
            // reports it.
            ASSERT_TRUE(test::waitFor([guard = QPointer(dialog)] { return !guard || !guard->isSaving(); }));
        }
        ASSERT_TRUE(host().isShowing(dialog));
        EXPECT_EQ(dialog->errorText(), QStringLiteral("Nie udało się zapisać ustawień."));
        EXPECT_TRUE(dialog->errorLine()->isVisible());
        EXPECT_TRUE(everyControlEnabled(dialog, true));
        EXPECT_EQ(dialog->data()["rounds"], 6); // the edited values stay
        EXPECT_EQ(readBytes(store.file()), before);
        if (step == AtomicWriteStep::rename)
            screenshot(QStringLiteral("drill_settings_dialog_save_failed"));

        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(resultOf(future), std::nullopt);
        // The failed value of 6 rounds must not stay in the store either, or the next pass would
        // open with it and reach 7.
        EXPECT_EQ(store.current(), DrillSettings::defaults());
        settle();
    }
}

TEST_F(DrillSettingsDialogTest, whileASaveIsHeldNothingCanBeTouchedOrDismissed)
{
    DrillSettingsDialog *dialog = open(DrillKind::command);
    {
        // Holds the write on the chain's worker until the test lets go.
        test::HeldRename held(test::HeldRename::Then::succeed);
        // From here the write is under way but cannot finish, so the checks below see the dialog
        // in its saving state for as long as they need.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isSaving());
        EXPECT_TRUE(everyControlEnabled(dialog, false));
        // Tries each way out in turn: Escape, a click near the window's corner outside the dialog,
        // and the Cancel button. Events are processed in between so that a queued close would
        // show.
        pressEscape();
        test::clickThroughWindow(*shell, QPoint(5, 5));
        QCoreApplication::processEvents();
        EXPECT_TRUE(host().isShowing(dialog));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        EXPECT_TRUE(host().isShowing(dialog));
        screenshot(QStringLiteral("drill_settings_dialog_saving"));
        // The release has to come before resultOf, which would otherwise wait for a write that is
        // still held.
        held.release();
        const std::optional<DrillSettings> saved = resultOf(future);
        EXPECT_EQ(saved, DrillSettings::defaults());
    }
}

// The title, slider captions and switch labels stay Polish in English, while the rule choice and
// the save button are translated. Both halves are checked, so translating a caption by accident
// fails too.
TEST_F(DrillSettingsDialogTest, englishShowsTheCaptionsAsWrittenAndTheRestTranslated)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    DrillSettingsDialog *dialog = open(DrillKind::command);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Kolor i komenda — ustawienia"));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("rounds"))->text(), QStringLiteral("Liczba rund: 5"));
    EXPECT_EQ(switchLabels(dialog).last(), QStringLiteral("Tovan odczytuje komendy"));
    EXPECT_EQ(dialog->findChild<QComboBox *>()->currentText(), QStringLiteral("Alternating: color and symbol"));
    EXPECT_EQ(dialog->saveButton()->text(), localizedLiteral(QStringLiteral("ZAPISZ")));
    // Needed beside the line above, which would also pass if the literal had no translation and
    // came back unchanged.
    EXPECT_NE(dialog->saveButton()->text(), QStringLiteral("ZAPISZ"));
    screenshot(QStringLiteral("drill_settings_dialog_command_english"));
}

TEST_F(DrillSettingsDialogTest, openSettingsAppliesOnlyWhatWasSaved)
{
    auto *screen = new QWidget(shell.get());
    DrillSettings present;
    // Nine differs from the default of 5, so seeing it in the dialog proves that the present
    // settings were passed on.
    present.rounds = 9;
    std::optional<DrillSettings> applied;
    const auto replace = [&applied](const DrillSettings &settings) { applied = settings; };

    QFuture<std::function<void()>> cancelled =
        openDrillSettings(screen, DrillKind::biathlon, present, DrillStore::local(DrillKind::biathlon), replace);
    auto *dialog = qobject_cast<DrillSettingsDialog *>(host().topContent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->data()["rounds"], 9);
    pressEscape();
    // A cancelled dialog delivers an empty function, so the caller must test it before calling;
    // calling an empty std::function throws.
    EXPECT_FALSE(resultOf(cancelled));
    settle();

    QFuture<std::function<void()>> accepted =
        openDrillSettings(screen, DrillKind::biathlon, present, DrillStore::local(DrillKind::biathlon), replace);
    dialog = qobject_cast<DrillSettingsDialog *>(host().topContent());
    ASSERT_NE(dialog, nullptr);
    // Saving without an edit is enough, because the test is about when the settings are applied
    // and not about their values.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::function<void()> apply = resultOf(accepted);
    ASSERT_TRUE(apply);
    EXPECT_FALSE(applied); // nothing happens before the host calls it
    apply();
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->rounds, 9);
}

} // namespace
} // namespace velkor
