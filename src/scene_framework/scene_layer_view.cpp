#include "scene_framework/scene_layer_view.h"

#include "scene_framework/repaint_parts.h"
#include "scene_framework/scene_painter.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace velkor {

namespace {

// Each part costs the painter a paint of its own: beyond these few, the cheapest pairs are merged.
constexpr std::size_t mostStaleParts = 8;

} // namespace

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
    m_paintedAsked.reset();
    m_movingAsked.reset();
    emit keptPictureDropped();
    update();
}

void SceneLayerView::invalidate()
{
    const QSizeF area(size());
    const std::optional<QRegion> moving =
        m_painter && m_mode == Mode::kept ? m_painter->movingArea(area) : std::nullopt;
    // The paint that follows takes it as where the moving parts are shown.
    m_movingAsked = moving;
    if (moving && m_keptCurrent) {
        // Pixels left out under a cover are painted again as soon as they show, wherever the moving parts are.
        QRegion changed = (*moving | m_movingShown | m_leftOut) & rect();
        for (const QRect &part : m_stale)
            changed += part;
        if (changed.isEmpty())
            return;
        std::vector<QRect> whole = m_painter->movingParts(area);
        if (whole.empty()) {
            // One rectangle: a clip of many sends every stroke and textured fill down the raster engine's slow
            // span-clipping path, and a few pixels more painted again cost less than that.
            m_stale.assign(1, changed.boundingRect());
        } else {
            // Parts told apart (a hall's girders across the sky) are painted apart, each through a clip of one
            // rectangle, instead of with everything between them.
            for (QRect &part : whole)
                part &= rect();
            m_stale = repaintParts(std::move(whole), changed, mostStaleParts);
        }
        for (const QRect &part : m_stale) {
            emit keptPictureChanged(part);
            update(part);
        }
        return;
    }
    // The picture's pixels are kept for the next paint: a background that follows the model is invalidated on
    // every frame, and a new full-screen picture each time costs more than painting into the old one.
    m_keptCurrent = false;
    m_stale.clear();
    emit keptPictureDropped();
    update();
}

void SceneLayerView::refresh()
{
    // What the last refresh asked for is what shows now: the model changes only with a notification, and each
    // one ends here.
    m_paintedAsked.reset();
    const std::optional<QRegion> area = paintedArea();
    m_paintedAsked = area;
    const QRegion now = area.value_or(QRegion(rect()));
    update(now | m_shownArea);
    m_shownArea = now;
}

std::optional<QRegion> SceneLayerView::paintedArea() const
{
    if (!m_painter)
        return QRegion();
    if (m_paintedAsked)
        return *m_paintedAsked;
    return m_painter->paintedArea(QSizeF(size()));
}

void SceneLayerView::resizeEvent(QResizeEvent *)
{
    m_kept = QImage();
    m_keptCurrent = false;
    m_shownArea = rect();
    m_paintedAsked.reset();
    m_movingAsked.reset();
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
    bringKeptUpToDate();
    // The layer shows its picture as it is, whatever lay beneath (nothing does: the layer paints all its pixels).
    // Copied, not blended: a full-screen picture blended pixel by pixel costs several times a plain copy, and
    // over the cleared picture the palette grabs the layer into, both give the same pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), m_kept);
}

const QImage &SceneLayerView::pictureNow()
{
    static const QImage none;
    if (m_mode != Mode::kept || !m_painter)
        return none;
    bringKeptUpToDate();
    return m_kept;
}

QRegion SceneLayerView::pixelsLeftOut() const
{
    // m_leftOut is in the layer's pixels, which are the picture's only at one pixel a unit.
    return m_kept.devicePixelRatio() == 1.0 ? m_leftOut : QRegion();
}

void SceneLayerView::bringKeptUpToDate()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_kept.size() != pixels || m_kept.devicePixelRatio() != ratio) {
        m_kept = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_kept.setDevicePixelRatio(ratio);
        m_keptCurrent = false;
    }
    if (!m_keptCurrent || !m_stale.empty()) {
        QPainter picture(&m_kept);
        // Black wherever the painter leaves a pixel out; a painter covering every pixel leaves none.
        const bool covered = m_painter->coversItsArea();
        if (m_keptCurrent) {
            QRegion stale;
            for (const QRect &part : m_stale)
                stale += part;
            const QRegion leftOut = tellCovered(stale, ratio);
            for (const QRect &part : m_stale) {
                picture.save();
                picture.setClipRect(part);
                if (!covered)
                    picture.fillRect(part, Qt::black);
                picture.setRenderHint(QPainter::Antialiasing);
                m_painter->paint(picture, QSizeF(size()));
                picture.restore();
            }
            if (!leftOut.isEmpty())
                m_painter->setCovered({});
            m_leftOut = m_leftOut.subtracted(stale) | leftOut;
        } else {
            if (!covered)
                m_kept.fill(Qt::black);
            picture.setRenderHint(QPainter::Antialiasing);
            m_painter->paint(picture, QSizeF(size()));
            m_leftOut = QRegion();
        }
        m_keptCurrent = true;
        m_stale.clear();
        const std::optional<QRegion> moving = m_movingAsked ? *m_movingAsked : m_painter->movingArea(QSizeF(size()));
        m_movingAsked.reset();
        m_movingShown = moving.value_or(QRegion(rect()));
        ++m_paints;
    }
}

QRegion SceneLayerView::tellCovered(const QRegion &stale, qreal ratio)
{
    if (!m_covered || !m_painter->leavesCoveredOut())
        return QRegion();
    const std::optional<QRegion> covered = m_covered();
    if (!covered)
        return QRegion();
    const QRegion coveredStale = *covered & stale;
    if (coveredStale.isEmpty())
        return QRegion();
    // The device pixels whole inside the covered pixels of the layer.
    m_coveredPixels.clear();
    for (const QRect &rect : coveredStale) {
        const QPoint first(int(std::ceil(rect.left() * ratio)), int(std::ceil(rect.top() * ratio)));
        const QPoint end(int(std::floor((rect.right() + 1) * ratio)), int(std::floor((rect.bottom() + 1) * ratio)));
        if (first.x() < end.x() && first.y() < end.y())
            m_coveredPixels.emplace_back(first, end - QPoint(1, 1));
    }
    if (m_coveredPixels.empty() || !m_painter->setCovered(m_coveredPixels))
        return QRegion();
    return coveredStale;
}

void SceneLayerView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_onPress)
        m_onPress(event->position());
}

} // namespace velkor
