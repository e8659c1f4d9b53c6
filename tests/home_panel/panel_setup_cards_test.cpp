// The display, calibration reminder and projection geometry cards of the panel's settings: their rows in both
// languages, the picture size the diagonal gives, and what the switch and the steppers call.
#include "home_panel/auto_calibration_mode_card.h"
#include "home_panel/display_config_card.h"
#include "home_panel/projection_geometry_card.h"
#include "home_panel/settings_card_parts.h"

#include "home_panel/panel_menu_card.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "records/records_card_parts.h"
#include "stages/stage_builder_field_views.h"

#include "support/widget_probe.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The chosen language is one setting shared by the whole process, so it is set to Polish before a
// test body runs and again after it. The second reset matters for tests that end in English:
// without it the language would leak into whichever test runs next.
class PanelSetupCardsTest : public ::testing::Test {
protected:
    PanelSetupCardsTest() { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    ~PanelSetupCardsTest() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
};

// Builds one display from positional values. The index counts from zero, while the card's label
// shows index + 1, so index 1 is expected as "Ekran 2".
DisplayDeviceInfo display(int index, int width, int height, double scale, bool primary)
{
    DisplayDeviceInfo info;
    info.index = index;
    info.width = width;
    info.height = height;
    info.scale = scale;
    info.primary = primary;
    return info;
}

// Reads the text from the card's live labels, so it sees what a language change does to a card
// already built. Labels and values are paired by position, so the card must hold a value for every
// label.
QList<std::pair<QString, QString>> shownRows(const PanelMenuCard &card)
{
    QList<std::pair<QString, QString>> rows;
    for (qsizetype i = 0; i < card.rowLabels().size(); ++i)
        rows.append({card.rowLabels().at(i)->text(), card.rowValues().at(i)->text()});
    return rows;
}

using Rows = QList<std::pair<QString, QString>>;

// The card at its own size over the dark of the panel it is made for (its frame is translucent).
QImage onPanel(QWidget &card)
{
    // The size has to settle first, because the image takes its dimensions from it. This may
    // resize the card, so width checks belong before a call to this function.
    card.adjustSize();
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without the fill the translucent frame would blend
    // with garbage.
    image.fill(QColor(22, 27, 33));
    QPainter painter(&image);
    card.render(&painter);
    return image;
}

// Lets the rows from the static rowsFor() be compared in the same form as shownRows(), with no
// widget built.
Rows pairsOf(const QList<MenuCardRow> &rows)
{
    Rows pairs;
    for (const MenuCardRow &row : rows)
        pairs.append({row.label, row.value});
    return pairs;
}

TEST_F(PanelSetupCardsTest, displayCardListsTheFirstThreeDisplays)
{
    // Four displays against three display rows: the fourth is left out, yet the "Wykryte" row
    // still counts all 4. The scale 1.25 is an exact tie at one decimal and is expected to round
    // up to "1.3x".
    const QList<DisplayDeviceInfo> four{display(0, 1920, 1080, 1.0, true), display(1, 2560, 1440, 1.25, false),
                                        display(2, 1280, 800, 2.0, false), display(3, 800, 600, 1.0, false)};
    DisplayConfigCard card(four, QStringLiteral("Ekranów: 4"), 1000);
    EXPECT_EQ(card.titleText()->text(), "Ekrany");
    EXPECT_EQ(shownRows(card), (Rows{{"Status", "Ekranów: 4"},
                                     {"Wykryte", "4"},
                                     {"Główny", "1920x1080 @ 1.0x"},
                                     {"Ekran 2", "2560x1440 @ 1.3x"},
                                     {"Ekran 3", "1280x800 @ 2.0x"}}));
    EXPECT_EQ(card.width(), 520);
    test::saveScreenshot(onPanel(card), QStringLiteral("display_card"));

    // The primary display may be any of them; the label counts from the display's own index.
    const Rows second = pairsOf(DisplayConfigCard::rowsFor(
        {display(4, 1024, 768, 0.75, false), display(1, 640, 480, 1, true)}, QString()));
    // mid(2) skips the status and count rows. The primary display stays second, as in the input,
    // and index 4 gives "Ekran 5" although it comes first in the list.
    EXPECT_EQ(second.mid(2), (Rows{{"Ekran 5", "1024x768 @ 0.8x"}, {"Główny", "640x480 @ 1.0x"}}));
}

TEST_F(PanelSetupCardsTest, displayCardWithoutDisplaysShowsTheFallbackUntranslated)
{
    // An empty list still gives three rows: the count is 0 and a mode row takes the place of the
    // display rows.
    EXPECT_EQ(pairsOf(DisplayConfigCard::rowsFor({}, QStringLiteral("sprawdzanie ekranów"))),
              (Rows{{"Status", "sprawdzanie ekranów"}, {"Wykryte", "0"}, {"Tryb", "fallback jednego ekranu"}}));
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    DisplayConfigCard card({}, QStringLiteral("sprawdzanie ekranów"), 400);
    // The labels are the card's own and follow the language; the values are shown as given.
    EXPECT_EQ(card.titleText()->text(), "Displays");
    EXPECT_EQ(shownRows(card), (Rows{{"Status", "sprawdzanie ekranów"},
                                     {"Detected", "0"},
                                     {"Mode", "fallback jednego ekranu"}}));
    // The last constructor argument affects the width without being the width: 1000 gave 520
    // above, and 400 gives 280 here.
    EXPECT_EQ(card.width(), 280);
}

TEST_F(PanelSetupCardsTest, reminderCardShowsTheStateAndSwitchesItOnlyToTheOtherValue)
{
    // Shared by all the cards in this test, so the later check on it is cumulative: {false} after
    // the first card, {false, true} after the second.
    QList<bool> chosen;
    const auto record = [&](bool enabled) { chosen.append(enabled); };
    {
        AutoCalibrationModeCard card(true, record);
        // Showing the card activates its layout, so the segments have their real geometry before
        // the clicks, which land at their centres.
        card.show();
        EXPECT_TRUE(card.onSegment()->isChecked());
        EXPECT_FALSE(card.offSegment()->isChecked());
        EXPECT_EQ(card.offSegment()->text(), "Wyłączone");
        EXPECT_EQ(card.onSegment()->text(), "Włączone");
        EXPECT_EQ(card.reminderRow()->valueText()->text(), "włączone");
        EXPECT_EQ(card.startRow()->valueText()->text(), "przypomni, gdy brak kalibracji");
        EXPECT_EQ(card.width(), AutoCalibrationModeCard::cardWidth);
        test::saveScreenshot(onPanel(card), QStringLiteral("reminder_card_on"));
        QTest::mouseClick(card.onSegment(), Qt::LeftButton);
        EXPECT_TRUE(card.onSegment()->isChecked()) << "a click on the selected segment does not clear it";
        QTest::mouseClick(card.offSegment(), Qt::LeftButton);
    }
    // Two clicks but one entry: the click on the already selected segment must not reach the
    // callback.
    EXPECT_EQ(chosen, QList<bool>{false});
    {
        AutoCalibrationModeCard card(false, record);
        card.show();
        EXPECT_TRUE(card.offSegment()->isChecked());
        EXPECT_EQ(card.reminderRow()->valueText()->text(), "wyłączone");
        EXPECT_EQ(card.startRow()->valueText()->text(), "bez przypomnienia");
        QTest::mouseClick(card.onSegment(), Qt::LeftButton);
        EXPECT_TRUE(card.offSegment()->isChecked()) << "the card shows the state it was given until built again";
        EXPECT_FALSE(card.onSegment()->isChecked());

        // The segments and both lines follow the language, values included.
        AppLanguage::selected().setValue(QLocale(QLocale::English));
        EXPECT_EQ(card.offSegment()->text(), "Off");
        EXPECT_EQ(card.onSegment()->text(), "On");
        EXPECT_EQ(card.reminderRow()->labelText()->text(), "Reminder");
        EXPECT_EQ(card.reminderRow()->valueText()->text(), "off");
        EXPECT_EQ(card.startRow()->labelText()->text(), "Program start");
        EXPECT_EQ(card.startRow()->valueText()->text(), "no reminder");
        test::saveScreenshot(onPanel(card), QStringLiteral("reminder_card_off_en"));
    }
    // Only the click on "On" added an entry, so neither building the second card nor changing its
    // language calls the callback.
    EXPECT_EQ(chosen, (QList<bool>{false, true}));
    {
        // Built while English is already selected, which covers the texts set at construction
        // rather than those updated by a language change.
        AutoCalibrationModeCard card(true, record);
        EXPECT_EQ(card.reminderRow()->valueText()->text(), "on");
        EXPECT_EQ(card.startRow()->valueText()->text(), "reminds when not calibrated");
    }
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));

    // With an empty callback there is nothing to call, so the segment is expected to be disabled.
    AutoCalibrationModeCard disabled(false, {});
    EXPECT_FALSE(disabled.onSegment()->isEnabled());
}

