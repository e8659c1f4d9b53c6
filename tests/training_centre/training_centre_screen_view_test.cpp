// The training centre drawn offscreen: the chips filter the grid, cards act through their buttons only, the grid
// builds cards for the rows on screen, and the top bar switches to its compact form below 1040 pixels.

#include "training_centre/training_centre_screen_view.h"
#include "training_centre/training_centre_top_bar.h"
#include "training_centre/training_scenario_card.h"

#include "records/language_scope.h"
#include "records/qstring_print.h"
#include "support/widget_probe.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace velkor {
namespace {

StageConfiguration libraryStage(const QString &name, const QString &category, int backgroundIndex = 0)
{
    StageConfiguration stage;
    stage.name = name;
    stage.category = category;
    stage.backgroundIndex = backgroundIndex;
    return stage;
}

// The order matters, as a stage refers to a background by its index: 0 is the range and 1 the
// hall, which Beta uses.
QList<StageBackground> backgrounds()
{
    StageBackground range;
    range.source = QStringLiteral("assets/images/range-arena-bg.png");
    range.isAsset = true;
    StageBackground hall;
    hall.source = QStringLiteral("assets/images/concrete-hall-bg.png");
    hall.isAsset = true;
    return {range, hall};
}

// Records what the screen asks its owner to do, in order. The four panel actions take no argument,
// so each adds its own word to one shared list and a test can check their order as well.
struct Calls {
    QStringList toggled;
    std::vector<int> selected;
    std::vector<int> modules;
    QStringList panel;
};

// Builds the screen with known inputs and actions that only write to calls. The actions hold a
// pointer to the fixture, so a screen must not outlive it; the tests keep theirs in a local
// variable, which goes first.
class TrainingCenterScreenView : public ::testing::Test {
protected:
    TrainingCenterScreenView() : polish(QLocale::Polish) {}

    // Three saved stages, of which Alfa has library index 0, Beta 1 and Gamma 2. Marks are review
    // keys such as "saved:Beta", and selected is passed on unchecked, so a test can give an index
    // past the end.
    TrainingCenterScreen::Inputs inputs(QSet<QString> marks = {}, int selected = 0)
    {
        TrainingCenterScreen::Inputs in;
        in.stages = {libraryStage("Alfa", "IPSC"), libraryStage("Beta", "STEEL", 1), libraryStage("Gamma", "")};
        in.backgrounds = backgrounds();
        in.targetTypes = QList<TargetTypeDefinition>(5);
        in.cameraStatus = QStringLiteral("Kamera gotowa");
        in.displayStatus = QStringLiteral("1920×1080");
        in.reviewMarks = std::move(marks);
        in.selectedStageIndex = selected;
        in.versionText = QStringLiteral("v1.0.0");
        return in;
    }

    // Returns a screen that is shown, exposed and laid out, since cards are built for the rows on
    // screen and visibility checks need a shown window. The size is set before showing, so the
    // first layout already has the width under test.
    std::unique_ptr<TrainingCenterScreen> make(TrainingCenterScreen::Inputs in, QSize size)
    {
        TrainingCenterScreen::Actions actions;
        actions.onToggleReview = [this](const QString &key) { calls.toggled.append(key); };
        actions.onSelectStage = [this](int index) { calls.selected.push_back(index); };
        actions.onOpenModule = [this](int key) { calls.modules.push_back(key); };
        actions.onOpenPanel = [this] { calls.panel.append("panel"); };
        actions.onOpenBuilder = [this] { calls.panel.append("builder"); };
        actions.onOpenCalibration = [this] { calls.panel.append("settings"); };
        actions.onOpenHistory = [this] { calls.panel.append("history"); };
        auto screen = std::make_unique<TrainingCenterScreen>(std::move(in), std::move(actions));
        screen->resize(size);
        screen->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        settle();
        return screen;
    }

