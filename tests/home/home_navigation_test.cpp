// The home screen's navigation between the training centre, the stage and the projection panel, driven through the
// state's own actions; and what opening the panel does to a run.

#include "home/home_run_control.h"
#include "home_run_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace velkor::test {
namespace {

using namespace std::chrono_literals;

// The four view fields that say where the home screen is.
struct Where {
    bool centre = false;
    bool panelOpen = false;
    // Empty both on the stage and in the panel's menu; `panelOpen` tells those two apart.
    std::optional<PanelSectionId> section;
    bool hidden = false;

    // Compares all four fields, so a section or collapse flag left over from an earlier step fails
    // a test even when the panel itself is open or closed as expected.
    bool operator==(const Where &) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and prints it when a comparison
// fails, so it has to stay in the namespace of `Where`. The centre prints as "centre", the menu as
// "stage panel".
void PrintTo(const Where &where, std::ostream *out)
{
    *out << (where.centre ? "centre" : "stage") << (where.panelOpen ? " panel" : "");
    if (where.section)
        *out << " section " << static_cast<int>(*where.section);
    *out << (where.hidden ? " collapsed" : "");
}

// The initialisers go by position: centre, panelOpen, section, hidden. Reordering the three flags
// in `Where` would still compile and silently change what these constants mean.
const Where centre{true, false, std::nullopt, false};
const Where stage{false, false, std::nullopt, false};
const Where menu{false, true, std::nullopt, false};
Where window(PanelSectionId section)
{
    return {false, true, section, false};
}
Where collapsed(PanelSectionId section)
{
    // A collapsed section keeps its id and leaves the panel open; it differs from
    // `window(section)` in the last flag alone.
    return {false, true, section, true};
}

class HomeNavigation : public HomeRunFixture {
protected:
    // Returns a copy built from the view on each call, so a value kept from before an action does
    // not follow the state.
    Where where() const
    {
        const HomeView &view = state->view();
        return {view.showTrainingCenter, view.panelOpen, view.panelSection, view.sectionWindowHidden};
    }
    // Back to the state a new home screen starts in.
    void backToCentre()
    {
        // Writes the fields directly through the probe, without running any of the actions under
        // test. It covers the same four fields that `where()` reads; a field added there needs its
        // reset here too, or rows would inherit it from the row before.
        HomeView &view = TrainerHomeStateProbe::view(*state);
        view.showTrainingCenter = true;
        view.panelOpen = false;
        view.panelSection.reset();
        view.sectionWindowHidden = false;
    }
};

// Each row plays its steps on the one shared state, starting at the centre, and compares only the
// place reached at the end.
TEST_F(HomeNavigation, actionsMoveBetweenCentreStageAndPanelStates)
{
    using Action = std::function<void(TrainerHomeState &)>;
    const Action panel = [](TrainerHomeState &s) { s.openPanelFromCenter(); };
    const Action builderButton = [](TrainerHomeState &s) { s.openPanelFromCenter(PanelSectionId::builder); };
    const Action calibrationButton = [](TrainerHomeState &s) { s.openPanelFromCenter(PanelSectionId::settings); };
    const Action historyButton = [](TrainerHomeState &s) { s.openPanelFromCenter(PanelSectionId::history); };
    // The id is captured by value because the returned action runs long after this call has ended.
    const auto section = [](PanelSectionId id) {
        return Action([id](TrainerHomeState &s) { s.openProjectionPanelSection(id); });
    };
    const Action back = [](TrainerHomeState &s) { s.backToProjectionPanelMenu(); };
    const Action hide = [](TrainerHomeState &s) { s.hideProjectionSectionWindow(); };
    const Action show = [](TrainerHomeState &s) { s.showProjectionSectionWindow(); };
    const Action close = [](TrainerHomeState &s) { s.closeProjectionPanel(); };
    const Action openPanel = [](TrainerHomeState &s) { s.openProjectionPanel(); };

    struct Row {
        const char *name;
        std::vector<Action> steps; // from the training centre
        Where expected;
    };
    // Rows that pass through a collapse end in states whose `hidden` is false. For example
    // calibration, hide, close, openPanel goes through the settings section, its collapsed form
    // and the stage to the menu; a flag surviving the close would show up in that last comparison.
    const std::vector<Row> rows{
        {"PANEL opens the menu", {panel}, menu},
        {"BUDOWANIE opens the builder", {builderButton}, window(PanelSectionId::builder)},
        {"KALIBRACJA opens the settings section", {calibrationButton}, window(PanelSectionId::settings)},
        {"HISTORIA opens the history", {historyButton}, window(PanelSectionId::history)},
        {"a section from the menu", {panel, section(PanelSectionId::manual)}, window(PanelSectionId::manual)},
        {"back from a section", {historyButton, back}, menu},
        {"hide a section", {historyButton, hide}, collapsed(PanelSectionId::history)},
        {"show a collapsed section", {historyButton, hide, show}, window(PanelSectionId::history)},
        {"another section after a collapse is expanded",
         {builderButton, hide, section(PanelSectionId::savedStages)},
         window(PanelSectionId::savedStages)},
        {"back from a collapsed section", {builderButton, hide, back}, menu},
        {"close the menu", {panel, close}, stage},
        {"close a section", {calibrationButton, close}, stage},
        {"close a collapsed section", {calibrationButton, hide, close}, stage},
        {"a collapsed section closed leaves nothing collapsed behind",
         {calibrationButton, hide, close, openPanel},
         menu},
        {"open the panel from the stage", {panel, close, openPanel}, menu},
        {"open the panel over an open section", {historyButton, openPanel}, menu},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        backToCentre();
        // Fatal on purpose: if the reset does not reach the centre, the results of this row and
        // the later ones mean nothing.
        ASSERT_EQ(where(), centre);
        int updates = 0;
        // Connected after the reset, so only the row's own steps are counted.
        const QMetaObject::Connection counting =
            QObject::connect(state.get(), &TrainerHomeState::changed, [&updates] { ++updates; });
        for (const Action &step : row.steps)
            step(*state);
        // The lambda holds a reference to this iteration's `updates`; a connection kept into the
        // next row would write to a variable that no longer exists.
        QObject::disconnect(counting);
        EXPECT_EQ(where(), row.expected);
        // A lower bound, since one action may signal more than once: a row of four steps needs at
        // least four updates.
        EXPECT_GE(updates, static_cast<int>(row.steps.size())) << "each action refreshes the view";
    }
}

// The run lasts 1.5 s + 0.5 s = 2.0 s before the panel opens. The shot falls at 1.5 s, so a time
// taken from the last shot could not pass for the time of the stop.
TEST_F(HomeNavigation, openingThePanelDuringALiveRunStopsItOnceAndKeepsItsTime)
{
    startLive();
    advance(1500ms);
    shoot(0);
    advance(500ms);
    ASSERT_TRUE(run().live);
    ASSERT_EQ(savedStatuses(), QStringList{"active"});
    // Drops the statuses gathered while the run started, so the later comparison sees only what
    // opening the panel reports.
    statuses.clear();

    state->openProjectionPanel();

    EXPECT_EQ(where(), menu);
    EXPECT_FALSE(run().running);
    EXPECT_FALSE(run().live);
    EXPECT_FALSE(run().liveStartedAt);
    EXPECT_EQ(run().status, "stop");
    EXPECT_EQ(statuses, QStringList{"stop"});
    EXPECT_EQ(run().sessionStatus, "interrupted");
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 2.0);
    // "active" was already saved before the panel opened; the stop adds exactly one entry after
    // it.
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "interrupted"})) << "one final record";
    EXPECT_DOUBLE_EQ(runRecords->saved.back().totalTime, 2.0);
    EXPECT_EQ(timers->pendingCount(), 0) << "no refresh tick is left running";
    EXPECT_TRUE(runRecords->summaries.isEmpty()) << "opening the panel shows no summary";

    // If the clock still ran, these three seconds would bring the elapsed time to 5.0.
    advance(3s);
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 2.0) << "the stage keeps showing the time the run stopped at";
    shoot(0);
    // The one row is the shot from before the stop.
    EXPECT_EQ(run().shotRows.size(), 1) << "no shot lands while the panel is open";

    // Once more, and then after the panel was closed: the stopped run stays as it is.
    state->openProjectionPanel();
    // Covers opening over an open panel as well as opening after a close. A second stop would add
    // a third saved status or change the time.
    state->closeProjectionPanel();
    state->openProjectionPanel();
    EXPECT_EQ(where(), menu);
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 2.0);
    EXPECT_EQ(run().status, "stop");
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "interrupted"}));
}

