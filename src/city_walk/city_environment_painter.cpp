#include "city_walk/city_environment_painter.h"

#include "city_walk/city_model.h"
#include "scene_kit/row_stripes.h"
#include "scene_kit/scaled_picture_rows.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace velkor {

namespace {

constexpr double margin = 6;
// The push-in pivots on the horizon, where the pavement's lines meet.
constexpr double pivotY = 0.49;

// The part of the picture that covers `area` when scaled uniformly to fill it, centred.
QRectF coverSource(QSizeF picture, QSizeF area)
{
    const double scale = std::max(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF shown(area.width() / scale, area.height() / scale);
    return QRectF(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
}

bool isOpaque(const QImage &picture)
{
    if (picture.isNull())
        return false;
    if (!picture.hasAlphaChannel())
        return true;
    // Both 32-bit forms keep the alpha in the top byte, premultiplied or not.
    const QImage argb = picture.format() == QImage::Format_ARGB32_Premultiplied
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        if (!std::all_of(row, row + argb.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

} // namespace

CityEnvironmentPainter::CityEnvironmentPainter(QImage promenade, const CityModel *model)
    : m_promenade(std::move(promenade)), m_opaque(isOpaque(m_promenade)), m_model(model)
{
}

void CityEnvironmentPainter::setModel(const CityModel *model)
{
    m_model = model;
}

QRectF CityEnvironmentPainter::pictureRect(QSizeF size) const
{
    const double width = size.width();
    const double height = size.height();
    QPointF offset;
    double push = 1;
    if (m_model) {
        offset = m_model->cameraOffset(size);
        push = pushIn(m_model->elapsed(), m_model->motion());
    }
    return QRectF(0.5 * width * (1 - push) - margin + offset.x(), pivotY * height * (1 - push) - margin + offset.y(),
                  (width + 2 * margin) * push, (height + 2 * margin) * push);
}

std::optional<QRegion> CityEnvironmentPainter::movingArea(QSizeF size) const
{
    Q_UNUSED(size);
    // pictureRect follows the run time only through the walking camera's sway and push-in.
    if (!m_model || !m_model->motion())
        return QRegion();
    return std::nullopt;
}

double CityEnvironmentPainter::pushIn(double elapsed, bool walking)
{
    return walking ? 1 + 0.002 * std::clamp(elapsed, 0.0, 60.0) : 1.0;
}

void CityEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    const QRectF area(QPointF(), size);
    const QRectF target = pictureRect(size);
    const QRectF source = coverSource(QSizeF(m_promenade.size()), target.size());
    QLinearGradient veil(0, 0, 0, size.height());
    veil.setColorAt(0, QColor::fromRgba(0x880A1720));
    veil.setColorAt(0.4, QColor::fromRgba(0x00000000));
    veil.setColorAt(1, QColor::fromRgba(0x5509141A));
    // The walking camera moves the whole picture on every frame: its rows are shared out, each stripe drawn with
    // the picture and then the veil over it.
    paintInRowStripes(painter, area, [&](QPainter &p) {
        if (!m_promenade.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (!drawScaledOpaqueRows(p, target, m_promenade, source))
                p.drawImage(target, m_promenade, source);
        }
        p.fillRect(area, veil);
    });
}

} // namespace velkor