    // Lets the body lay out again after a filter change, so the grid knows which rows are on screen.
    static void settle()
    {
        // Posted layout requests are delivered first, then the other pending events. Tests call
        // this after a change of filter, size or scroll position, before they look at the cards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
    static void tap(QPushButton *button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    QPushButton *chip(TrainingCenterScreen &screen, const QString &label)
    {
        // Matches the object name and not the shown text; gives null when no chip has it, which
        // tap turns into a failure.
        for (QPushButton *chip : screen.filterChips()) {
            if (chip->objectName() == label)
                return chip;
        }
        return nullptr;
    }

    test::LanguageScope polish;
    Calls calls;
};

// No marks are given, and the first view is the empty favourites list. Choosing STEEL then leaves
// three rows: two built-in scenes and Beta, the one saved stage of that category.
TEST_F(TrainingCenterScreenView, aFirstStartShowsEmptyFavouritesAndTheChipsFilterTheGrid)
{
    auto screen = make(inputs(), {1280, 720});
    QStringList labels;
    for (QPushButton *chip : screen->filterChips())
        labels.append(chip->text());
    EXPECT_EQ(labels, (QStringList{"ULUBIONE", "DO SPRAWDZENIA", "STEEL", "SPORT", "IPSC", "WSZYSTKIE"}));
    EXPECT_TRUE(screen->emptyText()->isVisible());
    EXPECT_EQ(screen->emptyText()->text(), "Brak scen w wybranej kategorii");
    EXPECT_TRUE(screen->builtCards().isEmpty());
    test::saveScreenshot(test::renderWidget(*screen), "training_centre_empty_favourites_1280x720");

    tap(chip(*screen, "STEEL"));
    EXPECT_FALSE(screen->emptyText()->isVisible());
    ASSERT_EQ(screen->model().rowCount(), 3);
    std::vector<QString> names;
    for (TrainingScenarioCard *card : screen->builtCards())
        names.push_back(card->contents().name);
    EXPECT_EQ(names, (std::vector<QString>{"Steel Arena", "Rotor Challenge", "Beta"}));
    EXPECT_EQ(screen->builtCards().first()->objectName(), "steel-arena-card");
    EXPECT_EQ(screen->builtCards().first()->contents().figures.targets, "6 celów");
    EXPECT_TRUE(screen->builtCards().last()->objectName().isEmpty());
}

TEST_F(TrainingCenterScreenView, cardsActThroughTheirButtonsOnly)
{
    auto screen = make(inputs({"builtin:-5"}, 1), {1280, 720});
    tap(chip(*screen, "STEEL"));
    ASSERT_EQ(screen->builtCards().size(), 3);
    TrainingScenarioCard *arena = screen->cardForRow(0);
    TrainingScenarioCard *rotor = screen->cardForRow(1);
    TrainingScenarioCard *beta = screen->cardForRow(2);

    QTest::mouseClick(arena, Qt::LeftButton, {}, QPoint(arena->width() / 2, 60));
    EXPECT_TRUE(calls.modules.empty()) << "a tap on the card itself does nothing";
    // The two open buttons lead to different actions: a built-in scene reports its key, -1 for the
    // arena, while a saved stage reports its index in the library, 1 for Beta, and not its row in
    // the filtered grid, which is 2.
    QTest::mouseClick(arena->openButton(), Qt::LeftButton);
    QTest::mouseClick(beta->openButton(), Qt::LeftButton);
    EXPECT_EQ(calls.modules, std::vector<int>{-1});
    EXPECT_EQ(calls.selected, std::vector<int>{1});

    EXPECT_TRUE(rotor->contents().reviewed);
    EXPECT_EQ(rotor->reviewToggle()->toolTip(), "Sprawdzone — kliknij, aby odznaczyć");
    EXPECT_EQ(arena->reviewToggle()->toolTip(), "Oznacz scenę jako sprawdzoną");
    QTest::mouseClick(rotor->reviewToggle(), Qt::LeftButton);
    QTest::mouseClick(beta->reviewToggle(), Qt::LeftButton);
    // Review keys are made of a prefix and, for a built-in scene, its key or, for a saved stage,
    // its name.
    EXPECT_EQ(calls.toggled, (QStringList{"builtin:-5", "saved:Beta"}));
    EXPECT_TRUE(rotor->contents().reviewed) << "the look changes only when the owner rebuilds with new marks";

    EXPECT_TRUE(beta->contents().selected);
    EXPECT_FALSE(arena->contents().selected);
    screen->setInputs(inputs({}, 1));
    EXPECT_EQ(chip(*screen, "STEEL")->objectName(), "STEEL") << "the filter survives a rebuild";
    EXPECT_EQ(screen->model().filter(), "STEEL");
    EXPECT_FALSE(screen->cardForRow(1)->contents().reviewed);
}

TEST_F(TrainingCenterScreenView, theStripShowsTheClampedActiveStageAndOpensIt)
{
    // With three stages the index 9 is brought down to the last one, 2, which is Gamma; the strip
    // button reports the clamped index and not the given 9.
    auto screen = make(inputs({}, 9), {1280, 720});
    EXPECT_EQ(screen->activeStageName()->text(), "Gamma");
    QTest::mouseClick(screen->activeStripButton(), Qt::LeftButton);
    EXPECT_EQ(calls.selected, std::vector<int>{2});
    EXPECT_FALSE(screen->introButton()->isEnabled()) << "no intro to replay";
}

TEST_F(TrainingCenterScreenView, theGridBuildsCardsForTheRowsOnScreenOnly)
{
    TrainingCenterScreen::Inputs in = inputs();
    for (int i = 0; i < 200; ++i)
        in.stages.append(libraryStage(QStringLiteral("Tor %1").arg(i), "IPSC"));
    auto screen = make(std::move(in), {1920, 1080});
    tap(chip(*screen, "WSZYSTKIE"));
    // 3 stages from inputs and 200 more make 203 saved rows; the other 26 are the built-in scenes.
    // A change in the number of those moves this count and the last row, 228.
    ASSERT_EQ(screen->model().rowCount(), 229);
    EXPECT_EQ(screen->gridColumns(), 4);
    const qsizetype firstScreen = screen->builtCards().size();
    EXPECT_GT(firstScreen, 0);
    // With four columns 16 cards are four lines of the grid, the most allowed to exist at this
    // window size out of 58 lines.
    EXPECT_LE(firstScreen, 16);
    EXPECT_TRUE(screen->cardForRow(0));
    test::saveScreenshot(test::renderWidget(*screen), "training_centre_all_1920x1080");

    QScrollBar *bar = screen->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_FALSE(screen->cardForRow(0)) << "rows scrolled away drop their cards";
    EXPECT_TRUE(screen->cardForRow(228));
    EXPECT_LE(screen->builtCards().size(), 16);
    // Saved stages come after the built-in ones in library order, so the last row is the last
    // stage added.
    EXPECT_EQ(screen->cardForRow(228)->contents().name, "Tor 199");
}

TEST_F(TrainingCenterScreenView, theTopBarIsCompactBelow1040PixelsAndOpensThePanel)
{
    // One pixel under the limit, then exactly on it, so both sides of the comparison are tested:
    // 1039 is compact and 1040 is not.
    auto screen = make(inputs(), {1039, 700});
    EXPECT_TRUE(screen->topBar()->isCompact());
    EXPECT_FALSE(screen->topBar()->cameraPill()->isVisible());
    EXPECT_FALSE(screen->topBar()->displayPill()->isVisible());
    EXPECT_EQ(screen->topBar()->calibrationPill()->valueText(), "wymagana");
    screen->resize(1040, 700);
    settle();
    EXPECT_FALSE(screen->topBar()->isCompact());
    EXPECT_TRUE(screen->topBar()->cameraPill()->isVisible());
    EXPECT_TRUE(screen->topBar()->displayPill()->isVisible());
    for (QPushButton *button : {screen->topBar()->panelButton(), screen->topBar()->builderButton(),
                                screen->topBar()->calibrationButton(), screen->topBar()->historyButton()})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(calls.panel, (QStringList{"panel", "builder", "settings", "history"}));
    EXPECT_EQ(screen->gridColumns(), 3);
}

TEST_F(TrainingCenterScreenView, aFocusedCardScrolledAwayLeavesTheGridWhole)
{
    // Hiding a card that holds the focus moves the focus on, and the scroll area scrolls after it while the grid
    // is still placing its cards.
    TrainingCenterScreen::Inputs in = inputs();
    for (int i = 0; i < 60; ++i)
        in.stages.append(libraryStage(QStringLiteral("Tor %1").arg(i), "IPSC"));
    auto screen = make(std::move(in), {1280, 720});
    tap(chip(*screen, "WSZYSTKIE"));
    QWidget *viewport = screen->scrollArea()->viewport();
    QScrollBar *bar = screen->scrollArea()->verticalScrollBar();
    // The sign gives the direction: negative runs scroll down and positive ones back up. Each
    // downward run is followed by an upward run of the same length, so the view should end at the
    // top again; 30 notches take the focused card further out of reach than 6.
    for (const int notches : {-6, 6, -30, 30}) {
        SCOPED_TRACE(notches);
        ASSERT_FALSE(screen->builtCards().isEmpty());
        QPushButton *focused = screen->builtCards().first()->openButton();
        focused->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(focused->hasFocus());
        const int step = notches > 0 ? 1 : -1;
        // Counts from 0 towards notches in either direction: for -6 it runs through 0, -1 and on
        // to -5, which is six notches. The grid settles after each notch, so cards are swapped in
        // many small steps instead of one jump.
        for (int notch = 0; notch != notches; notch += step) {
            test::wheelThroughWindow(*viewport, viewport->rect().center(), step);
            settle();
        }
        // Down and back up by as many notches: the wheel alone moves the view.
        if (notches > 0)
            EXPECT_EQ(bar->value(), 0);
        else
            EXPECT_GT(bar->value(), 0);
        const QList<TrainingScenarioCard *> built = screen->builtCards();
        // Looks through the widget tree and not just the grid's own list, since a card the grid
        // has lost track of but left visible would be missing from builtCards.
        for (TrainingScenarioCard *card : screen->findChildren<TrainingScenarioCard *>()) {
            if (card->isVisible())
                EXPECT_TRUE(built.contains(card)) << "a stray card stays on screen";
        }
        for (int row = 0; row < screen->model().rowCount(); ++row) {
            if (TrainingScenarioCard *card = screen->cardForRow(row))
                EXPECT_EQ(card->contents().name,
                          screen->model().index(row).data(TrainingCentreListModel::NameRole).toString());
        }
    }
}

// New inputs that leave the visible entries as they are change rows in place; anything else that changes which entry
// a row stands for resets the model.
TEST(TrainingCentreListModelInputs, sameEntriesChangeRowsInPlaceAndOtherEntriesReset)
{
    const auto base = [] {
        CentreListInputs in;
        in.library = {libraryStage("Alfa", "IPSC"), libraryStage("Beta", "STEEL", 1), libraryStage("Gamma", "")};
        in.backgrounds = backgrounds();
        in.targetTypes = QList<TargetTypeDefinition>(5);
        in.selectedStageIndex = 0;
        return in;
    };
    const int builtIns = int(builtInCentreEntries().size());
    // With all entries shown, the saved stages follow the built-in ones, so Alfa's row equals the
    // number of built-in entries, with Beta and Gamma on the next two rows.
    const int alfa = builtIns;
    const struct Case {
        const char *name;
        QString filter;
        std::function<void(CentreListInputs &)> change;
        bool reset;
        // Rows in the order their signals are expected. A change of active stage touches two of
        // them, the one that stops being active and the one that becomes it: alfa and alfa + 2 for
        // a move from index 0 to 2.
        QList<int> changedRows; // when not reset
    } cases[] = {
        {"the same inputs", centre_filter::all, [](CentreListInputs &) {}, false, {}},
        {"a mark on a shown entry", centre_filter::all, [](CentreListInputs &in) { in.reviewMarks = {"saved:Beta"}; },
         false, {alfa + 1}},
        {"another active stage", centre_filter::all, [](CentreListInputs &in) { in.selectedStageIndex = 2; }, false,
         {alfa, alfa + 2}},
        {"a stage's new description", centre_filter::all,
         [](CentreListInputs &in) { in.library[2].description = QStringLiteral("Nowy opis"); }, false, {alfa + 2}},
        {"other target types", centre_filter::all,
         [](CentreListInputs &in) { in.targetTypes = QList<TargetTypeDefinition>(6); }, false, {}},
        {"a stage more", centre_filter::all,
         [](CentreListInputs &in) { in.library.append(libraryStage("Delta", "IPSC")); }, true, {}},
        {"a new category", centre_filter::all, [](CentreListInputs &in) { in.library[2].category = "NOC"; }, true, {}},
        {"a mark that takes an entry out of the filter", centre_filter::toReview,
         [](CentreListInputs &in) { in.reviewMarks = {"saved:Beta"}; }, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TrainingCentreListModel model;
        model.setFilter(c.filter);
        model.setInputs(base());
        // In Warning mode the tester logs a broken model rule and does not fail the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        // The spies are made after the first setInputs, so they count only what the second one
        // causes.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        CentreListInputs changed = base();
        c.change(changed);
        model.setInputs(changed);
        EXPECT_EQ(resets.count(), c.reset ? 1 : 0);
        if (c.reset)
            continue;
        QList<int> rows;
        // Only the top-left index of each signal is read, so the model is expected to send one
        // signal for each changed row; a signal spanning several rows would count as one.
        for (const QList<QVariant> &signal : changes)
            rows.append(signal.at(0).toModelIndex().row());
        // This case is picked out by its name, because it expects a change on every row of the
        // model and not on a fixed list; its empty changedRows is not used.
        if (QString::fromLatin1(c.name) == "other target types")
            EXPECT_EQ(rows.size(), model.rowCount()) << "every card's figures may read otherwise";
        else
            EXPECT_EQ(rows, c.changedRows);
    }
}

// The home screen hands the centre new inputs on many changes (a streaming camera's status about once a second):
// while the entries stay the same the cards stay the same objects, and the focus and the scroll stay with them.
TEST_F(TrainingCenterScreenView, newInputsForTheSameEntriesKeepTheCardsTheFocusAndTheScroll)
{
    TrainingCenterScreen::Inputs in = inputs();
    for (int i = 0; i < 60; ++i)
        in.stages.append(libraryStage(QStringLiteral("Tor %1").arg(i), "IPSC"));
    // The inputs are passed as a copy and kept, as later steps change single fields of them and
    // send them again.
    auto screen = make(in, {1280, 720});
    tap(chip(*screen, "WSZYSTKIE"));
    QScrollBar *bar = screen->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    settle();
    const QList<TrainingScenarioCard *> before = screen->builtCards();
    ASSERT_GE(before.size(), 2);
    TrainingScenarioCard *focusedCard = before.at(before.size() / 2);
    focusedCard->openButton()->setFocus(Qt::TabFocusReason);
    const int scrolled = bar->value();
    int focusedRow = -1;
    for (int r = 0; r < screen->model().rowCount(); ++r) {
        if (screen->cardForRow(r) == focusedCard)
            focusedRow = r;
    }
    const QString focusedKey =
        screen->model().index(focusedRow).data(TrainingCentreListModel::ReviewKeyRole).toString();

    // Sends 28.0, 29.0 and 30.0 in turn, so the camera pill must end on the last of them.
    for (int second = 0; second < 3; ++second) {
        in.cameraStatus = QStringLiteral("Odebrane %1.0 kl./s · 1280×720").arg(28 + second);
        screen->setInputs(in);
        settle();
    }
    in.reviewMarks = {focusedKey};
    screen->setInputs(in);
    settle();

    EXPECT_EQ(screen->builtCards(), before);
    EXPECT_TRUE(focusedCard->openButton()->hasFocus());
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(screen->topBar()->cameraPill()->valueText(), "Odebrane 30.0 kl./s · 1280×720");
    EXPECT_TRUE(focusedCard->contents().reviewed) << "the mark reaches the card in place";
    EXPECT_EQ(focusedCard->reviewToggle()->toolTip(), "Sprawdzone — kliknij, aby odznaczyć");
    QTest::mouseClick(focusedCard->reviewToggle(), Qt::LeftButton);
    EXPECT_EQ(calls.toggled, QStringList{focusedKey}) << "the kept card acts on its entry";

    // A stage more: the rows stand for other entries, and the cards are made anew.
    const QPointer<TrainingScenarioCard> kept(focusedCard);
    in.stages.prepend(libraryStage(QStringLiteral("Nowy tor"), "IPSC"));
    screen->setInputs(in);
    settle();
    // Cards dropped through deleteLater go only when their deferred delete event is delivered, and
    // processEvents does not promise to do that outside an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A QPointer turns null when its object is destroyed, which lets the test ask after a card
    // whose plain pointer would dangle; focusedCard must not be used past this point.
    EXPECT_TRUE(kept.isNull());
    for (int r = 0; r < screen->model().rowCount(); ++r) {
        if (TrainingScenarioCard *card = screen->cardForRow(r))
            EXPECT_EQ(card->contents().name,
                      screen->model().index(r).data(TrainingCentreListModel::NameRole).toString());
    }
}

// The wide bar keeps the buttons' whole labels inside the window: the pills give way, and when even the cut pills
// leave too little room the buttons take a line of their own.
TEST_F(TrainingCenterScreenView, theWideTopBarKeepsEveryButtonInsideTheWindow)
{
    const struct {
        QLocale::Language language;
        int width;
    } rows[] = {{QLocale::Polish, 1040}, {QLocale::Polish, 1280}, {QLocale::English, 1040},
                {QLocale::English, 1280}, {QLocale::Polish, 1920}};
    for (const auto &[lang, width] : rows) {
        SCOPED_TRACE(testing::Message() << QLocale::languageToString(lang).toStdString() << " " << width);
        // Laid over the fixture's Polish for one round. It is declared before the screen, so the
        // screen is destroyed while its language is still set.
        test::LanguageScope language(lang);
        TrainingCenterScreen::Inputs in = inputs();
        in.cameraStatus = QStringLiteral("Brak kamery — podłącz kamerę USB");
        in.displayStatus = QStringLiteral("Ekran projektora 1920×1080 @ 60 Hz");
        auto screen = make(std::move(in), {width, 720});
        TrainingCenterTopBar *bar = screen->topBar();
        ASSERT_FALSE(bar->isCompact());
        // A bar height of 78 is taken as the sign that buttons and pills share one line; only then
        // can the buttons be asked to lie right of the last pill.
        const bool oneLine = bar->height() == 78;
        for (QPushButton *button : {bar->panelButton(), bar->builderButton(), bar->calibrationButton(),
                                    bar->historyButton()}) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Leaves 18 pixels free at the right edge: in a bar 1040 wide the button's last pixel
            // column may be 1022 at most.
            EXPECT_LE(button->geometry().right(), bar->width() - 18);
            EXPECT_LE(button->geometry().bottom(), bar->height());
            EXPECT_GE(button->width(), button->sizeHint().width()) << "a label is never cut";
            if (oneLine)
                EXPECT_GT(button->geometry().left(), bar->calibrationPill()->geometry().right());
        }
        for (TrainingStatusPill *pill : {bar->cameraPill(), bar->displayPill(), bar->calibrationPill()}) {
            EXPECT_TRUE(pill->isVisible());
            EXPECT_GE(pill->width(), 72);
            EXPECT_LE(pill->geometry().right(), bar->width() - 18);
        }
        if (width == 1920) {
            EXPECT_TRUE(oneLine);
            EXPECT_EQ(bar->cameraPill()->width(), bar->cameraPill()->sizeHint().width()) << "room for every pill";
        }
        test::saveScreenshot(test::renderWidget(*screen),
                             QStringLiteral("training_centre_top_bar_%1_%2").arg(width).arg(QLocale(lang).name()));
    }
}

} // namespace
} // namespace velkor
