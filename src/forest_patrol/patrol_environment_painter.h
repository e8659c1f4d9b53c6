#pragma once

// The forest patrol's background, everything that never takes a shot: the distant forest of the backdrop, blurred,
// the perspective ground (the forest floor, the path's soil strip over it), haze along the horizon, faint patches
// on the path and a vignette. The ground scrolls as the camera walks, so the host paints this layer on every change
// of the model (followsModel), but only from the ground's far edge down (movingArea): the sky above it changes only
// when the bob moves the backdrop by a whole pixel. Those rows change whole on every frame, so they are shared out
// in stripes of rows over pool threads, each stripe laid in the layer's order. It reads the model only; what it
// keeps are caches: the blurred backdrop per picture and size (moved by 15 % of the camera's bob, never blurred
// again), one blurred patch, the ground pictures as the rasteriser reads them, the meshes' vertex lists and the
// vignette's colour for each row. The host may paint one moment in several parts (each through a clip of its
// own): what the stripes read is worked out once for the moment, and again only when the model or the painter's
// place changed.

#include "forest_patrol/patrol_ground_mesh.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/textured_mesh_batch.h"
#include "scene_kit/vignette_rows.h"

#include <QImage>
#include <QPointer>
#include <QRectF>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace velkor {

class PatrolModel;

class PatrolEnvironmentPainter : public ScenePainter {
public:
    static constexpr QRgb hazeColour = 0xFF77836C;
    static constexpr QRgb patchColour = 0x157FD4B3;
    static constexpr double backdropBlur = 5;
    // The vignette's colours at the top and the bottom of the scene.
    static constexpr QRgb vignetteTop = 0x58081512;
    static constexpr QRgb vignetteBottom = 0x22070D09;

    explicit PatrolEnvironmentPainter(const PatrolModel *model = nullptr);

    // The model whose walk and camera the ground follows; the scene sets it when it makes its model.
    void setModel(const PatrolModel *model);

    void paint(QPainter &painter, QSizeF size) override;
    // paint(), with `over` drawn last in each stripe of rows the layer is shared in, through that stripe's painter
    // and clip: what an owner lays over the forest is drawn in the same round of stripes instead of a round of its
    // own, which the painting thread would wait for again. `over` may run on several threads at once.
    void paintUnder(QPainter &painter, QSizeF size, const std::function<void(QPainter &)> &over);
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
    // The floor and the soil strip over it, as ground() draws the one and then the other; the floor is left out
    // where the strip's opaque middle covers it.
    void groundWithStrip(QPainter &painter, QSizeF size);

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
    const PatrolModel *model() const;

private:
    // The vertex rows of the ground meshes on the device, worked out once a frame for the stripes.
    struct GroundRow {
        double top = 0;    // the highest and lowest device row its floor and strip vertices lie on
        double bottom = 0;
        double middleLeft = 0; // device columns of the strip's opaque middle (its second and last but one column)
        double middleRight = 0;
    };

    // The backdrop's rectangle for a camera offset, and the device pixel its picture's corner is laid at.
    static QRectF backdropRect(QSizeF size, QPointF cameraOffset);
    static QPoint backdropCorner(const QRectF &rect, double ratio);
    // The blurred backdrop for `ratio` device pixels a scene pixel, made when the picture or size changed; null
    // without a picture.
    const QImage &backdrop(QSizeF size, double ratio);
    // Builds the floor's or the soil's vertices for the model's walk into `vertices`.
    void buildGround(std::vector<MeshVertex> &vertices, QSizeF size, bool soil) const;
    // Finds the rectangles the haze colour fills: where neither the backdrop nor the floor (built already) will
    // cover the scene.
    void findBareRows(QPainter &painter, QSizeF size);
    // Builds both meshes, makes their pictures ready and finds their rows on the painter's device.
    void prepareGround(QPainter &painter, QSizeF size);
    // What the stripes of a paint read, worked out for the model's moment and the painter's place.
    void prepareFrame(QPainter &painter, QSizeF size);

    // Everything prepareFrame reads: the model, its pictures and the camera of the moment, the size and the
    // painter's mapping onto its device. Equal moments give equal frames. Plain numbers, compared exactly (Qt's
    // points and sizes compare with a tolerance).
    struct Moment {
        const PatrolModel *model = nullptr;
        std::array<double, 2> size{};
        double ratio = 0;
        std::array<double, 9> toDevice{};
        std::array<qint64, 3> pictures{}; // the backdrop's, the floor's and the soil's cacheKey
        double distance = 0;
        double cameraX = 0;
        double focal = 0;
        std::array<double, 2> cameraOffset{};
        // A ground point as the model projects it, for a model that moves its points in ways of its own.
        std::array<double, 2> probe{};
        bool operator==(const Moment &) const = default;
    };
    Moment momentOf(const QPainter &painter, QSizeF size) const;
    // One stripe of the layer (the rows the painter's clip spans), in the layer's order: the bare rows, the
    // backdrop, the ground, the haze, the patches and the vignette. Reads what the frame made ready only, so that
    // stripes may be painted at once.
    void paintRows(QPainter &painter, QSizeF size) const;
    // The ground's triangles that reach the device pixels `clip`: the floor drawn beside the strip's opaque
    // middle, then the strip.
    void paintGroundRows(QPainter &painter, const QRect &clip) const;
    // The device pixels the painter's clip spans.
    static QRect clippedPixels(const QPainter &painter);
    // Calls `take` with each patch of the moment (see patches()), farthest last.
    template <typename Take>
    void forEachPatch(QSizeF size, Take &&take) const;

    QPointer<const PatrolModel> m_model;
    std::vector<MeshVertex> m_floor;
    std::vector<MeshVertex> m_soil;
    // The ground pictures premultiplied as the rasteriser reads them, each for one picture (cacheKey).
    MeshTexture m_floorTexture;
    MeshTexture m_soilTexture;
    qint64 m_floorKey = 0;
    qint64 m_soilKey = 0;
    std::vector<GroundRow> m_groundRows;
    // The device columns of the floor's and the strip's vertices.
    std::vector<double> m_floorColumns;
    std::vector<double> m_soilColumns;
    // Whether the strip's middle is opaque and its rows level on a device of whole pixels unscaled, so that the
    // floor may be left out under it (at the device offset given).
    bool m_skipUnderStrip = false;
    QPoint m_deviceOffset;
    // What the frame's stripes read: whether there is a ground, the haze's rectangles, the backdrop's picture and
    // corner, the patches.
    bool m_groundShown = false;
    std::array<QRectF, 3> m_bareRects;
    int m_bareRectCount = 0;
    const QImage *m_backdropShown = nullptr;
    QPointF m_backdropCorner;
    std::vector<Patch> m_patchesShown;
    // The moment the frame's stripes were prepared for; none after anything else rebuilt the meshes.
    std::optional<Moment> m_prepared;
    // The vignette's rows, kept per place: taken on the painting thread, laid by the stripes.
    VignetteRows m_vignette{vignetteTop, vignetteBottom};
    // The backdrop's part scaled to the drawn size and blurred, for one picture (cacheKey) and size.
    QImage m_backdrop;
    qint64 m_backdropKey = 0;
    QSize m_backdropSize;
};

} // namespace velkor
