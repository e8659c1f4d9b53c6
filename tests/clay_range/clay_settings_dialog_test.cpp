/*
 * Opens the settings dialog in a test host, works it through its widgets with key presses and
 * mouse clicks, and compares what it hands back with what lands on disk. Each test gets the dialog
 * from `open()`, which leaves the pending result in `future`; cancelling yields `std::nullopt`,
 * saving yields the settings. The dialog and the checks use the same store file, so the fixture
 * deletes it before and after each test. Unreadable numbers and a failed write must both leave the
 * dialog open with its text intact.
 */
#include "clay_range/clay_settings_dialog.h"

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
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <utility>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;

// Taken from the dialog's own constant, so the tests check which message appears without repeating
// its wording.
const QString numberCheck = QString::fromUtf8(ClaySettingsDialog::numberCheckMessage);

class ClaySettingsDialogTest : public test::DialogTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first. The file is then removed because several tests assert that
        // it does not exist, and a leftover one would fail them.
        test::DialogTest::SetUp();
        QFile::remove(store.file());
    }
    void TearDown() override
    {
        QFile::remove(store.file());
        test::DialogTest::TearDown();
    }

    // Replaces `future`, so a test that opens several dialogs has to take each result before the
    // next call. The dialog starts from `settings` as passed here, whatever the store file holds.
    ClaySettingsDialog *open(const ClaySettings &settings = {})
    {
        future = showClaySettings(host(), QStringLiteral("Rzutki — ustawienia sesji"), settings, store);
        auto *dialog = qobject_cast<ClaySettingsDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Picks by position among the dialog's combo boxes: 0 is what ends the session, 1 is the
    // flight direction. Adding or reordering a combo box shifts these indexes.
    static QComboBox *choice(QWidget *dialog, int index) { return dialog->findChildren<QComboBox *>().at(index); }

    // Clicks near the left edge because a check box reacts only over its indicator and label; in a
    // box stretched wider than its text, the default click at the centre could miss.
    static void click(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, box->height() / 2)); }

    // Lists the keys in the fixed order of the loop, not in layout order, so callers can compare
    // against a literal list. `isVisible()` also needs every ancestor to be visible, so the dialog
    // must already be on screen.
    static QStringList shownFields(ClaySettingsDialog *dialog)
    {
        QStringList shown;
        for (const char *key : {"count", "minutes", "interval", "minInterval", "maxInterval"}) {
            if (dialog->numberField(QLatin1String(key))->isVisible())
                shown << QLatin1String(key);
        }
        return shown;
    }

    ClaySettingsStore store = ClaySettingsStore::local();
    // Holds `std::nullopt` after a cancel and the saved settings after a successful save.
    test::TaskResult<std::optional<ClaySettings>> future;
};

TEST_F(ClaySettingsDialogTest, opensWithTheSettingsAsCommaNumbersAndShowsTheFieldsOfTheChoices)
{
    ClaySettingsDialog *dialog = open();
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Rzutki — ustawienia sesji"));
    EXPECT_EQ(dialog->width(), ClaySettingsDialog::columnWidth + 48);
    const std::pair<const char *, const char *> texts[] = {
        {"count", "25"}, {"minutes", "3,0"}, {"interval", "3,0"}, {"minInterval", "2,0"}, {"maxInterval", "5,0"}};
    for (const auto &[key, text] : texts) {
        QLineEdit *field = dialog->numberField(QLatin1String(key));
        ASSERT_NE(field, nullptr) << key;
        EXPECT_EQ(field->objectName(), QStringLiteral("clay-") + QLatin1String(key));
        EXPECT_EQ(field->text(), QLatin1String(text)) << key;
    }
    EXPECT_EQ(shownFields(dialog), (QStringList{"count", "interval"}));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("clayScale"))->text(), QStringLiteral("Wielkość rzutek: 100%"));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("speed"))->text(), QStringLiteral("Prędkość lotu: 100%"));
    screenshot(QStringLiteral("clay_settings_dialog_pl"));

    // Shots and targets share the count field, so the visible fields stay the same and only the
    // texts around it change.
    choose(choice(dialog, 0), 1); // shots
    EXPECT_EQ(shownFields(dialog), (QStringList{"count", "interval"}));
    // The caption and the hint are found by their place in the layout, directly before and after
    // the count field. A widget inserted between them would break the two checks below.
    const QLayout *column = dialog->numberField(QStringLiteral("count"))->parentWidget()->layout();
    const int at = column->indexOf(dialog->numberField(QStringLiteral("count")));
    EXPECT_EQ(qobject_cast<TrText *>(column->itemAt(at - 1)->widget())->literal(), QStringLiteral("Liczba strzałów"));
    EXPECT_EQ(qobject_cast<TrText *>(column->itemAt(at + 1)->widget())->literal(),
              QStringLiteral("Pudła również zużywają limit strzałów."));
    choose(choice(dialog, 0), 2); // time
    // Time mode swaps count for minutes, and the random switch swaps the single interval for the
    // minimum and maximum pair; the two choices act independently.
    click(switchLabelled(dialog, QStringLiteral("Losowy odstęp wyrzutów")));
    EXPECT_EQ(shownFields(dialog), (QStringList{"minutes", "minInterval", "maxInterval"}));
    screenshot(QStringLiteral("clay_settings_dialog_time_random"));

    // The sliders move on their grids: 5 % of size, 10 % of speed.
    QSlider *size = dialog->findChild<QSlider *>(QStringLiteral("clay-clayScale"));
    size->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(size, Qt::Key_Right);
    // The comparison is exact. Three steps of 5 % from 1.0 must give the double nearest 1.15,
    // whereas adding 0.05 three times in floating point ends just above it.
    EXPECT_EQ(dialog->data()["clayScale"].get<double>(), 1.15);
    EXPECT_EQ(dialog->sliderText(QStringLiteral("clayScale"))->text(), QStringLiteral("Wielkość rzutek: 115%"));
    QSlider *speed = dialog->findChild<QSlider *>(QStringLiteral("clay-speed"));
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_Left);
    EXPECT_EQ(dialog->data()["speed"].get<double>(), 0.9);
    EXPECT_EQ(dialog->sliderText(QStringLiteral("speed"))->text(), QStringLiteral("Prędkość lotu: 90%"));

    // The sliders and choices have changed by now, so this shows that cancelling discards edits
    // and writes no file.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::nullopt);
    EXPECT_FALSE(QFile::exists(store.file()));
}

