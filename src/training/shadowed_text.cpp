#include "training/shadowed_text.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// The copies, each drawn by `drawCopy` at its baseline in the painter's pen.
template <typename DrawCopy>
void drawCopies(QPainter &painter, QPointF baseline, const QColor &colour, TextShadows shadows, DrawCopy drawCopy)
{
    if (shadows == TextShadows::halo) {
        // Whole pixels apart: a copy half a pixel off would spread its dark thinly over two pixels.
        painter.setPen(QColor(0, 0, 0, 230));
        for (const QPointF offset : {QPointF(-2, 0), QPointF(2, 0), QPointF(0, -2), QPointF(0, 2), QPointF(-2, -1),
                                     QPointF(-2, 1), QPointF(2, -1), QPointF(2, 1), QPointF(-1, -2), QPointF(1, -2),
                                     QPointF(-1, 2), QPointF(1, 2)})
            drawCopy(baseline + offset);
    } else {
        painter.setPen(QColor(0, 0, 0, 55));
        for (const QPointF offset : {QPointF(-1.5, -1.5), QPointF(1.5, -1.5), QPointF(-1.5, 1.5), QPointF(1.5, 1.5)})
            drawCopy(baseline + offset);
    }
    painter.setPen(QColor(0, 0, 0, 150));
    drawCopy(baseline + QPointF(1, 1));
    painter.setPen(colour);
    drawCopy(baseline);
}

// Whether what `painter` draws lands on a picture's pixels one for one, moved by whole pixels.
bool onWholePixels(const QPainter &painter)
{
    const QTransform toDevice = painter.deviceTransform();
    const QPaintDevice *device = painter.device();
    return device && device->devicePixelRatio() == 1 && toDevice.type() <= QTransform::TxTranslate
           && toDevice.dx() == std::floor(toDevice.dx()) && toDevice.dy() == std::floor(toDevice.dy())
           && painter.opacity() == 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// The box of a line's ink from its baseline's start, with `margin` pixels more on each side.
QRect inkFrame(const QFont &font, const QString &text, int margin)
{
    return QFontMetricsF(font).boundingRect(text).toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

} // namespace

void drawShadowed(QPainter &painter, LaidOutText &laidOut, QPointF baseline, const QString &text,
                  const QColor &colour, TextShadows shadows)
{
    drawCopies(painter, baseline, colour, shadows, [&](QPointF at) { laidOut.draw(painter, at, text); });
}

void ShadowedText::draw(QPainter &painter, QPointF baseline, const QString &text, const QColor &colour)
{
    if (!onWholePixels(painter)) {
        drawOver(painter, baseline, text, colour);
        return;
    }
    const QPoint pixel(static_cast<int>(std::floor(baseline.x())), static_cast<int>(std::floor(baseline.y())));
    Key key{text,
            painter.font(),
            colour,
            baseline - QPointF(pixel),
            painter.renderHints(),
            onWholePixels(painter) ? paintedPictureFormat(painter) : QImage::Format_Invalid};
    const bool kept = key.target != QImage::Format_Invalid && m_kept == key;
    if (kept && !m_layers.empty()) {
        paintKeptLayers(painter, m_layers, pixel + m_origin);
        ++m_copiedPaints;
        return;
    }
    drawShadowed(painter, m_laidOut, baseline, text, colour, m_shadows);
    m_alikePaints = m_last == key ? m_alikePaints + 1 : 1;
    // Recorded once it stayed a while: a run time or a clock that changes every few frames is never recorded.
    if (!kept && key.target != QImage::Format_Invalid && m_alikePaints >= paintsBeforeKept)
        record(key, pixel);
    m_last = std::move(key);
}

void ShadowedText::record(const Key &key, QPoint pixel)
{
    ++m_recorded;
    // A line that cannot be kept is drawn as it is until it changes, without being recorded again.
    m_kept = key;
    m_layers.clear();
    // The line's ink with the shadows' reach, their antialiased edges and the baseline's fraction of a pixel around
    // it, and a pixel more that no layer may touch: a frame cutting off ink would keep the cut line.
    const int margin = shadowReach + 2;
    const QRect frame = inkFrame(key.font, key.text, margin);
    // Drawn where it lands on the frame's pixels: the same fractions of a pixel as on the display.
    const QPointF baseline = QPointF(pixel) + key.withinPixel;
    const QPoint origin = pixel + frame.topLeft();
    std::optional<KeptLayers> layers =
        recordKeptLayers(frame.size(), key.target, [&](QPaintDevice *device) {
            QPainter painter(device);
            painter.setRenderHints(key.hints);
            painter.setFont(key.font);
            painter.translate(-QPointF(origin));
            // Neighbouring glyphs of a copy may lay the same pixel: each glyph is a drawing of its own.
            drawCopies(painter, baseline, key.colour, m_shadows,
                       [&](QPointF at) { m_laidOut.drawGlyphByGlyph(painter, at, key.text); });
        });
    // Layers drawn in place draw where they were recorded, not at the line's place: such a line is drawn as it is.
    const QRect inside = QRect(QPoint(), frame.size()).adjusted(1, 1, -1, -1);
    if (!layers || std::any_of(layers->begin(), layers->end(), [&](const KeptLayer &layer) {
            return layer.live || !inside.contains(QRect(layer.at, layer.pixels.size()));
        }))
        return;
    m_layers = std::move(*layers);
    m_origin = frame.topLeft();
}

void ShadowedText::drawOver(QPainter &painter, QPointF baseline, const QString &text, const QColor &colour)
{
    const QFont font = painter.font();
    // Measuring shapes the text: measured again only for a new text or font.
    if (text != m_overInk.text || font != m_overInk.font)
        m_overInk = {text, font, inkFrame(font, text, shadowReach + 2)};
    const std::optional<DrawnOverPixels::Place> place =
        DrawnOverPixels::placeOf(painter, QRectF(m_overInk.frame).translated(baseline));
    if (!place) {
        drawShadowed(painter, m_laidOut, baseline, text, colour, m_shadows);
        return;
    }
    OverKey key{text, font, colour, baseline, painter.renderHints()};
    if (key == m_overKey && m_over.lay(*place)) {
        ++m_laidPaints;
        return;
    }
    m_over.keepBeneath(*place);
    drawShadowed(painter, m_laidOut, baseline, text, colour, m_shadows);
    m_over.keepResult(*place);
    m_overKey = std::move(key);
}

} // namespace velkor
