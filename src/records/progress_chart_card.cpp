/*
 * Turns stored runs into four number series and shows each as a labelled sparkline row. The card
 * builds one row per series when it is constructed; a later change of sessions recomputes the
 * series and pushes them into the same rows by position, so the order in progressSeries ties a row
 * to its figure. Each row drops values that are not finite before its sparkline gets them, and the
 * sparkline draws through the paint routine handed in.
 */
#include "records/progress_chart_card.h"

#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/number_format.h"
#include "records/records_card_parts.h"
#include "records/training_coach.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velkor {

std::vector<ProgressSeries> progressSeries(const QList<SessionRecord> &sessions)
{
    std::vector<ProgressSeries> series{{QStringLiteral("Punkty"), {}, QString()},
                                       {QStringLiteral("Pierwszy"), {}, QStringLiteral("s")},
                                       {QStringLiteral("Split"), {}, QStringLiteral("s")},
                                       {QStringLiteral("Współczynnik"), {}, QString()}};
    // The sessions come newest first, so walking them in reverse puts the oldest run first: stored
    // scores 50, 40, 30 become 30, 40, 50.
    for (auto record = sessions.crbegin(); record != sessions.crend(); ++record) {
        series[0].values << record->score;
        series[1].values << TrainingCoach::firstShot(record->shots);
        series[2].values << TrainingCoach::averageSplit(record->shots);
        series[3].values << record->hitFactor();
    }
    return series;
}

SparklineView::SparklineView(QList<double> values, SparklinePaint paint, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_paint(std::move(paint))
{
}

void SparklineView::setValues(QList<double> values)
{
    if (values == m_values)
        return;
    m_values = std::move(values);
    update();
}

void SparklineView::paintEvent(QPaintEvent *)
{
    // Calling an empty std::function throws, so without a paint routine the widget draws nothing.
    if (!m_paint)
        return;
    QPainter painter(this);
    m_paint(painter, size(), m_values);
}

ProgressLine::ProgressLine(const ProgressSeries &series, SparklinePaint paint, QWidget *parent) : QWidget(parent)
{
    m_label = new QLabel(this);
    m_label->setFixedWidth(88);
    m_label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    m_sparkline = new SparklineView({}, std::move(paint), this);
    m_sparkline->setFixedHeight(28);
    m_value = new QLabel(this);
    m_value->setFixedWidth(54);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setStyleSheet(QStringLiteral("font-weight: bold;"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(m_label);
    row->addWidget(m_sparkline, 1);
    row->addWidget(m_value);
    setSeries(series);
}

void ProgressLine::setSeries(const ProgressSeries &series)
{
    QList<double> kept;
    std::copy_if(series.values.cbegin(), series.values.cend(), std::back_inserter(kept),
                 [](double value) { return std::isfinite(value); });
    // Taken before the list is moved away below. Values 1.5, 1.25, NaN keep 1.5 and 1.25, so the
    // row shows 1.25: the last finite value, which need not belong to the latest run.
    const double newest = kept.isEmpty() ? 0.0 : kept.back();
    m_label->setText(series.label);
    m_sparkline->setValues(std::move(kept));
    m_value->setText(formatFixed(newest, 2) + series.unit);
}

ProgressChartCard::ProgressChartCard(const QList<SessionRecord> &sessions, SparklinePaint paint, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("progressChartCard"));
    // Has to follow the object name, which the frame's style and title name are built from, and
    // precede the loop, which adds its lines to the layout created here.
    records_card::frame(*this, QStringLiteral("Postęp"));
    for (const ProgressSeries &series : progressSeries(sessions)) {
        m_lines << new ProgressLine(series, paint, this);
        layout()->addWidget(m_lines.back());
    }
}

void ProgressChartCard::setSessions(const QList<SessionRecord> &sessions)
{
    const std::vector<ProgressSeries> series = progressSeries(sessions);
    // Stops at the shorter of the two lists and adds or removes no line; without sessions the
    // lines stay, each with an empty sparkline and a zero value.
    for (qsizetype i = 0; i < m_lines.size() && i < static_cast<qsizetype>(series.size()); ++i)
        m_lines.at(i)->setSeries(series.at(static_cast<std::size_t>(i)));
}

} // namespace velkor
