/*
 * Paints a scene's card from a background picture and a model that lives for one paint. The widget
 * and the still picture both go through paintCard(), which fills the ground, draws the picture and
 * then calls paintScenePreview(). That creates a model, poses it for the card's size, paints its
 * targets and disposes it, in that order.
 */
#include "scene_kit/scene_preview_card.h"

#include "platform/app_palette.h"
#include "targets/target_picture.h"

#include <QPainter>

#include <stdexcept>

namespace velkor {

void poseForPreview(ArenaModel &model, QSizeF size)
{
    ArenaResetOptions options;
    // The reset must leave the model waiting, as beginOnSignal() below gives the signal by hand.
    options.awaitSignal = true;
    options.demonstration = false;
    model.reset(options);
    model.beginOnSignal();
    model.advance(size, 1.0);
}

void paintScenePreview(QPainter &painter, QSizeF size, const ScenePreview &preview)
{
    // A preview without both factories, or an empty card, paints nothing.
    if (!preview || size.isEmpty())
        return;
    std::unique_ptr<ArenaModel> model = preview.createModel();
    if (!model)
        return;
    preview.pose(*model, size);
    // The painter is bound to this model, so its pointer is let go at the end of the block, before
    // the model is disposed.
    if (const std::shared_ptr<ScenePainter> targets = preview.targetsPainter(*model)) {
        painter.save();
        targets->paint(painter, size);
        painter.restore();
    }
    model->dispose();
}

namespace {

void paintCard(QPainter &painter, const QRectF &box, const QImage &picture, const ScenePreview &preview)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(box, AppPalette::page);
    if (!picture.isNull()) {
        painter.save();
        // A covering picture can be larger than the box; the clip cuts off what sticks out.
        painter.setClipRect(box);
        painter.drawImage(fittedPictureRect(picture.size(), box, PictureFit::cover), picture);
        painter.restore();
    }
    paintScenePreview(painter, box.size(), preview);
}

} // namespace

QImage scenePreviewPicture(QSize size, const QImage &picture, const ScenePreview &preview)
{
    QImage card(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&card);
    paintCard(painter, QRectF(QPointF(0, 0), QSizeF(size)), picture, preview);
    return card;
}

QImage keptOrDecodedPicture(const QImage &kept, const std::function<QImage()> &decode)
{
    if (!kept.isNull())
        return kept;
    try {
        return decode();
    } catch (const std::runtime_error &) {
        // Only a std::runtime_error becomes a null picture; other exceptions reach the caller.
        return QImage();
    }
}

ScenePreviewCard::ScenePreviewCard(QWidget *parent) : QWidget(parent)
{
    // paintCard() fills the whole rectangle first, so Qt need not clear it before each paint.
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
    paintCard(painter, QRectF(rect()), m_picture, m_preview);
}

} // namespace velkor
