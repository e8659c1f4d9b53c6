/*
 * Draws the parts the sport scenes are built from: steel plates, beams, feet and labels. Plates
 * and beams are painted in layers, with the shadow first and the outline or highlight last. A foot
 * is a beam over a blurred shadow, which is kept per width and device ratio instead of being
 * blurred on every frame. Drawing a label and measuring its area use the same font and scale, so
 * the two must change together.
 */
#include "sport_scenes/sport_targets_painter.h"

#include "l10n/app_language.h"
#include "platform/image_blur.h"
#include "sport_scenes/sport_model.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

namespace {

constexpr int scratchCount = 45;
constexpr QRgb scratchColour = 0x50716E61;
constexpr double scratchWidth = 0.6;
constexpr QRgb outlineColour = 0xFF737A6C;

constexpr QRgb beamShadow = 0x70000000;
constexpr QRgb beamBody = 0xFF343F3C;
constexpr QRgb beamHighlight = 0xFF89938B;

constexpr QRgb footShadowColour = 0x60000000;
constexpr double footShadowSigma = 4;
constexpr double footBarWidth = 6;
constexpr int maxFootShadows = 32;

// Labels are laid out at one size and scaled, so fractional sizes keep their proportions.
constexpr int textLayoutSize = 64;

// The length is in the painter's units, so a scratch does not grow with its plate.
struct Scratch {
    double x; // fraction of the bounds' width
    double y; // fraction of the bounds' height
    double length;
};

// One pattern for every plate, stretched to its bounds.
constexpr std::array<Scratch, scratchCount> scratchPattern()
{
    std::array<Scratch, scratchCount> pattern{};
    // Remainders scatter the starts without a random source, so the scratches do not flicker
    // between frames: i = 3 gives x = 40/101, y = 93/97 and length 5.
    for (int i = 0; i < scratchCount; ++i)
        pattern[static_cast<std::size_t>(i)] = {double((47 * i) % 101) / 101, double((31 * i) % 97) / 97,
                                                 double(2 + i % 4)};
    return pattern;
}

constexpr auto scratches = scratchPattern();

QFont labelFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(textLayoutSize);
    font.setWeight(QFont::Bold);
    return font;
}

// The gradient spans the bounds from corner to corner, so it moves and grows with the plate. With
// both flags set, dark wins.
QLinearGradient bodyGradient(const QRectF &bounds, bool dark, bool gold)
{
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    if (dark) {
        gradient.setColorAt(0, QColor::fromRgba(0xFF4F5955));
        gradient.setColorAt(1, QColor::fromRgba(0xFF252D2B));
    } else if (gold) {
        gradient.setColorAt(0, QColor::fromRgba(0xFFFFD780));
        gradient.setColorAt(1, QColor::fromRgba(0xFFA8712C));
    } else {
        gradient.setColorAt(0, QColor::fromRgba(0xFFF0EEE0));
        gradient.setColorAt(0.5, QColor::fromRgba(0xFFB9BDB0));
        gradient.setColorAt(1, QColor::fromRgba(0xFFD4D5C6));
    }
    return gradient;
}

// Qt's default square cap would lengthen a line by half its width at both ends.
QPen flatPen(QRgb colour, double width)
{
    QPen pen(QColor::fromRgba(colour), width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

double deviceRatio(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    return device ? device->devicePixelRatioF() : 1.0;
}

} // namespace

SportTargetsPainter::SportTargetsPainter(const SportModel &model)
    : SportTargetsPainter(model, AppLanguage::selected().isEnglish())
{
}

SportTargetsPainter::SportTargetsPainter(const SportModel &model, bool english) : m_model(model), m_english(english)
{
}

QString SportTargetsPainter::playerLaneLabel() const
{
    return m_english ? QStringLiteral("YOUR LANE") : QStringLiteral("TWÓJ TOR");
}

QString SportTargetsPainter::rivalLaneLabel() const
{
    return m_english ? QStringLiteral("OPPONENT") : QStringLiteral("RYWAL");
}

QString SportTargetsPainter::coverLabel() const
{
    return m_english ? QStringLiteral("BARRIER") : QStringLiteral("PRZESŁONA");
}

void SportTargetsPainter::steel(QPainter &painter, const QPainterPath &path, bool dark, bool gold) const
{
    const QRectF bounds = path.boundingRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path.translated(2, 3), QColor::fromRgba(shadowColour));
    painter.fillPath(path, bodyGradient(bounds, dark, gold));

    painter.save();
    // Intersecting keeps a clip the caller has set. The inner save and restore end this clip
    // before the outline, whose outer half it would cut off.
    painter.setClipPath(path, Qt::IntersectClip);
    std::array<QLineF, scratchCount> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Scratch &s = scratches[i];
        const QPointF from(bounds.left() + s.x * bounds.width(), bounds.top() + s.y * bounds.height());
        lines[i] = QLineF(from, from + QPointF(s.length, -0.5));
    }
    painter.setPen(flatPen(scratchColour, scratchWidth));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    painter.restore();

    painter.strokePath(path, QPen(QColor::fromRgba(outlineColour), 1));
    painter.restore();
}

