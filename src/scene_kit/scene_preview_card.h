#pragma once

// The catalogue card of an animated scene: the scene's background picture scaled to cover the card, and over it
// the scene's targets as they stand one second into a run. Each paint poses a throw-away model of the scene and
// disposes it again, so the card holds no running model, speaks no command and saves no session, and the same
// preview on the same size gives the same pixels. It repaints only when it is given a new picture or preview.

#include "scene_framework/arena_model.h"
#include "scene_framework/scene_painter.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

namespace velkor {

// Resets the model (no demonstration, awaiting the signal), starts it as the signal would and advances it by one
// second: the preview's pose of most scenes.
void poseForPreview(ArenaModel &model, QSizeF size);

struct ScenePreview {
    std::function<std::unique_ptr<ArenaModel>()> createModel; // with the scene's preview settings
    std::function<std::shared_ptr<ScenePainter>(ArenaModel &model)> targetsPainter;
    std::function<void(ArenaModel &model, QSizeF size)> pose = poseForPreview;

    explicit operator bool() const { return createModel && targetsPainter; }
};

// The preview of a scene whose model and painter know their concrete model type.
template <class Model>
ScenePreview scenePreviewOf(std::function<std::unique_ptr<Model>()> createModel,
                            std::function<std::shared_ptr<ScenePainter>(Model &model)> targetsPainter)
{
    ScenePreview preview;
    preview.createModel = [createModel = std::move(createModel)]() -> std::unique_ptr<ArenaModel> {
        return createModel();
    };
    preview.targetsPainter = [targetsPainter = std::move(targetsPainter)](ArenaModel &model) {
        return targetsPainter(static_cast<Model &>(model));
    };
    return preview;
}

// One preview frame: a new model, posed, its targets painted once, the model disposed.
void paintScenePreview(QPainter &painter, QSizeF size, const ScenePreview &preview);

// The card as a still picture of `size`, as the catalogue shows it: `picture` covering the card (none: the dark
// ground), the preview over it.
QImage scenePreviewPicture(QSize size, const QImage &picture, const ScenePreview &preview);

// The bundled picture a card shows: the one `kept` by the scene's shared loading, else the one `decode` gives now
// (it throws when it cannot); null when neither has it, and the card shows what it has.
QImage keptOrDecodedPicture(const QImage &kept, const std::function<QImage()> &decode);

class ScenePreviewCard : public QWidget {
    Q_OBJECT

public:
    explicit ScenePreviewCard(QWidget *parent = nullptr);

    // A null picture leaves the card's dark ground.
    void setPicture(const QImage &picture);
    void setPreview(ScenePreview preview);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    ScenePreview m_preview;
};

} // namespace velkor
