/*
 * Paints a target in layers, in a design box stretched to the requested size. paint picks a
 * material from the style, lays down stand, shadow, edge and gradient face, then the grain, and
 * last the marks of that material, so later layers lie over earlier ones. Many lengths are
 * multiples of `a`, a 450th of the box width, which keeps strokes in proportion between boxes of
 * different units. The grain goes through a masked layer; its random numbers, the cardboard tile
 * and the label font are static data built on first use and shared by all painters.
 */
#include "targets/paper_target_painter.h"

#include "platform/app_theme.h"
#include "targets/pen_lines.h"
#include "targets/target_materials.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace velkor {

namespace {

enum class Material { steel, cardboard, paper };

Material materialOf(PaperTargetStyle style)
{
    switch (style) {
    case PaperTargetStyle::plate:
    case PaperTargetStyle::gong:
        return Material::steel;
    case PaperTargetStyle::ipsc:
    case PaperTargetStyle::idpa:
        return Material::cardboard;
    default:
        return Material::paper;
    }
}

// Flat caps end a line exactly at its end points. The cap also matters to drawLinesWithTwoPens,
// which falls back to drawing line by line when a pen has round caps.
QPen pen(QColor color, double width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen result(color, width);
    result.setCapStyle(cap);
    result.setJoinStyle(Qt::MiterJoin);
    return result;
}

void strokePath(QPainter &painter, const QPainterPath &path, QColor color, double width)
{
    painter.strokePath(path, pen(color, width));
}

// Text is laid out at a fixed pixel size and scaled, so a label keeps its shape at sizes below one unit (the IDPA
// design box is only 18 units wide).
constexpr double labelReferenceSize = 64.0;

QFont labelFont(int weight)
{
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(int(labelReferenceSize));
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The grain's 1700 strokes: three uniform numbers each from a generator seeded with 427, drawn once per process.
struct GrainStroke {
    double u1, u2, u3;
};
constexpr int grainStrokeCount = 1700;

const std::array<GrainStroke, grainStrokeCount> &grainStrokes()
{
    static const auto strokes = [] {
        std::array<GrainStroke, grainStrokeCount> result{};
        std::mt19937_64 generator(427);
        // Shifting by 11 leaves the top 53 bits, as many as a double holds exactly, and the factor
        // 2^-53 brings them into [0, 1): an output of 2^63 gives 0.5. Writing the step out keeps
        // the numbers the same across standard libraries, which std::uniform_real_distribution
        // does not promise.
        const auto uniform = [&generator] { return double(generator() >> 11) * 0x1.0p-53; };
        for (GrainStroke &stroke : result) {
            stroke.u1 = uniform();
            stroke.u2 = uniform();
            stroke.u3 = uniform();
        }
        return result;
    }();
    return strokes;
}

// Draws `draw` clipped to `clip`. A painter clipped to an arbitrary path is slow for many small strokes, so the
// strokes go unclipped into a layer of the clip's device-pixel bounds, which the clip path then masks. `draw` is
// given the mask too (alpha 0 where the clip leaves nothing of the layer), in the layer's pixels.
template <typename Draw>
void paintClippedLayer(QPainter &painter, const QPainterPath &clip, Draw &&draw)
{
    const QTransform toDevice = painter.worldTransform();
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF deviceBounds = toDevice.map(clip).boundingRect();
    // Rounds outward to whole pixels: at a ratio of 2, bounds at x 10.25 and 20.5 wide span 20.5
    // to 61.5 and become 20 to 62.
    const QRect pixels = QRectF(deviceBounds.topLeft() * dpr, deviceBounds.size() * dpr).toAlignedRect();
    if (pixels.isEmpty())
        return;
    // Painter transforms apply in reverse order of the calls: a point goes through the target's
    // transform first, then the pixel ratio, then the shift to the layer's corner. Mask and layer
    // both use it, so their pixels match one to one.
    const auto onLayer = [&](QPainter &canvas) {
        canvas.translate(-pixels.topLeft());
        canvas.scale(dpr, dpr);
        canvas.setWorldTransform(toDevice, true);
    };
    // Keeps the layer only where the clip path covers it (antialiased at the edge).
    QImage mask(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter canvas(&mask);
        canvas.setRenderHint(QPainter::Antialiasing);
        onLayer(canvas);
        canvas.fillPath(clip, Qt::black);
    }
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // Each block ends its painter before the next one opens, since an image takes one painter
        // at a time.
        QPainter canvas(&layer);
        canvas.setRenderHints(painter.renderHints());
        onLayer(canvas);
        draw(canvas, std::as_const(mask));
    }
    {
        QPainter canvas(&layer);
        // Multiplies the layer by the mask's alpha: full alpha keeps a pixel, 0 clears it, and
        // half alpha at an edge halves it.
        canvas.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        canvas.drawImage(0, 0, mask);
    }
    // Set only now: during drawing the ratio is already in the transform, and a painter opened on
    // an image with this ratio would apply it twice.
    layer.setDevicePixelRatio(dpr);
    painter.save();
    // The layer is already in device pixels, so the target's transform must not act on it again.
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(pixels.topLeft()) / dpr, layer);
    painter.restore();
}

