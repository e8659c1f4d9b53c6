/*
 * Draws simple outline icons in a given colour, each from a few lines, arcs and shapes. Every
 * public function passes its colour and a small drawing lambda to drawn, which prepares a
 * transparent square pixmap and a painter, runs the lambda at once and wraps the result as a
 * QIcon. Coordinates are therefore pixels of that square, with its centre at (24, 24). Nothing is
 * cached: each call paints a new icon.
 */
#include "platform/line_icon_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <utility>

namespace velkor::line_icons {

namespace {

// The coordinates in the lambdas below are written for this size and do not scale with it.
constexpr int side = 48;

// Sets up the pen, brush and smoothing that the lambdas rely on. The stroke is 4 wide, so it
// reaches 2 pixels beyond the coordinates given, and shapes stay hollow because there is no brush.
QIcon drawn(const QColor &colour, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(side, side);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return QIcon(pixmap);
}

} // namespace

QIcon timer(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        // The dial's top lies at 27 - 16 = 11, just where the stem drawn last ends.
        painter.drawEllipse(QPointF(24, 27), 16, 16);
        painter.drawLine(QPointF(24, 27), QPointF(24, 17));
        painter.drawLine(QPointF(24, 27), QPointF(31, 31));
        painter.drawLine(QPointF(19, 5), QPointF(29, 5));
        painter.drawLine(QPointF(24, 5), QPointF(24, 11));
    });
}

QIcon close(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawLine(QPointF(13, 13), QPointF(35, 35));
        painter.drawLine(QPointF(35, 13), QPointF(13, 35));
    });
}

QIcon save(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        QPainterPath body;
        body.moveTo(8, 8);
        body.lineTo(33, 8);
        body.lineTo(40, 15);
        body.lineTo(40, 40);
        body.lineTo(8, 40);
        body.closeSubpath();
        painter.drawPath(body);
        // Both inner boxes share an edge with the body: the upper one starts at its top, y 8, and
        // the lower one ends at its bottom, 26 + 14 = 40.
        painter.drawRect(QRectF(15, 8, 14, 9));
        painter.drawRect(QRectF(14, 26, 20, 14));
    });
}

QIcon warning(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        QPainterPath triangle;
        triangle.moveTo(24, 6);
        triangle.lineTo(43, 40);
        triangle.lineTo(5, 40);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(24, 18), QPointF(24, 28));
        // With the round cap a point becomes a dot 4 wide. It covers y 32 to 36, while the stroke
        // above ends at 28 + 2 = 30, so a gap of 2 stays between them.
        painter.drawPoint(QPointF(24, 34));
    });
}

QIcon back(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawLine(QPointF(38, 24), QPointF(10, 24));
        painter.drawLine(QPointF(10, 24), QPointF(22, 12));
        painter.drawLine(QPointF(10, 24), QPointF(22, 36));
    });
}

QIcon target(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawEllipse(QPointF(24, 24), 17, 17);
        painter.drawEllipse(QPointF(24, 24), 8, 8);
        painter.drawPoint(QPointF(24, 24));
    });
}

QIcon zoom(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawEllipse(QPointF(21, 21), 13, 13);
        // On the diagonal the lens's edge lies at about 21 + 13 * 0.707 = 30.2, so the handle
        // starting at 31 touches it.
        painter.drawLine(QPointF(31, 31), QPointF(42, 42));
        painter.drawLine(QPointF(15, 21), QPointF(27, 21));
        painter.drawLine(QPointF(21, 15), QPointF(21, 27));
    });
}

QIcon sliders(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        // Each pair is a track's height and its knob's x. The first names its type so that the
        // plain braces after it can be read as pairs too.
        for (const auto &[y, knob] : {std::pair{12.0, 30.0}, {24.0, 16.0}, {36.0, 26.0}}) {
            painter.drawLine(QPointF(6, y), QPointF(42, y));
            painter.drawEllipse(QPointF(knob, y), 4, 4);
        }
    });
}

QIcon history(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        // Arc angles are in sixteenths of a degree, counted counterclockwise from three o'clock; a
        // negative span runs clockwise. This one goes from 200 degrees round to -110, which is
        // 250, leaving a gap of 50 degrees at the lower left.
        painter.drawArc(QRectF(8, 8, 32, 32), 200 * 16, -310 * 16);
        painter.drawLine(QPointF(8, 14), QPointF(9, 22));
        painter.drawLine(QPointF(9, 22), QPointF(17, 20));
        painter.drawLine(QPointF(24, 24), QPointF(24, 15));
        painter.drawLine(QPointF(24, 24), QPointF(30, 28));
    });
}

QIcon laser(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawEllipse(QPointF(24, 24), 6, 6);
        painter.drawLine(QPointF(24, 4), QPointF(24, 13));
        painter.drawLine(QPointF(24, 35), QPointF(24, 44));
        painter.drawLine(QPointF(4, 24), QPointF(13, 24));
        painter.drawLine(QPointF(35, 24), QPointF(44, 24));
    });
}

