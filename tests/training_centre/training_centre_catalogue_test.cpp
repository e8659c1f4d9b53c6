// The training centre's catalogue: its fixed order, the filter labels and filters, the review mark keys, the
// grid's columns, the figure chips and the card list model the grid reads.

#include "training_centre/training_centre_catalogue.h"
#include "training_centre/training_centre_figures.h"
#include "training_centre/training_centre_list_model.h"

#include "l10n/app_localizations.h"
#include "records/language_scope.h"
#include "records/qstring_print.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

// Sets only the two fields the filters and keys depend on; the rest of the stage keeps its
// defaults.
StageConfiguration stageInCategory(const QString &name, const QString &category)
{
    StageConfiguration stage;
    stage.name = name;
    stage.category = category;
    return stage;
}

// Reduces entries to their keys in order, so one comparison checks both which entries are shown
// and how they are sorted.
std::vector<int> keysOf(const QList<CentreEntry> &entries)
{
    std::vector<int> keys;
    for (const CentreEntry &entry : entries)
        keys.push_back(entry.key);
    return keys;
}

// Stands for a first start, where nothing has been marked yet.
const QSet<QString> noMarks;

TEST(TrainingCentreCatalogue, listsTheModulesByFamilyThenTheLibraryByIndex)
{
    const QList<StageConfiguration> library = {stageInCategory("A", "IPSC"), stageInCategory("B", "")};
    // Keys do not simply count down: -20 to -26 come before -17 to -19. The 26 modules fill
    // positions 0 to 25, and library stages follow with their own index as the key, so position 26
    // holds key 0.
    const std::vector<int> expected = {-1,  -2,  -3,  -4,  -5,  -6,  -7,  -8,  -9,  -10, -11, -12, -13, -14, -15,
                                       -16, -20, -21, -22, -23, -24, -25, -26, -17, -18, -19, 0,   1};
    EXPECT_EQ(keysOf(visibleCentreEntries(centreCatalogue(library), centre_filter::all, noMarks)), expected);
    // Each entry carries its own stage: the library ones unchanged, the modules their built-in one.
    const QList<CentreEntry> catalogue = centreCatalogue(library);
    // Positions differ from keys: 16 is key -20 and 23 is key -17, because of the order above.
    EXPECT_EQ(catalogue[26].stage, library[0]);
    EXPECT_EQ(catalogue[16].stage.name, "Leśny patrol");
    EXPECT_EQ(catalogue[23].stage.name, "Biathlon zimowy");
}

TEST(TrainingCentreCatalogue, anEmptyLibraryIsStoodInForByTheFallback)
{
    const QList<StageConfiguration> fallback = {stageInCategory("Built", "STEEL")};
    // The fallback replaces an empty library as a whole; it is never mixed with the user's own
    // stages, as the second check shows.
    EXPECT_EQ(centreLibrary({}, fallback), fallback);
    const QList<StageConfiguration> own = {stageInCategory("Own", "X")};
    EXPECT_EQ(centreLibrary(own, fallback), own);
}

TEST(TrainingCentreCatalogue, theSelectedIndexIsClampedIntoTheLibrary)
{
    // The last valid index of three stages is 2, so 7 becomes 2 and -4 becomes 0.
    EXPECT_EQ(clampedCentreIndex(7, 3), 2);
    EXPECT_EQ(clampedCentreIndex(-4, 3), 0);
    EXPECT_EQ(clampedCentreIndex(1, 3), 1);
    // An empty library also gives 0, although no stage has that index, so the result alone does
    // not prove there is a stage to read.
    EXPECT_EQ(clampedCentreIndex(5, 0), 0);
}

TEST(TrainingCentreCatalogue, filterLabelsAddEachDistinctLibraryCategoryOnceUpperCased)
{
    // Labels are upper-cased but not trimmed. " ipsc " becomes " IPSC " with its blanks, and the
    // sixth stage repeats it and adds nothing. "steel" and "Sport" match fixed labels, and blank
    // or empty categories give no label.
    const QList<StageConfiguration> library = {
        stageInCategory("1", " ipsc "), stageInCategory("2", "steel"), stageInCategory("3", "   "),
        stageInCategory("4", "Sport"), stageInCategory("5", "natura"), stageInCategory("6", " IPSC "),
        stageInCategory("7", "")};
    // The fixed labels frame the list: new categories go in after SPORT in order of first
    // appearance, and WSZYSTKIE stays last.
    EXPECT_EQ(centreFilterLabels(library),
              (QStringList{"ULUBIONE", "DO SPRAWDZENIA", "STEEL", "SPORT", " IPSC ", "NATURA", "WSZYSTKIE"}));
    // The modules' own categories add nothing: without library categories "SYTUACYJNE" never shows up.
    EXPECT_EQ(centreFilterLabels({}), (QStringList{"ULUBIONE", "DO SPRAWDZENIA", "STEEL", "SPORT", "WSZYSTKIE"}));
}

