/*
 * Paints a label's text line by line with shadows, in place of QLabel's own drawing. Each paint
 * splits the text at line breaks, gets the start of every line from baselines and hands each
 * non-empty line to the ShadowedText kept for its index. inkRects takes the same route to the same
 * baselines, so its rectangles follow what is painted.
 */
#include "training/shadowed_label_view.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace velkor {

ShadowedLabel::ShadowedLabel(TextShadows shadows, QWidget *parent) : QLabel(parent), m_shadows(shadows)
{
    setTextFormat(Qt::PlainText);
    // The shadows reach past the glyphs: the label leaves them room on every side.
    setMargin(shadowReach);
}

std::vector<QPointF> ShadowedLabel::baselines(const QStringList &lines) const
{
    const QFontMetricsF metrics(font());
    const QRectF area = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
    const double lineHeight = metrics.lineSpacing();
    // The last line counts with its height alone, without spacing after it: three lines of height
    // 20 and spacing 24 take 20 + 48 = 68, which in an area 100 high leaves 16 above when centred.
    const double block = metrics.height() + lineHeight * double(lines.size() - 1);
    double top = area.top();
    if (alignment() & Qt::AlignBottom)
        top = area.bottom() - block;
    else if (!(alignment() & Qt::AlignTop))
        top = area.top() + (area.height() - block) / 2;
    std::vector<QPointF> starts;
    starts.reserve(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double advance = this->advance(lines, i);
        double left = area.left();
        if (alignment() & Qt::AlignHCenter)
            left = area.left() + (area.width() - advance) / 2;
        else if (alignment() & Qt::AlignRight)
            left = area.right() - advance;
        // Whole pixels, as a plain label lays its lines: a kept line is copied only at the place it was recorded at.
        starts.emplace_back(std::round(left), std::round(top + metrics.ascent() + lineHeight * double(i)));
    }
    return starts;
}

double ShadowedLabel::advance(const QStringList &lines, qsizetype line) const
{
    // A change of text or font measures all lines at once, so the later calls of the loop in
    // baselines find them ready.
    if (m_measuredLines != lines || m_measuredFont != font() || m_advances.size() != std::size_t(lines.size())) {
        const QFontMetricsF metrics(font());
        m_advances.clear();
        for (const QString &text : lines)
            m_advances.push_back(metrics.horizontalAdvance(text));
        m_measuredLines = lines;
        m_measuredFont = font();
    }
    return m_advances[std::size_t(line)];
}

std::vector<QRect> ShadowedLabel::inkRects() const
{
    const QStringList lines = text().split(QLatin1Char('\n'));
    const std::vector<QPointF> starts = baselines(lines);
    const QFontMetricsF metrics(font());
    std::vector<QRect> rects;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Empty lines are skipped but still take up height, so the result's indexes need not match
        // line numbers.
        if (!lines[i].isEmpty())
            rects.push_back(metrics.boundingRect(lines[i]).translated(starts[std::size_t(i)]).toAlignedRect());
    }
    return rects;
}

void ShadowedLabel::paintEvent(QPaintEvent *)
{
    const QStringList lines = text().split(QLatin1Char('\n'));
    // The list only grows: a shorter text leaves the extra entries unused, and the remaining lines
    // keep what they have recorded.
    if (m_lines.size() < std::size_t(lines.size()))
        m_lines.resize(std::size_t(lines.size()), ShadowedText(m_shadows));
    const std::vector<QPointF> starts = baselines(lines);
    QPainter painter(this);
    painter.setFont(font());
    const QColor colour = palette().color(foregroundRole());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].isEmpty())
            m_lines[std::size_t(i)].draw(painter, starts[std::size_t(i)], lines[i], colour);
    }
}

} // namespace velkor
