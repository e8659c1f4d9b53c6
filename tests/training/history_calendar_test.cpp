/*
 * Checks the training history calendar from its date arithmetic up to its widgets: the month grid,
 * the local day of a run, the texts in Polish and English, the filter widget and the layout that
 * places it beside or above a list. The widget does not decide the selection itself: a click
 * reports a day to the owner's callback, and the owner passes it back through setFilter. Widget
 * tests run with a frozen current day, and everything that depends on the time zone or language
 * changes process-wide state that is restored afterwards.
 */
#include "training/history_calendar.h"
#include "training/history_calendar_filter_view.h"
#include "training/history_calendar_layout_view.h"

#include "l10n/language_test_support.h"
#include "l10n/qstring_print.h"
#include "scoped_app_theme.h"
#include "support/record_builders.h"
#include "support/widget_probe.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace velkor;

namespace {

using test::localTime;

// Runs the block in another local time zone and restores the previous one.
class ScopedTimeZone {
public:
    // The old value is read in the initializers, before the body overwrites it. tzset makes the C
    // library take up the new TZ; the variable alone may not reach conversions already set up. The
    // zone changes for the whole process, not just for this block's thread.
    explicit ScopedTimeZone(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // An unset TZ and an empty one mean different things to the C library, so a variable that was
    // not there is removed rather than set to an empty value.
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_previous;
};

TEST(HistoryCalendarMonth, gridGeometry)
{
    // `lead` is the number of empty cells before the 1st in a week starting on Monday. The rows
    // cover lead plus length, rounded up to whole weeks: March 2026 needs 6 + 31 = 37 cells, so 6
    // rows and 42 cells.
    struct Case {
        QDate month;
        int lead;
        int length;
        int rows;
    };
    const Case cases[] = {
        {QDate(2027, 2, 14), 0, 28, 4}, // starts on a Monday, no empty cell
        {QDate(2026, 3, 31), 6, 31, 6}, // starts on a Sunday
        {QDate(2024, 2, 1), 3, 29, 5},  // leap year
        {QDate(2026, 1, 1), 3, 31, 5},
    };
    for (const Case &c : cases) {
        const HistoryCalendarMonth month(c.month);
        // The day given within the month does not matter: 31 March and 14 February both lead to
        // the 1st.
        EXPECT_EQ(month.first(), QDate(c.month.year(), c.month.month(), 1));
        EXPECT_EQ(month.lead(), c.lead) << c.month.toString().toStdString();
        EXPECT_EQ(month.length(), c.length);
        EXPECT_EQ(month.rowCount(), c.rows);
        EXPECT_EQ(month.cellCount(), c.rows * 7);
    }
    const HistoryCalendarMonth march(QDate(2026, 3, 1));
    EXPECT_EQ(march.cellCount(), 42);
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_FALSE(march.dayOfCell(cell)) << cell;
    EXPECT_EQ(march.dayOfCell(6), QDate(2026, 3, 1));
    // With six empty cells in front, cell 36 is day 36 - 6 + 1 = 31. The cells after it are empty
    // again, although the grid runs on to cell 41.
    EXPECT_EQ(march.dayOfCell(36), QDate(2026, 3, 31));
    EXPECT_FALSE(march.dayOfCell(37));
}

TEST(HistoryCalendarMonth, movingCrossesYearEnds)
{
    const HistoryCalendarMonth january(QDate(2026, 1, 20));
    EXPECT_EQ(january.moved(-1).first(), QDate(2025, 12, 1));
    // Thirteen months back passes two year ends: January 2026 to January 2025 is twelve, and one
    // more gives December 2024.
    EXPECT_EQ(january.moved(-13).first(), QDate(2024, 12, 1));
    EXPECT_EQ(HistoryCalendarMonth(QDate(2025, 12, 31)).moved(1).first(), QDate(2026, 1, 1));
    // Going back from the 31st must not spill over because February is shorter; the result is the
    // first of the month.
    EXPECT_EQ(HistoryCalendarMonth(QDate(2026, 3, 31)).moved(-1).first(), QDate(2026, 2, 1));
}

TEST(HistoryDay, isTheLocalDate)
{
    const ScopedTimeZone warsaw("Europe/Warsaw");
    // 23:30 UTC on 1 March is 00:30 on 2 March in Warsaw (UTC+1 in winter).
    const Timestamp lateUtc = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 1), QTime(23, 30), Qt::UTC));
    EXPECT_EQ(historyDay(lateUtc), QDate(2026, 3, 2));
    EXPECT_EQ(historyDayLabel(lateUtc), QStringLiteral("02.03.2026"));
    // Summer time: 22:30 UTC is already the next day (UTC+2).
    const Timestamp summer = Timestamp::fromDateTime(QDateTime(QDate(2026, 7, 9), QTime(22, 30), Qt::UTC));
    EXPECT_EQ(historyDay(summer), QDate(2026, 7, 10));
    EXPECT_EQ(historyDay(localTime(2026, 7, 9, 0)), QDate(2026, 7, 9));

    // Grouped by local day, `lateUtc` joins the run on 2 March, which makes two there and one on
    // the 1st. Grouping by UTC date would swap the two counts.
    const std::vector<Timestamp> times = {lateUtc, localTime(2026, 3, 2, 8), localTime(2026, 3, 1, 23)};
    const HistoryDayCounts counts = countRunsPerDay(times);
    EXPECT_EQ(counts.value(QDate(2026, 3, 2)), 2);
    EXPECT_EQ(counts.value(QDate(2026, 3, 1)), 1);
}