// One filter run: the label chosen, the review keys that are marked, and the entry keys that must
// be shown, in order. An empty key list means that nothing may show.
struct FilterCase {
    const char *name;
    QString filter;
    QSet<QString> marks;
    std::vector<int> keys;
};

TEST(TrainingCentreCatalogue, filtersShowTheirEntriesInCatalogueOrder)
{
    // These stages get keys 0 to 3 and sit at positions 26 to 29. The stage with the blank
    // category is therefore key 1, found at position 27 in the last check.
    const QList<StageConfiguration> library = {stageInCategory("Szybki", " ipsc "), stageInCategory("Pusty", "   "),
                                               stageInCategory("Miasto", "sytuacyjne"),
                                               stageInCategory("Las", "natura")};
    const QList<CentreEntry> catalogue = centreCatalogue(library);
    std::vector<int> everything = keysOf(catalogue);
    std::vector<int> everythingButTwo;
    // Removes the two marked entries without disturbing the order, since the review filter must
    // keep the catalogue's order.
    for (int key : everything) {
        if (key != -5 && key != 1)
            everythingButTwo.push_back(key);
    }
    // One mark of each form: a module by its key and a library stage by its name. "saved:Pusty" is
    // the stage with key 1.
    const QSet<QString> twoMarks = {"builtin:-5", "saved:Pusty"};
    // Library categories are compared in upper case with their blanks kept, so " ipsc " answers to
    // " IPSC " but not to "IPSC". The label itself is not upper-cased, which is why "steel" finds
    // nothing. Key -25 is missing from the situational list although its journey neighbours -24
    // and -26 are there.
    const std::vector<FilterCase> cases = {
        {"a first start has no favourites", "ULUBIONE", {}, {}},
        {"a first start has everything to review", "DO SPRAWDZENIA", {}, everything},
        {"favourites are the marked entries", "ULUBIONE", twoMarks, {-5, 1}},
        {"to review leaves the marked ones out", "DO SPRAWDZENIA", twoMarks, everythingButTwo},
        {"all ignores the marks", "WSZYSTKIE", twoMarks, everything},
        {"a blank-kept category chip", " IPSC ", {}, {0}},
        {"the trimmed label is another label", "IPSC", {}, {}},
        {"situational scenes but the walk course", "SYTUACYJNE", {}, {-7, -20, -21, -22, -23, -24, -26, 2}},
        {"nature holds the forest motion module", "NATURA", {}, {-4, 3}},
        {"steel", "STEEL", {}, {-1, -5}},
        {"a label is matched exactly", "steel", {}, {}},
    };
    for (const FilterCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(keysOf(visibleCentreEntries(catalogue, row.filter, row.marks)), row.keys);
    }
    // A blank category is shown only under the mark filters and "WSZYSTKIE": no category label takes it.
    for (const QString &label : centreFilterLabels(library).mid(2, 5))
        EXPECT_FALSE(centreEntryMatches(catalogue[27], label, noMarks)) << label.toStdString();
}

TEST(TrainingCentreCatalogue, reviewKeysNameModulesByKeyAndLibraryStagesByStoredName)
{
    // The lookup returns a pointer that is null for unknown keys; dereferencing it here relies on
    // -5 and -17 being modules.
    EXPECT_EQ(centreReviewKey(*builtInCentreEntry(-5)), "builtin:-5");
    EXPECT_EQ(centreReviewKey(*builtInCentreEntry(-17)), "builtin:-17");
    // A built-in library stage is shown translated but marked under the name it is stored with.
    StageConfiguration stage = stageInCategory("Stalowy gong", "STEEL");
    // Only a stage flagged as built in has its name translated for display, so without the flag
    // this test would prove nothing.
    stage.builtIn = true;
    test::LanguageScope english(QLocale::English);
    // The key must not follow the language, or a mark set in Polish would be lost after switching
    // to English. The entry's key 3 plays no part in it either, so a mark stays with a stage that
    // moves within the library, and two stages of the same name share one.
    EXPECT_EQ(centreReviewKey({3, stage}), "saved:Stalowy gong");
}

