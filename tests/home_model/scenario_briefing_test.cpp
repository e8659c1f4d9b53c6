// The stage briefing and the information dialog's lines: which goal a stage gets, which action rule wins, how the
// targets and settings are summed up, and which parts of a line are translated when it is shown.
#include "home_model/scenario_briefing.h"

#include "home/built_in_catalogues.h"
#include "l10n/app_language.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Fills a StageConfiguration by hand, has the briefing functions turn it into lines, and compares
// these with the exact wording. Lines are composed in Polish and put into the selected language
// later, by scenarioInfoLine or stageBriefingText; feature names are the exception, as they are
// translated while their line is composed. The selected language is shared by the whole process,
// so the cases run inside a fixture that sets it to Polish before and after each of them. Literals
// holding Polish letters mostly pass through text(), which reads them as UTF-8.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Only the name is filled in, since the summaries checked here name a type and use nothing else of
// it.
TargetTypeDefinition targetType(const char *name)
{
    TargetTypeDefinition type;
    type.name = text(name);
    return type;
}

// The index is stored as given, even when it is negative or past the type list; the summary has to
// cope with that, and one case below relies on it.
StageTargetInstance targetOf(int typeIndex)
{
    StageTargetInstance target;
    target.targetTypeIndex = typeIndex;
    return target;
}

