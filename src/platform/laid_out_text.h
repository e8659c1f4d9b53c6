#pragma once

// A line of text shaped once and then drawn from its glyphs while the text and the font stay the same. Shaping
// costs more than drawing: a display that draws its figures on every frame, each with its shadows, would
// otherwise shape every text several times a frame.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

class QPainter;

namespace velkor {

class LaidOutText {
public:
    // Draws `text` in the painter's font and pen with its baseline starting at `baseline`: the pixels of
    // QPainter::drawText(baseline, text). The text is shaped again only when it or the painter's font changed.
    void draw(QPainter &painter, QPointF baseline, const QString &text);
    // The same pixels as draw(), each glyph drawn as a call of its own: the painter lays a line's glyphs one after
    // another either way, and a recording painter sees where neighbouring glyphs lay the same pixel.
    void drawGlyphByGlyph(QPainter &painter, QPointF baseline, const QString &text);

private:
    // Shapes `text` in the painter's font unless it is shaped so; answers the line's start as drawText takes it.
    QPointF layOut(QPainter &painter, QPointF baseline, const QString &text);

    QString m_text;
    QFont m_font;
    bool m_laidOut = false;
    QList<QGlyphRun> m_runs; // positions relative to the start of the baseline
};

} // namespace velkor
