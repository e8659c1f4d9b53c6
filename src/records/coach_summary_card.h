#pragma once

// The coach's reading of the newest stage run on a card of the history section: four figures, the first
// observations, the grouping, the comparisons and the recommendation.

#include "records/training_coach.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;

namespace velkor {

class ElidedLabel;
class TrText;

// One figure: a small translated label over the value, shown verbatim and bold; both cut with an ellipsis.
class CoachMetricTile : public QFrame {
    Q_OBJECT

public:
    static constexpr int tileWidth = 112;

    CoachMetricTile(const QString &label, const QString &value, QWidget *parent = nullptr);
    void setValue(const QString &value);

    TrText *labelText() const { return m_label; }
    ElidedLabel *valueText() const { return m_value; }

private:
    TrText *m_label;
    ElidedLabel *m_value;
};

class CoachSummaryCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int shownObservations = 4;

    // The analysis' texts are in the language the panel asked the coach for.
    explicit CoachSummaryCard(const SessionTrainingAnalysis &analysis, QWidget *parent = nullptr);

    // Writes another analysis into the parts the card has (observation rows come and go with their count).
    void setAnalysis(const SessionTrainingAnalysis &analysis);

    // "Trafienia", "Pierwszy", "Śr. split", "Rozrzut".
    const QList<CoachMetricTile *> &metrics() const { return m_metrics; }
    const QList<QLabel *> &observations() const { return m_observations; }
    QLabel *groupingText() const { return m_grouping; }
    ElidedLabel *comparisonsText() const { return m_comparisons; }
    QLabel *recommendationText() const { return m_recommendation; }

private:
    void showObservations(const QStringList &observations);

    SessionTrainingAnalysis m_analysis;
    QList<CoachMetricTile *> m_metrics;
    QList<QLayout *> m_observationRows;
    QWidget *m_divider;
    QList<QLabel *> m_observations;
    QLabel *m_grouping;
    ElidedLabel *m_comparisons;
    QLabel *m_recommendation;
};

} // namespace velkor
