/*
 * Drives the City Walk settings dialog with mouse clicks and typed text, and compares what it
 * shows, what its future yields and what the store's file holds. The fixture opens the dialog on
 * given settings and keeps the future of the latest opening: cancelling yields nullopt, a save
 * that goes through yields the settings stored. A refused or failed save leaves the dialog open,
 * so a test that opens several has to finish one and read its result before opening the next. The
 * store's file is removed around each test, so finding it there means the test itself wrote it.
 */
#include "city_walk/city_settings_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/atomic_file.h"
#include "support/held_rename.h"
#include "support/task_runner.h"
#include "support/test_files.h"
#include "training/dialog_test_support.h"
#include "support/wait_limits.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::readBytes;
using test::settle;

// The Polish source texts, which errorText() reports whatever the language; the translated wording
// is read from errorLine() instead.
const QString shotsMessage = QString::fromUtf8(CitySettingsDialog::shotsMessage);
const QString minutesMessage = QString::fromUtf8(CitySettingsDialog::minutesMessage);

class CitySettingsDialogTest : public test::DialogTest {
protected:
    // The base is set up before the file is removed and torn down after it, so both removals run
    // inside the base's environment. Removing a file that does not exist just returns false, which
    // is ignored here.
    void SetUp() override
    {
        test::DialogTest::SetUp();
        QFile::remove(store.file());
    }
    void TearDown() override
    {
        QFile::remove(store.file());
        test::DialogTest::TearDown();
    }

    // The settings go straight to the dialog and the file is not read first, so a test can start
    // from values that were never stored. A failed cast is reported with EXPECT because gtest's
    // ASSERT macros only work in functions returning void.
    CitySettingsDialog *open(const CitySessionSettings &settings = {})
    {
        future = showCitySettings(host(), settings, store);
        auto *dialog = qobject_cast<CitySettingsDialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // Clicks the mode's segment as a user would, so its choice reaches the dialog.
    static void choose(CitySettingsDialog *dialog, CitySessionMode mode)
    {
        // Segment 0 is the shots limit and segment 1 the time limit, the order in which the dialog
        // shows them.
        QTest::mouseClick(dialog->modeChoice()->segment(mode == CitySessionMode::time ? 1 : 0), Qt::LeftButton);
    }

    // The first try's outcome: the error text (empty when the save went through).
    QString trySave(CitySettingsDialog *dialog)
    {
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The error is read only once the click's effects have settled. The tests call this for
        // saves they expect to be refused; for accepted ones they click the button themselves and
        // wait on the future.
        settle();
        return dialog->errorText();
    }

    CitySettingsStore store = CitySettingsStore::local();
    // Overwritten by each open(), so the result of one dialog has to be taken before the next is
    // opened.
    test::TaskResult<std::optional<CitySessionSettings>> future;
};

TEST_F(CitySettingsDialogTest, opensOnTheShotsFieldAndSwitchingModesKeepsBothTexts)
{
    CitySettingsDialog *dialog = open();
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("City Walk — długość sesji"));
    EXPECT_EQ(dialog->width(), CitySettingsDialog::columnWidth + 48);
    EXPECT_EQ(dialog->modeChoice()->value(), QStringLiteral("shots"));
    EXPECT_EQ(dialog->shotsField()->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog->shotsField()->objectName(), QStringLiteral("city-shot-limit"));
    EXPECT_TRUE(dialog->shotsField()->isVisible());
    EXPECT_FALSE(dialog->minutesField()->isVisible());
    screenshot(QStringLiteral("city_settings_dialog_shots"));

    type(dialog->shotsField(), QStringLiteral("45"));
    choose(dialog, CitySessionMode::time);
    EXPECT_FALSE(dialog->shotsField()->isVisible());
    EXPECT_TRUE(dialog->minutesField()->isVisible());
    EXPECT_EQ(dialog->minutesField()->objectName(), QStringLiteral("city-minute-limit"));
    // The default of 3.0 minutes, written with the Polish decimal comma.
    EXPECT_EQ(dialog->minutesField()->text(), QStringLiteral("3,0"));
    screenshot(QStringLiteral("city_settings_dialog_time"));
    choose(dialog, CitySessionMode::shots);
    // The typed 45 was never saved, so it can only come from the field itself, which kept it while
    // hidden.
    EXPECT_EQ(dialog->shotsField()->text(), QStringLiteral("45"));

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::nullopt);
    EXPECT_FALSE(QFile::exists(store.file()));
}