TEST(HistoryDay, labelsAndKeys)
{
    EXPECT_EQ(historyDayLabel(QDate(2025, 3, 5)), QStringLiteral("05.03.2025"));
    // Day and month are padded to two digits, but a year below 1000 is not padded.
    EXPECT_EQ(historyDayLabel(QDate(812, 11, 30)), QStringLiteral("30.11.812"));
    // The key always carries a midnight time part here, since it is made from a date alone.
    EXPECT_EQ(historyDayKey(QDate(2026, 3, 5)), QStringLiteral("history-day-2026-03-05T00:00:00.000"));
}

TEST(HistoryCalendarTexts, titlesWeekdaysTooltipsAndFooters)
{
    EXPECT_EQ(historyCalendarTitle(QDate(2026, 10, 1), false), QStringLiteral("Październik 2026"));
    EXPECT_EQ(historyCalendarTitle(QDate(2026, 10, 1), true), QStringLiteral("October 2026"));
    // Weekdays are numbered from Monday as 1 to Sunday as 7, as in QDate, so 3 is Wednesday.
    EXPECT_EQ(historyWeekdayName(3, false), QStringLiteral("Śr"));
    EXPECT_EQ(historyWeekdayName(7, true), QStringLiteral("Sun"));

    // Three runs on one day and one on another.
    const HistoryDayCounts counts = countRunsPerDay(
        {localTime(2026, 3, 5, 9), localTime(2026, 3, 5, 10), localTime(2026, 3, 5, 11), localTime(2026, 3, 9)});
    // Without a selection the footer counts days that have runs, so four runs on two dates give 2.
    // With a selection it counts the runs of that day, and a day missing from the counts reads as
    // 0.
    EXPECT_EQ(historyCalendarFooter(counts, std::nullopt, true), QStringLiteral("All days • 2 training days"));
    EXPECT_EQ(historyCalendarFooter(counts, std::nullopt, false), QStringLiteral("Wszystkie dni • 2 dni treningowe"));
    EXPECT_EQ(historyCalendarFooter(countRunsPerDay({localTime(2026, 3, 9)}), std::nullopt, true),
              QStringLiteral("All days • 1 training day"));
    EXPECT_EQ(historyCalendarFooter({}, std::nullopt, false), QStringLiteral("Wszystkie dni • 0 dni treningowych"));
    EXPECT_EQ(historyCalendarFooter(counts, QDate(2026, 3, 9), true), QStringLiteral("Selected 09.03.2026 • 1 session"));
    EXPECT_EQ(historyCalendarFooter(counts, QDate(2026, 3, 5), true), QStringLiteral("Selected 05.03.2026 • 3 sessions"));
    EXPECT_EQ(historyCalendarFooter(counts, QDate(2026, 3, 6), false), QStringLiteral("Wybrano 06.03.2026 • 0 sesji"));
    EXPECT_EQ(historyDayTooltip(QDate(2026, 3, 5), 3, true), QStringLiteral("05.03.2026 • 3 sessions"));
    EXPECT_EQ(historyDayTooltip(QDate(2026, 3, 5), 1, true), QStringLiteral("05.03.2026 • 1 session"));
    EXPECT_EQ(historyDayTooltip(QDate(2026, 3, 5), 1, false), QStringLiteral("05.03.2026 • 1 sesja"));

    // The Polish count words follow the number: one, two to four (not twelve to fourteen), and the rest.
    const struct {
        int count;
        const char *sessions;
    } sessionForms[] = {{2, "2 sesje"}, {5, "5 sesji"}, {12, "12 sesji"}, {22, "22 sesje"}};
    for (const auto &form : sessionForms)
        EXPECT_EQ(historyDayTooltip(QDate(2026, 3, 5), form.count, false),
                  QStringLiteral("05.03.2026 • ") + QString::fromUtf8(form.sessions));
    EXPECT_EQ(historyCalendarFooter(countRunsPerDay({localTime(2026, 3, 9)}), std::nullopt, false),
              QStringLiteral("Wszystkie dni • 1 dzień treningowy"));
    // Five separate dates are needed to reach the third Polish form, because the footer counts
    // days and five runs on one date would still count as one.
    std::vector<Timestamp> fiveDays;
    for (int day = 1; day <= 5; ++day)
        fiveDays.push_back(localTime(2026, 3, day));
    EXPECT_EQ(historyCalendarFooter(countRunsPerDay(fiveDays), std::nullopt, false),
              QStringLiteral("Wszystkie dni • 5 dni treningowych"));
}

