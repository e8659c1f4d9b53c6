#pragma once

// Text drawn over a moving scene with dark copies of itself beneath it, so that it reads without a backing that
// would hide the scene.

#include "platform/drawn_over_pixels.h"
#include "platform/kept_layers.h"
#include "platform/laid_out_text.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <optional>

namespace velkor {

// How the dark copies lie around the glyphs.
enum class TextShadows {
    // The results display's two shadows: a soft one all around (four faint copies, since a real blur per frame
    // would cost more than the whole frame may) and a sharper one offset by (1, 1).
    soft,
    // A dark outline all around every glyph (twelve copies two pixels out) and the sharper shadow: a thin gold line
    // still reads over a bright target, whose pixels show right up to that outline.
    halo,
};

// How far past its glyphs' ink a line's shadows reach at most, in pixels, antialiased edges included.
constexpr int shadowReach = 4;

// Draws `text` with its shadows in the painter's font, its baseline starting at `baseline`; the copies are drawn
// from one shaping of the text, kept in `laidOut` for the next paint.
void drawShadowed(QPainter &painter, LaidOutText &laidOut, QPointF baseline, const QString &text,
                  const QColor &colour, TextShadows shadows = TextShadows::soft);

// One line of the display drawn on every paint of it, while the scene beneath moves and the line rarely changes:
// once it was drawn alike on `paintsBeforeKept` paints in a row, it is kept as layered pictures
// (platform/kept_layers.h) and copied until its text, font, colour or place within a pixel changes. A painter at
// another scale (the light guard's small copy of the window) keeps instead the line's last result with the pixels
// it was drawn over (platform/drawn_over_pixels.h), written again while line, place and those pixels stay; any
// other painter gets the line drawn as it is.
class ShadowedText {
public:
    explicit ShadowedText(TextShadows shadows = TextShadows::soft) : m_shadows(shadows) {}

    // About a tenth of a second of frames: recording costs many paints, a line changing sooner is drawn as it is.
    static constexpr int paintsBeforeKept = 8;

    void draw(QPainter &painter, QPointF baseline, const QString &text, const QColor &colour);

    // How often the line was recorded, and how many paints copied it.
    int recorded() const { return m_recorded; }
    int copiedPaints() const { return m_copiedPaints; }
    // How many paints at another scale wrote the result kept with the pixels beneath.
    int laidPaints() const { return m_laidPaints; }

private:
    struct Key {
        QString text;
        QFont font;
        QColor colour;
        QPointF withinPixel; // the baseline's start less its whole pixels
        QPainter::RenderHints hints;
        QImage::Format target = QImage::Format_Invalid;
        bool operator==(const Key &) const = default;
    };
    void record(const Key &key, QPoint pixel);
    // The line at another scale: laid from the result kept over the same pixels, or drawn and kept.
    void drawOver(QPainter &painter, QPointF baseline, const QString &text, const QColor &colour);
    struct OverKey {
        QString text;
        QFont font;
        QColor colour;
        QPointF baseline;
        QPainter::RenderHints hints;
        bool operator==(const OverKey &) const = default;
    };

    TextShadows m_shadows;
    LaidOutText m_laidOut;
    std::optional<Key> m_last; // the last paint's
    int m_alikePaints = 0;     // how many paints in a row drew `m_last`
    std::optional<Key> m_kept; // what `m_layers` show; empty layers: drawn as it is
    KeptLayers m_layers;
    QPoint m_origin; // where the layers' pictures start, from the baseline's whole pixel
    int m_recorded = 0;
    int m_copiedPaints = 0;
    std::optional<OverKey> m_overKey; // the last paint's at another scale, and its result
    struct Ink {
        QString text;
        QFont font;
        QRect frame; // from the baseline's start, with the shadows' reach and a margin
    };
    Ink m_overInk;
    DrawnOverPixels m_over;
    int m_laidPaints = 0;
};

} // namespace velkor