// Where each row of a mask lets something through: from its first to its last pixel of alpha above 0 (left > right
// where none does). A box whose rows are all closed over its width has nothing of it left by the mask.
class OpenRows {
public:
    // A row of width 8 with alpha at pixels 2 and 5 is stored as {2, 5}, gaps included; a fully
    // clear row ends as {8, 7}, which openWithin reads as closed.
    explicit OpenRows(const QImage &mask) : m_rows(std::size_t(mask.height()), {0, -1})
    {
        const int width = mask.width();
        for (int y = 0; y < mask.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            int left = 0;
            while (left < width && qAlpha(row[left]) == 0)
                ++left;
            int right = width - 1;
            while (right >= left && qAlpha(row[right]) == 0)
                --right;
            m_rows[std::size_t(y)] = {left, right};
        }
    }

    // Errs towards open: the box is rounded outward and gaps inside a row count as open, so a
    // stroke is dropped only when nothing of its box would show. A box from 4.2 to 6.7 becomes 4
    // to 7 and meets a row {2, 5}.
    bool openWithin(const QRectF &box) const
    {
        const int left = int(std::floor(box.left()));
        const int right = int(std::ceil(box.right()));
        const int top = std::max(int(std::floor(box.top())), 0);
        const int bottom = std::min(int(std::ceil(box.bottom())), int(m_rows.size()) - 1);
        for (int y = top; y <= bottom; ++y) {
            const auto [from, to] = m_rows[std::size_t(y)];
            if (from <= to && from <= right && to >= left)
                return true;
        }
        return false;
    }

private:
    std::vector<std::pair<int, int>> m_rows;
};

// The cardboard's faint vertical lines, every 5a and 0.6a wide, from the top of the face to its bottom. There are
// some ninety of them across the face; stroked one by one they cost far more than the whole rest of the target,
// so they are filled in one go with a brush that repeats one period of line and gap.
void paintCardboardLines(QPainter &painter, const QRectF &bounds, double a)
{
    constexpr int pixelsPerUnit = 8;
    constexpr double period = 5;
    constexpr double lineWidth = 0.6;
    // The tile holds one period in units of `a`, so it serves every size. Its line straddles the
    // seam: of 40 pixels, 0, 1, 38 and 39 are fully covered and 2 and 37 by 0.4, in total 4.8
    // pixels or 0.6 units.
    static const QImage tile = [] {
        const int width = int(period * pixelsPerUnit);
        QImage image(width, 1, QImage::Format_ARGB32_Premultiplied);
        const QColor colour = QColor::fromRgba(0x06735837);
        const double half = lineWidth * pixelsPerUnit / 2;
        for (int x = 0; x < width; ++x) {
            // Coverage of pixel [x, x + 1] by the line about 0 (and its repeat about `width`).
            const double covered = std::max(0.0, std::min(double(x + 1), half) - std::max(double(x), -half))
                + std::max(0.0, std::min(double(x + 1), width + half) - std::max(double(x), width - half));
            QColor c = colour;
            c.setAlphaF(colour.alphaF() * std::min(1.0, covered));
            image.setPixel(x, 0, qPremultiply(c.rgba()));
        }
        return image;
    }();
    QBrush brush(tile);
    // The scale acts first, then the shift: one 40 pixel tile becomes 5a wide and its seam lands
    // on the left bound.
    brush.setTransform(QTransform::fromTranslate(bounds.left(), 0).scale(a / pixelsPerUnit, 1));
    // Rounds up to whole periods: with a = 1 a width of 432 becomes 435. The fill starts half a
    // line to the left and is 435 wide, so it ends just before the line at 435 and holds 87 whole
    // lines.
    const double right = bounds.left() + std::ceil(bounds.width() / (period * a)) * period * a;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRectF(bounds.left() - lineWidth * a / 2, bounds.top(), right - bounds.left(), bounds.height()),
                     brush);
    painter.restore();
}