TEST(HistoryCalendarTexts, openingMonth)
{
    const QDate today(2026, 8, 15);
    // The latest run stands in the middle of the list, so taking the first or the last entry would
    // give the wrong month. The order of preference is the selected day, then the latest run, then
    // today.
    const std::vector<Timestamp> times = {localTime(2026, 1, 3), localTime(2026, 4, 30), localTime(2025, 12, 1)};
    EXPECT_EQ(initialCalendarMonth(times, QDate(2025, 12, 24), today), QDate(2025, 12, 1));
    EXPECT_EQ(initialCalendarMonth(times, std::nullopt, today), QDate(2026, 4, 1));
    EXPECT_EQ(initialCalendarMonth({}, std::nullopt, today), QDate(2026, 8, 1));
}

// The calendar as its owner uses it: the owner keeps the selection and passes it back in.
class CalendarOwner {
public:
    // The callback captures `this`, so an owner must stay where it was built. It writes
    // `this->selected` because the constructor's parameter hides the member of the same name.
    // Calling setFilter from the callback closes the loop: the calendar shows a choice once the
    // owner has accepted it.
    explicit CalendarOwner(std::vector<Timestamp> dates, std::optional<QDate> selected = std::nullopt)
        : m_dates(std::move(dates))
        , selected(selected)
        , calendar(m_dates, selected, [this](std::optional<QDate> day) {
            ++calls;
            this->selected = day;
            calendar.setFilter(m_dates, day);
        })
    {
        calendar.resize(300, 420);
        calendar.show();
    }

    std::vector<Timestamp> m_dates;
    std::optional<QDate> selected;
    int calls = 0;
    // Declared last, so the dates and the selection exist before the calendar is built from them,
    // and the calendar goes away before the members its callback uses.
    HistoryCalendarFilter calendar;
};

class HistoryCalendarFilterTest : public test::LanguageTest {
protected:
    void SetUp() override
    {
        LanguageTest::SetUp();
        // The current day comes from a replaceable static function. Fixing it to 18 March 2026
        // keeps the today button and the month opened without runs independent of the real date.
        HistoryCalendarFilter::currentDay = [] { return QDate(2026, 3, 18); };
    }
    void TearDown() override
    {
        // The function is shared by all calendars in the process, so the real clock is put back
        // for tests that follow.
        HistoryCalendarFilter::currentDay = [] { return QDate::currentDate(); };
        LanguageTest::TearDown();
    }

