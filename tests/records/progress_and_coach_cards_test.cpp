// The progress and coach cards in a window: the four progress series and what their rows show, and the coach's
// figures, observations, comparisons and recommendation.

#include "qstring_print.h"
#include "records/coach_summary_card.h"
#include "records/progress_chart_card.h"
#include "records/records_card_parts.h"
#include "records_card_data.h"
#include "records_dialog_fixture.h"

#include "home_panel/sparkline_painter.h"
#include "l10n/tr_text_view.h"

#include <QLabel>

#include <cmath>
#include <limits>

namespace velkor {
namespace {

using test::localTime;
using test::stageRecord;

// Gives the card tests a suite name of their own on top of the shared dialog fixture, whose show
// and screenshot they use. The series test below needs no window and is a plain TEST.
class CardsInWindowTest : public test::RecordsDialogTest {};

// The home screen's sparkline, as the panel hands it to the card.
void paintSparkline(QPainter &painter, QSizeF size, const QList<double> &values)
{
    SparklinePainter{values}.paint(painter, size);
}

// Whether the sparkline's line colour is painted anywhere in `view`.
bool drawsALine(QWidget &view)
{
    // Works on the rendered picture, not on the widget's data, and stops at the first matching
    // pixel. The tolerance of 24 accepts pixels that are close to the line colour without being
    // equal to it.
    const QImage image = test::renderWidget(view);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test::colorNear(test::pixelAt(image, {x, y}), QColor(0xd4, 0xa2, 0x3e), 24))
                return true;
        }
    }
    return false;
}

TEST(ProgressSeriesTest, fourSeriesOldestFirstWithZerosForRunsWithoutShotsOrTime)
{
    // Runs go in newest first and the series come out oldest first, so the points read 10, 20.
    SessionRecord newest = stageRecord("Ala", 20, 8.0, localTime(2026, 12, 14, 10, 0), 3, 3);
    // The first shot's time feeds the second series. The splits of the other two shots give the
    // third: (0.5 + 0.7) / 2 = 0.6.
    newest.shots[0].time = 1.5;
    newest.shots[1].split = 0.5;
    newest.shots[2].split = 0.7;
    // A total time of zero must give a factor of 0.0 and not a division by zero; the newer run
    // gives 20 / 8 = 2.5.
    const SessionRecord oldest = stageRecord("Ala", 10, 0.0, localTime(2026, 12, 13, 10, 0));

    const std::vector<ProgressSeries> series = progressSeries({newest, oldest});
    ASSERT_EQ(series.size(), 4u);
    EXPECT_EQ(series[0].label, "Punkty");
    EXPECT_EQ(series[0].values, (QList<double>{10, 20}));
    EXPECT_EQ(series[1].label, "Pierwszy");
    EXPECT_EQ(series[1].unit, "s");
    EXPECT_EQ(series[1].values, (QList<double>{0.0, 1.5}));
    EXPECT_EQ(series[2].label, "Split");
    ASSERT_EQ(series[2].values.size(), 2);
    EXPECT_EQ(series[2].values[0], 0.0);
    EXPECT_DOUBLE_EQ(series[2].values[1], 0.6);
    EXPECT_EQ(series[3].label, "Współczynnik");
    EXPECT_EQ(series[3].values, (QList<double>{0.0, 2.5}));
    EXPECT_TRUE(series[3].unit.isEmpty());
}

TEST_F(CardsInWindowTest, progressLineShowsTheNewestFiniteValueAndDrawsOnlyFiniteOnes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The newest value is infinite, so the text falls back to the newest finite one, 1.254, shown
    // as 1.25 with the unit directly behind it. The sparkline gets the finite values in their old
    // order.
    ProgressLine &line = show(new ProgressLine({QStringLiteral("Split"), {0.9, nan, 1.254, infinity}, "s"}, paintSparkline));
    EXPECT_EQ(line.labelText()->text(), "Split");
    EXPECT_EQ(line.sparkline()->values(), (QList<double>{0.9, 1.254}));
    EXPECT_EQ(line.valueText()->text(), "1.25s");
    EXPECT_EQ(line.sparkline()->height(), 28);

    // With no finite value left the text is 0.00, not a printed NaN.
    ProgressLine &none = show(new ProgressLine({QStringLiteral("Punkty"), {nan}, QString()}, paintSparkline));
    EXPECT_EQ(none.valueText()->text(), "0.00");
}