void paintFaceGrain(QPainter &painter, const QPainterPath &outline, const QRectF &bounds, double a, bool cardboard)
{
    paintClippedLayer(painter, outline, [&](QPainter &canvas, const QImage &mask) {
        const std::array<QPen, 2> pens{pen(QColor::fromRgba(0x16857150), 0.65 * a),
                                       pen(QColor::fromRgba(0x19FFFFFF), 0.65 * a)};
        // A stroke that touches only pixels the mask clears leaves nothing: it is not drawn. Strokes start
        // anywhere in the outline's bounds, and the outline leaves out the bounds' corners.
        const QTransform toLayer = canvas.worldTransform();
        // Strokes are tested against the mask only under plain translation and scale; with
        // rotation or shear all of them are drawn and the mask alone trims them.
        const bool leavesOut = toLayer.type() <= QTransform::TxScale;
        // Both pens have the same width, so the first one's reach serves for both; the larger of
        // the two scales keeps it generous.
        const double reach =
            penLineReach(pens[0], std::max(std::abs(toLayer.m11()), std::abs(toLayer.m22())));
        const OpenRows open(mask);
        const auto &strokes = grainStrokes();
        std::array<PenLine, grainStrokeCount> lines;
        std::size_t drawn = 0;
        for (int i = 0; i < grainStrokeCount; ++i) {
            const GrainStroke &s = strokes[std::size_t(i)];
            const QPointF from(bounds.left() + s.u1 * bounds.width(), bounds.top() + s.u2 * bounds.height());
            const QLineF line(from, from + QPointF((1 + 2 * s.u3) * a, 0.3 * a));
            // Skipping leaves the other strokes' colours alone, because the pen follows the index
            // i and not the count drawn.
            if (leavesOut && !open.openWithin(penLineBox(toLayer, line, reach)))
                continue;
            // Brown and white by turns.
            lines[drawn++] = PenLine{line, i % 2};
        }
        drawLinesWithTwoPens(canvas, std::span(lines).first(drawn), pens);
        if (cardboard)
            paintCardboardLines(canvas, bounds, a);
    });
}

void paintStaples(QPainter &painter, QSizeF box, double a)
{
    const double y = 0.89 * box.height();
    for (const double x : {0.35 * box.width(), 0.65 * box.width()}) {
        painter.setPen(pen(QColor::fromRgba(0xFF514F43), 1.5 * a));
        painter.drawLine(QPointF(x, y), QPointF(x + 7 * a, y));
        painter.setPen(pen(QColor::fromRgba(0xFFC5C6B7), 0.7 * a));
        painter.drawLine(QPointF(x, y - 0.5 * a), QPointF(x + 7 * a, y - 0.5 * a));
    }
}

// Zone paths and label positions are in the style's own design units, so this relies on the scale
// set by paint. The else branch stands for IDPA, the only other style materialOf maps to
// cardboard; a third one would get IDPA marks.
void paintCardboardMarks(QPainter &painter, const TargetGeometry &geometry, QSizeF box, double a)
{
    const QPainterPath outline = geometry.outline();
    strokePath(painter, outline, QColor::fromRgba(0xFF88704F), 1.5 * a);
    const QColor zoneLine = QColor::fromRgba(0xFF867052);
    strokePath(painter, geometry.scoringOutline(), zoneLine, 0.7 * a);
    if (geometry.style() == PaperTargetStyle::ipsc) {
        strokePath(painter, TargetGeometry::ipscCZone(), zoneLine, 0.9 * a);
        strokePath(painter, TargetGeometry::ipscAZone(), zoneLine, 0.9 * a);
        const QColor letters = QColor::fromRgba(0xFF8A714E);
        PaperTargetPainter::label(painter, QStringLiteral("A"), {225, 210}, letters, 16);
        for (const QPointF at : {QPointF(116, 230), QPointF(334, 230)})
            PaperTargetPainter::label(painter, QStringLiteral("C"), at, letters, 14);
        for (const QPointF at : {QPointF(36, 230), QPointF(414, 230)})
            PaperTargetPainter::label(painter, QStringLiteral("D"), at, letters, 14);
    } else {
        strokePath(painter, TargetGeometry::idpaMinusOneZone(), zoneLine, 0.9 * a);
        strokePath(painter, TargetGeometry::idpaHead(), zoneLine, 0.9 * a);
        strokePath(painter, TargetGeometry::idpaBody(), zoneLine, 0.9 * a);
        // The printed marks use the true minus sign; the score names keep the ASCII hyphen.
        const QColor labels = QColor::fromRgba(0xFF856D4D);
        const QString minusZero = QStringLiteral("\u22120");
        PaperTargetPainter::label(painter, minusZero, {9.0625, 3.375}, labels, 0.65);
        PaperTargetPainter::label(painter, minusZero, {9.0625, 13.375}, labels, 0.65);
        PaperTargetPainter::label(painter, QStringLiteral("\u22121"), {9.0625, 21}, labels, 0.65);
        PaperTargetPainter::label(painter, QStringLiteral("\u22123"), {1.5, 16}, labels, 0.65);
        PaperTargetPainter::label(painter, QStringLiteral("\u22123"), {16.5, 16}, labels, 0.65);
    }
    paintStaples(painter, box, a);
}

