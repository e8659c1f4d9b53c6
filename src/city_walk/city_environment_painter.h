#pragma once

// The city walk's background: the promenade picture, a little larger than the scene so that the camera sway never
// uncovers an edge, pushed in slowly about the horizon during a walking run and moved with the sway, under a
// vertical veil that darkens the sky and the pavement. It moves with the model, so the host paints it on every
// change of the model instead of keeping one picture per size; with the camera standing (the static mode) nothing
// of it moves, and the host keeps the picture.

#include "scene_framework/scene_painter.h"

#include <QImage>
#include <QPointer>
#include <QRectF>

namespace velkor {

class CityModel;

class CityEnvironmentPainter : public ScenePainter {
public:
    explicit CityEnvironmentPainter(QImage promenade, const CityModel *model = nullptr);

    // The model whose run time and camera move the picture; the scene sets it when it makes its model. Without one
    // the picture stands still.
    void setModel(const CityModel *model);

    void paint(QPainter &painter, QSizeF size) override;
    bool followsModel() const override { return true; }
    bool followsRunTimeOnly() const override { return true; }
    // An opaque promenade covers the scene with room to spare for the sway.
    bool coversItsArea() const override { return m_opaque; }
    // Nothing while the camera stands still, else the whole scene.
    std::optional<QRegion> movingArea(QSizeF size) const override;

    // Where the picture's cover rectangle lies for the model's present state.
    QRectF pictureRect(QSizeF size) const;
    // The picture's scale about the horizon after `elapsed` seconds of a run: 1 for the static camera, else
    // growing to 1.12 over the first minute.
    static double pushIn(double elapsed, bool walking);

private:
    QImage m_promenade;
    bool m_opaque = false;
    QPointer<const CityModel> m_model;
};

} // namespace velkor
