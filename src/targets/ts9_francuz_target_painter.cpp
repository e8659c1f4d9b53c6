/*
 * Draws a figure target in code, back to front, so each later shape covers what lies under it: the
 * sheet, two discs, torso, arms, head, cap, chest details, thin outlines, zone numbers and the
 * border. Positions are fractions of the given size and stretch with it, while pen widths and the
 * font keep fixed pixel sizes. paint() saves the painter's state at the start and restores it at
 * the end, so the caller gets back its own pen, brush, font and render hints.
 */
#include "targets/ts9_francuz_target_painter.h"

#include "platform/app_theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <initializer_list>

namespace velkor {

namespace {

const QColor light = QColor::fromRgba(0xFFF4F4F0);
const QColor outlineDark = QColor::fromRgba(0xFF303030);

// Sized in pixels rather than as a fraction of the sheet, so the digits stay 14 pixels high on
// small and large targets alike.
QFont heavyFont()
{
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(14);
    font.setWeight(QFont::Black);
    return font;
}

} // namespace

void Ts9FrancuzTargetPainter::paint(QPainter &painter, QSizeF size) const
{
    const double W = size.width();
    const double H = size.height();
    // Maps fractions of the sheet to painter coordinates: on a 400 by 600 sheet, at(0.5, 0.1) is
    // the point (200, 60).
    const auto at = [W, H](double x, double y) { return QPointF(x * W, y * H); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, W, H), QColor::fromRgba(0xFF151515));

    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    // Both radii come from the width, so the discs stay round whatever the sheet's proportions
    // are.
    for (const QPointF centre : {at(0.2, 0.1), at(0.8, 0.1)})
        painter.drawEllipse(centre, 0.12 * W, 0.12 * W);

    // fillPath and strokePath take their brush and pen as arguments, so this leaves the painter's
    // current ones as they were.
    const auto fillAndOutline = [&painter](const QPainterPath &path) {
        painter.fillPath(path, light);
        painter.strokePath(path, QPen(outlineDark, 1.4));
    };

    QPainterPath torso(at(0.36, 0.34));
    torso.cubicTo(at(0.28, 0.43), at(0.25, 0.62), at(0.3, 0.88));
    torso.lineTo(at(0.7, 0.88));
    torso.cubicTo(at(0.75, 0.62), at(0.72, 0.43), at(0.64, 0.34));
    torso.cubicTo(at(0.58, 0.39), at(0.42, 0.39), at(0.36, 0.34));
    torso.closeSubpath();
    fillAndOutline(torso);

    QPainterPath leftArm(at(0.34, 0.42));
    leftArm.cubicTo(at(0.17, 0.36), at(0.12, 0.46), at(0.16, 0.61));
    leftArm.cubicTo(at(0.2, 0.75), at(0.28, 0.78), at(0.3, 0.84));
    leftArm.lineTo(at(0.35, 0.84));
    leftArm.cubicTo(at(0.31, 0.64), at(0.3, 0.5), at(0.38, 0.43));
    leftArm.closeSubpath();
    fillAndOutline(leftArm);

    QPainterPath rightArm(at(0.65, 0.41));
    rightArm.cubicTo(at(0.85, 0.34), at(0.9, 0.47), at(0.84, 0.64));
    rightArm.cubicTo(at(0.8, 0.75), at(0.75, 0.76), at(0.73, 0.8));
    rightArm.cubicTo(at(0.68, 0.7), at(0.68, 0.54), at(0.62, 0.44));
    rightArm.closeSubpath();
    fillAndOutline(rightArm);

    QPainterPath head;
    head.addRoundedRect(QRectF(0.35 * W, 0.12 * H, 0.3 * W, 0.16 * H), 0.1 * W, 0.1 * W);
    fillAndOutline(head);

    QPainterPath cap(at(0.34, 0.18));
    cap.cubicTo(at(0.4, 0.13), at(0.6, 0.13), at(0.66, 0.18));
    cap.lineTo(at(0.76, 0.23));
    cap.lineTo(at(0.24, 0.23));
    cap.closeSubpath();
    fillAndOutline(cap);

    const QColor detail = QColor::fromRgba(0xFF111111);
    const auto dot = [&] {
        painter.setPen(Qt::NoPen);
        painter.setBrush(detail);
        painter.drawEllipse(at(0.44, 0.33), 0.035 * W, 0.035 * W);
    };
    // This first call also sets the dark brush without a pen that the two rectangles below are
    // drawn with.
    dot();
    painter.drawRoundedRect(QRectF(at(0.42, 0.35), QSizeF(0.05 * W, 0.12 * H)), 2, 2);
    painter.drawRoundedRect(QRectF(at(0.46, 0.35), QSizeF(0.07 * W, 0.03 * H)), 2, 2);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(at(0.39, 0.34), QSizeF(0.1 * W, 0.2 * H)), 0.04 * W, 0.04 * W);
    // The plate covers part of what was just drawn: it spans 0.39 to 0.49 of the width, so the
    // second rectangle shows only from 0.49 to 0.53.
    fillAndOutline(plate);
    // Drawn again because the plate, starting at 0.34 of the height, has covered the lower part of
    // the dot.
    dot();

    // With no brush set, the shapes from here to the brim are lines only and leave the torso and
    // cap visible.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0xFF666666), 1.8));
    painter.drawRoundedRect(QRectF(at(0.42, 0.6), QSizeF(0.16 * W, 0.17 * H)), 0.02 * W, 0.02 * W);
    painter.drawEllipse(at(0.5, 0.74), 0.14 * W, 0.11 * H);
    QPainterPath brim(at(0.34, 0.22));
    brim.cubicTo(at(0.43, 0.24), at(0.57, 0.24), at(0.66, 0.22));
    painter.drawPath(brim);

    const QFont font = heavyFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(0xFF2A2A2A));
    struct Number {
        const char *text;
        double x, y;
    };
    for (const Number &n : {Number{"5", 0.5, 0.18}, Number{"5", 0.5, 0.79}, Number{"4", 0.22, 0.47},
                            Number{"4", 0.7, 0.47}, Number{"4", 0.26, 0.92}, Number{"4", 0.7, 0.92},
                            Number{"3", 0.74, 0.58}, Number{"2", 0.84, 0.47}, Number{"0", 0.86, 0.7}}) {
        const QString text = QString::fromLatin1(n.text);
        // drawText places the baseline, so adding the ascent makes y the top of the text, and
        // subtracting half the advance centres it on x. With a width of 400, an 8 pixel wide "5"
        // at 0.5 starts at 196.
        painter.drawText(QPointF(n.x * W - metrics.horizontalAdvance(text) / 2, n.y * H + metrics.ascent()), text);
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0xFFE8E8E8), 2));
    painter.drawRect(QRectF(0, 0, W, H));

    painter.setPen(QColor::fromRgba(0xFFE8E8E8));
    painter.drawText(QPointF(0.06 * W, 0.93 * H + metrics.ascent()), QStringLiteral("TS-9"));
    painter.restore();
}

} // namespace velkor