TEST_F(PanelSetupCardsTest, pictureSizeOfA16By9Diagonal)
{
    // For a 16:9 picture the width is inches * 2.54 * 16 / sqrt(337) and the height uses 9 in
    // place of 16, each rounded to a whole centimetre. For 100 inches that is 221.4 x 124.5, so
    // 221 x 125; for 55 it is 121.8 x 68.5 (68.49 before rounding), so 122 x 68.
    const std::pair<double, QSize> cases[] = {
        {100, {221, 125}}, {40, {89, 50}}, {200, {443, 249}}, {55, {122, 68}}, {0, {0, 0}},
    };
    for (const auto &[inches, size] : cases)
        EXPECT_EQ(ProjectionGeometryCard::pictureSizeCm(inches), size) << inches;
}

TEST_F(PanelSetupCardsTest, geometryCardShowsItsValuesAndStepsByHalfMetresAndWholeSteps)
{
    // The callbacks hold references to these lists, so both are declared before the card and
    // outlive it.
    QList<int> diagonalSteps;
    QList<double> distanceSteps;
    ProjectionGeometryCard card({100, 5}, {[&](int steps) { diagonalSteps.append(steps); },
                                           [&](double metres) { distanceSteps.append(metres); }});
    card.show();
    EXPECT_EQ(card.diagonalStepper()->value()->text(), "100 cali");
    EXPECT_EQ(card.distanceStepper()->value()->text(), "5.0 m");
    EXPECT_EQ(card.sizeRow()->valueText()->text(), "221 x 125 cm");
    EXPECT_EQ(card.laserRow()->valueText()->text(), "czerwony");
    EXPECT_EQ(card.diagonalStepper()->label()->text(), "Ekran projekcji");
    test::saveScreenshot(onPanel(card), QStringLiteral("geometry_card"));

    QTest::mouseClick(card.diagonalStepper()->increaseButton(), Qt::LeftButton);
    QTest::mouseClick(card.diagonalStepper()->decreaseButton(), Qt::LeftButton);
    QTest::mouseClick(card.distanceStepper()->decreaseButton(), Qt::LeftButton);
    QTest::mouseClick(card.distanceStepper()->increaseButton(), Qt::LeftButton);
    // The two callbacks use different units: the diagonal reports a signed number of steps, the
    // distance a signed change in metres.
    EXPECT_EQ(diagonalSteps, (QList<int>{1, -1}));
    EXPECT_EQ(distanceSteps, (QList<double>{-0.5, 0.5}));

    // Halves round up in the shown text: 57.5 becomes "58" and 12.25 becomes "12.3". The empty
    // callbacks also leave the increase button disabled.
    ProjectionGeometryCard other({57.5, 12.25}, {});
    EXPECT_EQ(other.diagonalStepper()->value()->text(), "58 cali");
    EXPECT_EQ(other.distanceStepper()->value()->text(), "12.3 m");
    EXPECT_FALSE(other.diagonalStepper()->increaseButton()->isEnabled());

    // The labels follow the language; the values stay as they are.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(card.diagonalStepper()->label()->text(), "Projection screen");
    EXPECT_EQ(card.diagonalStepper()->value()->text(), "100 cali");
}

} // namespace
} // namespace velkor
