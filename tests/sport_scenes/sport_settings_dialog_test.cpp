/*
 * Drives the sport settings dialog with simulated mouse and key input and checks what it shows,
 * what it returns and what reaches the settings file. The dialog tests start from open(), which
 * clears the kind's file, shows the dialog on the host and keeps the pending result in `future`. A
 * click on cancel or a successful save then settles that result, and resultOf() reads it. `store`
 * is shared state: it follows the kind opened last, so file checks and cleanup look at the same
 * file as the dialog. The last test needs no dialog and calls the order text conversions directly.
 */
#include "sport_scenes/sport_settings_dialog.h"

#include "l10n/tr_text_view.h"
#include "platform/atomic_file.h"
#include "support/held_rename.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "training/dialog_test_support.h"
#include "support/wait_limits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;

// The dialog gives this one message both for an order it refuses and for a write that fails, so
// both kinds of test compare with it.
const QString failure = QStringLiteral("Sprawdź zakres opóźnień i kolejność (liczby 1–6, każda raz).");

class SportSettingsDialogTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        test::DialogTest::SetUp();
        QFile::remove(store.file());
    }
    // Removes the file of the kind opened last. A test that opens several kinds must leave no file
    // for the earlier ones, which cancelling ensures.
    void TearDown() override
    {
        QFile::remove(store.file());
        test::DialogTest::TearDown();
    }

    // Replaces `store` and `future` on each call, so finish with one dialog before opening the
    // next. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    SportSettingsDialog *open(SportKind kind, const SportSettings &settings = {})
    {
        store = SportSettingsStore::local(kind);
        // Starting without a file lets a test prove that nothing was written simply by checking
        // that the file does not exist.
        QFile::remove(store.file());
        future = showSportSettings(host(), kind, settings, store);
        auto *dialog = qobject_cast<SportSettingsDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Lists the names in the order findChildren meets the sliders. QStringList equality counts
    // order, so the expected lists must follow the dialog's own sequence.
    static QStringList sliderKeys(QWidget *dialog)
    {
        QStringList keys;
        for (QSlider *slider : dialog->findChildren<QSlider *>())
            keys << slider->objectName();
        return keys;
    }

    // Begins as mechanical only so that SetUp has a file to remove before open() chooses the kind.
    SportSettingsStore store = SportSettingsStore::local(SportKind::mechanical);
    // Holds settings after a successful save and nullopt after a cancel.
    test::TaskResult<std::optional<SportSettings>> future;
};