// The language setting outlives a single test. It is reset in the destructor as well as the
// constructor, so a case that called english() cannot leak into later tests, even when a failed
// ASSERT leaves its body early.
class ScenarioBriefing : public ::testing::Test {
protected:
    ScenarioBriefing() { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    ~ScenarioBriefing() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    // Called at the start of the cases that check translation; the others rely on the Polish set
    // by the constructor.
    static void english() { AppLanguage::selected().setValue(QLocale(QLocale::English)); }
};

// Both members are UTF-8 literals, turned into QString by text() at the point of comparison.
struct NamedGoal {
    const char *name;
    const char *goal;
};

// The order matters: the catalogue check compares this table with builtInStages() index by index,
// and a later case takes the Bill Drill goal as goalsByName[4]. A new built-in stage needs its row
// at the same position as in the catalogue.
const NamedGoal goalsByName[] = {
    {"IPSC Short", "Cel: szybki podstawowy przebieg IPSC na jednej tarczy, z kontrolą czasu i jakości trafień."},
    {"Steel Drill", "Cel: szybkie potwierdzanie trafień na stali i utrzymanie równego rytmu pracy na spuście."},
    {"SPORT", "Cel: spokojna seria sportowa na tarczy TS-2, z naciskiem na skupienie i powtarzalność."},
    {"NATURA", "Cel: trening hit/miss na celu naturalnym, bez liczenia ringów punktowych."},
    {"Bill Drill", "Cel: sześć szybkich strzałów w jedną tarczę przy kontroli rozrzutu i tempa."},
    {"El Presidente",
     "Cel: przejścia między celami, kontrola splitów i utrzymanie celności w krótkim limicie czasu."},
    {"Low Ready First Shot", "Cel: powtarzalny pierwszy strzał z pozycji low ready po losowym sygnale startowym."},
    {"Transition Drill", "Cel: płynne przenoszenie wzroku i punktu celowania między kilkoma tarczami."},
    {"Timed Peek", "Cel: reakcja na krótko pojawiające się cele i oddanie strzału tylko w oknie ekspozycji."},
    {"Plate Rack 6", "Cel: zestrzelenie sześciu gongów w logicznej kolejności z minimalnym czasem przejść."},
    {"Losowe Gongi", "Cel: szybka reakcja na losowe gongi i praca bez zapamiętanej kolejności celów."},
    {"IDPA Control", "Cel: kontrolowany przebieg IDPA z naciskiem na dokładność i ograniczanie kar."},
    {"NATURA Losowa", "Cel: decyzja i trafienie celu naturalnego przy losowych dystansach i pozycjach."},
    {"Auto Sytuacyjne",
     "Cel: rozpoznanie celów przy pojeździe i praca na celach sytuacyjnych bez strzelania w tło."},
    {"No-shoot Decision", "Cel: odróżnienie celu właściwego od no-shoot i przeszkody przed oddaniem strzału."},
    {"Reactive Pop-up",
     "Cel: trafiaj aktywny cel, który po trafieniu znika i odsłania następny element sekwencji."},
    {"No-shoot Stop", "Cel: szybka decyzja strzelaj/nie strzelaj; trafienie no-shoot kończy przebieg."},
    {"Low-light Decision", "Cel: identyfikacja celu w ograniczonym świetle i unikanie strzałów do no-shoot."},
    {"Vehicle Escape",
     "Cel: praca na celach przy pojeździe, gdzie pudło lub opóźnienie może spowodować ucieczkę celu."},
};

TEST_F(ScenarioBriefing, everyBuiltInNameHasItsOwnGoalWhateverItsCategory)
{
    for (const NamedGoal &row : goalsByName) {
        StageConfiguration stage;
        stage.name = text(row.name);
        // A category that matches none of the built-in goals' subjects shows that the name is
        // looked at first; if the category won, the rows would share one goal.
        stage.category = QStringLiteral("CUSTOM"); // a saved copy keeps the goal of its name
        // value(0) yields an empty string for an empty list, so a missing line fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(scenarioTaskLines(stage).value(0), text(row.goal)) << row.name;
    }
    // The table covers the whole built-in catalogue, spelled as the catalogue spells it.
    ASSERT_EQ(builtInStages().size(), std::size(goalsByName));
    // The size assertion above ends the test on a mismatch, so this loop cannot read past the end
    // of goalsByName.
    for (qsizetype i = 0; i < builtInStages().size(); ++i)
        EXPECT_EQ(builtInStages().at(i).name, text(goalsByName[i].name));
}

TEST_F(ScenarioBriefing, anyOtherNameGetsTheGoalOfItsExactCategory)
{
    // The first two rows differ from a built-in name only by letter case or a trailing space,
    // which is enough to lose that name's goal. Categories are matched just as strictly: "steel"
    // is not "STEEL" and gets the general goal, as does "IPSC", which has no goal of its own.
    const struct {
        const char *name;
        const char *category;
        const char *goal;
    } rows[] = {
        {"bill drill", "STEEL", "Cel: trening szybkości i potwierdzania trafień na celach stalowych."},
        {"Bill Drill ", "NATURA", "Cel: trening trafienia celu naturalnego w modelu hit/miss."},
        {"Mój stage", "SYTUACYJNE", "Cel: trening decyzji, rozpoznania celu i reakcji na zmieniającą się scenę."},
        {"Mój stage", "SPORT", "Cel: trening dokładności, skupienia i powtarzalnego procesu strzału."},
        {"Mój stage", "steel", "Cel: wykonanie zapisanej konfiguracji sceny zgodnie z jej ustawieniami."},
        {"Mój stage", "IPSC", "Cel: wykonanie zapisanej konfiguracji sceny zgodnie z jej ustawieniami."},
    };
    for (const auto &row : rows) {
        StageConfiguration stage;
        stage.name = text(row.name);
        stage.category = text(row.category);
        EXPECT_EQ(scenarioTaskLines(stage).value(0), text(row.goal)) << row.name << " / " << row.category;
        // The fallback is also called directly, which ties the first task line to it whenever the
        // name is not a built-in one.
        EXPECT_EQ(fallbackScenarioGoal(stage), text(row.goal));
    }
}

TEST_F(ScenarioBriefing, theFirstActionRuleThatAppliesWins)
{
    const QString series = text("po sygnale oddaj pierwszy celny strzał; aplikacja sama uruchomi kolejne "
                                "powtórzenia serii");
    const QString noShoot = text("strzelaj tylko do celu właściwego i przerwij decyzję przy celu no-shoot");
    const QString sequence = text("obserwuj aktywny cel, traf go i przechodź do kolejnego elementu sekwencji");
    const QString timed = text("reaguj w czasie ekspozycji celu i nie strzelaj, gdy cel zniknie");
    const QString free = text("uruchom START, wykonaj przebieg i kontroluj czas, trafienia oraz ewentualne kary");
    // Rows are ordered by precedence. The first meets the series, no-shoot and timed rules at once
    // and the series wins; without autoRepeat the no-shoot rule wins, and the sequence rule still
    // beats timedTargets. "hideOnHit" has no action of its own, so there the timed rule applies.
    // The last four rows vary only the shot limit: zero and below mean no limit, and 1 takes the
    // singular wording.
    const struct {
        bool autoRepeat;
        const char *reactionMode;
        bool timedTargets;
        int shotLimit;
        QString action;
    } rows[] = {
        {true, "stopOnNoShoot", true, 0, series},
        {false, "stopOnNoShoot", true, 0, noShoot},
        {false, "sequence", true, 0, sequence},
        {false, "hideOnHit", true, 0, timed},
        {false, "standard", false, 0, free},
        {false, "standard", false, -3, free},
        {false, "standard", false, 1, text("oddaj 1 kontrolowany strzał i oceniaj skupienie oraz wynik")},
        {false, "standard", false, 6, text("oddaj 6 kontrolowanych strzałów i oceniaj skupienie oraz wynik")},
    };
    for (const auto &row : rows) {
        StageConfiguration stage;
        stage.autoRepeat = row.autoRepeat;
        stage.reactionMode = text(row.reactionMode);
        stage.timedTargets = row.timedTargets;
        stage.shotLimit = row.shotLimit;
        EXPECT_EQ(scenarioAction(stage), row.action) << row.reactionMode << " limit " << row.shotLimit;
    }
}

TEST_F(ScenarioBriefing, linesAreGoalActionAndDescriptionUnlessTheStageHasInstructions)
{
    StageConfiguration stage;
    stage.name = QStringLiteral("Bill Drill");
    stage.shotLimit = 6;
    stage.description = QStringLiteral("hala / tarcza 7 m");
    // The description gets its label in front and a full stop behind, which the stored text lacks.
    EXPECT_EQ(scenarioTaskLines(stage),
              QStringList({text(goalsByName[4].goal),
                           text("Co zrobić: oddaj 6 kontrolowanych strzałów i oceniaj skupienie oraz wynik"),
                           text("Opis sceny: hala / tarcza 7 m.")}));

    stage.description = QStringLiteral("  ");
    EXPECT_EQ(scenarioTaskLines(stage).size(), 2) << "a blank description adds no line";

    // The instructions replace goal, action and description together. They stay one list entry in
    // spite of the line break inside, so a caller must not take one entry for one displayed line.
    stage.instructions = QStringLiteral("  Najpierw bliski cel\nPotem daleki ");
    EXPECT_EQ(scenarioTaskLines(stage), QStringList{stage.instructions}) << "kept as stored, blanks and all";

    // Two lines, not three, because the description is still the blank one set above.
    stage.instructions = QStringLiteral(" \t ");
    EXPECT_EQ(scenarioTaskLines(stage).size(), 2) << "blank instructions give the composed lines";
}

TEST_F(ScenarioBriefing, aLineShowsItsCatalogueTranslationOrItsTranslatedHalves)
{
    english();
    // The last rows show where splitting stops: "PAR: 10 s" has halves without a translation and
    // stays as it is, ": bez limitu" has nothing before its colon and is left whole, and a line
    // without a colon has no halves at all.
    const struct {
        const char *line;
        bool translate;
        const char *shown;
    } rows[] = {
        // A whole catalogue entry.
        {"Cel: trening szybkości i potwierdzania trafień na celach stalowych.", true,
         "Goal: training speed and hit confirmation on steel targets."},
        {"Cel: trening szybkości i potwierdzania trafień na celach stalowych.", false,
         "Cel: trening szybkości i potwierdzania trafień na celach stalowych."},
        // The composed action is no entry: only the label changes.
        {"Co zrobić: oddaj 6 kontrolowanych strzałów i oceniaj skupienie oraz wynik", true,
         "What to do: oddaj 6 kontrolowanych strzałów i oceniaj skupienie oraz wynik"},
        // The description after its label is the user's text even when it looks like an entry.
        {"Opis sceny: bez limitu", true, "Scene description: bez limitu"},
        {"Limit strzałów: bez limitu", true, "Shot limit: no limit"},
        {"Kategoria: STEEL", true, "Category: STEEL"},
        {"PAR: 10 s", true, "PAR: 10 s"},
        {": bez limitu", true, ": bez limitu"},
        {"Najpierw bliski cel", true, "Najpierw bliski cel"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(scenarioInfoLine(text(row.line), row.translate), text(row.shown)) << row.line;
}

TEST_F(ScenarioBriefing, theStageBriefingTranslatesOnlyWhenInstructionsAreEmpty)
{
    english();
    StageConfiguration stage;
    // The suffix keeps this from being the built-in "Steel Drill", so the goal comes from the
    // STEEL category, whose sentence has a catalogue entry.
    stage.name = QStringLiteral("Steel Drill-x");
    stage.category = QStringLiteral("STEEL");
    stage.parTimeSeconds = 0;
    stage.shotLimit = 0;
    stage.description.clear();

    const QString translated = stageBriefingText(stage);
    // Only the beginning is compared, up to the action's label.
    EXPECT_TRUE(translated.startsWith(QStringLiteral("Goal: training speed and hit confirmation on steel targets.\n"
                                                     "What to do: ")))
        << translated.toStdString();

    // Two different conditions meet here. Blank instructions count as missing when the lines are
    // composed, so the goal and action appear, but they are not empty, so the text stays Polish
    // although English is selected.
    stage.instructions = QStringLiteral("   ");
    const QString blank = stageBriefingText(stage);
    EXPECT_TRUE(blank.startsWith(text("Cel: trening szybkości i potwierdzania trafień na celach stalowych.\n"
                                      "Co zrobić: uruchom START")))
        << blank.toStdString();

    // The stored text takes the place of the goal and action lines, and the limit line follows it
    // directly.
    stage.instructions = QStringLiteral("Najpierw bliski cel");
    EXPECT_TRUE(stageBriefingText(stage).startsWith(QStringLiteral("Najpierw bliski cel\nLimit: ")));
}

TEST_F(ScenarioBriefing, theTargetSummaryCountsTargetsAndNamesEachTypeOnce)
{
    const QList<TargetTypeDefinition> types = {targetType("IPSC"), targetType("Gong"), targetType("No-shoot")};
    StageConfiguration stage;
    // The number counts targets, repeats included, while the names follow first appearance: type 1
    // comes first, so Gong precedes IPSC although its index is higher.
    stage.targets = {targetOf(1), targetOf(0), targetOf(1)};
    EXPECT_EQ(scenarioTargetSummary(stage, types), QStringLiteral("3 x Gong, IPSC"));

    // With three types, 7 becomes 2 and -2 becomes 0. Clamping happens before repeats are dropped,
    // so the targets with 7 and 2 give a single "No-shoot".
    stage.targets = {targetOf(7), targetOf(-2), targetOf(2)};
    EXPECT_EQ(scenarioTargetSummary(stage, types), QStringLiteral("3 x No-shoot, IPSC")) << "indexes clamped";

    stage.targets.clear();
    EXPECT_EQ(scenarioTargetSummary(stage, types), text("brak celów"));
}

TEST_F(ScenarioBriefing, settingsLinesDescribeTheStageInOrder)
{
    const QList<TargetTypeDefinition> types = {targetType("IPSC"), targetType("Gong")};
    StageBackground background;
    background.name = QStringLiteral("Hala");

    StageConfiguration stage;
    stage.category = QStringLiteral("STEEL");
    stage.targets = {targetOf(1), targetOf(0), targetOf(1)};
    // Shown in whole seconds: 2.5 appears as "3 s" in the expected lines.
    stage.parTimeSeconds = 2.5;
    stage.shotLimit = 6;
    stage.autoRepeat = true;
    stage.repeatBreakSeconds = 4;
    stage.timedTargets = true;
    stage.randomizeTargets = true;
    stage.reactionMode = QStringLiteral("sequence");
    stage.missReaction = QStringLiteral("endOnMiss");
    stage.lowLight = true;
    // Two of these four reach the features line. The switched-off one is left out, and so is
    // "Zapis sesji", which is on but belongs to the features that every stage has.
    stage.stageFeatures = {{QStringLiteral("Cele ruchome"), true},
                           {text("Zapis sesji"), true},
                           {QStringLiteral("Pokazuj przestrzeliny"), true},
                           {QStringLiteral("Wyłączona funkcja"), false}};
    // The whole list is compared, so the order of the lines is fixed too; the checks further down
    // pick lines by position and depend on it.
    EXPECT_EQ(scenarioSettingsLines(stage, background, types),
              QStringList({text("Kategoria: STEEL"), text("Tło: Hala"), text("Cele: 3 x Gong, IPSC"),
                           text("PAR: 3 s"), text("Limit strzałów: 6"),
                           text("Start: seria automatyczna, przerwa 4 s"), text("Ekspozycja: cele czasowe"),
                           text("Losowość: włączona"), text("Reakcja celu: sekwencja kolejnych celów"),
                           text("Pudło: pudło kończy przebieg"), text("Low-light: włączony"),
                           text("Funkcje: Cele ruchome, Pokazuj przestrzeliny")}));

    // From here the same stage is changed to the opposite settings, so both wordings of the
    // switches are covered. Zero means no limit for the PAR time and for the shots.
    stage.parTimeSeconds = 0;
    stage.shotLimit = 0;
    stage.autoRepeat = false;
    stage.timedTargets = false;
    stage.randomizeTargets = false;
    stage.reactionMode = QStringLiteral("hideOnHit");
    stage.missReaction = QStringLiteral("escape");
    stage.lowLight = false;
    // Only the features every stage has: no features line at all.
    stage.stageFeatures = {{text("Komenda: Strzelec gotów"), true}, {QStringLiteral("Losowy start beep"), true},
                           {text("Dźwięk strzału"), true},          {text("Gong: dźwięk trafienia"), true},
                           {text("Zapis sesji"), true},             {QStringLiteral("Cele ruchome"), false}};
    // mid(3) skips category, background and targets, which have not changed. The eight lines left
    // end with low-light, which shows that no features line follows.
    EXPECT_EQ(scenarioSettingsLines(stage, background, types).mid(3),
              QStringList({text("PAR: bez limitu"), text("Limit strzałów: bez limitu"),
                           text("Start: manualny START/STOP"), text("Ekspozycja: cele stale"),
                           text("Losowość: wyłączona"), text("Reakcja celu: trafiony znika"),
                           text("Pudło: cel ucieka lub znika"), text("Low-light: wyłączony")}));

    stage.reactionMode = QStringLiteral("stopOnNoShoot");
    stage.missReaction = QStringLiteral("penalty");
    // Positions 8 and 9 are the reaction and miss lines: three lines for category, background and
    // targets, then PAR, shot limit, start, exposure and randomness come before them.
    QStringList lines = scenarioSettingsLines(stage, background, types);
    EXPECT_EQ(lines.at(8), text("Reakcja celu: no-shoot może zatrzymać przebieg"));
    EXPECT_EQ(lines.at(9), text("Pudło: kara punktowa"));
    // An unknown reaction mode is described as the standard one rather than shown raw or left out.
    stage.reactionMode = QStringLiteral("cokolwiek");
    stage.missReaction = QStringLiteral("none");
    lines = scenarioSettingsLines(stage, background, types);
    EXPECT_EQ(lines.at(8), text("Reakcja celu: standardowa"));
    EXPECT_EQ(lines.at(9), text("Pudło: bez dodatkowej reakcji"));
}

TEST_F(ScenarioBriefing, featureNamesAreTranslatedWhenTheLineIsComposed)
{
    english();
    StageConfiguration stage;
    stage.stageFeatures = {{QStringLiteral("Cele ruchome"), true}, {QStringLiteral("Pokazuj przestrzeliny"), true}};
    // The features line comes last when there is one, which is why constLast finds it.
    const QString line = scenarioSettingsLines(stage, {}, {targetType("IPSC")}).constLast();
    // A half-translated line at this stage is expected: scenarioInfoLine looks up the part after
    // the colon as one text, and a joined list of names is no catalogue entry. The names are
    // therefore translated one by one here, and the label only when the line is shown.
    EXPECT_EQ(line, QStringLiteral("Funkcje: Moving targets, Show bullet holes"));
    EXPECT_EQ(scenarioInfoLine(line, true), QStringLiteral("Features: Moving targets, Show bullet holes"));
}

} // namespace
} // namespace velkor