TEST_F(ClaySettingsDialogTest, englishShowsTranslatedCaptions)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    ClaySettingsDialog *dialog = open();
    EXPECT_EQ(dialog->sliderText(QStringLiteral("clayScale"))->text(), QStringLiteral("Clay size: 100%"));
    EXPECT_EQ(dialog->sliderText(QStringLiteral("speed"))->text(), QStringLiteral("Flight speed: 100%"));
    EXPECT_EQ(choice(dialog, 1)->itemText(3), QStringLiteral("Away downrange"));
    // Checks only that the caption is no longer the Polish one, which leaves the English wording
    // free to change.
    EXPECT_NE(dialog->saveButton()->text(), QStringLiteral("ZAPISZ"));
    screenshot(QStringLiteral("clay_settings_dialog_en"));
}

// A field hidden by the chosen mode must not reach the result. The 7 typed into count is a valid
// number, yet the save returns the stored 40, because count is hidden once time mode is chosen.
TEST_F(ClaySettingsDialogTest, minutesTakeACommaOrAPointAndTimeModeKeepsTheStoredCount)
{
    // The second text also carries spaces on both sides, which the reader has to ignore; both must
    // give exactly 2.5.
    for (const QString &typed : {QStringLiteral("2,5"), QStringLiteral(" 2.5 ")}) {
        SCOPED_TRACE(typed.toStdString());
        ClaySettings start;
        start.count = 40;
        ClaySettingsDialog *dialog = open(start);
        type(dialog->numberField(QStringLiteral("count")), QStringLiteral("7"));
        choose(choice(dialog, 0), 2); // time
        type(dialog->numberField(QStringLiteral("minutes")), typed);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        const std::optional<ClaySettings> saved = resultOf(future);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->mode, ClaySessionMode::time);
        EXPECT_EQ(saved->minutes, 2.5);
        EXPECT_EQ(saved->count, 40);
        // The value handed to the caller and the one read back from the file must agree.
        EXPECT_EQ(test::await(store.load()), *saved);
        settle();
    }
}

TEST_F(ClaySettingsDialogTest, randomRhythmKeepsTheStoredFixedInterval)
{
    ClaySettings start;
    start.interval = 4.5;
    ClaySettingsDialog *dialog = open(start);
    // Unreadable text in a field that is about to be hidden must neither block the save nor
    // replace the stored 4.5.
    type(dialog->numberField(QStringLiteral("interval")), QStringLiteral("nonsense"));
    click(switchLabelled(dialog, QStringLiteral("Losowy odstęp wyrzutów")));
    // 1,5 stays below the default maximum of 5,0, so the pair is valid.
    type(dialog->numberField(QStringLiteral("minInterval")), QStringLiteral("1,5"));
    choose(choice(dialog, 1), 3); // away
    click(switchLabelled(dialog, QStringLiteral("Dublet — dwie rzutki naraz")));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<ClaySettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->randomDelay);
    EXPECT_EQ(saved->interval, 4.5);
    EXPECT_EQ(saved->minInterval, 1.5);
    EXPECT_EQ(saved->direction, ClayDirection::away);
    EXPECT_TRUE(saved->pairs);
}

