/*
 * Draws the target from back to front: stand, board with its paper, print, caption, clips and
 * holes. paint() settles the board rectangle first, and every layer derives its place from that
 * rectangle, so the parts move and scale together. Print and shots use board-normalised
 * coordinates, where 0 to 1 spans the board. The stand alone is cached, in a static store shared
 * by all painters; the other layers are drawn on every call.
 */
#include "qualification/qualification_target_painter.h"

#include "qualification/qit99_geometry.h"
#include "targets/target_materials.h"

#include <QCache>
#include <QDataStream>
#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

const QColor boardEdge = QColor::fromRgb(0x806B4C);
const QColor paperLight = QColor::fromRgb(0xF4F0DC);
const QColor paperDark = QColor::fromRgb(0xD9D5C3);
const QColor outlineInk = QColor::fromRgb(0x42473F);
const QColor faintInk = QColor::fromRgb(0x85887B);
const QColor captionInk = QColor::fromRgb(0x4C5047);
const QColor tornPaper = QColor::fromRgb(0xD0BE92);
const QColor holeColour = QColor::fromRgb(0x171C18);
const QColor holeLight = QColor::fromRgb(0xFCF8E6);
// fromRgba keeps the alpha byte, 0x48 of 0xFF or about 28%; fromRgb would ignore it and give solid
// black.
const QColor standShadow = QColor::fromRgba(0x48000000);

const QString caption = QStringLiteral("QIT-99  /  2019");
constexpr double captionLayoutSize = 100; // laid out at this pixel size, then scaled to the drawn size

QPen printPen(QColor colour, double width)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawStand(QPainter &painter, const QRectF &board)
{
    const double w = board.width();
    const double floor = board.bottom() + 0.2 * board.height();
    QPainterPath shadow;
    // The ellipse reaches from 0.64 w left of the board's centre to 0.96 w right of it, and 0.07 w
    // below the floor. The bounds in paintStand are built from these numbers plus a margin for the
    // blur, so a change here must be made there too or the cached stand is cut off.
    shadow.addEllipse(QPointF(board.center().x() + 0.16 * w, floor), 0.8 * w, 0.07 * w);
    drawBlurredShape(painter, shadow, {}, 6, standShadow);
    drawTargetStand(painter, board, floor);
}

// The stand's long grain lines make it the costliest layer by far, and it changes only when the board moves: it is
// drawn once into a picture per board placement (its size and its position within a pixel) and then only copied.
void paintStand(QPainter &painter, const QRectF &board)
{
    const QTransform &transform = painter.worldTransform();
    // The cached picture is copied pixel for pixel, which is right only under a plain shift. A
    // scaled or rotated painter, or one without a device, gets the stand drawn directly.
    if (transform.type() > QTransform::TxTranslate || !painter.device()) {
        drawStand(painter, board);
        return;
    }
    const double w = board.width();
    const double h = board.height();
    const double dpr = painter.device()->devicePixelRatioF();
    // Everything the stand draws, its blurred shadows included, lies inside these bounds.
    const QRectF bounds = transform.mapRect(QRectF(board.center().x() - 0.64 * w - 24, board.top() + 0.18 * h - 2,
                                                   1.6 * w + 48, 1.02 * h + 0.07 * w + 40));
    // Rounding down to a whole pixel leaves the fraction inside the picture: bounds starting at
    // 10.4 give an origin of 10, and the drawing starts 0.4 into the image.
    const QPointF origin(std::floor(bounds.left()), std::floor(bounds.top()));
    const QSize pixels(int(std::ceil((bounds.right() - origin.x()) * dpr)),
                       int(std::ceil((bounds.bottom() - origin.y()) * dpr)));
    // Very large stands skip the cache: a 4096 × 4096 image alone takes 64 MiB, four times the
    // cache's whole budget.
    if (pixels.isEmpty() || pixels.width() > 4096 || pixels.height() > 4096) {
        drawStand(painter, board);
        return;
    }
    // The board's place relative to the origin carries its size and its fraction of a pixel, but
    // not its whole-pixel position. It serves both as the cache key and as the rectangle to draw.
    const QRectF local = transform.mapRect(board).translated(-origin);
    QByteArray key;
    {
        QDataStream stream(&key, QIODevice::WriteOnly);
        stream << local << dpr;
    }
    // The cost is counted in bytes, so the limit is 16 MiB: a 600 × 800 picture costs 1,920,000
    // bytes and eight of them fit.
    static QCache<QByteArray, QImage> pictures(16 * 1024 * 1024);
    QImage picture;
    if (const QImage *cached = pictures.object(key)) {
        picture = *cached;
    } else {
        picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(dpr);
        // A new QImage has undefined contents, so it must be cleared before anything is drawn on
        // it.
        picture.fill(Qt::transparent);
        {
            QPainter layer(&picture);
            // Render hints belong to each painter, so the caller's antialiasing does not carry
            // over to this one.
            layer.setRenderHint(QPainter::Antialiasing);
            drawStand(layer, local);
        }
        // The cache owns the new QImage and deletes it at once if it costs more than the whole
        // limit. The local copy shares the pixels and stays usable either way.
        pictures.insert(key, new QImage(picture), qsizetype(picture.sizeInBytes()));
    }
    painter.save();
    // The origin already includes the painter's shift, so the transform is cleared to avoid
    // applying it twice.
    painter.setWorldTransform(QTransform());
    painter.drawImage(origin, picture);
    painter.restore();
}