    test::ScopedAppTheme theme;
};

TEST_F(HistoryCalendarFilterTest, showsTheMonthOfTheLatestRunWithCountsAndTooltips)
{
    // The latest run is on 9 February, so the calendar opens there and not on the frozen current
    // month. The run of November 2025 comes last in the list and must not decide the month.
    CalendarOwner owner({localTime(2026, 2, 5, 9), localTime(2026, 2, 5, 10), localTime(2026, 2, 5, 11),
                         localTime(2026, 2, 9), localTime(2025, 11, 2)});
    HistoryCalendarFilter &calendar = owner.calendar;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));

    EXPECT_EQ(calendar.month(), QDate(2026, 2, 1));
    EXPECT_EQ(calendar.titleLabel()->text(), QStringLiteral("Luty 2026"));
    // Six empty cells and 28 days make 34, which rounds up to five weeks, or 35 cells.
    EXPECT_EQ(calendar.cellCount(), 28 + 7) << "February 2026 starts on a Sunday";
    // The footer counts days over all months: 5 and 9 February and 2 November make three.
    EXPECT_EQ(calendar.footerLabel()->text(), QStringLiteral("Wszystkie dni • 3 dni treningowe"));
    ASSERT_TRUE(calendar.dayCell(QDate(2026, 2, 5)));
    EXPECT_EQ(calendar.dayCell(QDate(2026, 2, 5))->toolTip(), QStringLiteral("05.02.2026 • 3 sesje"));
    EXPECT_EQ(calendar.dayCell(QDate(2026, 2, 6))->toolTip(), QStringLiteral("06.02.2026 • 0 sesji"));
    // There is no cell for a day outside the month shown, not even one that would fit in the last
    // row.
    EXPECT_FALSE(calendar.dayCell(QDate(2026, 3, 1)));
    EXPECT_EQ(calendar.previousMonthButton()->toolTip(), QStringLiteral("Poprzedni miesiąc"));

    // A day with runs is filled teal; one without is not.
    const QImage image = test::renderWidget(calendar);
    QAbstractButton *withRuns = calendar.dayCell(QDate(2026, 2, 5));
    QAbstractButton *empty = calendar.dayCell(QDate(2026, 2, 6));
    // A point near the corner is meant to hit the cell's fill and not its day number. mapTo turns
    // it into the coordinates of the rendered calendar.
    const QPoint corner(4, 4);
    EXPECT_TRUE(test::colorNear(test::pixelAt(image, withRuns->mapTo(&calendar, corner)), QColor(0x25, 0x41, 0x3F)));
    EXPECT_FALSE(test::colorNear(test::pixelAt(image, empty->mapTo(&calendar, corner)), QColor(0x25, 0x41, 0x3F)));
    test::saveScreenshot(image, QStringLiteral("training_history_calendar_all_days"));

    // The texts of a calendar that is already open must follow the language at once, with no new
    // filter or month.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(calendar.titleLabel()->text(), QStringLiteral("February 2026"));
    EXPECT_EQ(calendar.footerLabel()->text(), QStringLiteral("All days • 3 training days"));
    EXPECT_EQ(calendar.dayCell(QDate(2026, 2, 5))->toolTip(), QStringLiteral("05.02.2026 • 3 sessions"));
    EXPECT_EQ(calendar.allDaysButton()->text(), QStringLiteral("ALL DAYS"));
    EXPECT_EQ(calendar.previousMonthButton()->toolTip(), QStringLiteral("Previous month"));
}

