/*
 * Paints the range and board into a kept image and copies that image on every repaint. Both
 * refresh() and a resize mark the image stale and emit pictureChanged; the next paint event then
 * reads the host again and redraws it. A left press goes straight to the host as a shot, and its
 * hole appears once a refresh finds it among the model's shots.
 */
#include "qualification/qualification_target_layer.h"

#include "platform/asset_paths.h"
#include "qualification/qualification_model.h"
#include "qualification/qualification_run_host.h"
#include "qualification/qualification_target_painter.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace velkor {

const QString QualificationTargetLayer::rangePicture = QStringLiteral("assets/images/fbi-qualification-range-v1.png");

QualificationTargetLayer::QualificationTargetLayer(QualificationRunHost &host, QWidget *parent)
    : QWidget(parent), m_host(host), m_range(assetResourcePath(rangePicture))
{
    // Qt skips erasing the background, so every paint must cover the whole widget; the black fill
    // and the range picture see to that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QualificationTargetLayer::Shown QualificationTargetLayer::shownNow() const
{
    Shown shown;
    const QualificationModel *model = m_host.model();
    if (!model)
        return shown;
    shown.board = m_host.shownBoard();
    for (const ArenaShot &shot : model->shots()) {
        // A shot lacking either coordinate leaves no hole, so it does not cause a repaint either.
        if (shot.x && shot.y)
            shown.holes.emplace_back(*shot.x, *shot.y);
    }
    return shown;
}

void QualificationTargetLayer::refresh()
{
    Shown now = shownNow();
    // Before the first paint m_pictureCurrent is false, so a refresh then signals even if nothing
    // differs.
    if (m_pictureCurrent && now == m_shown)
        return;
    m_shown = std::move(now);
    // The picture is marked stale before the signal, so a slot that renders this widget at once
    // gets the new one.
    m_pictureCurrent = false;
    emit pictureChanged();
    update();
}

void QualificationTargetLayer::resizeEvent(QResizeEvent *)
{
    m_pictureCurrent = false;
    emit pictureChanged();
}

void QualificationTargetLayer::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels to stay sharp: 800 × 600 at a ratio of 1.5 needs 1200 ×
    // 900.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio) {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_pictureCurrent = false;
    }
    if (!m_pictureCurrent) {
        // The state is read again here because the host may have changed since the last refresh,
        // or none may have run yet.
        m_shown = shownNow();
        m_picture.fill(Qt::black);
        QPainter picture(&m_picture);
        paintPicture(picture, m_shown);
        m_pictureCurrent = true;
        ++m_paints;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_picture);
}

void QualificationTargetLayer::paintPicture(QPainter &painter, const Shown &shown) const
{
    const QRectF area = rect();
    if (!m_range.isNull()) {
        // Cover the page: scaled to fill, the overflow cut evenly on both sides.
        const QSizeF picture = QSizeF(m_range.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        // A 1600 × 900 picture on a 1000 × 1000 page grows to about 1778 × 1000 and loses about
        // 389 pixels on each side.
        const QRectF target(area.center().x() - picture.width() / 2, area.center().y() - picture.height() / 2,
                            picture.width(), picture.height());
        painter.drawImage(target, m_range);
    } else {
        QLinearGradient range(area.topLeft(), area.bottomLeft());
        range.setColorAt(0, QColor(0x3a, 0x3f, 0x46));
        // The close stops at 0.62 and 0.63 make a nearly sharp line between wall and floor
        // colours.
        range.setColorAt(0.62, QColor(0x55, 0x59, 0x5e));
        range.setColorAt(0.63, QColor(0x4a, 0x40, 0x34));
        range.setColorAt(1, QColor(0x2c, 0x26, 0x1f));
        painter.fillRect(area, range);
    }
    QLinearGradient shade(area.topLeft(), area.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 60));
    shade.setColorAt(0.5, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 130));
    painter.fillRect(area, shade);

    const QualificationModel *model = m_host.model();
    if (!shown.board || !model)
        return;
    // The painter needs whole shots, so it takes the model's list; shown.holes serves only for
    // comparison.
    QualificationTargetPainter target(shown.board, model->shots(), true);
    target.paint(painter, area.size());
}

void QualificationTargetLayer::mousePressEvent(QMouseEvent *event)
{
    // The position is in the widget's logical pixels, the same units the board is painted in.
    if (event->button() == Qt::LeftButton)
        m_host.shoot(event->position(), QStringLiteral("mouse"));
}

} // namespace velkor