void paintSteelMarks(QPainter &painter, const QPainterPath &outline, const QRectF &bounds, double a)
{
    strokePath(painter, outline, QColor::fromRgba(0xFF737E76), 2 * a);
    const double w = bounds.width();
    const double h = bounds.height();
    const double boltY = bounds.top() + 0.14 * h;
    painter.setPen(Qt::NoPen);
    for (const double x : {bounds.left() + w / 2 - 0.26 * w, bounds.left() + w / 2 + 0.26 * w}) {
        painter.setBrush(QColor::fromRgba(0xFF626B66));
        painter.drawEllipse(QPointF(x, boltY), 3 * a, 3 * a);
        painter.setBrush(QColor::fromRgba(0xFFB8C0B8));
        painter.drawEllipse(QPointF(x - 0.4 * a, boltY - 0.4 * a), 1.6 * a, 1.6 * a);
    }
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.setPen(pen(QColor::fromRgba(0x14636B63), 0.7 * a));
    for (int i = 0; i < 12; ++i) {
        const double y = bounds.top() + (0.2 + 0.055 * i) * h;
        painter.drawLine(QPointF(bounds.left() + 0.17 * w, y), QPointF(bounds.left() + 0.3 * w, y - 2 * a));
    }
    painter.restore();
}

void paintPaperMarks(QPainter &painter, PaperTargetStyle style, QSizeF box)
{
    const double W = box.width();
    const double H = box.height();
    PaperTargetPainter::drawRings(painter, {W / 2, H / 2}, 250);
    const QString caption = style == PaperTargetStyle::ts2 ? QStringLiteral("TS-2   \u2022   25 m")
                                                           : QStringLiteral("PRECISION   \u2022   10 RING");
    PaperTargetPainter::label(painter, caption, {W / 2, 0.982 * H}, QColor::fromRgba(0xFF776F5C), 5.5);
    drawPaperClips(painter, QRectF(0, 0, W, H));
}

} // namespace

// The gong is taken at 8 inches whatever the painter's diameter, and paint scales by this box, so
// the scale does not change with the gong.
QSizeF PaperTargetPainter::gSize(PaperTargetStyle style)
{
    return TargetGeometry(style, 8.0).size();
}

bool PaperTargetPainter::shouldRepaint(const PaperTargetPainter &old) const
{
    return m_style != old.m_style || !(m_gongDiameterInches == old.m_gongDiameterInches);
}

