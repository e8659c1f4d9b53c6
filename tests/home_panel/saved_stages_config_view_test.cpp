// The saved stages section: which stages the quick start, the chips and the tiles list, the texts of a card and a
// tile, the clamped catalogue look-ups, the actions bound to library indexes, and the filter's life.

#include "home_panel/projection_panel_overlay.h"
#include "home_panel/saved_stages_config_view.h"
#include "home_panel/stage_thumbnail_view.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace velkor::test {
namespace {

// Index 0 selects the first entry of each catalogue, which is why a tile built from this helper
// reads "Hala / 5 m / Papier". The description is derived from the name, so a text found in a tile
// can be traced to its stage. Targets and par time keep their defaults until a test sets them.
StageConfiguration stage(const QString &name, const QString &category, bool favourite = false)
{
    StageConfiguration s;
    s.name = name;
    s.description = name + QStringLiteral(" opis");
    s.category = category;
    s.favorite = favourite;
    s.backgroundIndex = 0;
    s.distanceIndex = 0;
    s.targetTypeIndex = 0;
    return s;
}

// Stages are named S0, S1 and so on by position, so the name shown on a tile also tells the
// library index behind it.
QList<StageConfiguration> library(std::initializer_list<std::pair<const char *, bool>> categories)
{
    QList<StageConfiguration> stages;
    int i = 0;
    for (const auto &[category, favourite] : categories)
        stages.append(stage(QStringLiteral("S%1").arg(i++), QString::fromUtf8(category), favourite));
    return stages;
}

QList<int> indexes(std::initializer_list<int> list)
{
    return QList<int>(list);
}

// The picture files named here do not exist, so thumbnails built from them stay without a picture.
// The fourth gong is there on purpose: it shows that a gong index is limited to the third entry
// and not to the length of the list.
SavedStagesConfig::Inputs catalogues()
{
    SavedStagesConfig::Inputs inputs;
    inputs.backgrounds = {{QStringLiteral("Hala"), {}, QStringLiteral("missing-a.png"), false},
                          {QStringLiteral("Las"), {}, QStringLiteral("missing-b.png"), false}};
    inputs.distanceOptions = {5.0, 10.0, 15.7};
    TargetTypeDefinition paper;
    paper.name = QStringLiteral("Papier");
    paper.kind = TargetKind::ipsc;
    TargetTypeDefinition steel;
    steel.name = QStringLiteral("Gong");
    steel.kind = TargetKind::steel;
    inputs.targetTypes = {paper, steel};
    inputs.gongs = {{QStringLiteral("Gong A")}, {QStringLiteral("Gong B")}, {QStringLiteral("Gong C")},
                    {QStringLiteral("Gong D")}};
    return inputs;
}

class SavedStagesTest : public ::testing::Test {
protected:
    // The language is shared by the whole test process and nearly all texts expected below are
    // Polish. It is set before each test and again after it, because a test may switch to English
    // and gtest runs TearDown even when an ASSERT ends the body early.
    void SetUp() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    void TearDown() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
};

// A single favourite is enough to switch the quick start to favourites, and free places are not
// topped up with other stages: one favourite among three stages gives just {1}.
TEST_F(SavedStagesTest, quickStartTakesTheFirstFourFavouritesOrTheFirstFourStages)
{
    struct Row {
        const char *name;
        QList<StageConfiguration> stages;
        QList<int> quickStart;
    };
    // The expected lists hold library indexes, not positions among the favourites. In the second
    // row the favourites are 1, 2, 3, 5, 6 and 7, and the cut after four leaves 1, 2, 3 and 5.
    const Row rows[] = {
        {"no favourites", library({{"A", false}, {"A", false}, {"A", false}, {"A", false}, {"A", false}}),
         indexes({0, 1, 2, 3})},
        {"six favourites",
         library({{"A", false}, {"A", true}, {"A", true}, {"A", true}, {"A", false}, {"A", true}, {"A", true},
                  {"A", true}}),
         indexes({1, 2, 3, 5})},
        {"one favourite", library({{"A", false}, {"A", true}, {"A", false}}), indexes({1})},
        {"empty library", {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(savedStagesListing(row.stages, SavedStagesListing::allFilter()).quickStart, row.quickStart);
    }
}

TEST_F(SavedStagesTest, chipsMergeCategoriesByCaseAndSkipBlankOnes)
{
    // Stages 0 and 3 differ only in case and share one chip. Stages 1 and 4 are blank and get no
    // chip, yet they still appear under the filter for all, and stage 1 under the favourites.
    // Stage 5 has a trailing space: it adds no second TRENING chip.
    const QList<StageConfiguration> stages =
        library({{"ipsc", false}, {"  ", true}, {"Trening", false}, {"IPSC", false}, {"", false}, {"trening ", false}});
    struct Row {
        QString filter;
        QString inForce;
        QList<int> tiles;
    };
    const Row rows[] = {
        {"WSZYSTKIE", "WSZYSTKIE", indexes({0, 1, 2, 3, 4, 5})},
        {"ULUBIONE", "ULUBIONE", indexes({1})},
        {"IPSC", "IPSC", indexes({0, 3})},
        // The tile test compares the category as stored, upper-cased: "TRENING " is not "TRENING".
        {"TRENING", "TRENING", indexes({2})},
        {"GONE", "WSZYSTKIE", indexes({0, 1, 2, 3, 4, 5})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.filter.toStdString());
        const SavedStagesListing listing = savedStagesListing(stages, row.filter);
        // The chips come from the whole library, so they are the same whatever filter is asked
        // for: the two fixed ones first, then the categories in order of first appearance.
        EXPECT_EQ(listing.filters, QStringList({"WSZYSTKIE", "ULUBIONE", "IPSC", "TRENING"}));
        // A filter that matches no chip, such as GONE, falls back to the one for all stages, so a
        // category that has vanished from the library does not leave the user with an empty list.
        EXPECT_EQ(listing.filter, row.inForce);
        EXPECT_EQ(listing.tiles, row.tiles);
    }
}

TEST_F(SavedStagesTest, indexesBeyondTheCataloguesShowTheirLastEntries)
{
    const SavedStagesConfig::Inputs in = catalogues();
    StageConfiguration far = stage("far", "A");
    // 9 lies past the end of every catalogue here, whose sizes are 2, 3, 2 and 4, so each look-up
    // has to be clamped.
    far.backgroundIndex = 9;
    far.distanceIndex = 9;
    far.targetTypeIndex = 9;
    far.gongIndex = 9;
    const SavedStageEntries entries = savedStageEntries(far, in.backgrounds, in.distanceOptions, in.targetTypes,
                                                        in.gongs);
    EXPECT_EQ(entries.background.name, "Las");
    EXPECT_EQ(entries.distanceMeters, 15.7);
    EXPECT_EQ(entries.targetType.name, "Gong");
    EXPECT_EQ(entries.gong.name, "Gong C") << "a gong index above 2 shows the third gong";
    // The distance loses its fraction in the text and is not rounded: 15.7 is shown as 15 m. The
    // gong is named because the clamped target type is of the steel kind.
    EXPECT_EQ(savedStageDetailLine(entries), "Las / 15 m / Gong / Gong C");

    StageConfiguration below = far;
    // Negative indexes clamp to the first entries. That also changes the target type to paper, so
    // the line ends after the type and the gong is left out.
    below.backgroundIndex = below.distanceIndex = below.targetTypeIndex = below.gongIndex = -3;
    const SavedStageEntries first = savedStageEntries(below, in.backgrounds, in.distanceOptions, in.targetTypes,
                                                      in.gongs);
    EXPECT_EQ(savedStageDetailLine(first), "Hala / 5 m / Papier") << "a type that is not steel names no gong";
    // With empty catalogues there is no entry to clamp to. The line then uses fallback names and a
    // distance of 0, and must not read from the empty lists.
    EXPECT_EQ(savedStageDetailLine(savedStageEntries(below, {}, {}, {}, {})), "Tło importowane / 0 m / Cel z pliku");
}

TEST_F(SavedStagesTest, cardLinesCountTargetsAndAnswerTheSwitches)
{
    StageConfiguration s = stage("S", "ipsc");
    // The limit is rounded to whole seconds, so 12.6 is expected as 13, unlike the distance of a
    // tile, which is cut.
    s.parTimeSeconds = 12.6;
    s.timedTargets = true;
    s.movingTargets = false;
    s.randomizeTargets = true;
    TargetTypeDefinition custom;
    custom.name = QStringLiteral("Tarcza punktowa 10-ring"); // a user's type is shown as stored
    // The copy has the same name and differs only in isAsset, so a different line in English can
    // come only from translating the built-in name.
    TargetTypeDefinition builtIn = custom;
    builtIn.isAsset = true;
    struct Row {
        int targets;
        const char *line;
    };
    // The counts cover the Polish plural forms: 1 takes "cel", 2 takes "cele", while 0 and 5 take
    // "celów".
    for (const Row &row : {Row{0, "ipsc / 0 celów / Tarcza punktowa 10-ring"},
                           Row{1, "ipsc / 1 cel / Tarcza punktowa 10-ring"},
                           Row{2, "ipsc / 2 cele / Tarcza punktowa 10-ring"},
                           Row{5, "ipsc / 5 celów / Tarcza punktowa 10-ring"}}) {
        // Parentheses with a number create that many default targets. Only their count matters to
        // the line.
        s.targets = QList<StageTargetInstance>(row.targets);
        EXPECT_EQ(quickStartSummaryLine(s, custom), row.line);
    }
    EXPECT_EQ(quickStartLimitsLine(s), "LIMIT 13 s / czasowe: tak / ruch: nie / losowość: tak");

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    s.targets = QList<StageTargetInstance>(1);
    EXPECT_EQ(quickStartSummaryLine(s, custom), "ipsc / 1 target / Tarcza punktowa 10-ring");
    EXPECT_NE(quickStartSummaryLine(s, builtIn), quickStartSummaryLine(s, custom)) << "a built-in name is translated";
    EXPECT_EQ(quickStartLimitsLine(s), "LIMIT 13 s / timed: yes / motion: no / randomness: yes");
}

TEST_F(SavedStagesTest, tilesAndCardsCallTheirActionsWithTheLibraryIndex)
{
    SavedStagesConfig::Inputs in = catalogues();
    in.stageConfigurations = library({{"A", false}, {"B", true}, {"A", false}});
    // Every action appends to this one list, so a single comparison checks the index, the order
    // and that no click fired twice. It is declared before the widget because the callbacks refer
    // to it.
    QStringList calls;
    in.onApplyStageConfiguration = [&](int i) { calls << QStringLiteral("apply %1").arg(i); };
    in.onStartStageConfiguration = [&](int i) { calls << QStringLiteral("start %1").arg(i); };
    in.onDeleteStageConfiguration = [&](int i) { calls << QStringLiteral("delete %1").arg(i); };
    in.onToggleStageFavorite = [&](int i) { calls << QStringLiteral("favourite %1").arg(i); };
    in.onSaveCurrentStageConfiguration = [&] { calls << "save"; };
    in.onExportTrainingLibrary = [&] { calls << "export"; };
    in.onImportTrainingLibrary = [&] { calls << "import"; };
    SavedStagesConfig config(in, 1920);
    config.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&config));
    EXPECT_EQ(config.width(), 710);

    ASSERT_EQ(config.quickStartCards().size(), 1) << "the one favourite";
    // The only quick start card is first in its row but stands for library index 1, so "start 1"
    // proves that the card passes the library index and not its own position.
    QTest::mouseClick(config.quickStartCards().first()->openButton(), Qt::LeftButton);
    ASSERT_EQ(config.tiles().size(), 3);
    // The pointer is used again after the clicks. The callbacks only write to the log and leave
    // the library as it was, so the third tile is still a non-favourite with an empty star at the
    // end.
    SavedStageTile *third = config.tiles().at(2);
    QTest::mouseClick(third->useButton(), Qt::LeftButton);
    QTest::mouseClick(third->favouriteButton(), Qt::LeftButton);
    QTest::mouseClick(third->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(config.saveButton(), Qt::LeftButton);
    QTest::mouseClick(config.exportButton(), Qt::LeftButton);
    QTest::mouseClick(config.importButton(), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList({"start 1", "apply 2", "favourite 2", "delete 2", "save", "export", "import"}));

    EXPECT_EQ(config.tiles().at(1)->favouriteButton()->text(), "★");
    EXPECT_EQ(config.tiles().at(1)->favouriteButton()->toolTip(), "Usuń z ulubionych");
    EXPECT_EQ(third->favouriteButton()->text(), "☆");
    EXPECT_EQ(third->favouriteButton()->toolTip(), "Dodaj do ulubionych");
    EXPECT_EQ(third->deleteButton()->toolTip(), "Usuń stage");
    EXPECT_EQ(third->nameText()->text(), "S2");
    EXPECT_EQ(third->descriptionText()->text(), "S2 opis");
    EXPECT_EQ(third->categoryBadge()->text(), "A");
    EXPECT_EQ(third->detailText()->text(), "Hala / 5 m / Papier");
    EXPECT_TRUE(third->thumbnail()->picture().isNull()) << "an unreadable file shows a dark box";
}

TEST_F(SavedStagesTest, deleteIsDisabledWhileTheLibraryHoldsOneStage)
{
    SavedStagesConfig::Inputs in = catalogues();
    int deleted = 0;
    in.onDeleteStageConfiguration = [&](int) { ++deleted; };
    in.stageConfigurations = library({{"A", false}});
    SavedStagesConfig one(in, 1920);
    ASSERT_EQ(one.tiles().size(), 1);
    EXPECT_FALSE(one.tiles().first()->deleteButton()->isEnabled());
    // Two stages are the smallest library in which one can be deleted and one still remains.
    in.stageConfigurations = library({{"A", false}, {"A", false}});
    SavedStagesConfig two(in, 1920);
    EXPECT_TRUE(two.tiles().first()->deleteButton()->isEnabled());
}

TEST_F(SavedStagesTest, chipsFilterTheTilesAndAnEmptyCategorySaysSo)
{
    SavedStagesConfig::Inputs in = catalogues();
    in.stageConfigurations = library({{"ipsc", false}, {"Las", false}, {"IPSC", false}});
    SavedStagesConfig config(in, 1280);
    config.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&config));
    QStringList chips;
    for (QPushButton *chip : config.chips())
        chips << chip->text();
    EXPECT_EQ(chips, QStringList({"WSZYSTKIE", "ULUBIONE", "IPSC", "LAS"}));
    EXPECT_TRUE(config.chips().first()->isChecked());

