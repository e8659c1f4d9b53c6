/*
 * Shapes a line of text into glyph runs once and replays them on later draws. Both drawing methods
 * go through layOut first, which shapes again only on a change and hands back the start point. The
 * kept runs sit relative to the baseline, so the same runs can be painted at any position.
 */
#include "platform/laid_out_text.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace velkor {

// An x of 10.3 gives a start of 659 / 64 = 10.296875, while y passes through uncut.
QPointF LaidOutText::layOut(QPainter &painter, QPointF baseline, const QString &text)
{
    const QFont &font = painter.font();
    // Without the flag, a fresh object given an empty text in the default font would look already
    // shaped.
    if (!m_laidOut || text != m_text || font != m_font) {
        m_text = text;
        m_font = font;
        m_laidOut = true;
        QTextLayout layout(text, font, painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(painter.layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        m_runs = line.isValid() ? line.glyphRuns() : QList<QGlyphRun>();
        const double ascent = line.isValid() ? line.ascent() : 0;
        // The runs come measured from the top of the line; taking off the ascent puts the baseline
        // at y 0. With an ascent of 12, a glyph at y 12 moves to 0.
        for (QGlyphRun &run : m_runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF &position : positions)
                position.ry() -= ascent;
            run.setPositions(positions);
        }
    }
    // drawText starts the line at x in 1/64 pixel steps, cut toward zero, and adds the glyphs' advances in those
    // steps: the glyphs land on the same fractions only from the same start.
    return QPointF(static_cast<int>(baseline.x() * 64) / 64.0, baseline.y());
}

void LaidOutText::draw(QPainter &painter, QPointF baseline, const QString &text)
{
    const QPointF start = layOut(painter, baseline, text);
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    for (const QGlyphRun &run : m_runs)
        painter.drawGlyphRun(start, run);
}

void LaidOutText::drawGlyphByGlyph(QPainter &painter, QPointF baseline, const QString &text)
{
    const QPointF start = layOut(painter, baseline, text);
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    for (const QGlyphRun &run : m_runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        // The copy keeps the run's font and flags, so only the index and position are replaced for
        // each glyph.
        QGlyphRun single = run;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            single.setGlyphIndexes({glyphs[i]});
            single.setPositions({positions[i]});
            painter.drawGlyphRun(start, single);
        }
    }
}

} // namespace velkor
