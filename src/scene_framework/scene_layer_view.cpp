#include "scene_framework/scene_layer_view.h"

#include "scene_framework/scene_painter.h"

#include <QMouseEvent>
#include <QPainter>

namespace velkor {

SceneLayerView::SceneLayerView(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    if (m_mode == Mode::kept)
        setAttribute(Qt::WA_OpaquePaintEvent);
    else
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void SceneLayerView::setPainter(std::shared_ptr<ScenePainter> painter)
{
    m_painter = std::move(painter);
    m_kept = QImage();
    m_keptCurrent = false;
    m_shownArea = rect();
    emit keptPictureDropped();
    update();
}

void SceneLayerView::invalidate()
{
    const std::optional<QRegion> moving =
        m_painter && m_mode == Mode::kept ? m_painter->movingArea(QSizeF(size())) : std::nullopt;
    if (moving && m_keptCurrent) {
        // One rectangle: a clip of many sends every stroke and textured fill down the raster engine's slow
        // span-clipping path, and a few pixels more painted again cost less than that.
        const QRect changed = (*moving | m_movingShown).boundingRect() & rect();
        if (changed.isEmpty())
            return;
        m_stale |= changed;
        emit keptPictureChanged(changed);
        update(changed);
        return;
    }
    // The picture's pixels are kept for the next paint: a background that follows the model is invalidated on
    // every frame, and a new full-screen picture each time costs more than painting into the old one.
    m_keptCurrent = false;
    emit keptPictureDropped();
    update();
}

void SceneLayerView::refresh()
{
    // What the last refresh asked for is what shows now: the model changes only with a notification, and each
    // one ends here.
    const std::optional<QRegion> area = paintedArea();
    const QRegion now = area.value_or(QRegion(rect()));
    update(now | m_shownArea);
    m_shownArea = now;
}

std::optional<QRegion> SceneLayerView::paintedArea() const
{
    if (!m_painter)
        return QRegion();
    return m_painter->paintedArea(QSizeF(size()));
}

void SceneLayerView::resizeEvent(QResizeEvent *)
{
    m_kept = QImage();
    m_keptCurrent = false;
    m_shownArea = rect();
    emit keptPictureDropped();
}

void SceneLayerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_mode == Mode::live) {
        if (m_painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            m_painter->paint(painter, QSizeF(size()));
            ++m_paints;
        }
        return;
    }
    if (!m_painter) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_kept.size() != pixels || m_kept.devicePixelRatio() != ratio) {
        m_kept = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_kept.setDevicePixelRatio(ratio);
        m_keptCurrent = false;
    }
    if (!m_keptCurrent || !m_stale.isEmpty()) {
        QPainter picture(&m_kept);
        // Black wherever the painter leaves a pixel out; a painter covering every pixel leaves none.
        const bool covered = m_painter->coversItsArea();
        if (m_keptCurrent) {
            picture.setClipRect(m_stale);
            if (!covered)
                picture.fillRect(m_stale, Qt::black);
        } else if (!covered) {
            m_kept.fill(Qt::black);
        }
        m_keptCurrent = true;
        m_stale = QRect();
        picture.setRenderHint(QPainter::Antialiasing);
        m_painter->paint(picture, QSizeF(size()));
        m_movingShown = m_painter->movingArea(QSizeF(size())).value_or(QRegion(rect()));
        ++m_paints;
    }
    // The layer shows its picture as it is, whatever lay beneath (nothing does: the layer paints all its pixels).
    // Copied, not blended: a full-screen picture blended pixel by pixel costs several times a plain copy, and
    // over the cleared picture the palette grabs the layer into, both give the same pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), m_kept);
}

void SceneLayerView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_onPress)
        m_onPress(event->position());
}

} // namespace velkor