    // Chips 0 and 1 are the fixed ones, so 2 is the first category. IPSC matches stages 0 and 2,
    // which makes the second tile S2.
    QTest::mouseClick(config.chips().at(2), Qt::LeftButton);
    EXPECT_EQ(config.filter(), "IPSC");
    ASSERT_EQ(config.tiles().size(), 2);
    EXPECT_EQ(config.tiles().at(1)->nameText()->text(), "S2");
    // The chips are asked for again after the click and not kept from before it, so the check
    // looks at what the section shows now.
    EXPECT_TRUE(config.chips().at(2)->isChecked()) << "the chosen chip is shown selected";
    EXPECT_FALSE(config.chips().first()->isChecked());
    EXPECT_EQ(config.emptyText(), nullptr);

    // No stage is a favourite, so this chip empties the tiles and brings up the text that was null
    // a moment ago. The quick start then falls back to the first stages, here all three.
    QTest::mouseClick(config.chips().at(1), Qt::LeftButton);
    EXPECT_TRUE(config.tiles().isEmpty());
    ASSERT_NE(config.emptyText(), nullptr);
    EXPECT_EQ(config.emptyText()->text(), "Brak scenariuszy w tej kategorii.");
    EXPECT_EQ(config.quickStartCards().size(), 3) << "the quick start ignores the filter";
}