// The limit kind is two joined segments, "Liczba strzałów" then "Czas", not a drop-down: a click on a segment
// selects it alone, shows its field and is what the save stores; a click on the selected one changes nothing.
TEST_F(CitySettingsDialogTest, theLimitKindIsChosenWithTwoSegments)
{
    CitySettingsDialog *dialog = open();
    EXPECT_EQ(dialog->findChild<QComboBox *>(), nullptr);
    QPushButton *shots = segmentCaptioned(dialog, "Liczba strzałów");
    QPushButton *time = segmentCaptioned(dialog, "Czas");
    ASSERT_TRUE(shots && time);
    // QRect::right() is left + width - 1, so a segment at 0 that is 100 wide ends at 99 and its
    // joined neighbour starts at 100.
    EXPECT_EQ(shots->geometry().right() + 1, time->geometry().left()) << "side by side, joined";
    EXPECT_EQ(shots->geometry().top(), time->geometry().top());
    EXPECT_TRUE(shots->isChecked());
    EXPECT_FALSE(time->isChecked());

    QTest::mouseClick(time, Qt::LeftButton);
    EXPECT_TRUE(time->isChecked());
    EXPECT_FALSE(shots->isChecked());
    EXPECT_TRUE(dialog->minutesField()->isVisible());
    EXPECT_FALSE(dialog->shotsField()->isVisible());
    // A lone checkable button would switch itself off on a second click; here one limit kind has
    // to stay chosen.
    QTest::mouseClick(time, Qt::LeftButton);
    EXPECT_TRUE(time->isChecked()) << "the selected segment stays selected";
    screenshot(QStringLiteral("city_settings_dialog_segments_time"));

    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<CitySessionSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mode, CitySessionMode::time);
    // Loaded back through the store, so the choice is proved to be in the file and not only in the
    // dialog's result.
    EXPECT_EQ(test::await(store.load()).mode, CitySessionMode::time);
}

// "ANULUJ" is the plain text button in the plain widgets' light gold, as every dialog's secondary action, not
// the light red of an error text.
TEST_F(CitySettingsDialogTest, cancelIsTheGoldTextButtonNotErrorRed)
{
    CitySettingsDialog *dialog = open();
    const QImage image = test::renderWidget(*dialog->cancelButton());
    const QColor ink = test::inkColour(image, image.rect());
    EXPECT_TRUE(test::colorNear(ink, AppPalette::accentLight, 6)) << ink.name().toStdString();
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::nullopt);
}

TEST_F(CitySettingsDialogTest, shotTextsOutsideOneToAThousandAreRefusedWithTheirMessage)
{
    // 0 and 1001 lie just outside the range, 1 and 1000 on its ends. The refused texts have to
    // come first: their check that no file exists would fail once an accepted case had saved one.
    const struct {
        const char *text;
        bool accepted;
    } cases[] = {{"0", false}, {"1001", false}, {"12.5", false}, {"", false}, {"abc", false},
                 {"1", true},  {"1000", true},  {" 7 ", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CitySettingsDialog *dialog = open();
        type(dialog->shotsField(), QString::fromUtf8(c.text));
        if (!c.accepted) {
            EXPECT_EQ(trySave(dialog), shotsMessage);
            EXPECT_TRUE(dialog->errorLine()->isVisible());
            EXPECT_TRUE(host().isShowing(dialog));
            EXPECT_FALSE(QFile::exists(store.file()));
            // A refusal leaves the dialog open and its future pending, so it is cancelled before
            // the next case opens its own.
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            EXPECT_EQ(resultOf(future), std::nullopt);
            continue;
        }
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        const std::optional<CitySessionSettings> saved = resultOf(future);
        ASSERT_TRUE(saved);
        // " 7 " is stored as 7, without its spaces. The 3.0 minutes are the default the dialog was
        // opened with, carried through untouched.
        EXPECT_EQ(*saved, (CitySessionSettings{CitySessionMode::shots, QString::fromUtf8(c.text).trimmed().toInt(), 3.0}));
        EXPECT_EQ(test::await(store.load()), *saved);
        settle();
    }
}

TEST_F(CitySettingsDialogTest, englishShowsTheTitleAndBothRefusalsTranslated)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    CitySettingsDialog *dialog = open();
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("City Walk — session length"));
    type(dialog->shotsField(), QStringLiteral("0"));
    // The same refusal seen twice: errorText() still gives the source text while the line on
    // screen shows the English one.
    EXPECT_EQ(trySave(dialog), shotsMessage);
    EXPECT_EQ(dialog->errorLine()->text(), QStringLiteral("Enter a whole number from 1 to 1000."));
    choose(dialog, CitySessionMode::time);
    type(dialog->minutesField(), QStringLiteral("abc"));
    EXPECT_EQ(trySave(dialog), minutesMessage);
    EXPECT_EQ(dialog->errorLine()->text(), QStringLiteral("Enter a time from 0.1 to 180 minutes."));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::nullopt);
}

