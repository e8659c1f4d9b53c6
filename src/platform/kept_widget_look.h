#pragma once

// A button's or label's own painting kept as pictures per look (size, text, icon, state, style), so that a widget
// repainted under every frame of a scene is copied instead of laid out, styled and rasterised again. Each look is
// kept as the layers of the widget's painting (platform/kept_layers.h), checked once against the widget's own
// painting in the pixel format it is painted into; a look that does not match there is painted as before.
//
// A look is recorded when a widget shows it on two paints in a row, so a text that changes on every frame is never
// recorded; it is recorded as the widget's parent paints next, just before the widget (a widget cannot be rendered
// while it paints), and copied from then on. Widgets painting a styled background outside their paint event,
// filling their background, or shown at a device pixel ratio other than 1 are painted as before.
//
// The pictures are of one pixel a unit and copied only to a painter at that scale on whole pixels. A paint at
// another scale (the light guard's small copy of the window) keeps instead its last result with the pixels it was
// drawn over (platform/drawn_over_pixels.h), written again while the look, its place and those pixels stay.

#include "platform/drawn_over_pixels.h"
#include "platform/kept_layers.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace velkor {

class KeptWidgetLook : public QObject {
    Q_OBJECT

public:
    // Keeps the looks of `widget` (a button or a label) from now on; the keeper lives as the widget's child.
    static KeptWidgetLook *keep(QWidget *widget);
    // Keeps the looks of every button and label under `parent`, `parent` left out.
    static void keepAllUnder(QWidget *parent);
    // The keeper of `widget`, if its looks are kept.
    static KeptWidgetLook *of(const QWidget *widget);

    // How many looks were recorded, how many of them matched the widget's own painting, and how many paints were
    // copied from a kept look.
    int recorded() const { return m_recorded; }
    int matched() const { return m_matched; }
    int copiedPaints() const { return m_copiedPaints; }
    // How many paints at another scale wrote the result kept with the pixels beneath.
    int laidPaints() const { return m_laidPaints; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeptWidgetLook(QWidget *widget);
    bool keepable() const;
    // What a look depends on: the widget's size, state and style, and its text, picture and their placing.
    struct LookKey {
        QSize size;
        std::vector<bool> flags;
        qint64 palette = 0;
        QFont font;
        QString styleSheet;
        QString text;
        qint64 picture = 0;
        QSize pictureSize;
        std::vector<bool> kind;
        std::vector<int> layout;
        QImage::Format target = QImage::Format_Invalid; // of the picture painted into
        bool operator==(const LookKey &) const = default;
    };
    static bool sameLook(LookKey a, const LookKey &b)
    {
        a.target = b.target;
        return a == b;
    }
    LookKey lookKey() const;
    // Records the widget's look now; nothing when it cannot be kept.
    std::optional<KeptLayers> record(QImage::Format target);
    // A paint at a scale other than one pixel a unit, or off whole pixels: writes the result kept there when it is
    // the same look over the same pixels, else lets the widget paint and keeps its result. False when the painter
    // draws where its result cannot be kept; the widget then paints as before.
    bool paintOver(QPainter &painter, QEvent *event);

    struct Look {
        LookKey key;
        KeptLayers layers; // empty: painted as before
    };
    QWidget *m_widget;
    std::vector<Look> m_looks; // the most recent first
    std::optional<LookKey> m_lastKey;
    std::optional<LookKey> m_pendingKey; // a look shown twice, recorded at the parent's next paint
    bool m_recording = false;
    int m_recorded = 0;
    int m_matched = 0;
    int m_copiedPaints = 0;
    // The last paint at another scale: its look and its result over the pixels beneath.
    std::optional<LookKey> m_overKey;
    DrawnOverPixels m_over;
    bool m_paintingOver = false;
    int m_laidPaints = 0;
};

} // namespace velkor
