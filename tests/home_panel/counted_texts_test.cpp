// The shown lines that join a number with a noun take the noun's form for that number, in both languages: the
// stage briefing's shot limit and action, the quick start's targets, the scene history's unread files, and the
// points of a scene's shot table and of a builder's hitbox row.

#include "home_model/scenario_briefing.h"
#include "home_panel/saved_stages_listing.h"
#include "l10n/app_language.h"
#include "records/scene_sessions_loader.h"
#include "scene_framework/arena_shot_table_view.h"
#include "stages/stage_builder_texts.h"

#include <gtest/gtest.h>

using namespace velkor;

namespace {

// One field for each text the test checks, filled from a single count, so a wrong noun form is
// reported against the text it belongs to.
struct CountedLines {
    QString briefingLimit;
    QString action;
    QString quickStart;
    QString unreadNotice;
    QString shotPoints;
    QString hitboxScore;
};

// Puts the same count into a stage, a shot and a hitbox and passes them to the functions that
// write the lines. No language is passed in, so the caller has to select it first. The count sizes
// a list and so must not be negative.
CountedLines countedLinesFor(int count)
{
    StageConfiguration stage;
    stage.category = QStringLiteral("CUSTOM");
    // Gives the fixed "10 s" at the front of each expected limit, whose count then stands after
    // the bullet.
    stage.parTimeSeconds = 10;
    stage.shotLimit = count;
    // The parentheses ask for a list of that many default targets. Their contents do not appear in
    // the expected quick start line, which shows just how many there are.
    stage.targets = QList<StageTargetInstance>(count);
    TargetTypeDefinition type;
    type.name = QStringLiteral("Papier");
    ArenaShot shot;
    shot.points = count;
    shot.target = 0;
    // The label is stored in Polish whatever the language, so for 2 it holds "2 pkt", and the
    // English "2 pts" has to come from converting that text.
    const TargetHitboxDefinition hitbox{QStringLiteral("A"), QStringLiteral("centrum"),
                                        QString::number(count) + QStringLiteral(" pkt")};
    // The limit is read from the last line of the briefing and the points from the last cell of
    // the shot row, so a line or cell added after them would break these checks.
    return {stageBriefingText(stage).section(QLatin1Char('\n'), -1),
            scenarioAction(stage),
            quickStartSummaryLine(stage, type),
            unreadSceneFilesNotice(count),
            ShotTableRow::of(shot).cells.back(),
            stage_builder_texts::hitboxScore(hitbox, true)};
}

// The counts cover the Polish plural rules: 1 has its own form, 2 and 4 share one, and 5 takes
// another. 12 goes with 5 although it ends in 2, while 22 goes back to the form of 2. English
// needs just 1 against the rest.
TEST(CountedTexts, eachLineTakesTheFormOfItsCountInBothLanguages)
{
    const struct {
        QLocale::Language language;
        int count;
        const char *limit, *action, *quickStart, *notice, *shotPoints, *hitboxScore;
    } rows[] = {
        {QLocale::Polish, 1, "Limit: 10 s • 1 strzał.", "oddaj 1 kontrolowany strzał i oceniaj skupienie oraz wynik",
         "CUSTOM / 1 cel / Papier", "Nie odczytano 1 pliku historii. Oryginały pozostają zachowane.", "1 pkt", "1 pkt"},
        {QLocale::Polish, 2, "Limit: 10 s • 2 strzały.", "oddaj 2 kontrolowane strzały i oceniaj skupienie oraz wynik",
         "CUSTOM / 2 cele / Papier", "Nie odczytano 2 plików historii. Oryginały pozostają zachowane.", "2 pkt",
         "2 pkt"},
        {QLocale::Polish, 4, "Limit: 10 s • 4 strzały.", "oddaj 4 kontrolowane strzały i oceniaj skupienie oraz wynik",
         "CUSTOM / 4 cele / Papier", "Nie odczytano 4 plików historii. Oryginały pozostają zachowane.", "4 pkt",
         "4 pkt"},
        {QLocale::Polish, 5, "Limit: 10 s • 5 strzałów.",
         "oddaj 5 kontrolowanych strzałów i oceniaj skupienie oraz wynik", "CUSTOM / 5 celów / Papier",
         "Nie odczytano 5 plików historii. Oryginały pozostają zachowane.", "5 pkt", "5 pkt"},
        {QLocale::Polish, 12, "Limit: 10 s • 12 strzałów.",
         "oddaj 12 kontrolowanych strzałów i oceniaj skupienie oraz wynik", "CUSTOM / 12 celów / Papier",
         "Nie odczytano 12 plików historii. Oryginały pozostają zachowane.", "12 pkt", "12 pkt"},
        {QLocale::Polish, 22, "Limit: 10 s • 22 strzały.",
         "oddaj 22 kontrolowane strzały i oceniaj skupienie oraz wynik", "CUSTOM / 22 cele / Papier",
         "Nie odczytano 22 plików historii. Oryginały pozostają zachowane.", "22 pkt", "22 pkt"},
        // The action and the notice are composed in Polish and stay Polish in English.
        {QLocale::English, 1, "Limit: 10 s • 1 shot.", "oddaj 1 kontrolowany strzał i oceniaj skupienie oraz wynik",
         "CUSTOM / 1 target / Papier", "Nie odczytano 1 pliku historii. Oryginały pozostają zachowane.", "1 pt",
         "1 pt"},
        {QLocale::English, 2, "Limit: 10 s • 2 shots.", "oddaj 2 kontrolowane strzały i oceniaj skupienie oraz wynik",
         "CUSTOM / 2 targets / Papier", "Nie odczytano 2 plików historii. Oryginały pozostają zachowane.", "2 pts",
         "2 pts"},
        {QLocale::English, 4, "Limit: 10 s • 4 shots.", "oddaj 4 kontrolowane strzały i oceniaj skupienie oraz wynik",
         "CUSTOM / 4 targets / Papier", "Nie odczytano 4 plików historii. Oryginały pozostają zachowane.", "4 pts",
         "4 pts"},
        {QLocale::English, 5, "Limit: 10 s • 5 shots.",
         "oddaj 5 kontrolowanych strzałów i oceniaj skupienie oraz wynik", "CUSTOM / 5 targets / Papier",
         "Nie odczytano 5 plików historii. Oryginały pozostają zachowane.", "5 pts", "5 pts"},
        {QLocale::English, 12, "Limit: 10 s • 12 shots.",
         "oddaj 12 kontrolowanych strzałów i oceniaj skupienie oraz wynik", "CUSTOM / 12 targets / Papier",
         "Nie odczytano 12 plików historii. Oryginały pozostają zachowane.", "12 pts", "12 pts"},
        {QLocale::English, 22, "Limit: 10 s • 22 shots.",
         "oddaj 22 kontrolowane strzały i oceniaj skupienie oraz wynik", "CUSTOM / 22 targets / Papier",
         "Nie odczytano 22 plików historii. Oryginały pozostają zachowane.", "22 pts", "22 pts"},
    };
    // The selected language is shared by the whole process, so it is put back after the loop. The
    // checks are EXPECT, not ASSERT, so a failed row cannot return before that.
    const QLocale before = AppLanguage::selected().value();
    for (const auto &row : rows) {
        AppLanguage::selected().setValue(QLocale(row.language));
        // Rows run through the same lines of code, so a failure is told apart by a label such as
        // "Polish 12".
        SCOPED_TRACE(QLocale::languageToString(row.language).toStdString() + " " + std::to_string(row.count));
        const CountedLines lines = countedLinesFor(row.count);
        // The expected texts hold Polish letters and bullets as UTF-8 bytes and are decoded before
        // the comparison.
        EXPECT_EQ(lines.briefingLimit, QString::fromUtf8(row.limit));
        EXPECT_EQ(lines.action, QString::fromUtf8(row.action));
        EXPECT_EQ(lines.quickStart, QString::fromUtf8(row.quickStart));
        EXPECT_EQ(lines.unreadNotice, QString::fromUtf8(row.notice));
        EXPECT_EQ(lines.shotPoints, QString::fromUtf8(row.shotPoints));
        EXPECT_EQ(lines.hitboxScore, QString::fromUtf8(row.hitboxScore));
    }
    AppLanguage::selected().setValue(before);
}

// A hitbox's range of points counts as many; a label without " pkt" and an imported type's label stay as stored.
TEST(CountedTexts, hitboxRangesAndOtherLabelsKeepTheirWords)
{
    const QLocale before = AppLanguage::selected().value();
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    // Varies just the label and the built-in flag; the hitbox's second text is left empty.
    const auto score = [](const char *label, bool builtIn) {
        return stage_builder_texts::hitboxScore({QStringLiteral("A"), QString(), QString::fromUtf8(label)}, builtIn);
    };
    // A range has no single count to agree with, so it takes the plural.
    EXPECT_EQ(score("9-7 pkt", true), QStringLiteral("9-7 pts"));
    EXPECT_EQ(score("kara", true), QStringLiteral("kara"));
    // With the flag true the same label would read "1 pt", as the table above expects, so the flag
    // alone keeps the stored word here.
    EXPECT_EQ(score("1 pkt", false), QStringLiteral("1 pkt"));
    AppLanguage::selected().setValue(before);
}

} // namespace
