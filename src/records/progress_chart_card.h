#pragma once

// The progress over the newest stage runs on a card of the history section: a sparkline each for the score, the
// first shot, the mean split and the hit factor, oldest run on the left. The sparkline's painter belongs to the
// home screen, above this folder: the panel hands its paint routine in.

#include "records/session_record.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QLabel;
class QPainter;

namespace velkor {

struct ProgressSeries {
    QString label;        // shown verbatim
    QList<double> values; // oldest first
    QString unit;         // "s" or none
};

// The four series of `sessions` (newest first): "Punkty", "Pierwszy" (s), "Split" (s), "Współczynnik".
std::vector<ProgressSeries> progressSeries(const QList<SessionRecord> &sessions);

// Paints a sparkline of `values` (oldest first) over `size`: a baseline, and a line from two values up.
using SparklinePaint = std::function<void(QPainter &painter, QSizeF size, const QList<double> &values)>;

// A sparkline over the whole widget.
class SparklineView : public QWidget {
    Q_OBJECT

public:
    SparklineView(QList<double> values, SparklinePaint paint, QWidget *parent = nullptr);

    // Repaints only when the values differ.
    void setValues(QList<double> values);
    const QList<double> &values() const { return m_values; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> m_values;
    SparklinePaint m_paint;
};

// One series in a row: the label (88 pixels), its sparkline (28 pixels high) over the finite values only, and the
// newest finite value with two decimals and the unit right-aligned in 54 pixels ("1.25s"; 0 without one).
class ProgressLine : public QWidget {
    Q_OBJECT

public:
    ProgressLine(const ProgressSeries &series, SparklinePaint paint, QWidget *parent = nullptr);
    void setSeries(const ProgressSeries &series);

    QLabel *labelText() const { return m_label; }
    SparklineView *sparkline() const { return m_sparkline; }
    QLabel *valueText() const { return m_value; }

private:
    QLabel *m_label;
    SparklineView *m_sparkline;
    QLabel *m_value;
};

class ProgressChartCard : public QFrame {
    Q_OBJECT

public:
    // `sessions`: the newest runs, newest first (the panel passes at most twelve).
    ProgressChartCard(const QList<SessionRecord> &sessions, SparklinePaint paint, QWidget *parent = nullptr);
    // The same four lines show the series of `sessions`.
    void setSessions(const QList<SessionRecord> &sessions);

    const QList<ProgressLine *> &lines() const { return m_lines; }

private:
    QList<ProgressLine *> m_lines;
};

} // namespace velkor
