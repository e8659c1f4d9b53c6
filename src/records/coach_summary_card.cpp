/*
 * Shows a coach's analysis on a card that is built once and then updated in place. The constructor
 * stacks the figure tiles, the observation rows, a divider, the grouping, the comparisons and the
 * recommendation; a later analysis is written into the same widgets. Only the observation rows are
 * thrown away and made again, and only when their number changes. The divider marks where they
 * belong, so it must be in the column before the first rows are made.
 */
#include "records/coach_summary_card.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/number_format.h"
#include "records/records_card_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velkor {

namespace {

QString recommendationLine(const QString &recommendation)
{
    // The word before the recommendation follows the display language, not the literal table.
    const QString lead = AppLanguage::selected().isPolish() ? QStringLiteral("Rekomendacja")
                                                            : QStringLiteral("Recommendation");
    return lead + QStringLiteral(": ") + recommendation;
}

} // namespace

CoachMetricTile::CoachMetricTile(const QString &label, const QString &value, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("coachMetric"));
    setFixedWidth(tileWidth);
    setStyleSheet(AppStyle::sheet(u"#coachMetric { background: @raised; border-radius: 8px; }"));
    m_label = new TrText(label, this);
    m_label->setOverflow(TextOverflow::ellipsis);
    m_label->setMaxLines(1);
    m_label->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-size: 11px;"));
    m_value = new ElidedLabel(value, this);
    m_value->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    column->addWidget(m_label);
    column->addWidget(m_value);
}

void CoachMetricTile::setValue(const QString &value)
{
    m_value->setText(value);
}

namespace {

// The order and the number of the figures are fixed: the constructor makes one tile for each, and
// setAnalysis hands the new values to the tiles by index. The percentages are already on a scale
// of 100, so 80 becomes "80%".
QList<std::pair<QString, QString>> figuresOf(const SessionTrainingAnalysis &analysis)
{
    return {
        {QStringLiteral("Trafienia"), formatFixed(analysis.hitPercent, 0) + QStringLiteral("%")},
        {QStringLiteral("Pierwszy"), formatFixed(analysis.firstShot, 2) + QStringLiteral(" s")},
        {QStringLiteral("Śr. split"), formatFixed(analysis.averageSplit, 2) + QStringLiteral(" s")},
        {QStringLiteral("Rozrzut"), formatFixed(analysis.spreadPercent, 0) + QStringLiteral("%")},
    };
}

} // namespace

CoachSummaryCard::CoachSummaryCard(const SessionTrainingAnalysis &analysis, QWidget *parent)
    : QFrame(parent), m_analysis(analysis)
{
    setObjectName(QStringLiteral("coachSummaryCard"));
    records_card::frame(*this, QStringLiteral("Trener po sesji"));
    // The cast is unchecked: it needs the frame call above to have given the card a vertical box
    // layout.
    auto *column = static_cast<QVBoxLayout *>(layout());

    auto *tiles = new QWidget(this);
    auto *tileRow = new WrapRowLayout(8, tiles);
    for (const auto &[label, value] : figuresOf(analysis)) {
        m_metrics << new CoachMetricTile(label, value, tiles);
        tileRow->addWidget(m_metrics.back());
    }
    column->addWidget(tiles);

    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(AppStyle::sheet(u"background: @divider;"));
    column->addWidget(divider);
    m_divider = divider;
    showObservations(analysis.observations.mid(0, shownObservations));

    m_grouping = new QLabel(analysis.grouping, this);
    m_grouping->setWordWrap(true);
    column->addWidget(m_grouping);
    m_comparisons = new ElidedLabel(analysis.comparisons.join(QStringLiteral("  |  ")), this);
    m_comparisons->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    column->addWidget(m_comparisons);

    m_recommendation = new QLabel(recommendationLine(analysis.recommendation), this);
    m_recommendation->setWordWrap(true);
    m_recommendation->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(m_recommendation);
}

void CoachSummaryCard::setAnalysis(const SessionTrainingAnalysis &analysis)
{
    // An equal analysis leaves the widgets untouched.
    if (analysis == m_analysis)
        return;
    m_analysis = analysis;
    const QList<std::pair<QString, QString>> figures = figuresOf(analysis);
    for (qsizetype i = 0; i < m_metrics.size(); ++i)
        m_metrics.at(i)->setValue(figures.at(i).second);
    const QStringList observations = analysis.observations.mid(0, shownObservations);
    // The counts compared are those after the cut to four: going from six observations to five
    // keeps the four labels and changes their texts, going from three to four makes the rows
    // again.
    if (observations.size() == m_observations.size()) {
        for (qsizetype i = 0; i < observations.size(); ++i)
            m_observations.at(i)->setText(observations.at(i));
    } else {
        showObservations(observations);
    }
    m_grouping->setText(analysis.grouping);
    m_comparisons->setText(analysis.comparisons.join(QStringLiteral("  |  ")));
    m_recommendation->setText(recommendationLine(analysis.recommendation));
}

void CoachSummaryCard::showObservations(const QStringList &observations)
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // A layout does not own the widgets in it; the labels are children of the card and would stay
    // on it if only the row were deleted. So each label goes first, then its item, and the emptied
    // row is taken out of the column before it is deleted.
    for (QLayout *row : std::as_const(m_observationRows)) {
        while (QLayoutItem *item = row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        column->removeItem(row);
        delete row;
    }
    // The labels are gone by now, so the lists must not keep their pointers. Pointers a caller
    // took from observations() earlier are dangling too.
    m_observationRows.clear();
    m_observations.clear();
    // Between the figures and the divider.
    for (const QString &text : observations) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *check = new QLabel(QStringLiteral("✓"), this);
        check->setStyleSheet(AppStyle::sheet(u"color: @successSoft; font-weight: bold;"));
        auto *observation = new QLabel(text, this);
        observation->setWordWrap(true);
        row->addWidget(check, 0, Qt::AlignTop);
        row->addWidget(observation, 1);
        // The divider's place is looked up for each row because every insertion pushes it down by
        // one. With the divider at 2, the first row takes 2 and the second takes 3, which keeps
        // the observations in order; a fixed index would reverse them.
        column->insertLayout(column->indexOf(m_divider), row);
        m_observationRows << row;
        m_observations << observation;
    }
}

} // namespace velkor
