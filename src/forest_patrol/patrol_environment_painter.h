#pragma once

// The forest patrol's background, everything that never takes a shot: the distant forest of the backdrop, blurred,
// the perspective ground (the forest floor, the path's soil strip over it), haze along the horizon, faint patches
// on the path and a vignette. The ground scrolls as the camera walks, so the host paints this layer on every change
// of the model (followsModel), but only from the ground's far edge down (movingArea): the sky above it changes only
// when the bob moves the backdrop by a whole pixel. It reads the model only; what it keeps are caches: the blurred
// backdrop per picture and size (moved by 15 % of the camera's bob, never blurred again), one blurred patch and the
// meshes' vertex lists.

#include "forest_patrol/patrol_ground_mesh.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/textured_mesh_batch.h"

#include <QImage>
#include <QPointer>
#include <QRectF>

#include <vector>

namespace velkor {

class PatrolModel;

class PatrolEnvironmentPainter : public ScenePainter {
public:
    static constexpr QRgb hazeColour = 0xFF77836C;
    static constexpr QRgb patchColour = 0x157FD4B3;
    static constexpr double backdropBlur = 5;

    explicit PatrolEnvironmentPainter(const PatrolModel *model = nullptr);

    // The model whose walk and camera the ground follows; the scene sets it when it makes its model.
    void setModel(const PatrolModel *model);

    void paint(QPainter &painter, QSizeF size) override;
    bool followsModel() const override { return true; }
    bool followsRunTimeOnly() const override { return true; }
    // The haze fills every row the backdrop and the floor leave bare. On a screen of fractional device pixels the
    // haze leaves the last column and row, which only the wider backdrop and floor reach: without them the host
    // clears the layer.
    bool coversItsArea() const override;
    // The ground with its patches, and the backdrop while the bob holds it off its place at rest; the whole layer
    // before the backdrop is made or without a model.
    std::optional<QRegion> movingArea(QSizeF size) const override;

    // The floor mesh (soil false) or the soil strip mesh, with the model's walk and camera.
    void ground(QPainter &painter, QSizeF size, bool soil);

    // One faint patch on the path: the ellipse's centre, width and height and its blur, in scene pixels.
    struct Patch {
        QPointF centre;
        double width = 0;
        double height = 0;
        double blur = 0;
        double depth = 0; // metres ahead of the camera
    };
    // The patches of the moment: one every 4 m for the next ten places, skipping those nearer than 2 m.
    std::vector<Patch> patches(QSizeF size) const;

    // Where the backdrop's part is drawn: the model's bob moves it by 15 %. Its picture is laid at whole device
    // pixels, so a bob of a fraction of a pixel leaves it where it is.
    QRectF backdropRect(QSizeF size) const;

protected:
    // The model set last; nothing before the scene makes one.
    const PatrolModel *model() const { return m_model; }
    // The blurred backdrop (step 3 of paint) and the path patches (step 6).
    void paintBackdrop(QPainter &painter, QSizeF size);
    void paintPatches(QPainter &painter, QSizeF size);

private:
    // The backdrop's rectangle for a camera offset, and the device pixel its picture's corner is laid at.
    static QRectF backdropRect(QSizeF size, QPointF cameraOffset);
    static QPoint backdropCorner(const QRectF &rect, double ratio);
    // The blurred backdrop for `ratio` device pixels a scene pixel, made when the picture or size changed; null
    // without a picture.
    const QImage &backdrop(QSizeF size, double ratio);
    // Builds the floor's or the soil's vertices for the model's walk into `vertices`.
    void buildGround(std::vector<MeshVertex> &vertices, QSizeF size, bool soil) const;
    // Fills the haze colour where neither the backdrop nor the floor (built already) will cover the scene.
    void fillBareRows(QPainter &painter, QSizeF size);

    QPointer<const PatrolModel> m_model;
    std::vector<MeshVertex> m_floor;
    std::vector<MeshVertex> m_soil;
    TexturedMeshBatch m_patches;
    // The backdrop's part scaled to the drawn size and blurred, for one picture (cacheKey) and size.
    QImage m_backdrop;
    qint64 m_backdropKey = 0;
    QSize m_backdropSize;
};

} // namespace velkor