TEST_F(SavedStagesTest, aPanelUpdateKeepsTheChosenFilterAndListsTheNewLibrary)
{
    auto top = std::make_unique<QWidget>();
    top->resize(1920, 1080);
    auto *stageView = new QWidget(top.get());
    stageView->resize(1920, 1080);
    auto *overlay = new ProjectionPanelOverlay({}, stageView);
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));

    ProjectionPanelOverlay::Data data;
    data.panelOpen = true;
    data.panelSection = PanelSectionId::savedStages;
    data.cards.savedStages = catalogues();
    data.cards.savedStages.stageConfigurations = library({{"ipsc", false}, {"Las", true}, {"IPSC", false}});
    // This replaces the catalogue of missing files with a picture bundled with the application, so
    // the thumbnail check at the end has something to draw.
    data.cards.savedStages.backgrounds = {{QStringLiteral("Indoor tactical range"), {},
                                           QStringLiteral("assets/images/range-arena-bg.png"), true}};
    overlay->refresh(data);
    // The card is looked up anew on each call. This lets the test notice if a refresh swaps the
    // widget for another one.
    auto config = [&] { return qobject_cast<SavedStagesConfig *>(overlay->sectionCards().first()); };
    config()->selectFilter(QStringLiteral("LAS"));
    ASSERT_EQ(config()->tiles().size(), 1);
    saveScreenshot(renderWidget(*top), QStringLiteral("panel_saved_stages"));

    // The home state changed (a favourite toggled): the card is handed the new library and lists it under the
    // filter the user chose.
    SavedStagesConfig *shown = config();
    // Stage 0 becomes the second favourite beside stage 1, so the quick start must grow from one
    // card to two, while the LAS filter still lists only stage 1.
    data.cards.savedStages.stageConfigurations[0].favorite = true;
    overlay->refresh(data);
    // The widget must be the same one, updated in place. A newly built section starts with the
    // chip for all stages checked, and the user's choice would be lost.
    EXPECT_EQ(config(), shown);
    EXPECT_EQ(config()->filter(), "LAS");
    EXPECT_EQ(config()->tiles().size(), 1);
    EXPECT_EQ(config()->quickStartCards().size(), 2);
    config()->selectFilter(SavedStagesListing::allFilter());
    EXPECT_EQ(config()->tiles().size(), 3);
    EXPECT_EQ(config()->tiles().first()->favouriteButton()->text(), "★") << "the new library is listed";
    EXPECT_FALSE(config()->quickStartCards().first()->thumbnail()->picture().isNull())
        << "the bundled background is drawn";
}

} // namespace
} // namespace velkor::test
