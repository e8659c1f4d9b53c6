/*
 * Checks the dialog that takes the shooter distance and image width, first through its static
 * number reading and range check, then as shown in the shell's overlay. The fixture keeps the
 * pending result in `future`; a test types into the fields, ends the dialog and reads what comes
 * back, which is changed settings after Apply and an empty optional after Cancel or Escape. The
 * selected language is shared by the whole process, so Polish is put back after each switch.
 */
#include "training/distance_calibration_dialog.h"

#include "dialog_test_support.h"
#include "l10n/tr_text_view.h"
#include "support/task_runner.h"

#include <QLineEdit>
#include <QPushButton>

namespace velkor {
namespace {

using Dialog = DistanceCalibrationDialog;

// Uses key events, so the field handles the text as user input. Backspace removes the selected old
// content first; without it an empty `text` would leave that content in place.
void retype(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

TEST(DistanceCalibrationNumbers, numberReadsCommaOrPointAndTrims)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    // A comma is a decimal sign, not a thousands separator: "2,5" gives 2.5, while "1,234.5" holds
    // both signs and gives no value.
    for (const Case c : {Case{"2.5", 2.5}, Case{" 2,5 ", 2.5}, Case{"\t3\n", 3.0}, Case{"0,30", 0.3},
                         Case{"1,234.5", std::nullopt}, Case{"", std::nullopt}, Case{"  ", std::nullopt},
                         Case{"2 m", std::nullopt}, Case{"abc", std::nullopt}, Case{"1.2.3", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dialog::number(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(DistanceCalibrationNumbers, validateChecksTheRangeWithBoundsIncluded)
{
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    const QString distanceMessage = QStringLiteral("Wpisz wartość od 0.5 do 30.0 m.");
    const QString widthMessage = QStringLiteral("Wpisz wartość od 0.3 do 20.0 m.");
    struct Case {
        const char *text;
        bool distanceValid;
        bool widthValid;
    };
    // Each text is tried against both ranges, 0.5 to 30 and 0.3 to 20, so it can pass one and fail
    // the other: "0.3" is the smallest width but too short a distance, and "25" is a valid
    // distance but too wide.
    for (const Case c : {Case{"2,5", true, true}, Case{"30", true, false}, Case{"0.5", true, true},
                         Case{"0.3", false, true}, Case{"20", true, true}, Case{"0.4", false, true},
                         Case{"25", true, false}, Case{"30.01", false, false}, Case{"", false, false},
                         Case{"1,234.5", false, false}, Case{"nan", false, false}, Case{"inf", false, false},
                         Case{"-2", false, false}}) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        // An empty string means valid. Unreadable and out-of-range texts share one message, with
        // the bounds shown to one decimal.
        EXPECT_EQ(Dialog::validate(text, Dialog::minimumDistance, Dialog::maximumDistance),
                  c.distanceValid ? QString() : distanceMessage);
        EXPECT_EQ(Dialog::validate(text, Dialog::minimumWidth, Dialog::maximumWidth),
                  c.widthValid ? QString() : widthMessage);
    }
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(Dialog::validate(QString(), 0.5, 30), QStringLiteral("Enter a value from 0.5 to 30.0 m."));
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
}

class DistanceCalibrationDialogTest : public test::DialogTest {
protected:
    // The dialog is found as the overlay's top content once it is shown. The check is an EXPECT
    // because gtest's ASSERT macros need a function returning void.
    Dialog *open(const TrainingTimerSettings &settings)
    {
        future = showDistanceCalibration(host(), settings);
        auto *dialog = qobject_cast<Dialog *>(host().topContent());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    test::TaskResult<std::optional<TrainingTimerSettings>> future;
};

TEST_F(DistanceCalibrationDialogTest, fieldsStartWithTheStoredMeasurements)
{
    Dialog *dialog = open(defaultTrainingTimerSettings);
    EXPECT_EQ(dialog->distanceField()->text(), QStringLiteral("3.0"));
    EXPECT_EQ(dialog->widthField()->text(), QStringLiteral("3.0"));

    Dialog other(TrainingTimerSettings{.shooterDistanceMeters = 12.25, .imageWidthMeters = 0.3});
    EXPECT_EQ(other.distanceField()->text(), QStringLiteral("12.25"));
    EXPECT_EQ(other.widthField()->text(), QStringLiteral("0.3"));
}

TEST_F(DistanceCalibrationDialogTest, applyReturnsTheSettingsWithTheMeasurementsMarkedCalibrated)
{
    // These other settings are given so that comparing the whole structs shows they pass through
    // unchanged.
    const TrainingTimerSettings start{.voice = false, .fixedDelay = 1.5, .hud = TrainingHudLayout::bottom};
    Dialog *dialog = open(start);
    retype(dialog->distanceField(), QStringLiteral(" 2,5 "));
    retype(dialog->widthField(), QStringLiteral("20"));
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);

    const std::optional<TrainingTimerSettings> result = resultOf(future);
    ASSERT_TRUE(result);
    TrainingTimerSettings expected = start;
    expected.shooterDistanceMeters = 2.5;
    expected.imageWidthMeters = 20.0;
    expected.distanceCalibrated = true;
    EXPECT_EQ(*result, expected);
}

TEST_F(DistanceCalibrationDialogTest, invalidInputShowsMessagesOnlyAfterApplyAndStaysOpen)
{
    Dialog *dialog = open(defaultTrainingTimerSettings);
    retype(dialog->distanceField(), QStringLiteral("0.4"));
    retype(dialog->widthField(), QStringLiteral("1,234.5"));
    EXPECT_TRUE(dialog->distanceMessage()->isHidden()); // not while typing
    EXPECT_TRUE(dialog->widthMessage()->isHidden());

    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    test::settle();
    EXPECT_TRUE(host().isShowing(dialog));
    // A refused Apply must deliver nothing, not even an empty optional, which would read as a
    // cancel.
    EXPECT_FALSE(future.isFinished());
    EXPECT_TRUE(dialog->distanceMessage()->isVisible());
    EXPECT_EQ(dialog->distanceMessage()->text(), QStringLiteral("Wpisz wartość od 0.5 do 30.0 m."));
    EXPECT_EQ(dialog->widthMessage()->text(), QStringLiteral("Wpisz wartość od 0.3 do 20.0 m."));
    screenshot(QStringLiteral("training_distance_calibration_invalid_pl"));

    // The messages already on screen must change language in place, without another Apply.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(dialog->distanceMessage()->text(), QStringLiteral("Enter a value from 0.5 to 30.0 m."));
    EXPECT_EQ(dialog->applyButton()->text(), QStringLiteral("Apply measurements"));
    screenshot(QStringLiteral("training_distance_calibration_invalid_en"));

    // Only the field still wrong keeps its message.
    retype(dialog->distanceField(), QStringLiteral("30"));
    // 30 is the upper bound and passes, but the width still holds "1,234.5", so the dialog stays
    // open.
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->distanceMessage()->isHidden());
    EXPECT_TRUE(dialog->widthMessage()->isVisible());
    EXPECT_TRUE(host().isShowing(dialog));

    retype(dialog->widthField(), QStringLiteral("0.3"));
    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    const auto result = resultOf(future);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->shooterDistanceMeters, 30.0);
    EXPECT_EQ(result->imageWidthMeters, 0.3);
}

TEST_F(DistanceCalibrationDialogTest, cancelReturnsNothingEvenWithValidNumbers)
{
    Dialog *dialog = open(defaultTrainingTimerSettings);
    // 7 is valid, so the empty result can only come from Cancel.
    retype(dialog->distanceField(), QStringLiteral("7"));
    screenshot(QStringLiteral("training_distance_calibration_pl"));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(resultOf(future), std::nullopt);
}

TEST_F(DistanceCalibrationDialogTest, englishTexts)
{
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    open(defaultTrainingTimerSettings);
    screenshot(QStringLiteral("training_distance_calibration_en"));
    auto *dialog = qobject_cast<Dialog *>(host().topContent());
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    // Escape ends the dialog as Cancel does: the future finishes with an empty optional.
    pressEscape();
    EXPECT_EQ(resultOf(future), std::nullopt);
}

} // namespace
} // namespace velkor