TEST_F(HistoryCalendarFilterTest, tappingADaySelectsItAndAllDaysClearsItKeepingTheMonth)
{
    CalendarOwner owner({localTime(2026, 2, 5), localTime(2026, 2, 9)});
    HistoryCalendarFilter &calendar = owner.calendar;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));

    QTest::mouseClick(calendar.dayCell(QDate(2026, 2, 9)), Qt::LeftButton);
    EXPECT_EQ(owner.selected, QDate(2026, 2, 9));
    EXPECT_EQ(calendar.footerLabel()->text(), QStringLiteral("Wybrano 09.02.2026 • 1 sesja"));
    const QImage selected = test::renderWidget(calendar);
    // The cell is looked up again after the click, so the check does not depend on the old one
    // having survived the new filter.
    EXPECT_TRUE(test::colorNear(test::pixelAt(selected, calendar.dayCell(QDate(2026, 2, 9))->mapTo(&calendar, QPoint(4, 4))),
                                QColor(0xD4, 0xA2, 0x3E)));
    test::saveScreenshot(selected, QStringLiteral("training_history_calendar_selected"));

    QTest::mouseClick(calendar.previousMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.month(), QDate(2026, 1, 1));
    QTest::mouseClick(calendar.allDaysButton(), Qt::LeftButton);
    EXPECT_EQ(owner.selected, std::nullopt);
    // Only the day and the ALL DAYS button reached the owner; paging to January in between made no
    // call.
    EXPECT_EQ(owner.calls, 2);
    EXPECT_EQ(calendar.month(), QDate(2026, 1, 1)) << "clearing the selection keeps the month shown";
    QTest::mouseClick(calendar.previousMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.titleLabel()->text(), QStringLiteral("Grudzień 2025"));
    QTest::mouseClick(calendar.nextMonthButton(), Qt::LeftButton);
    // Two steps forward from December 2025 cross the year end again and reach February 2026.
    QTest::mouseClick(calendar.nextMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar.month(), QDate(2026, 2, 1));
}

TEST_F(HistoryCalendarFilterTest, todayButtonSelectsTodayAndBringsItsMonth)
{
    CalendarOwner owner({localTime(2025, 10, 5)});
    HistoryCalendarFilter &calendar = owner.calendar;
    EXPECT_EQ(calendar.month(), QDate(2025, 10, 1));
    QTest::mouseClick(calendar.todayButton(), Qt::LeftButton);
    EXPECT_EQ(owner.selected, QDate(2026, 3, 18));
    // The calendar moves from October to March because the owner hands the new selection back, not
    // because the button pages.
    EXPECT_EQ(calendar.month(), QDate(2026, 3, 1));
    EXPECT_TRUE(calendar.dayCell(QDate(2026, 3, 18)));

    // A new selection from the owner brings its month; the same one again does not move a month moved by hand.
    calendar.moveMonth(-2);
    // The month was moved from March to January by hand, and passing the unchanged selection must
    // leave it there. Otherwise a refresh of the runs would pull the user back.
    calendar.setFilter(owner.m_dates, QDate(2026, 3, 18));
    EXPECT_EQ(calendar.month(), QDate(2026, 1, 1));
    calendar.setFilter(owner.m_dates, QDate(2025, 10, 5));
    EXPECT_EQ(calendar.month(), QDate(2025, 10, 1));
}

TEST_F(HistoryCalendarFilterTest, withoutRunsOpensOnTheCurrentMonth)
{
    CalendarOwner owner({});
    EXPECT_EQ(owner.calendar.month(), QDate(2026, 3, 1));
    EXPECT_EQ(owner.calendar.cellCount(), 42);
    EXPECT_EQ(owner.calendar.footerLabel()->text(), QStringLiteral("Wszystkie dni • 0 dni treningowych"));

    // The selected day wins over the only run even though nothing was recorded on it. February
    // 2027 starts on a Monday and fills exactly four weeks.
    CalendarOwner selectedOwner({localTime(2026, 3, 2)}, QDate(2027, 2, 3));
    EXPECT_EQ(selectedOwner.calendar.month(), QDate(2027, 2, 1));
    EXPECT_EQ(selectedOwner.calendar.cellCount(), 28);
}

class HistoryCalendarLayoutTest : public HistoryCalendarFilterTest {};

