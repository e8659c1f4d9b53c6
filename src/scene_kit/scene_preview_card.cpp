#include "scene_kit/scene_preview_card.h"

#include "targets/target_picture.h"

#include <QPainter>

namespace velkor {

void poseForPreview(ArenaModel &model, QSizeF size)
{
    ArenaResetOptions options;
    options.awaitSignal = true;
    options.demonstration = false;
    model.reset(options);
    model.beginOnSignal();
    model.advance(size, 1.0);
}

void paintScenePreview(QPainter &painter, QSizeF size, const ScenePreview &preview)
{
    if (!preview || size.isEmpty())
        return;
    std::unique_ptr<ArenaModel> model = preview.createModel();
    if (!model)
        return;
    preview.pose(*model, size);
    if (const std::shared_ptr<ScenePainter> targets = preview.targetsPainter(*model)) {
        painter.save();
        targets->paint(painter, size);
        painter.restore();
    }
    model->dispose();
}

ScenePreviewCard::ScenePreviewCard(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ScenePreviewCard::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void ScenePreviewCard::setPreview(ScenePreview preview)
{
    m_preview = std::move(preview);
    update();
}

void ScenePreviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    painter.fillRect(box, QColor(0xff10141a));
    if (!m_picture.isNull()) {
        painter.save();
        painter.setClipRect(box);
        painter.drawImage(fittedPictureRect(m_picture.size(), box, PictureFit::cover), m_picture);
        painter.restore();
    }
    paintScenePreview(painter, box.size(), m_preview);
}

} // namespace velkor