TEST(TrainingCentreCatalogue, gridColumnsFollowTheBodyWidth)
{
    // The pairs sit on both sides of each threshold: 679 still gives one column and 680 gives two,
    // with further steps at 980 and 1320.
    const std::vector<std::pair<int, int>> widths = {{679, 1}, {680, 2}, {979, 2}, {980, 3}, {1319, 3}, {1320, 4}};
    for (const auto &[width, columns] : widths)
        EXPECT_EQ(centreGridColumns(width), columns) << width;
    // A card in a single column is wider for its height than one in a three-column grid.
    EXPECT_DOUBLE_EQ(centreCardAspect(1), 1.42);
    EXPECT_DOUBLE_EQ(centreCardAspect(3), 1.18);
}

TEST(TrainingCentreEntries, modulesMapToTheirSceneKindsAndIdentityKeys)
{
    const std::vector<std::pair<int, const char *>> identities = {
        {-1, "steel-arena-card"},       {-2, "dynamic-sport-card"},   {-3, "precision-lab-card"},
        {-4, "forest-motion-card"},     {-5, "rotor-challenge-card"}, {-6, "fbi-qualification-card"},
        {-7, "city-walk-card"},         {-8, "clay-range-card"},      {-9, "sport-texas-card"},
        {-13, "sport-duel-card"},       {-14, "challenge-field-card"}, {-16, "challenge-memory-card"},
        {-17, "drill-biathlon-card"},   {-19, "drill-command-card"},  {-20, "forest-patrol-card"},
        {-21, "journey-factory-card"},  {-24, "journey-night-card"},  {-26, "journey-storm-card"},
        {0, ""},                        {-27, ""},
    };
    // Library keys, 0 here, and keys past the last module, such as -27, have no identity and give
    // an empty string.
    for (const auto &[key, identity] : identities)
        EXPECT_EQ(centreCardIdentity(key), QString::fromLatin1(identity)) << key;
    const CentreModuleRef range = centreModuleOf(-25);
    EXPECT_EQ(range.module, CentreModule::journey);
    // The kind index counts from the first key of the module's own block. Journeys start at -21,
    // so -25 is 4 steps on; sport scenes start at -9, so -11 is 2 steps on.
    EXPECT_EQ(range.kindIndex, 4);
    EXPECT_EQ(centreModuleOf(-11).kindIndex, 2);
    // A key of zero or above belongs to the library, whatever its value.
    EXPECT_EQ(centreModuleOf(5).module, CentreModule::libraryStage);
}

TEST(TrainingCentreEntries, builtInEntriesShareTheTemplateAndTheirOwnFigures)
{
    const QList<CentreEntry> &entries = builtInCentreEntries();
    // An ASSERT, since the checks below index into the list and must not run on a shorter one.
    ASSERT_EQ(entries.size(), 26);
    for (const CentreEntry &entry : entries) {
        SCOPED_TRACE(entry.key);
        EXPECT_TRUE(entry.stage.builtIn);
        EXPECT_EQ(entry.stage.parTimeSeconds, 0.0);
        EXPECT_EQ(entry.stage.stageFeatures, defaultStageFeatures());
        // Only the first two modules, keys -1 and -2, have six targets; the others have one.
        EXPECT_EQ(entry.stage.targets.size(), entry.key >= -2 ? 6 : 1);
        for (const StageTargetInstance &target : entry.stage.targets)
            EXPECT_EQ(target.targetTypeIndex, entry.stage.targetTypeIndex);
    }
    // Six targets spread evenly across the stage.
    EXPECT_DOUBLE_EQ(entries[0].stage.targets[0].position.x(), 1.0 / 7);
    // Six targets split the width into seven equal gaps, so target i stands at (i + 1) / 7: the
    // first at 1/7 and the sixth at 6/7. A lone target, as in the next check, stands in the
    // middle.
    EXPECT_DOUBLE_EQ(entries[1].stage.targets[5].position.x(), 6.0 / 7);
    EXPECT_EQ(entries[4].stage.targets[0].position, QPointF(0.5, 0.5));
    EXPECT_EQ(&entries, &builtInCentreEntries()); // built once and shared
    // Zero is a library key and -27 lies past the last module, so both give null and callers must
    // check before dereferencing.
    EXPECT_EQ(builtInCentreEntry(0), nullptr);
    EXPECT_EQ(builtInCentreEntry(-27), nullptr);
}