TEST_F(HistoryCalendarLayoutTest, placesTheCalendarBesideTheListFrom850Pixels)
{
    // The callback is empty because no day is clicked in this test.
    auto *calendar = new HistoryCalendarFilter({localTime(2026, 3, 5)}, std::nullopt, {});
    auto *list = new QLabel(QStringLiteral("lista"));
    HistoryCalendarLayout layout(calendar, list, QStringLiteral("Kalendarz"));
    layout.resize(850, 600);
    layout.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layout));

    EXPECT_TRUE(layout.wide());
    EXPECT_FALSE(layout.tileHeader()->isVisible());
    // The box takes 0.3 of the width, 255 of 850 pixels. The list starts one pixel after it, at
    // 256, and fills the remaining 594.
    EXPECT_EQ(layout.calendarBox()->geometry(), QRect(0, 0, 255, 600));
    EXPECT_EQ(list->geometry(), QRect(256, 0, 594, 600));
    test::saveScreenshot(test::renderWidget(layout), QStringLiteral("training_history_calendar_layout_wide"));

    layout.resize(1400, 600);
    QCoreApplication::processEvents();
    // 0.3 of 1400 would be 420, so the width is capped at 300.
    EXPECT_EQ(layout.calendarBox()->width(), 300);

    // One pixel below the limit switches to the narrow form, where a header opens and closes the
    // calendar. Pending events run before the geometry is read.
    layout.resize(849, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(layout.wide());
    EXPECT_TRUE(layout.tileHeader()->isVisible());
    EXPECT_FALSE(layout.calendarBox()->isVisible()) << "the tile starts collapsed";
    EXPECT_EQ(layout.tileHeader()->text(), QStringLiteral("Kalendarz  ▾"));
    // QRect's bottom() is the last row inside the rectangle, so adding 1 means the list follows
    // the header without a gap.
    EXPECT_EQ(list->geometry().top(), layout.tileHeader()->geometry().bottom() + 1);

    QTest::mouseClick(layout.tileHeader(), Qt::LeftButton);
    EXPECT_TRUE(layout.expanded());
    EXPECT_TRUE(layout.calendarBox()->isVisible());
    // The height is 0.6 of the layout's 600 pixels.
    EXPECT_EQ(layout.calendarBox()->size(), QSize(300, 360));
    EXPECT_GT(list->geometry().top(), layout.calendarBox()->geometry().bottom());
    test::saveScreenshot(test::renderWidget(layout), QStringLiteral("training_history_calendar_layout_narrow"));

    // Where 0.6 of the height is less than the calendar, the box grows to the whole calendar while the list keeps
    // 40 pixels below it; short of that it takes what leaves the list those pixels, and never less than 0.6.
    const int whole = calendar->heightForWidth(300); // March 2026: six weeks
    // These two conditions make sure that the next size tests the growing case: the calendar must
    // need more than 0.6 of 450, which is 270, and must fit into the 358 pixels that leave the
    // list its 40.
    ASSERT_GT(whole, 270);
    ASSERT_LE(whole, 450 - 44 - 8 - 40);
    layout.resize(500, 450);
    QCoreApplication::processEvents();
    EXPECT_EQ(layout.calendarBox()->size(), QSize(300, whole));
    EXPECT_EQ(layout.calendarBox()->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(list->geometry().height(), 40);
    // A shorter month must shrink the box without a resize of the layout, though not below 270.
    calendar->moveMonth(11); // February 2027: four weeks instead of six
    QCoreApplication::processEvents();
    EXPECT_LT(calendar->heightForWidth(300), whole);
    EXPECT_EQ(layout.calendarBox()->height(), std::max(270, calendar->heightForWidth(300)));
    calendar->moveMonth(-11);
    layout.resize(500, 300);
    QCoreApplication::processEvents();
    // Here 0.6 of the height is only 180, and the whole calendar needs more than 270. The box gets
    // the 208 pixels between them that still leave the list its 40.
    EXPECT_EQ(layout.calendarBox()->size(), QSize(300, 300 - 44 - 8 - 40));
    EXPECT_GT(layout.calendarBox()->verticalScrollBar()->maximum(), 0) << "the rest scrolls";
    layout.resize(500, 150);
    QCoreApplication::processEvents();
    // Keeping 40 pixels for the list would leave the box 150 - 44 - 8 - 40 = 58, so the lower
    // limit of 90 wins.
    EXPECT_EQ(layout.calendarBox()->size(), QSize(300, 90)) << "0.6 of the height";

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    // The arrow points up because the tile is still expanded, and the title given in Polish is
    // translated as well.
    EXPECT_EQ(layout.tileHeader()->text(), QStringLiteral("Calendar  ▴"));
}

} // namespace