TEST_F(CitySettingsDialogTest, minuteTextsTakeACommaOrAPointWithinATenthToThreeHours)
{
    const struct {
        const char *text;
        double minutes; // 0: refused
    } cases[] = {{"0,09", 0}, {"180,5", 0}, {"abc", 0}, {"", 0},   {"inf", 0},
                 {"0,1", 0.1}, {"2,5", 2.5}, {"2.5", 2.5}, {"180", 180}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Opened with 40 shots instead of the default 30, so the 40 expected in the saved settings
        // shows that the shot limit was passed through and not reset.
        CitySettingsDialog *dialog = open({CitySessionMode::time, 40, 3.0});
        type(dialog->minutesField(), QString::fromUtf8(c.text));
        if (c.minutes == 0) {
            EXPECT_EQ(trySave(dialog), minutesMessage);
            EXPECT_TRUE(host().isShowing(dialog));
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            EXPECT_EQ(resultOf(future), std::nullopt);
            continue;
        }
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        const std::optional<CitySessionSettings> saved = resultOf(future);
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, (CitySessionSettings{CitySessionMode::time, 40, c.minutes}));
        settle();
    }
    EXPECT_FALSE(readBytes(store.file()).isEmpty());
}

TEST_F(CitySettingsDialogTest, theFieldOfTheOtherModeIsNeitherReadNorChecked)
{
    // Time to shots: the stored minutes stay, whatever the minutes field holds.
    CitySettingsDialog *dialog = open({CitySessionMode::time, 30, 2.5});
    // The text is first refused in time mode, which proves it invalid; the later save in shots
    // mode then succeeds with it still in the field, and stores the 2.5 the dialog was opened
    // with.
    type(dialog->minutesField(), QStringLiteral("nonsense"));
    EXPECT_EQ(trySave(dialog), minutesMessage);
    choose(dialog, CitySessionMode::shots);
    EXPECT_EQ(dialog->errorText(), QString()); // a new mode clears the error
    type(dialog->shotsField(), QStringLiteral("12"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    std::optional<CitySessionSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (CitySessionSettings{CitySessionMode::shots, 12, 2.5}));
    // Compared byte by byte, which fixes the key names, their order and the compact form without
    // spaces.
    EXPECT_EQ(readBytes(store.file()), QByteArray(R"({"mode":"shots","shots":12,"minutes":2.5})"));
    settle();

    // Shots to time: the stored shot limit stays.
    dialog = open({CitySessionMode::shots, 77, 3.0});
    // In shots mode 0 would be refused. After the switch it is ignored, and the 77 from the
    // opening settings is saved, not the 0 in the field.
    type(dialog->shotsField(), QStringLiteral("0"));
    choose(dialog, CitySessionMode::time);
    type(dialog->minutesField(), QStringLiteral("1,5"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (CitySessionSettings{CitySessionMode::time, 77, 1.5}));
}

TEST_F(CitySettingsDialogTest, savingLocksTheDialogAndAFailedWriteOffersARetry)
{
    // Puts a valid file in place first, so that the failed write has earlier contents it must
    // leave alone.
    ASSERT_TRUE(test::await(store.save(CitySessionSettings{})).ok);
    const QByteArray before = readBytes(store.file());
    CitySettingsDialog *dialog = open();
    type(dialog->shotsField(), QStringLiteral("50"));

    {
        // Holds the write until the dialog has been looked at, then fails its rename.
        test::HeldRename held(test::HeldRename::Then::fail);
        // The hold has to exist before this click; the write then waits at its rename, and the
        // locked state can be examined for as long as needed.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isSaving());
        EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("ZAPISYWANIE…"));
        EXPECT_FALSE(dialog->saveButton()->isEnabled());
        EXPECT_FALSE(dialog->cancelButton()->isEnabled());
        EXPECT_FALSE(dialog->shotsField()->isEnabled());
        EXPECT_FALSE(dialog->modeChoice()->isEnabled());
        // Escape must not close the dialog while its write is still under way.
        pressEscape();
        EXPECT_TRUE(host().isShowing(dialog));
        screenshot(QStringLiteral("city_settings_dialog_saving"));
        held.release();
        // The QPointer turns null if the dialog is destroyed, so the wait ends without touching a
        // deleted object and the next assertion reports the loss.
        ASSERT_TRUE(test::waitFor([guard = QPointer(dialog)] { return !guard || !guard->isSaving(); }));
    }
    ASSERT_TRUE(host().isShowing(dialog));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Nie udało się zapisać ustawień. Spróbuj ponownie."));
    EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("ZAPISZ"));
    EXPECT_TRUE(dialog->shotsField()->isEnabled());
    EXPECT_EQ(dialog->shotsField()->text(), QStringLiteral("50"));
    // The new contents would only have replaced the file through the rename that failed, so the
    // old bytes are still there.
    EXPECT_EQ(readBytes(store.file()), before);
    screenshot(QStringLiteral("city_settings_dialog_save_failed"));

    // The hold ended with its block, so this rename goes through. Nothing is typed again: the 50
    // saved is the text that survived the failure.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    const std::optional<CitySessionSettings> saved = resultOf(future);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->shots, 50);
}

} // namespace
} // namespace velkor