TEST(TrainingCentreFigures, targetCountsTakeThePolishNounForm)
{
    // Only exactly 1 takes "cel", so 21 is "celów". A last digit of 2 to 4 takes "cele", as in 22
    // and 104, unless the last two digits are 12 to 14, as in 12 and 112. The remaining counts
    // take "celów".
    const std::vector<std::pair<int, const char *>> forms = {
        {1, "cel"},    {2, "cele"},   {4, "cele"},   {5, "celów"},  {12, "celów"},  {14, "celów"},
        {21, "celów"}, {22, "cele"},  {24, "cele"},  {0, "celów"},  {112, "celów"}, {104, "cele"}};
    for (const auto &[count, noun] : forms)
        EXPECT_EQ(targetCountNoun(count), QString::fromUtf8(noun)) << count;
}

TEST(TrainingCentreFigures, chipsShowCountParShotsAndTargetType)
{
    // Three types make 2 the last valid index. The middle one stays unnamed, so picking it by
    // mistake would show up as an empty text.
    QList<TargetTypeDefinition> types(3);
    types[0].name = "Tarcza sportowa";
    types[0].isAsset = true;
    types[2].name = "Mój cel";
    const AppLocalizations *polish = &AppLocalizations::polish();

    const CentreCardFigures arena = centreCardFigures(polish, builtInCentreEntry(-1)->stage, types);
    EXPECT_EQ(arena.targets, "6 celów");
    // A par time of zero means there is none, and the chip says so instead of showing "0 s".
    EXPECT_EQ(arena.parTime, "bez PAR");
    EXPECT_EQ(arena.shots, "bez limitu");
    EXPECT_EQ(arena.targetType, "Mój cel"); // type 4 clamped to the last, a user type shown as stored
    EXPECT_EQ(centreCardFigures(polish, builtInCentreEntry(-3)->stage, types).shots, "10 strz.");
    EXPECT_EQ(centreCardFigures(polish, builtInCentreEntry(-6)->stage, types).shots, "50 strz.");
    EXPECT_EQ(centreCardFigures(polish, builtInCentreEntry(-7)->stage, types).targets, "1 cel");

    StageConfiguration stage;
    // Cleared explicitly, so the count and the fallback to the stage's own type do not depend on
    // what a default stage contains.
    stage.targets.clear();
    stage.targetTypeIndex = 2;
    stage.parTimeSeconds = 2.5;
    stage.shotLimit = 1;
    CentreCardFigures figures = centreCardFigures(polish, stage, types);
    EXPECT_EQ(figures.targets, "0 celów");
    // Whole seconds are shown and a half rounds up: 2.5 reads as 3, where rounding half to even
    // would give 2.
    EXPECT_EQ(figures.parTime, "3 s");
    EXPECT_EQ(figures.shots, "1 strz.");
    EXPECT_EQ(figures.targetType, "Mój cel"); // no targets: the stage's own type
    stage.parTimeSeconds = 10;
    // A negative limit counts as no limit, and a negative type index is clamped to the first type.
    stage.shotLimit = -3;
    stage.targetTypeIndex = -2;
    figures = centreCardFigures(polish, stage, types);
    EXPECT_EQ(figures.parTime, "10 s");
    EXPECT_EQ(figures.shots, "bez limitu");
    EXPECT_EQ(figures.targetType, "Tarcza sportowa");
    // With no types at all there is nothing to clamp to, so the text is empty and the list must
    // not be indexed.
    EXPECT_TRUE(centreCardFigures(polish, stage, {}).targetType.isEmpty());
}

TEST(TrainingCentreFigures, englishShowsTheTranslatedWordsAroundTheFigures)
{
    const AppLocalizations *english = &AppLocalizations::english();
    const CentreCardFigures figures = centreCardFigures(english, builtInCentreEntry(-6)->stage, {});
    // The exact English wording is left open: the checks only ask that the number stays in front
    // and that the Polish words are gone.
    EXPECT_NE(figures.shots, "50 strz.");
    EXPECT_TRUE(figures.shots.startsWith("50 ")) << figures.shots.toStdString();
    EXPECT_NE(figures.parTime, "bez PAR");
}

// Gathers what the owner hands to the model. The small list sizes matter: two backgrounds and one
// target type are the limits that stored indexes are clamped to, so the last valid background is
// 1.
CentreListInputs listInputs(QList<StageConfiguration> library, QSet<QString> marks, int selected)
{
    CentreListInputs inputs;
    inputs.library = std::move(library);
    inputs.backgrounds = QList<StageBackground>(2);
    inputs.targetTypes = QList<TargetTypeDefinition>(1);
    inputs.reviewMarks = std::move(marks);
    inputs.selectedStageIndex = selected;
    return inputs;
}