void PaperTargetPainter::paint(QPainter &painter, QSizeF size) const
{
    const TargetGeometry geometry(m_style, m_gongDiameterInches);
    const QSizeF box = gSize(m_style);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on everything is in design units: a 450 wide box painted 225 wide is drawn at
    // scale 0.5.
    painter.scale(size.width() / box.width(), size.height() / box.height());

    const QPainterPath outline = geometry.outline();
    const QRectF bounds = outline.boundingRect();
    const double a = box.width() / 450.0;
    const Material material = materialOf(m_style);

    // The stand comes before shadow and face, so the plate hides the top of the post, which starts
    // 3 units above the plate's lower edge. With that edge at 200 and H = 290 the post runs from
    // 197 to 282, where the foot begins.
    if (material == Material::steel) {
        const double W = box.width();
        const double H = box.height();
        painter.fillRect(QRectF(0.475 * W, bounds.bottom() - 3, 0.05 * W, (H - 8) - (bounds.bottom() - 3)),
                         QColor::fromRgba(0xFF4A514E));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(0xFF333C3A));
        painter.drawRoundedRect(QRectF(0.3 * W, H - 8, 0.4 * W, 5), a, a);
    }

    drawElevationShadow(painter, outline, 4 * a);

    QColor edge;
    QLinearGradient face(bounds.topLeft(), bounds.bottomRight());
    switch (material) {
    case Material::steel:
        edge = QColor::fromRgba(0xFF3C4544);
        face.setColorAt(0, QColor::fromRgba(0xFFF2F2E9));
        face.setColorAt(0.5, QColor::fromRgba(0xFFBBC2B9));
        face.setColorAt(1, QColor::fromRgba(0xFFE5E8DF));
        break;
    case Material::cardboard:
        edge = QColor::fromRgba(0xFF80664B);
        face.setColorAt(0, QColor::fromRgba(0xFFD0B48A));
        face.setColorAt(0.5, QColor::fromRgba(0xFFC2A176));
        face.setColorAt(1, QColor::fromRgba(0xFFB69A74));
        break;
    case Material::paper:
        edge = QColor::fromRgba(0xFF80664B);
        face.setColorAt(0, QColor::fromRgba(0xFFFAF7E9));
        face.setColorAt(1, QColor::fromRgba(0xFFE7E1CF));
        break;
    }
    // The shifted copy shows only along the right and lower edges once the face covers the rest,
    // which gives the target its thickness.
    painter.fillPath(outline.translated(1.8 * a, 2.4 * a), edge);
    painter.fillPath(outline, face);

    paintFaceGrain(painter, outline, bounds, a, material == Material::cardboard);

    switch (material) {
    case Material::cardboard:
        paintCardboardMarks(painter, geometry, box, a);
        break;
    case Material::steel:
        paintSteelMarks(painter, outline, bounds, a);
        break;
    case Material::paper:
        paintPaperMarks(painter, m_style, box);
        break;
    }
    painter.restore();
}

void PaperTargetPainter::drawRings(QPainter &painter, QPointF centre, double radius)
{
    const double R = radius;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFF242722));
    painter.drawEllipse(centre, 0.4 * R, 0.4 * R);
    // Without clearing the brush each ring would be a filled disc that hides the smaller ones
    // drawn before it.
    painter.setBrush(Qt::NoBrush);

    // Band i is worth 11 - i, with its number halfway between rings i - 1 and i: for R = 250, i =
    // 2 draws a ring at 50 and the value 9 at 37.5. The first four rings lie on the black mark of
    // radius 0.4 R and take pale colours.
    for (int i = 1; i <= 10; ++i) {
        const bool insideMark = i <= 4;
        const double r = R * i / 10.0;
        painter.setPen(pen(QColor::fromRgba(insideMark ? 0xFFCAC8B6 : 0xFF555548), 0.0024 * R));
        painter.drawEllipse(centre, r, r);
        // The innermost band skips the axis numbers; a single 10 is set at the centre after the
        // loop.
        if (i < 2)
            continue;
        const QString value = QString::number(11 - i);
        const QColor colour = QColor::fromRgba(insideMark ? 0xFFD8D5C5 : 0xFF454A41);
        const double d = (i - 0.5) * R / 10.0;
        for (const QPointF at : {centre + QPointF(d, 0), centre - QPointF(d, 0), centre + QPointF(0, d),
                                 centre - QPointF(0, d)}) {
            label(painter, value, at, colour, 0.035 * R);
        }
    }
    painter.setPen(pen(QColor::fromRgba(0xFFBCBAAB), 0.0018 * R));
    painter.drawEllipse(centre, 0.05 * R, 0.05 * R);
    label(painter, QStringLiteral("10"), centre, QColor::fromRgba(0xFFE2DFCE), 0.031 * R);
    painter.restore();
}

void PaperTargetPainter::label(QPainter &painter, const QString &text, QPointF centre, QColor colour, double fontSize)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(fontSize > 0) || text.isEmpty())
        return;
    // Kept for the life of the process: fonts must not outlive the application object's font database.
    static const QFont &font = *new QFont(labelFont(500));
    static const QFontMetricsF &metrics = *new QFontMetricsF(font);
    // A caption of size 5.5 gets 5.5 / 64, about 0.086; width and height below are measured at 64
    // and shrink with it.
    const double scale = fontSize / labelReferenceSize;
    painter.save();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(colour);
    const double width = metrics.horizontalAdvance(text);
    // drawText takes the baseline, not the top: with ascent 60 and descent 20 the box of 80 starts
    // at -40 and the baseline lies at 20.
    painter.drawText(QPointF(-width / 2, -metrics.height() / 2 + metrics.ascent()), text);
    painter.restore();
}

} // namespace velkor