// The par time is 1.0 s and the clock advances 0.4 s + 0.7 s = 1.1 s, so the run has ended by
// itself before the panel opens.
TEST_F(HomeNavigation, openingThePanelWithoutARunLeavesTheRunTimeAlone)
{
    // A run that ended on its own keeps its complete record and its time.
    builder().parTimeSeconds = 1.0;
    startLive();
    advance(400ms);
    shoot(0);
    advance(700ms);
    // These preconditions make sure the panel meets a finished run; with a live one, the test
    // would repeat the interruption case.
    ASSERT_FALSE(run().running);
    ASSERT_EQ(run().status, "koniec czasu");
    ASSERT_EQ(savedStatuses(), (QStringList{"active", "complete"}));

    state->openProjectionPanel();

    EXPECT_EQ(where(), menu);
    // The time stays at the par limit of 1.0, not at the 1.1 s that have passed.
    EXPECT_DOUBLE_EQ(state->runControl().elapsed(), 1.0);
    EXPECT_EQ(run().status, "koniec czasu") << "the status line still says how the run ended";
    EXPECT_EQ(savedStatuses(), (QStringList{"active", "complete"})) << "the stored record is not stored again";
}

// A section is open beforehand, so the start has to clear the section as well as the open flag.
TEST_F(HomeNavigation, startingARunClosesThePanel)
{
    state->openProjectionPanel();
    state->openProjectionPanelSection(PanelSectionId::contact);
    startLive();
    EXPECT_FALSE(state->view().panelOpen);
    EXPECT_FALSE(state->view().panelSection);
    EXPECT_TRUE(run().live);
}

} // namespace
} // namespace velkor::test
