// The records cards in a window: the shot table's cells, the shooter profiles card's chips, figures and buttons,
// and the local ranking's choice and order of each shooter's best run.

#include "qstring_print.h"
#include "records/local_ranking_card.h"
#include "records/record_figures.h"
#include "records/records_card_parts.h"
#include "records/shooter_profiles_card.h"
#include "records/shot_table_card.h"
#include "records_card_data.h"
#include "records_dialog_fixture.h"

#include "l10n/tr_text_view.h"

#include <QPushButton>

namespace velkor {
namespace {

using test::localTime;
using test::stageRecord;
using test::tableShot;

// Calls shotTableCells directly, with no window. The cells come in the order number, time, split,
// zone, points and source, and the three rows cover between them a plus sign, a bare zero and a
// minus sign, as well as both source letters: S for the default attachment and R for a moving
// object.
TEST(ShotTableCellsTest, eachCellFollowsItsFormat)
{
    // The first row carries a split of 1.254, equal to its time, and still has to show a dash. A
    // split of 0.625 is exact in binary, so "0.63" pins a half being rounded up; rounding to even
    // would give "0.62".
    const struct {
        const char *name;
        ShotRow row;
        QStringList cells;
    } cases[] = {
        {"first shot has no split", tableShot(1, 1.254, 1.254, 5, "A"), {"01", "1.25", "—", "A", "+5", "S"}},
        {"single digit gets a leading zero", tableShot(3, 2.5, 0.625, 0, "MISS"),
         {"03", "2.50", "0.63", "MISS", "0", "S"}},
        {"two digits stay", tableShot(10, 12.0, 0.8, -5, "NS", ShotAttachment::movingObject),
         {"10", "12.00", "0.80", "NS", "-5", "R"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shotTableCells(c.row), c.cells) << c.name;
}

// Each test gets a new shell from the base fixture, which also sets Polish, so the literal labels
// below are the Polish ones unless a test opens another language scope.
class RecordsCardsTest : public test::RecordsDialogTest {};

// The shots go in as 3, 2, 1 and must come out that way: the table keeps the order it is given and
// does not sort by number.
TEST_F(RecordsCardsTest, shotTableListsTheRowsInTheirOrderUnderTheHeader)
{
    // The page's layout makes the card a child of the page, so a test must not delete it or put it
    // on the stack.
    ShotTableCard &card = show(new ShotTableCard({tableShot(3, 2.4, 0.6, -5, "NS", ShotAttachment::movingObject),
                                                  tableShot(2, 1.8, 0.5, 0, "MISS"), tableShot(1, 1.3, 1.3, 5, "A")}));
    const QList<QStringList> rows = card.table()->shownRows();
    // The header counts as row 0, so three shots make four rows. This has to be an ASSERT, because
    // the lines below index into the list.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"#", "CZAS", "SPLIT", "STREFA", "PKT", "SRC"}));
    EXPECT_EQ(rows[1], (QStringList{"03", "2.40", "0.60", "NS", "-5", "R"}));
    EXPECT_EQ(rows[3], (QStringList{"01", "1.30", "—", "A", "+5", "S"}));
    const auto cells = card.table()->findChildren<ShotTableText *>();
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_TRUE(cells.front()->header());
    EXPECT_EQ(cells.front()->font().pixelSize(), 11);
    screenshot(QStringLiteral("shot_table_card"));
}

TEST_F(RecordsCardsTest, shotTableWithoutShotsSaysSoInTheLanguageChosen)
{
    // Opened before the card is made, so that its texts are built under English and not under the
    // fixture's Polish.
    test::LanguageScope english(QLocale::English);
    ShotTableCard &card = show(new ShotTableCard({}));
    const QList<QStringList> rows = card.table()->shownRows();
    // An empty table still has two rows: the header and one that holds the message.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], "#"); // header cells are never translated
    EXPECT_EQ(rows[0][3], "STREFA");
    // Comparing with the Polish text, and not with an English one, lets the translation be
    // reworded without breaking the test.
    EXPECT_FALSE(rows[1][0].isEmpty());
    EXPECT_NE(rows[1][0], "Brak strzałów w bieżącej sesji");
}

// Stands in for the panel that owns the card: it notes the reported indices and the names of the
// actions in the order they arrive. The callbacks hold `this`, so the probe must not be copied or
// moved once inputs() has run, and clicks belong inside the test body while it is alive.
struct ProfilesProbe {
    QList<int> selected;
    QStringList actions;

    ShooterProfilesCard::Inputs inputs(QList<ShooterProfile> profiles, int selectedIndex, QList<SessionRecord> sessions)
    {
        ShooterProfilesCard::Inputs made;
        made.profiles = std::move(profiles);
        made.selectedIndex = selectedIndex;
        made.sessions = std::move(sessions);
        // Only notes the index and hands nothing back to the card, which is what lets a test see
        // that the card does not move its own selection.
        made.onSelect = [this](int index) { selected << index; };
        made.onAdd = [this] { actions << "add"; };
        made.onExportProfilesAndHistory = [this] { actions << "exportProfiles"; };
        made.onImportProfilesAndHistory = [this] { actions << "importProfiles"; };
        made.onExportTrainingLibrary = [this] { actions << "exportLibrary"; };
        made.onImportTrainingLibrary = [this] { actions << "importLibrary"; };
        return made;
    }
};

ShooterProfile namedProfile(const QString &id, const QString &name)
{
    return ShooterProfile{id, name, QString(), std::nullopt};
}

TEST_F(RecordsCardsTest, profilesCardShowsTheActiveShootersFiguresAndReportsChoices)
{
    ProfilesProbe probe;
    // For "Ola" this gives two runs and a best of 52. The lower-case "ola" with 99 points is there
    // to catch a comparison that ignores case, which would show 3 and 99.
    const QList<SessionRecord> sessions{stageRecord("Ola", 40, 10.0, localTime(2026, 12, 14, 10, 0)),
                                        stageRecord("Ala", 45, 10.0, localTime(2026, 12, 13, 10, 0)),
                                        stageRecord("Ola", 52, 10.0, localTime(2026, 12, 12, 10, 0)),
                                        stageRecord("ola", 99, 10.0, localTime(2026, 12, 11, 10, 0))};
    ShooterProfilesCard &card = show(new ShooterProfilesCard(
        probe.inputs({ShooterProfile::defaultProfile(), namedProfile("p2", "Ola"), namedProfile("p3", "Ala")}, 1,
                     sessions)));

    EXPECT_EQ(card.activeRow()->valueText()->text(), "Ola");
    EXPECT_EQ(card.sessionsRow()->valueText()->text(), "2");
    EXPECT_EQ(card.recordRow()->valueText()->text(), "52");
    // One chip for each profile; the chip that adds a profile is reached through addChip() and is
    // not counted here.
    ASSERT_EQ(card.chips().size(), 3);
    EXPECT_FALSE(card.chips()[0]->isChecked());
    EXPECT_TRUE(card.chips()[1]->isChecked());
    screenshot(QStringLiteral("shooter_profiles_card"));

    QTest::mouseClick(card.chips()[2], Qt::LeftButton);
    QTest::mouseClick(card.chips()[1], Qt::LeftButton); // the selected one again
    // A click on the chip already selected is reported as well, so the receiver has to cope with
    // an index that changes nothing.
    EXPECT_EQ(probe.selected, (QList<int>{2, 1}));
    // The selection is the panel's: nothing changes until it passes a new one.
    EXPECT_TRUE(card.chips()[1]->isChecked());
    // A checkable Qt button flips by itself when clicked, so this would fail if the card let the
    // click on chip 2 stand.
    EXPECT_FALSE(card.chips()[2]->isChecked());

    QTest::mouseClick(card.addChip(), Qt::LeftButton);
    ASSERT_EQ(card.actions().size(), 4);
    for (QPushButton *action : card.actions()) {
        // A disabled button ignores clicks, so this check tells a disabled button from one wired
        // to the wrong callback.
        EXPECT_TRUE(action->isEnabled());
        QTest::mouseClick(action, Qt::LeftButton);
    }
    // "add" comes first from the add chip; the rest proves that the buttons stand in this order,
    // each tied to its own callback.
    EXPECT_EQ(probe.actions,
              (QStringList{"add", "exportProfiles", "importProfiles", "exportLibrary", "importLibrary"}));
    EXPECT_EQ(card.actions()[3]->text(), "IMPORTUJ SCENĘ");
}

TEST_F(RecordsCardsTest, profilesCardClampsTheIndexAndCountsNothingForAShooterWithoutRuns)
{
    ProfilesProbe probe;
    QList<SessionRecord> sessions{stageRecord("Ola", -5, 10.0, localTime(2026, 12, 14, 10, 0)),
                                  stageRecord("Ala", 45, 10.0, localTime(2026, 12, 13, 10, 0))};
    // Index 7 is past the two profiles and is clamped to the last one, index 1, which is "p2".
    ShooterProfilesCard &card = show(new ShooterProfilesCard(
        probe.inputs({ShooterProfile::defaultProfile(), namedProfile("p2", "Ola")}, 7, sessions)));
    EXPECT_EQ(card.activeProfile().id, "p2");
    EXPECT_EQ(card.activeRow()->valueText()->text(), "Ola");
    EXPECT_EQ(card.sessionsRow()->valueText()->text(), "1");
    EXPECT_EQ(card.recordRow()->valueText()->text(), "0"); // only a negative score
    // The chips go by the index as passed, not the clamped one: 7 matches neither chip 0 nor chip
    // 1, so none is checked although Ola's figures are shown.
    for (QPushButton *chip : card.chips())
        EXPECT_FALSE(chip->isChecked());

    // A best score of 0 therefore means either no runs or none above zero; only the session count
    // tells them apart.
    EXPECT_EQ(shooterSessionCount(sessions, "Ewa"), 0);
    EXPECT_EQ(shooterBestScore(sessions, "Ewa"), 0);
}

TEST_F(RecordsCardsTest, profilesCardTranslatesTheDefaultNameAndItsLabels)
{
    test::LanguageScope english(QLocale::English);
    ProfilesProbe probe;
    ShooterProfilesCard &card = show(new ShooterProfilesCard(probe.inputs({ShooterProfile::defaultProfile()}, 0, {})));
    // The default profile's name is translated in the active row only, so the same profile reads
    // differently there and on its chip.
    EXPECT_NE(card.activeRow()->valueText()->text(), "Strzelec");
    EXPECT_NE(card.activeRow()->labelText()->text(), "Aktywny strzelec");
    EXPECT_EQ(card.chips()[0]->text(), "Strzelec"); // chips show the name verbatim
    EXPECT_NE(card.addChip()->text(), "DODAJ PROFIL");
    EXPECT_EQ(card.actions()[0]->text(), "EKSPORT PROFILI");
}

TEST(LocalRankingTest, keepsEachShootersBestRunAndBreaksTiesByHitFactorThenAge)
{
    // stageRecord makes the id from the finishing time, so an id tells which run was kept. In the
    // first case 50 points in 12.5 s give a factor of 4.0 and 50 in about 12.2 s give 4.1, so the
    // older run wins. In the third, 41 points at 0.41 beat 40 at 40.0.
    const struct {
        const char *name;
        QList<SessionRecord> sessions;
        QStringList ids; // the ranked runs' finishing times, as their ids
    } cases[] = {
        {"higher hit factor wins a score tie",
         {stageRecord("Ala", 50, 50 / 4.0, localTime(2026, 12, 14, 10, 0)),
          stageRecord("Ala", 50, 50 / 4.1, localTime(2026, 12, 13, 10, 0))},
         {formatIsoLocal(localTime(2026, 12, 13, 10, 0).microsecondsSinceEpoch)}},
        {"equal in both keeps the newer",
         {stageRecord("Ala", 50, 10.0, localTime(2026, 12, 14, 10, 0)),
          stageRecord("Ala", 50, 10.0, localTime(2026, 12, 13, 10, 0))},
         {formatIsoLocal(localTime(2026, 12, 14, 10, 0).microsecondsSinceEpoch)}},
        {"higher score wins over hit factor",
         {stageRecord("Ala", 40, 1.0, localTime(2026, 12, 14, 10, 0)),
          stageRecord("Ala", 41, 100.0, localTime(2026, 12, 13, 10, 0))},
         {formatIsoLocal(localTime(2026, 12, 13, 10, 0).microsecondsSinceEpoch)}},
        {"names compare exactly; ordered by score then hit factor",
         {stageRecord("ala", 30, 10.0, localTime(2026, 12, 14, 10, 0)),
          stageRecord("Ala", 30, 5.0, localTime(2026, 12, 13, 10, 0)),
          stageRecord("Ola", 60, 10.0, localTime(2026, 12, 12, 10, 0))},
         {formatIsoLocal(localTime(2026, 12, 12, 10, 0).microsecondsSinceEpoch),
          formatIsoLocal(localTime(2026, 12, 13, 10, 0).microsecondsSinceEpoch),
          formatIsoLocal(localTime(2026, 12, 14, 10, 0).microsecondsSinceEpoch)}},
    };
    for (const auto &c : cases) {
        QStringList ids;
        // The ids are gathered in ranking order, so the comparison checks both which runs survive
        // and how the shooters are placed.
        for (const SessionRecord &record : localRanking(c.sessions))
            ids << record.id;
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST_F(RecordsCardsTest, rankingShowsTheTopSixWithScoreAndHitFactor)
{
    QList<SessionRecord> sessions;
    // Scores rise from 10 to 70 as the dates go back, so the best shooter has the oldest of these
    // runs and an order by date would fail.
    for (int i = 0; i < 7; ++i)
        sessions << stageRecord(QStringLiteral("Strzelec %1").arg(i + 1), 10 * (i + 1), 4.0,
                                localTime(2026, 12, 14 - i, 10, 0));
    // Coming last, it would leave Strzelec 7 with 5 points if a later entry simply replaced an
    // earlier one.
    sessions << stageRecord("Strzelec 7", 5, 1.0, localTime(2026, 12, 1, 10, 0)); // a weaker run of the best
    LocalRankingCard &card = show(new LocalRankingCard(sessions));
    const QList<QStringList> rows = card.shownTexts();
    ASSERT_EQ(rows.size(), 6);
    // 70 points in 4.0 s give 17.50. Strzelec 1, with 10 points, is the seventh and drops off,
    // which leaves Strzelec 2 in the last row.
    EXPECT_EQ(rows[0], (QStringList{"#1", "Strzelec 7", "70 pkt / wsp. 17.50"}));
    EXPECT_EQ(rows[5], (QStringList{"#6", "Strzelec 2", "20 pkt / wsp. 5.00"}));
    screenshot(QStringLiteral("local_ranking_card"));
}

TEST_F(RecordsCardsTest, rankingWithoutRunsSaysSo)
{
    LocalRankingCard &card = show(new LocalRankingCard({}));
    EXPECT_EQ(card.shownTexts(), (QList<QStringList>{{"Brak zapisanych wyników."}}));
}

} // namespace
} // namespace velkor
