// The history section of the real projection panel at the usual window sizes, in Polish and English: the shooter
// chips show their whole names, the selected one in its bold letters too, and the calendar opened in its tile
// shows its day buttons whole, in a month of six weeks too.

#include "home_panel/projection_panel_overlay.h"
#include "l10n/app_language.h"
#include "records/session_history_card.h"
#include "records/shooter_profiles_card.h"
#include "stored_run_fixture.h"
#include "support/widget_probe.h"
#include "training/history_calendar_filter_view.h"
#include "training/history_calendar_layout_view.h"
#include "training/scoped_app_theme.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace velkor::test {
namespace {

struct Look {
    QSize window;
    QLocale::Language language;
    const char *name;
};

const Look looks[] = {
    {{1280, 720}, QLocale::Polish, "1280x720_pl"},
    {{1280, 720}, QLocale::English, "1280x720_en"},
    {{1920, 1080}, QLocale::Polish, "1920x1080_pl"},
    {{1920, 1080}, QLocale::English, "1920x1080_en"},
};

// The width `button`'s label takes in the letters it is painted with: a chip's selection paints it bold.
int paintedTextWidth(const QPushButton &button)
{
    QFont painted = button.font();
    painted.setBold(painted.bold() || button.isChecked());
    return QFontMetrics(painted).horizontalAdvance(button.text());
}

// `widget`'s rectangle inside `viewport`, which shows part of the scrolled content holding it.
QRect inViewport(const QWidget &widget, const QWidget &viewport)
{
    return {widget.mapTo(&viewport, QPoint()), widget.size()};
}

class PanelHistoryWholeTextsTest : public ::testing::Test {
protected:
    void TearDown() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }

    // The panel's history section over a stand-in stage, in a window of the look's size and language, with three
    // shooters of whom the one with the longest name is active.
    void open(const Look &look)
    {
        AppLanguage::selected().setValue(QLocale(look.language));
        top = std::make_unique<QWidget>();
        top->resize(look.window);
        auto *stage = new QWidget(top.get());
        stage->setGeometry(QRect(QPoint(), look.window));
        overlay = new ProjectionPanelOverlay({}, stage);
        top->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
        ProjectionPanelOverlay::Data data;
        data.panelOpen = true;
        data.panelSection = PanelSectionId::history;
        data.cards.history.loadSceneSessions = noSceneSessions;
        // Runs of March 2026, a month over six weeks: the tallest calendar there is.
        SessionRecord latest = storedRun("b", 40, QStringLiteral("Jan Kowalski"));
        latest.finishedAt = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 5), QTime(18, 0)));
        SessionRecord earlier = storedRun("a", 30);
        earlier.finishedAt = Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        data.cards.history.sessions = {latest, earlier};
        data.cards.history.shooterProfiles = {ShooterProfile::defaultProfile(),
                                              ShooterProfile{"p2", "Jan Kowalski", QString(), std::nullopt},
                                              ShooterProfile{"p3", "Anna Nowak", QString(), std::nullopt}};
        data.cards.history.selectedShooterIndex = 1;
        overlay->refresh(data);
        settle();
    }

    static void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    template <typename T>
    T *card() const
    {
        for (QWidget *shown : overlay->sectionCards()) {
            if (auto *typed = qobject_cast<T *>(shown))
                return typed;
        }
        return nullptr;
    }

    ScopedAppTheme theme;
    std::unique_ptr<QWidget> top;
    ProjectionPanelOverlay *overlay = nullptr;
};

TEST_F(PanelHistoryWholeTextsTest, shooterChipsShowTheWholeNameSelectedOrNot)
{
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        open(look);
        auto *profiles = card<ShooterProfilesCard>();
        ASSERT_NE(profiles, nullptr);
        ASSERT_EQ(profiles->chips().size(), 3);
        EXPECT_TRUE(profiles->chips().at(1)->isChecked());
        constexpr int paddingAndBorder = 2 * (12 + 1);
        for (QPushButton *chip : profiles->chips()) {
            SCOPED_TRACE(chip->text().toStdString());
            EXPECT_LE(paintedTextWidth(*chip), chip->width() - paddingAndBorder);
        }
        saveScreenshot(renderWidget(*top), QStringLiteral("panel_history_chips_") + look.name);

        // Another choice moves the bold letters, and both chips fit their names again.
        ProjectionPanelOverlay::Data data;
        data.panelOpen = true;
        data.panelSection = PanelSectionId::history;
        data.cards.history.loadSceneSessions = noSceneSessions;
        data.cards.history.shooterProfiles = {ShooterProfile::defaultProfile(),
                                              ShooterProfile{"p2", "Jan Kowalski", QString(), std::nullopt},
                                              ShooterProfile{"p3", "Anna Nowak", QString(), std::nullopt}};
        data.cards.history.selectedShooterIndex = 2;
        overlay->refresh(data);
        settle();
        profiles = card<ShooterProfilesCard>();
        for (QPushButton *chip : profiles->chips())
            EXPECT_LE(paintedTextWidth(*chip), chip->width() - paddingAndBorder) << chip->text().toStdString();
    }
}

TEST_F(PanelHistoryWholeTextsTest, theOpenedCalendarShowsItsDayButtonsWhole)
{
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        open(look);
        auto *history = card<SessionHistoryCard>();
        ASSERT_NE(history, nullptr);
        HistoryCalendarLayout *layout = history->calendarLayout();
        ASSERT_FALSE(layout->wide()) << "the panel's card holds the calendar in its tile";
        QTest::mouseClick(layout->tileHeader(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(layout->expanded());
        QScrollArea *box = layout->calendarBox();
        HistoryCalendarFilter *calendar = layout->calendar();
        ASSERT_EQ(calendar->cellCount(), 42);
        EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << "the whole calendar shows without scrolling";
        for (QPushButton *button : {calendar->allDaysButton(), calendar->todayButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_TRUE(box->viewport()->rect().contains(inViewport(*button, *box->viewport())));
            EXPECT_GE(button->height(), button->sizeHint().height());
            EXPECT_LE(paintedTextWidth(*button), button->contentsRect().width());
        }
        // The list keeps its summary line below the calendar, inside the card.
        const QRect boxInLayout(box->mapTo(layout, QPoint()), box->size());
        const QRect listInLayout(layout->child()->mapTo(layout, QPoint()), layout->child()->size());
        EXPECT_GE(listInLayout.top(), boxInLayout.bottom());
        EXPECT_LE(listInLayout.bottom(), layout->height());
        EXPECT_GE(listInLayout.height(), history->summaryLabel()->sizeHint().height());
        // Its rows, however few show, keep to the list's width.
        QListView *list = history->list();
        for (int row = 0; row < list->model()->rowCount(); ++row)
            EXPECT_LE(list->visualRect(list->model()->index(row, 0)).right(), list->viewport()->width() - 1) << row;
        saveScreenshot(renderWidget(*top), QStringLiteral("panel_history_calendar_") + look.name);
    }
}

} // namespace
} // namespace velkor::test