TEST_F(ClaySettingsDialogTest, aNumberItCannotReadKeepsTheDialogOpenAndWritesNothing)
{
    struct Case {
        const char *field;
        QString text;
    };
    // Covers text that is no number, empty fields, a fraction where count needs a whole number,
    // and values below the lower bounds: 0 for count, and 0,3 for an interval that starts at 0,4.
    const Case cases[] = {
        {"count", QStringLiteral("many")}, {"count", QString()},        {"count", QStringLiteral("25,5")},
        {"count", QStringLiteral("0")},    {"interval", QString()},     {"interval", QStringLiteral("0,3")},
        {"interval", QStringLiteral("abc")},
    };
    ClaySettingsDialog *dialog = open();
    // One dialog serves all the cases, so each must leave it usable for the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text.toStdString());
        type(dialog->numberField(QLatin1String(c.field)), c.text);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        settle();
        EXPECT_TRUE(host().isShowing(dialog));
        EXPECT_EQ(dialog->errorText(), numberCheck);
        EXPECT_TRUE(dialog->errorLine()->isVisible());
        EXPECT_FALSE(dialog->isSaving());
        // The rejected text stays as typed, so the user can correct it.
        EXPECT_EQ(dialog->numberField(QLatin1String(c.field))->text(), c.text);
        // 3 is valid for both count and interval. Without this repair, a later case could be
        // refused because of an earlier field.
        type(dialog->numberField(QLatin1String(c.field)), QStringLiteral("3"));
    }
    // A minimum above the maximum is refused the same way.
    click(switchLabelled(dialog, QStringLiteral("Losowy odstęp wyrzutów")));
    // 6 is a readable number, but it exceeds the default maximum of 5,0, so the refusal comes from
    // comparing the two fields.
    type(dialog->numberField(QStringLiteral("minInterval")), QStringLiteral("6"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(dialog->errorText(), numberCheck);
    screenshot(QStringLiteral("clay_settings_dialog_number_check"));
    // Covers every save attempt above: not one of them may have created the file.
    EXPECT_FALSE(QFile::exists(store.file()));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::nullopt);
}

TEST_F(ClaySettingsDialogTest, savingLocksTheDialogAndAFailedWriteKeepsTheOldFile)
{
    // Puts a valid file in place first, so that the failed write has old content to preserve.
    ASSERT_TRUE(test::await(store.save(ClaySettings{})).ok);
    const QByteArray before = readBytes(store.file());
    ClaySettingsDialog *dialog = open();
    type(dialog->numberField(QStringLiteral("count")), QStringLiteral("30"));

    {
        // Holds the write until the dialog has been looked at, then fails its rename.
        test::HeldRename held(test::HeldRename::Then::fail);
        // The rename is held, so the click returns with the save still pending and the locked
        // state can be examined.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isSaving());
        EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("ZAPISYWANIE…"));
        EXPECT_FALSE(dialog->saveButton()->isEnabled());
        EXPECT_FALSE(dialog->cancelButton()->isEnabled());
        EXPECT_FALSE(dialog->numberField(QStringLiteral("count"))->isEnabled());
        // Escape must not close the dialog while the outcome of the write is still open.
        pressEscape();
        EXPECT_TRUE(host().isShowing(dialog));
        screenshot(QStringLiteral("clay_settings_dialog_saving"));
        held.release();
        // `QPointer` becomes null if the dialog is destroyed, so the wait ends instead of reading
        // a deleted object. Waiting inside this block keeps `held` alive until the save has
        // finished.
        ASSERT_TRUE(test::waitFor([guard = QPointer(dialog)] { return !guard || !guard->isSaving(); }));
    }
    ASSERT_TRUE(host().isShowing(dialog));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Nie udało się zapisać ustawień."));
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("ZAPISZ"));
    EXPECT_TRUE(dialog->numberField(QStringLiteral("count"))->isEnabled());
    // The typed 30 survives the failure, which is what lets the retry below save it without typing
    // again.
    EXPECT_EQ(dialog->numberField(QStringLiteral("count"))->text(), QStringLiteral("30"));
    EXPECT_EQ(readBytes(store.file()), before);

    // A retry that writes closes the dialog with the new settings.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<ClaySettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->count, 30);
    // Searches the raw bytes, so it relies on the compact JSON form with no space after the colon.
    EXPECT_TRUE(readBytes(store.file()).contains("\"count\":30"));
}

} // namespace
} // namespace velkor