TEST_F(SportSettingsDialogTest, eachKindShowsItsOwnControls)
{
    // `sliders` holds object names in dialog order, `order` tells whether the order field exists
    // at all, and `choices` counts the combo boxes.
    struct Case {
        SportKind kind;
        QString title;
        QStringList sliders;
        bool order;
        int choices;
    };
    // These three come first for each kind; sliders of a particular kind are appended after them.
    const QStringList common{"sport-limit", "sport-size", "sport-speed"};
    const Case cases[] = {
        {SportKind::texas, QStringLiteral("Texas Star — ustawienia"), common, false, 0},
        {SportKind::pendulum, QStringLiteral("Popper i wahadło — ustawienia"),
         common + QStringList{"sport-delayMin", "sport-delayMax"}, false, 0},
        {SportKind::mechanical, QStringLiteral("Strzelnica mechaniczna — ustawienia"),
         common + QStringList{"sport-exposure"}, true, 0},
        {SportKind::duel, QStringLiteral("Pojedynek sportowy — ustawienia"), common, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        SportSettingsDialog *dialog = open(c.kind);
        EXPECT_EQ(dialog->titleLabel()->text(), c.title);
        EXPECT_EQ(dialog->width(), SportSettingsDialog::columnWidth + 48);
        EXPECT_EQ(sliderKeys(dialog), c.sliders);
        EXPECT_EQ(dialog->orderField() != nullptr, c.order);
        EXPECT_EQ(int(dialog->findChildren<QComboBox *>().size()), c.choices);
        EXPECT_EQ(dialog->sliderText(QStringLiteral("limit"))->text(), QStringLiteral("Limit sesji (s): 60.0"));
        EXPECT_EQ(dialog->sliderText(QStringLiteral("size"))->text(), QStringLiteral("Wielkość celów (×): 1.0"));
        if (c.kind == SportKind::pendulum) {
            EXPECT_EQ(dialog->sliderText(QStringLiteral("delayMin"))->text(),
                      QStringLiteral("Minimalne opóźnienie zwolnienia (s): 0.4"));
        }
        if (c.kind == SportKind::duel) {
            QComboBox *level = dialog->findChild<QComboBox *>();
            EXPECT_EQ(level->count(), 4);
            EXPECT_EQ(level->currentText(), QStringLiteral("Dopasowany do historii"));
            screenshot(QStringLiteral("sport_settings_dialog_duel"));
        }
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // Cancelling gives nullopt, not the unchanged settings, and writes no file.
        EXPECT_EQ(resultOf(future), std::nullopt);
        EXPECT_FALSE(QFile::exists(store.file()));
        settle();
    }
}

// Follows one order through the whole path: typed one-based text, the returned array, the loaded
// settings and the raw file.
TEST_F(SportSettingsDialogTest, orderTextWithMixedSeparatorsSavesTheZeroBasedOrder)
{
    SportSettingsDialog *dialog = open(SportKind::mechanical);
    EXPECT_EQ(dialog->orderField()->objectName(), QStringLiteral("sport-order"));
    // The default order 0 to 5 is shown counted from one.
    EXPECT_EQ(dialog->orderField()->text(), QStringLiteral("1, 2, 3, 4, 5, 6"));
    screenshot(QStringLiteral("sport_settings_dialog_mechanical"));

    // Limit and exposure move on their grids: 10 s and 0.25 s.
    QSlider *limit = dialog->findChild<QSlider *>(QStringLiteral("sport-limit"));
    limit->setFocus();
    QTest::keyClick(limit, Qt::Key_Right);
    EXPECT_EQ(dialog->sliderText(QStringLiteral("limit"))->text(), QStringLiteral("Limit sesji (s): 70.0"));
    QSlider *exposure = dialog->findChild<QSlider *>(QStringLiteral("sport-exposure"));
    exposure->setFocus();
    QTest::keyClick(exposure, Qt::Key_Left);
    // data() reads the controls before any save: one step left of the default 2.5 is 2.25, which a
    // double holds exactly, so plain equality works.
    EXPECT_EQ(dialog->data()["exposure"].get<double>(), 2.25);

    type(dialog->orderField(), QStringLiteral("3;1 5,,2 6 4"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<SportSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    // Each typed number drops by one: 3, 1, 5, 2, 6, 4 becomes 2, 0, 4, 1, 5, 3. The double comma
    // adds no entry.
    EXPECT_EQ(saved->order, (std::array<int, 6>{2, 0, 4, 1, 5, 3}));
    EXPECT_EQ(saved->limit, 70.0);
    EXPECT_EQ(saved->exposure, 2.25);
    EXPECT_EQ(test::await(store.load()), *saved);
    // The raw bytes are checked too, because a matching shift in both saving and loading would
    // still pass the comparison above.
    EXPECT_TRUE(readBytes(store.file()).contains(R"("order":[2,0,4,1,5,3])"));
}

TEST_F(SportSettingsDialogTest, badOrdersKeepTheDialogOpenWithTheMessage)
{
    SportSettingsDialog *dialog = open(SportKind::mechanical);
    // The texts are too short, repeat a 1, hold a 0 (which would be index -1), hold a letter, hold
    // a real number, or are empty.
    for (const QString &text : {QStringLiteral("1, 2, 3"), QStringLiteral("1, 1, 2, 3, 4, 5"),
                                QStringLiteral("0, 1, 2, 3, 4, 5"), QStringLiteral("1, 2, x, 4, 5, 6"),
                                QStringLiteral("1, 2, 3, 4, 5, 6.0"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        type(dialog->orderField(), text);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        settle();
        EXPECT_TRUE(host().isShowing(dialog));
        EXPECT_EQ(dialog->errorText(), failure);
        EXPECT_TRUE(dialog->errorLine()->isVisible());
        EXPECT_EQ(dialog->errorLine()->text(), failure);
        EXPECT_FALSE(dialog->isSaving());
        // The refused text stays as typed, so the user can correct it.
        EXPECT_EQ(dialog->orderField()->text(), text);
    }
    screenshot(QStringLiteral("sport_settings_dialog_order_error"));
    EXPECT_FALSE(QFile::exists(store.file()));

    // Corrected, it saves.
    type(dialog->orderField(), QStringLiteral("6 5 4 3 2 1"));
    // Uses the same dialog and the same `future`, so this also shows that the refusals did not
    // settle the result.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<SportSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->order, (std::array<int, 6>{5, 4, 3, 2, 1, 0}));
}

TEST_F(SportSettingsDialogTest, randomOrderDisablesTheOrderFieldAndKeepsItsText)
{
    SportSettings start;
    start.randomOrder = true;
    start.order = {1, 0, 2, 3, 4, 5};
    SportSettingsDialog *dialog = open(SportKind::mechanical, start);
    EXPECT_FALSE(dialog->orderField()->isEnabled());
    // The stored order is shown even while it is not in use; 1, 0 reads as 2, 1.
    EXPECT_EQ(dialog->orderField()->text(), QStringLiteral("2, 1, 3, 4, 5, 6"));

    QCheckBox *random = dialog->findChild<QCheckBox *>();
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->text(), QStringLiteral("Losowa kolejność"));
    // Clicks near the left edge because a check box reacts only over its indicator and label, and
    // the middle of a wide one can miss both.
    QTest::mouseClick(random, Qt::LeftButton, {}, QPoint(10, random->height() / 2));
    EXPECT_FALSE(dialog->data()["randomOrder"].get<bool>());
    EXPECT_TRUE(dialog->orderField()->isEnabled());
    QTest::mouseClick(random, Qt::LeftButton, {}, QPoint(10, random->height() / 2));
    EXPECT_FALSE(dialog->orderField()->isEnabled());

    // The field is read whether the order is random or not; a failed save gives the controls back, but not the
    // order field while the order is random.
    QTest::mouseClick(random, Qt::LeftButton, {}, QPoint(10, random->height() / 2));
    // The field is enabled only while the order is not random, so random is switched off for
    // typing and back on before the save.
    type(dialog->orderField(), QStringLiteral("x"));
    QTest::mouseClick(random, Qt::LeftButton, {}, QPoint(10, random->height() / 2));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dialog->errorText(), failure);
    EXPECT_TRUE(random->isEnabled());
    EXPECT_FALSE(dialog->orderField()->isEnabled());
}

TEST_F(SportSettingsDialogTest, duelLevelIsSavedAndAFailedWriteShowsTheMessage)
{
    SportSettingsDialog *dialog = open(SportKind::duel);
    // Must come after open(), which removes the file. These bytes are what the failed save has to
    // leave untouched.
    ASSERT_TRUE(test::await(store.save(SportSettings{})).ok);
    const QByteArray before = readBytes(store.file());
    QComboBox *level = dialog->findChild<QComboBox *>();
    level->setFocus();
    QTest::keyClick(level, Qt::Key_Down);
    QTest::keyClick(level, Qt::Key_Down);
    QTest::keyClick(level, Qt::Key_Down);
    EXPECT_EQ(dialog->data()["difficulty"], "hard");

    {
        // Holds the write at its rename so the saving state can be observed, then makes it fail on
        // release. The block ends the hold before the second save.
        test::HeldRename held(test::HeldRename::Then::fail);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isSaving());
        EXPECT_FALSE(level->isEnabled());
        EXPECT_FALSE(dialog->cancelButton()->isEnabled());
        // Escape must not close the dialog while a write is under way.
        pressEscape();
        EXPECT_TRUE(host().isShowing(dialog));
        held.release();
        // The QPointer turns null if the dialog is deleted during the wait, so the condition ends
        // instead of reading a destroyed object.
        ASSERT_TRUE(test::waitFor([guard = QPointer(dialog)] { return !guard || !guard->isSaving(); }));
    }
    ASSERT_TRUE(host().isShowing(dialog));
    EXPECT_EQ(dialog->errorText(), failure);
    EXPECT_TRUE(level->isEnabled());
    EXPECT_EQ(readBytes(store.file()), before);

    // Nothing is chosen again: the failed save kept the level, and the same dialog can still
    // deliver its result.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<SportSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->difficulty, SportDifficulty::hard);
    EXPECT_EQ(test::await(store.load()).difficulty, SportDifficulty::hard);
}

// Conversion only splits the text and shifts the numbers. Three numbers pass here, though the
// dialog refuses an order that short.
TEST(SportSettingsOrderText, piecesBetweenSeparatorsBecomeZeroBasedIndexes)
{
    EXPECT_EQ(*SportSettingsDialog::orderFromText(QStringLiteral("3;1 5,,2 6 4")), Json::array({2, 0, 4, 1, 5, 3}));
    // Tabs, runs of separators and separators at either end produce no empty pieces.
    EXPECT_EQ(*SportSettingsDialog::orderFromText(QStringLiteral(" 1,\t2 ;; 3 ")), Json::array({0, 1, 2}));
    // Empty text is an empty list, not a failed conversion; the dialog refuses it later.
    EXPECT_EQ(*SportSettingsDialog::orderFromText(QString()), Json::array());
    // One unreadable piece voids the whole text, even when the others are good.
    EXPECT_FALSE(SportSettingsDialog::orderFromText(QStringLiteral("1, 2, x")));
    EXPECT_FALSE(SportSettingsDialog::orderFromText(QStringLiteral("1.5")));
    EXPECT_EQ(SportSettingsDialog::orderText({2, 0, 4, 1, 5, 3}), QStringLiteral("3, 1, 5, 2, 6, 4"));
}

} // namespace
} // namespace velkor
