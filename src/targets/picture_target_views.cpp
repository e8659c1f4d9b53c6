#include "targets/picture_target_views.h"

#include "platform/color_matrix_filter.h"
#include "platform/image_blur.h"
#include "targets/target_picture.h"
#include "targets/ts9_francuz_target_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace velkor {

namespace {

const QColor accent = QColor::fromRgba(0xFFD4A23E);

// Drop shadow of the TS-9 sheet: offset (2, 3), blur 4 (a Gaussian of sigma 0.58 × 4 + 0.5).
constexpr QPointF ts9ShadowOffset{2, 3};
constexpr double ts9ShadowSigma = 4 * 0.57735 + 0.5;
constexpr double ts9ShadowReach = 3 * ts9ShadowSigma;
const QColor ts9ShadowColor = QColor(0, 0, 0, 70);
// Rendering scale of the shadow picture, pixels per layout unit.
constexpr double ts9ShadowScale = 2;

void drawFitted(QPainter &painter, const QImage &picture, QSizeF box)
{
    if (picture.isNull())
        return;
    const QRectF target = fittedPictureRect(picture.size(), QRectF(QPointF(0, 0), box), PictureFit::contain);
    painter.drawImage(target, picture);
}

} // namespace

VehicleImageTarget::VehicleImageTarget(QString asset, double width, double height, QWidget *parent)
    : TargetBoxView(QSizeF(width, height), parent), m_asset(std::move(asset)), m_picture(readTargetPicture(m_asset))
{
}

void VehicleImageTarget::paintBox(QPainter &painter, QSizeF box)
{
    drawFitted(painter, m_picture, box);
}

BoarTarget::BoarTarget(QString asset, QWidget *parent) : VehicleImageTarget(std::move(asset), 420, 238, parent) {}

CustomImageTarget::CustomImageTarget(std::optional<QString> path, QWidget *parent)
    : TargetBoxView(QSizeF(220, 220), parent), m_path(path ? path->trimmed() : QString())
{
    if (!m_path.isEmpty()) {
        m_picture = readTargetPicture(m_path);
        setBoxAndOverhang(QSizeF(320, 240), {});
        resize(sizeHint());
    }
}

void CustomImageTarget::paintBox(QPainter &painter, QSizeF box)
{
    if (m_path.isEmpty())
        return;
    if (m_picture.isNull()) {
        const double s = brokenImageSymbolSize;
        paintBrokenImageSymbol(painter, QRectF(box.width() / 2 - s / 2, box.height() / 2 - s / 2, s, s), accent);
        return;
    }
    drawFitted(painter, m_picture, box);
}

Ts9FrancuzTarget::Ts9FrancuzTarget(QWidget *parent, const QString &asset)
    : TargetBoxView(QSizeF(255, 300), parent,
                    QMarginsF(ts9ShadowReach - ts9ShadowOffset.x(), ts9ShadowReach - ts9ShadowOffset.y(),
                              ts9ShadowReach + ts9ShadowOffset.x(), ts9ShadowReach + ts9ShadowOffset.y()))
{
    const QImage picture = readTargetPicture(asset);
    if (picture.isNull())
        return;
    // The tint multiplies each colour channel by the paper colour #F2ECD9.
    const ColorMatrixFilter tint(ColorMatrixFilter::Matrix{
        0xF2 / 255.0, 0, 0, 0, 0, //
        0, 0xEC / 255.0, 0, 0, 0, //
        0, 0, 0xD9 / 255.0, 0, 0, //
        0, 0, 0, 1, 0,            //
    });
    m_picture = tint.apply(picture);

    // The shadow follows the picture's own outline, made once here rather than on every paint.
    const QSizeF box = this->box();
    m_shadowRect = QRectF(QPointF(0, 0), box).translated(ts9ShadowOffset).adjusted(-ts9ShadowReach, -ts9ShadowReach,
                                                                                  ts9ShadowReach, ts9ShadowReach);
    QImage shadow((m_shadowRect.size() * ts9ShadowScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        QPainter canvas(&shadow);
        canvas.scale(ts9ShadowScale, ts9ShadowScale);
        canvas.translate(ts9ShadowReach, ts9ShadowReach);
        canvas.drawImage(QRectF(QPointF(0, 0), box), picture);
        canvas.setCompositionMode(QPainter::CompositionMode_SourceIn);
        canvas.fillRect(QRectF(QPointF(0, 0), box), ts9ShadowColor);
    }
    m_shadow = gaussianBlur(shadow, ts9ShadowSigma * ts9ShadowScale);
}

void Ts9FrancuzTarget::paintBox(QPainter &painter, QSizeF box)
{
    if (m_picture.isNull()) {
        Ts9FrancuzTargetPainter().paint(painter, box);
        return;
    }
    painter.drawImage(m_shadowRect, m_shadow);
    painter.drawImage(QRectF(QPointF(0, 0), box), m_picture);
}

void paintBrokenImageSymbol(QPainter &painter, QRectF rect, QColor colour)
{
    const double u = rect.width() / 24; // drawn on a 24-unit grid
    const auto at = [&](double x, double y) { return rect.topLeft() + QPointF(x * u, y * u); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 2 * u);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Upper half of the frame, torn along a zigzag.
    QPainterPath upper(at(4, 12));
    upper.lineTo(at(4, 4));
    upper.lineTo(at(20, 4));
    upper.lineTo(at(20, 10));
    upper.lineTo(at(16, 13));
    upper.lineTo(at(12, 10));
    upper.lineTo(at(8, 13));
    upper.lineTo(at(4, 10));
    painter.drawPath(upper);
    // Lower half, shifted down a little.
    QPainterPath lower(at(4, 14));
    lower.lineTo(at(8, 17));
    lower.lineTo(at(12, 14));
    lower.lineTo(at(16, 17));
    lower.lineTo(at(20, 14));
    lower.lineTo(at(20, 20));
    lower.lineTo(at(4, 20));
    lower.closeSubpath();
    painter.drawPath(lower);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(at(8.5, 7.5), 1.5 * u, 1.5 * u);
    painter.restore();
}

} // namespace velkor