namespace {
// The part shared by speaker and speakerMuted, mirrored about y 24. It draws with the pen that
// drawn has set and fills x 6 to 24, leaving the right side to the caller.
void drawSpeakerBody(QPainter &painter)
{
    QPainterPath body;
    body.moveTo(6, 18);
    body.lineTo(14, 18);
    body.lineTo(24, 9);
    body.lineTo(24, 39);
    body.lineTo(14, 30);
    body.lineTo(6, 30);
    body.closeSubpath();
    painter.drawPath(body);
}
} // namespace

QIcon speaker(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        drawSpeakerBody(painter);
        // Both waves span 60 degrees either side of three o'clock and are centred on y 24, level
        // with the body; their right ends reach x 34 and 42.
        painter.drawArc(QRectF(22, 16, 12, 16), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(20, 9, 22, 30), -60 * 16, 120 * 16);
    });
}

QIcon speakerMuted(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        drawSpeakerBody(painter);
        painter.drawLine(QPointF(30, 18), QPointF(42, 30));
        painter.drawLine(QPointF(42, 18), QPointF(30, 30));
    });
}

QIcon help(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawEllipse(QPointF(24, 24), 18, 18);
        // The hook starts at nine o'clock and runs clockwise over the top to -50 degrees, near
        // (27.9, 22.6). The stroke's width bridges the short way to the stem at (25, 23).
        painter.drawArc(QRectF(18, 12, 12, 12), 180 * 16, -230 * 16);
        painter.drawLine(QPointF(25, 23), QPointF(24, 28));
        painter.drawPoint(QPointF(24, 34));
    });
}

QIcon play(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        QPainterPath triangle;
        triangle.moveTo(15, 10);
        triangle.lineTo(37, 24);
        triangle.lineTo(15, 38);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    });
}

QIcon pause(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        // The bars stand 7 either side of the centre, 24.
        painter.drawLine(QPointF(17, 11), QPointF(17, 37));
        painter.drawLine(QPointF(31, 11), QPointF(31, 37));
    });
}

QIcon twoWayArrow(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawLine(QPointF(6, 24), QPointF(42, 24));
        painter.drawLine(QPointF(6, 24), QPointF(14, 16));
        painter.drawLine(QPointF(6, 24), QPointF(14, 32));
        painter.drawLine(QPointF(42, 24), QPointF(34, 16));
        painter.drawLine(QPointF(42, 24), QPointF(34, 32));
    });
}

QIcon flatLine(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) { painter.drawLine(QPointF(8, 24), QPointF(40, 24)); });
}

// `turn` is a fraction of a full circle, and a growing value moves the arc clockwise while the
// square stays still. At 0.25 the start is -1440 sixteenths, or -90 degrees: six o'clock. An
// animation must ask for a new icon for each step.
QIcon saving(const QColor &colour, double turn)
{
    return drawn(colour, [turn](QPainter &painter) {
        painter.drawArc(QRectF(5, 5, 38, 38), int(-turn * 360 * 16), 100 * 16);
        painter.drawRect(QRectF(16, 16, 16, 16));
    });
}

QIcon refresh(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        // Starting at 60 degrees and running 300 leaves the upper right open. The start lies at 24
        // + 15 * 0.5 = 31.5 and 24 - 15 * 0.866 = 11, which is the tip of the arrowhead below.
        painter.drawArc(QRectF(9, 9, 30, 30), 60 * 16, 300 * 16);
        painter.drawLine(QPointF(31.5, 11), QPointF(38, 8));
        painter.drawLine(QPointF(31.5, 11), QPointF(34, 18));
    });
}

QIcon camera(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        // The body's middle is at 14 + 26 / 2 = 27, the height of the lens's centre.
        painter.drawRoundedRect(QRectF(6, 14, 36, 26), 4, 4);
        painter.drawLine(QPointF(17, 14), QPointF(20, 8));
        painter.drawLine(QPointF(20, 8), QPointF(28, 8));
        painter.drawLine(QPointF(28, 8), QPointF(31, 14));
        painter.drawEllipse(QPointF(24, 27), 7, 7);
    });
}

QIcon cameraOff(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        painter.drawRoundedRect(QRectF(6, 14, 36, 26), 4, 4);
        painter.drawEllipse(QPointF(24, 27), 7, 7);
        painter.drawLine(QPointF(6, 6), QPointF(42, 44));
    });
}

QIcon enlarge(const QColor &colour)
{
    return drawn(colour, [](QPainter &painter) {
        // Each polyline is left open, so only the corners of the square from 8 to 40 are drawn,
        // with 10 between the ends on every side.
        painter.drawPolyline(QPolygonF({QPointF(8, 19), QPointF(8, 8), QPointF(19, 8)}));
        painter.drawPolyline(QPolygonF({QPointF(29, 8), QPointF(40, 8), QPointF(40, 19)}));
        painter.drawPolyline(QPolygonF({QPointF(40, 29), QPointF(40, 40), QPointF(29, 40)}));
        painter.drawPolyline(QPolygonF({QPointF(19, 40), QPointF(8, 40), QPointF(8, 29)}));
    });
}

} // namespace velkor::line_icons