TEST_F(CardsInWindowTest, progressCardDrawsLinesFromTwoRunsAndOnlyBaselinesFromOne)
{
    // Newest first, as the card expects: the first line shows the 30 points of the first run, and
    // the last one its factor, 30 / 10 = 3.00.
    const QList<SessionRecord> runs{stageRecord("Ala", 30, 10.0, localTime(2026, 12, 14, 10, 0), 4, 4),
                                    stageRecord("Ala", 20, 10.0, localTime(2026, 12, 13, 10, 0), 3, 2)};
    ProgressChartCard &two = show(new ProgressChartCard(runs, paintSparkline));
    ASSERT_EQ(two.lines().size(), 4);
    EXPECT_EQ(two.lines()[0]->valueText()->text(), "30.00");
    EXPECT_EQ(two.lines()[3]->valueText()->text(), "3.00");
    EXPECT_TRUE(drawsALine(*two.lines()[0]->sparkline()));
    screenshot(QStringLiteral("progress_chart_card"));

    // One run leaves each series a single value, so no pixel may have the line colour. The label
    // in the message tells which of the lines failed.
    ProgressChartCard &one = show(new ProgressChartCard({runs[0]}, paintSparkline));
    for (ProgressLine *line : one.lines())
        EXPECT_FALSE(drawsALine(*line->sparkline())) << line->labelText()->text().toStdString();
}

SessionTrainingAnalysis sampleAnalysis()
{
    SessionTrainingAnalysis analysis;
    // Five observations, one more than the card shows, so that the cut after the fourth can be
    // seen.
    analysis.observations = {"Pierwsza", "Druga", "Trzecia", "Czwarta", "Piąta"};
    analysis.comparisons = {"Wynik +5 pkt", "Rekord scenariusza: 50 pkt"};
    analysis.recommendation = "Powtórz trening.";
    analysis.grouping = "Skupienie: 48% / 52%";
    analysis.firstShot = 1.234;
    analysis.averageSplit = 0.5;
    // Chosen for rounding to whole percents: 72.5 goes up to 73 and the spread of 12.4 below goes
    // down to 12.
    analysis.hitPercent = 72.5;
    analysis.spreadPercent = 12.4;
    return analysis;
}

TEST_F(CardsInWindowTest, coachCardShowsFiguresFirstFourObservationsAndTheRecommendation)
{
    CoachSummaryCard &card = show(new CoachSummaryCard(sampleAnalysis()));
    ASSERT_EQ(card.metrics().size(), 4);
    QStringList tiles;
    // Label and value are joined per tile, so one comparison covers the texts and the order of the
    // tiles.
    for (CoachMetricTile *tile : card.metrics()) {
        tiles << tile->labelText()->text() + QStringLiteral(": ") + tile->valueText()->text();
        EXPECT_EQ(tile->width(), CoachMetricTile::tileWidth);
    }
    EXPECT_EQ(tiles, (QStringList{"Trafienia: 73%", "Pierwszy: 1.23 s", "Śr. split: 0.50 s", "Rozrzut: 12%"}));
    QStringList observations;
    for (QLabel *observation : card.observations())
        observations << observation->text();
    // The fifth observation is left out and the first four keep their order.
    EXPECT_EQ(observations, (QStringList{"Pierwsza", "Druga", "Trzecia", "Czwarta"}));
    EXPECT_EQ(card.groupingText()->text(), "Skupienie: 48% / 52%");
    // Comparisons share one line, joined by a bar with two spaces on each side.
    EXPECT_EQ(card.comparisonsText()->text(), "Wynik +5 pkt  |  Rekord scenariusza: 50 pkt");
    EXPECT_EQ(card.recommendationText()->text(), "Rekomendacja: Powtórz trening.");
    screenshot(QStringLiteral("coach_summary_card"));
}

TEST_F(CardsInWindowTest, coachCardInEnglishLeadsWithRecommendationAndTranslatesItsLabels)
{
    // Has to stand before the card is built, so that its labels are made in English; the previous
    // language returns when the test ends.
    test::LanguageScope english(QLocale::English);
    SessionTrainingAnalysis analysis = sampleAnalysis();
    // The card shows the analysis text as given and translates only the prefix, so the test
    // supplies an English sentence itself.
    analysis.recommendation = "Repeat the drill.";
    CoachSummaryCard &card = show(new CoachSummaryCard(analysis));
    EXPECT_EQ(card.recommendationText()->text(), "Recommendation: Repeat the drill.");
    // Checks only that the label is no longer Polish, without fixing the English word; the figure
    // beside it stays 73%.
    EXPECT_NE(card.metrics()[0]->labelText()->text(), "Trafienia");
    EXPECT_EQ(card.metrics()[0]->valueText()->text(), "73%");
}

} // namespace
} // namespace velkor