TEST(TrainingCentreListModel, rowsFollowTheFilterAndTheMarksTheOwnerHandsBack)
{
    // The chip texts checked below are Polish, so the language is fixed here and not taken from
    // the environment.
    test::LanguageScope polish(QLocale::Polish);
    TrainingCentreListModel model;
    // Watches the model's signals and indexes through each change below and aborts on an
    // inconsistency, so resets and row changes are tested even where no check is written.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSet<QString> marks;
    model.setInputs(listInputs({stageInCategory("Alfa", "IPSC"), stageInCategory("Beta", "")}, marks, 0));

    // A first start opens on the empty favourites.
    EXPECT_EQ(model.filter(), "ULUBIONE");
    EXPECT_EQ(model.rowCount(), 0);
    model.setFilter("WSZYSTKIE");
    // 26 modules and two library stages. Rows 0 to 25 are the modules, so "Alfa" is row 26.
    ASSERT_EQ(model.rowCount(), 28);
    EXPECT_EQ(model.data(model.index(0), TrainingCentreListModel::IdentityRole), "steel-arena-card");
    EXPECT_EQ(model.data(model.index(0), TrainingCentreListModel::TargetsTextRole).toString(), "6 celów");
    EXPECT_EQ(model.data(model.index(26), TrainingCentreListModel::ReviewKeyRole), "saved:Alfa");
    EXPECT_EQ(model.data(model.index(26), TrainingCentreListModel::IdentityRole), "");

    // The owner toggles a key in its set and hands the new set back; a second toggle removes the mark again.
    const auto toggle = [&](const QString &key) {
        // QSet::remove returns false when the key was not there, and only then is it inserted,
        // which makes one call work as a toggle.
        if (!marks.remove(key))
            marks.insert(key);
        // The model does not change marks itself: it sees a new mark only when the whole set is
        // passed in again.
        model.setInputs(listInputs(model.inputs().library, marks, 0));
    };
    const QString key = model.data(model.index(4), TrainingCentreListModel::ReviewKeyRole).toString();
    EXPECT_EQ(key, "builtin:-5");
    toggle(key);
    // With all entries shown, marking does not move rows, so row 4 is still the same module.
    EXPECT_TRUE(model.data(model.index(4), TrainingCentreListModel::ReviewedRole).toBool());
    model.setFilter("ULUBIONE");
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), TrainingCentreListModel::KeyRole), -5);
    toggle(key);
    // Taking the mark away while the favourites are shown removes the row at once, without the
    // filter being set again.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(marks.isEmpty());

    model.setFilter(" IPSC ");
    EXPECT_EQ(model.rowCount(), 0); // "IPSC" upper-cased is not " IPSC "
    model.setFilter("IPSC");
    ASSERT_EQ(model.rowCount(), 1);
    // Called without a role, data answers for the display role, which is the stage's name.
    EXPECT_EQ(model.data(model.index(0)), "Alfa");
}

TEST(TrainingCentreListModel, aSelectionPastTheLibraryMarksTheLastStageOnly)
{
    TrainingCentreListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Set before any inputs arrive: the chosen filter must survive the inputs that follow.
    model.setFilter("WSZYSTKIE");
    QList<StageConfiguration> library = {stageInCategory("A", ""), stageInCategory("B", ""), stageInCategory("C", "")};
    // Deliberately past the two backgrounds from listInputs, to be clamped to 1 further down.
    library[2].backgroundIndex = 9;
    model.setInputs(listInputs(library, {}, 12));
    // Index 12 is clamped to the last of three stages, 2.
    EXPECT_EQ(model.selectedIndex(), 2);
    std::vector<int> selected;
    // Walks the modules too, to show that none of them reports itself as selected.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row), TrainingCentreListModel::SelectedRole).toBool())
            selected.push_back(model.data(model.index(row), TrainingCentreListModel::KeyRole).toInt());
    }
    EXPECT_EQ(selected, std::vector<int>{2}); // only a library stage is ever selected
    // Row 28 is the third library stage: 26 modules come first, so key 2 sits at 26 + 2.
    EXPECT_EQ(model.data(model.index(28), TrainingCentreListModel::BackgroundIndexRole), 1);
    EXPECT_EQ(model.filterLabels().last(), "WSZYSTKIE");
}

} // namespace
} // namespace velkor