void SportTargetsPainter::beam(QPainter &painter, QPointF from, QPointF to, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF shadowOffset(2, 3);
    const QPointF highlightOffset(1, 1);
    painter.setPen(flatPen(beamShadow, width + 2));
    painter.drawLine(from + shadowOffset, to + shadowOffset);
    painter.setPen(flatPen(beamBody, width));
    painter.drawLine(from, to);
    // At least 1 wide, so that it does not fade on thin beams: a width of 5 would give 0.9, a
    // width of 20 gives 3.6.
    painter.setPen(flatPen(beamHighlight, std::max(1.0, 0.18 * width)));
    painter.drawLine(from - highlightOffset, to - highlightOffset);
    painter.restore();
}

// The reference lasts only until the next call, which may clear the cache.
const QImage &SportTargetsPainter::footShadow(double width, double ratio)
{
    // Widths are rounded to quarters and ratios to hundredths, so nearly equal feet share a stamp:
    // 10.1 gives key 40 and is drawn as 10.
    const StampKey key{std::llround(width * 4), std::llround(ratio * 100)};
    auto found = m_footShadows.find(key);
    if (found != m_footShadows.end())
        return *found;
    // Each new width adds a stamp; dropping them all at the limit bounds the memory.
    if (m_footShadows.size() >= maxFootShadows)
        m_footShadows.clear();

    const double w = double(key.width) / 4;
    // Three sigmas leave room for the blur to fade out: w = 10 gives a margin of 12 and a stamp of
    // 54 by 28 units, 108 by 56 pixels at ratio 2.
    const double margin = std::ceil(3 * footShadowSigma);
    const QSizeF logical(3 * w + 2 * margin, 0.4 * w + 2 * margin);
    QImage stamp(QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    {
        QPainter p(&stamp);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(footShadowColour));
        p.drawEllipse(QRectF(margin, margin, 3 * w, 0.4 * w));
    }
    QImage blurred = gaussianBlur(stamp, footShadowSigma * ratio);
    // Set only after painting: on an image that already had a ratio the painter would scale by
    // itself, and p.scale would apply it twice.
    blurred.setDevicePixelRatio(ratio);
    return *m_footShadows.insert(key, std::move(blurred));
}

void SportTargetsPainter::foot(QPainter &painter, QPointF point, double width)
{
    // The negated test also refuses NaN, which llround could not turn into a key.
    if (!(width > 0) || !std::isfinite(width))
        return;
    const QImage &shadow = footShadow(width, deviceRatio(painter));
    const QSizeF logical = shadow.deviceIndependentSize();
    // The width is half the bar's length: a foot of 10 at (100, 200) has its bar from x = 90 to
    // 110 and its shadow centred at (102, 204).
    const QPointF centre = point + QPointF(0.2 * width, 4);
    painter.drawImage(centre - QPointF(logical.width() / 2, logical.height() / 2), shadow);
    beam(painter, point - QPointF(width, 0), point + QPointF(width, 0), footBarWidth);
}

// The area text() covers for the same arguments, with the point at the middle of the line's top
// edge. At size 16 the layout is scaled by 0.25, so a line laid out 200 wide begins 25 left of the
// point. A size that draws nothing gives an empty area.
QRectF SportTargetsPainter::textArea(const QString &text, QPointF point, double size)
{
    if (!(size > 0) || !std::isfinite(size))
        return {};
    const QFontMetricsF metrics(labelFont());
    const double scale = size / textLayoutSize;
    // The glyphs' own box, which may overhang the advance, and the line's full height.
    const QRectF glyphs = metrics.boundingRect(text).translated(0, metrics.ascent());
    const QRectF line(0, 0, metrics.horizontalAdvance(text), metrics.height());
    const QRectF laid = glyphs.united(line);
    return {point.x() + (laid.left() - line.width() / 2) * scale, point.y() + laid.top() * scale,
            laid.width() * scale, laid.height() * scale};
}

void SportTargetsPainter::text(QPainter &painter, const QString &text, QPointF point, double size, QColor color)
{
    if (!(size > 0) || !std::isfinite(size))
        return;
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const double scale = size / textLayoutSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moved before scaling, so the point stays in the caller's units and only the half width needs
    // the scale.
    painter.translate(point.x() - metrics.horizontalAdvance(text) * scale / 2, point.y());
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(color);
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(QPointF(0, metrics.ascent()), text); // the top left corner sits at the point
    painter.restore();
}

} // namespace velkor
