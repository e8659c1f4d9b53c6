#pragma once

// Paper and steel targets drawn as printed cardboard, paper or painted steel, from the same shapes that score them.
// A painter is a small immutable value; painting is deterministic (the grain comes from a fixed seed), so the same
// style, gong diameter and size always give the same pixels.

#include "targets/target_geometry.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace velkor {

class PaperTargetPainter {
public:
    constexpr explicit PaperTargetPainter(PaperTargetStyle style, double gongDiameterInches = 8.0)
        : m_style(style), m_gongDiameterInches(gongDiameterInches)
    {
    }

    PaperTargetStyle style() const { return m_style; }
    double gongDiameterInches() const { return m_gongDiameterInches; }

    // The target stretched over (0, 0, size).
    void paint(QPainter &painter, QSizeF size) const;
    // Only a new style or gong diameter changes the picture; a NaN diameter always repaints.
    bool shouldRepaint(const PaperTargetPainter &old) const;

    // The design box of a style (gong at 8 inches).
    static QSizeF gSize(PaperTargetStyle style);
    // Ten rings about `centre` with outer radius `radius`, the black aiming mark over rings 7 to 10, the band
    // numbers on the four axes and "10" in the middle.
    static void drawRings(QPainter &painter, QPointF centre, double radius);
    // `text` in the label font (medium weight), its box centred on `centre`. Sizes may be fractions of a unit.
    static void label(QPainter &painter, const QString &text, QPointF centre, QColor colour, double fontSize);

private:
    PaperTargetStyle m_style;
    double m_gongDiameterInches;
};

// The fixed-style painters of the target views.
inline constexpr PaperTargetPainter IpscTargetPainter{PaperTargetStyle::ipsc};
inline constexpr PaperTargetPainter IdpaTargetPainter{PaperTargetStyle::idpa};
inline constexpr PaperTargetPainter PrecisionRingTargetPainter{PaperTargetStyle::precision};
inline constexpr PaperTargetPainter Ts2TargetPainter{PaperTargetStyle::ts2};
inline constexpr PaperTargetPainter SteelPlateTargetPainter{PaperTargetStyle::plate};

} // namespace velkor