void paintBoard(QPainter &painter, const QRectF &board)
{
    QPainterPath sheet;
    sheet.addRect(board);
    drawElevationShadow(painter, sheet, 0.8);
    // The edge is painted first and 3 pixels larger on every side; the paper then covers all but
    // that rim.
    painter.fillRect(board.adjusted(-3, -3, 3, 3), boardEdge);
    QLinearGradient paper(board.topLeft(), board.bottomRight());
    paper.setColorAt(0, paperLight);
    paper.setColorAt(1, paperDark);
    painter.fillRect(board, paper);
    drawPaperGrain(painter, sheet);
}

// The print in board-normalised units: the outline, the two inner rectangles (no bonus) and the dashed field
// that carries the outline's sides below its base.
void paintPrint(QPainter &painter, const QRectF &board)
{
    const auto grid = [](double column, double row) { return Qit99Geometry::gridPoint(column, row); };
    painter.save();
    painter.translate(board.topLeft());
    painter.scale(board.width(), board.height());
    painter.setBrush(Qt::NoBrush);

    painter.setPen(printPen(outlineInk, 0.0035));
    painter.drawPath(Qit99Geometry::scoringPath());

    painter.setPen(printPen(faintInk, 0.002));
    painter.drawRoundedRect(QRectF(grid(20, 3.5), grid(26, 6.5)), 0.015, 0.015);
    painter.drawRoundedRect(QRectF(grid(19, 11), grid(27, 17.5)), 0.015, 0.015);

    painter.setPen(printPen(faintInk, 0.0025));
    for (int i = 0; i < 8; ++i) {
        // Each dash is 0.3 of a row with an equal gap: the first runs from row 28 to 28.3, the
        // last from 32.2 to 32.5.
        const double row = 28 + 0.6 * i;
        for (const double column : {11.0, 35.0})
            painter.drawLine(grid(column, row), grid(column, row + 0.3));
    }
    painter.restore();
}

void paintCaption(QPainter &painter, const QRectF &board)
{
    const double w = board.width();
    // Boards under about 94 pixels wide keep the 3 pixel minimum. A width of 400 gives 12.8, which
    // setPixelSize could not take as it accepts whole numbers; scaling the 100 pixel font by 0.128
    // keeps the fraction.
    const double size = std::max(3.0, 0.032 * w);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(static_cast<int>(captionLayoutSize));
    const QFontMetricsF metrics(font);
    painter.save();
    painter.translate(board.left() + 0.04 * w, board.bottom() - 0.045 * board.height());
    painter.scale(size / captionLayoutSize, size / captionLayoutSize);
    painter.setFont(font);
    painter.setPen(captionInk);
    painter.drawText(QPointF(0, metrics.ascent()), caption); // the top left corner sits at the origin
    painter.restore();
}

void paintHoles(QPainter &painter, const QRectF &board, const std::vector<ArenaShot> &shots)
{
    const double e = QualificationTargetPainter::holeRadius(board.width());
    // Screen angles run clockwise from the x axis; the painter's run the other way.
    constexpr double degrees = 180 / std::numbers::pi;
    // The lit lip starts about 17 degrees below the right-hand side and runs some 143 degrees
    // clockwise, along the lower edge of the hole.
    const double start = -0.3 * degrees;
    const double sweep = -2.5 * degrees;
    painter.save();
    // Intersecting keeps the caller's clip, and a hole near the edge does not spill off the board.
    painter.setClipRect(board, Qt::IntersectClip);
    for (const ArenaShot &shot : shots) {
        if (!shot.x || !shot.y)
            continue;
        const QPointF centre(board.left() + *shot.x * board.width(), board.top() + *shot.y * board.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(tornPaper);
        painter.drawEllipse(centre, 1.5 * e, 1.5 * e);
        painter.setBrush(holeColour);
        painter.drawEllipse(centre, e, e);
        QPainterPath lip;
        const QRectF ring(centre.x() - 1.5 * e, centre.y() - 1.5 * e, 3 * e, 3 * e);
        // Without this move, arcTo would join the arc to the path's starting point at (0, 0) with
        // a straight line.
        lip.arcMoveTo(ring, start);
        lip.arcTo(ring, start, sweep);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(holeLight, 0.8));
        painter.drawPath(lip);
    }
    painter.restore();
}

} // namespace

QualificationTargetPainter::QualificationTargetPainter(std::optional<QRectF> board, std::vector<ArenaShot> shots,
                                                       bool showStand)
    : m_board(board)
    , m_shots(std::move(shots))
    , m_showStand(showStand)
{
}

QRectF QualificationTargetPainter::defaultBoard(QSizeF size)
{
    const double height = 0.52 * size.height();
    const double width = height * Qit99Geometry::gridColumns / Qit99Geometry::gridRows / 2;
    // On a canvas 600 tall the board is 312 tall with its centre at 270, so its top lies at 114.
    return {size.width() / 2 - width / 2, 0.45 * size.height() - height / 2, width, height};
}

double QualificationTargetPainter::holeRadius(double boardWidth)
{
    // The minimum applies up to a width of 225, where 0.008 × 225 is exactly 1.8.
    return std::max(1.8, 0.008 * boardWidth);
}

void QualificationTargetPainter::paint(QPainter &painter, QSizeF size)
{
    const QRectF board = m_board.value_or(defaultBoard(size));
    // The negated comparison also rejects NaN sizes, and one NaN or infinite value makes the sum
    // non-finite, so a single test covers all four numbers.
    if (!(board.width() > 0 && board.height() > 0) || !std::isfinite(board.width() + board.height() + board.left()
                                                                       + board.top()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_showStand)
        paintStand(painter, board);
    paintBoard(painter, board);
    paintPrint(painter, board);
    paintCaption(painter, board);
    drawPaperClips(painter, board);
    // Holes come last, so they lie over the print, the caption and the clips.
    paintHoles(painter, board, m_shots);
    painter.restore();
}

} // namespace velkor
