#pragma once

// The background of the journey routes, everything that never takes a shot. Five routes get their own light: the
// route's haze colour, its backdrop picture, a perspective floor of the route's floor picture, haze along the
// horizon and fixtures that mark the distance as the view travels (ceiling girders, light tubes and floor markings
// in the factory and the garage, lane dashes on the quay, pools of lamp light in the night street, whose floor shows
// only in the beam of a torch). The storm route shows the patrol's forest instead, with the two trodden ways around
// each fallen tree. The floor scrolls with the travelled distance, so the host paints this layer on every change of
// the model (followsModel). It reads the model only; what it keeps are caches: the forest painter, the scaled
// backdrop per picture and size, blurred lamp pools, the mesh's vertex list and the night floor of the moment.

#include "forest_patrol/patrol_ground_mesh.h"
#include "journeys/journey_kind.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/textured_mesh_batch.h"
#include "scene_kit/vignette_rows.h"

#include <QImage>
#include <QLineF>
#include <QPointer>
#include <QPolygonF>
#include <QRect>
#include <QRgb>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace velkor {

class JourneyModel;
class PatrolEnvironmentPainter;

class JourneyEnvironmentPainter : public ScenePainter {
public:
    static constexpr QRgb dayFloor = 0xFFC6CBC6;
    static constexpr QRgb nightFloor = 0xFF647188;
    static constexpr QRgb girderColour = 0xFF263037;
    static constexpr QRgb tubeColour = 0xFFEFDEAE;
    static constexpr QRgb markingColour = 0x8896B6A9;
    static constexpr QRgb dashColour = 0x99D6BE73;
    static constexpr QRgb coldLamp = 0xFF559FAE;
    static constexpr QRgb warmLamp = 0xFFEEA866;
    static constexpr QRgb bypassColour = 0x225B4430;
    // Fixture places stand every 7 m; those nearer than this are not drawn at all.
    static constexpr double fixtureNearest = 1.0;
    // A line with an end nearer than this is not drawn.
    static constexpr double lineNearest = 0.7;
    // A piece of a way around a fallen tree nearer than this is not drawn.
    static constexpr double bypassNearest = 0.8;
    // The night street shows from this share of the height, fully at the second.
    static constexpr double beamFadeFrom = 0.58;
    static constexpr double beamFadeTo = 0.88;
    // A lamp pool is drawn this many device rows at a time: its scaled picture's antialiased edges lay three spans a
    // row, and the raster engine hands a blend of 96 spans or more to its workers.
    static constexpr int lampPoolBandRows = 16;
    // The vignette over every route but the storm: this colour at the top, clear at 0.45 of the height, the second
    // at the bottom.
    static constexpr QRgb vignetteTop = 0x44061219;
    static constexpr QRgb vignetteBottom = 0x33081116;

    explicit JourneyEnvironmentPainter(const JourneyModel *model = nullptr);
    ~JourneyEnvironmentPainter() override;

    // The model whose route, travel and camera the layer follows; the scene sets it when it makes its model.
    void setModel(const JourneyModel *model);

    void paint(QPainter &painter, QSizeF size) override;
    bool followsModel() const override { return true; }
    bool followsRunTimeOnly() const override { return true; }
    // The floor from its farthest row down (at night only the torch beam, in bands as wide as it) with the lamp
    // pools and the fixtures: what the travel and the camera's sway move. The backdrop above the floor (at night
    // beside the beam), the haze and the vignette stand still, so the host keeps them. At a station (the halls and
    // the range) the view stands still: once painted as it stands, nothing moves, and the first answer after the
    // view moves on holds where the floor and fixtures were painted too, as the host was told that nothing moved.
    // The storm's is the forest's own area: its floor with the ways on it, the patches and a backdrop the bob
    // shifted. A backdrop not yet painted for the model's picture is a whole new picture: none then.
    std::optional<QRegion> movingArea(QSizeF size) const override;
    // The halls' girders, tubes and floor markings are pen strokes, each kept whole in one part with whatever of the
    // floor and the other strokes it meets, so that the sky between them is kept; the other lit routes draw nothing
    // a clip may not cut, and their parts are their area's own rectangles. The storm: none. The halls name the
    // parts of their floor and strokes as they stand even while the view stands still: the host repaints where
    // they were shown once more then.
    std::vector<QRect> movingParts(QSizeF size) const override;
    // The lit day routes leave their floor out beneath the covers (the rasteriser's hidden rectangles), where a
    // cover hides a block large enough for its cut spans to pay; the night and the storm paint all, and so does a
    // route at a station: a floor left out is painted again on every frame while it stays covered, one painted
    // whole is kept until the view moves on.
    bool setCovered(std::span<const QRect> covered) override;
    bool leavesCoveredOut() const override;
    // Every route lays an opaque colour over the whole layer first (the lit routes their haze colour, the storm
    // the forest's own). On a screen of fractional device pixels that colour leaves the last column partly bare,
    // which only the wider backdrop and the floor reach: without either picture the host clears the layer.
    bool coversItsArea() const override;

    // The floor mesh of the five lit routes: one colour over the floor picture, the night's darker.
    void ground(QPainter &painter, QSizeF size);
    // A straight line between two world points (x across, z an absolute place along the route) at one height;
    // nothing when either end lies less than lineNearest ahead of the camera.
    void line(QPainter &painter, QSizeF size, QRgb colour, double x1, double z1, double x2, double z2, double width,
              double height = 0) const;
    // Where that line lies on the scene; none when it is not drawn.
    std::optional<QLineF> projectedLine(QSizeF size, double x1, double z1, double x2, double z2,
                                        double height = 0) const;

    // One fixture place: the twelve places z = 7i + 5 from i = ⌊d / 7⌋ on, those nearer than fixtureNearest left
    // out.
    struct Place {
        long long index = 0;
        double z = 0;     // metres along the route
        double depth = 0; // metres ahead of the camera
    };
    static std::vector<Place> fixturePlaces(double distance);

    // One straight stroke of a fixture (girder, tube, floor marking, lane dash), in scene pixels.
    struct Stroke {
        QLineF line;
        double width = 0;
        QRgb colour = 0;
    };
    // The strokes of the present route and moment: factory and garage girders, tubes and markings, the port's
    // dashes; none elsewhere.
    std::vector<Stroke> fixtureStrokes(QSizeF size) const;

    // One pool of lamp light of the night street, alternately right and cold, left and warm.
    struct LampPool {
        QPointF centre;
        double width = 0;
        double height = 0;
        double blur = 0;
        QRgb colour = 0;
        double alpha = 0;
        long long place = 0;
    };
    std::vector<LampPool> lampPools(QSizeF size) const;

    // The pieces of the two ways around the fallen trees of the storm route (both sides, this block and the next),
    // those nearer than bypassNearest left out.
    std::vector<QPolygonF> bypassPieces(QSizeF size) const;

    // The torch beam through which the night street is seen.
    static QPolygonF nightBeam(QSizeF size);
    // The night floor as it shows in the beam: faded in from beamFadeFrom to beamFadeTo of the height and cut to
    // the beam's outline (antialiased as the painter is).
    void paintNightGround(QPainter &painter, QSizeF size);
    // Where the backdrop is drawn: the whole area at night, else a band a little wider than the scene at the top.
    QRectF backdropRect(QSizeF size) const;

private:
    void paintStorm(QPainter &painter, QSizeF size);
    // The ways' pieces of the frame (m_bypass) that reach the rows of the painter's clip. Reads only, so that
    // stripes may be filled at once.
    void paintBypassRows(QPainter &painter, QSizeF size) const;
    // Builds the floor mesh's vertices for the model's travel and camera; false without a floor to draw.
    bool buildFloor(QSizeF size);
    // The floor's rows from its farthest down, where they move with the travel and the sway.
    double floorTop(QSizeF size) const;
    // The forest's moving area, which holds the ways around the fallen trees.
    std::optional<QRegion> stormMovingArea(QSizeF size) const;
    // Whether the view stands at a station now: it moves neither with the travel nor with the sway.
    bool standsStill() const;
    // Where the floor, the fixtures and the lamp pools of the lit routes lie now: what moves when the view moves.
    QRegion travellingArea(QSizeF size) const;
    // What fixturePlaces(), fixtureStrokes(), lampPools() and bypassPieces() list, handed to `visit` one by one in
    // the same order: a frame's paint and area keep to them without a list made each time. A way's piece is a
    // std::array<QPointF, 4> of its corners.
    template <typename Visit>
    static void forEachFixturePlace(double distance, Visit &&visit);
    template <typename Visit>
    void forEachFixtureStroke(QSizeF size, Visit &&visit) const;
    template <typename Visit>
    void forEachLampPool(QSizeF size, Visit &&visit) const;
    // fixtureStrokes() of the model's moment, listed once for it: the host asks for the area and paints a frame
    // part by part.
    const std::vector<Stroke> &strokesNow(QSizeF size) const;
    template <typename Visit>
    void forEachBypassPiece(QSizeF size, Visit &&visit) const;
    void paintBackdrop(QPainter &painter, QSizeF size);
    void paintLampPools(QPainter &painter, QSizeF size);
    // Whether a fixture stroke reaches so many rows of the painter's clip that the raster engine would hand its fill
    // to its workers.
    bool fixturesHandedOn(const QPainter &painter, QSizeF size) const;

    // The columns of one row of the night floor's layer that the beam covers at all, and its solid middle.
    struct BeamRow {
        int first = 0, last = 0;           // [first, last): any coverage
        int solidFirst = 0, solidLast = 0; // [solidFirst, solidLast): whole coverage
    };
    // What the fade and the beam's clip multiply the night floor by, worked out once per size: the fade's alpha
    // per row of the floor's layer and the beam's coverage per pixel of it.
    struct BeamMask {
        QSizeF size;
        QSize pixels;
        double top = 0;
        bool antialiased = false;
        std::vector<uchar> fade;
        QImage coverage; // Format_Alpha8
        std::vector<BeamRow> rows;
        // Parts of the layer, in its pixels, that hold every pixel the beam covers at all.
        std::vector<QRect> bands;
        // Per row of the layer, the columns [first, last) covered at all in it or any row above it.
        std::vector<BeamRow> reach;
    };
    const BeamMask &beamMask(QSizeF size, double top, QSize pixels, bool antialiased);
    static void cutToBeam(QImage &layer, const BeamMask &mask);
    static void layCutOver(QImage &scene, QPoint at, const QRect &clip, const QImage &layer, const BeamMask &mask);
    // The floor's triangles (built for the layer whose top row is `top` in the scene) that may draw a pixel the
    // beam covers; kept in m_beamTriangles.
    std::span<const TexturedMesh::Triangle> trianglesInBeam(const BeamMask &mask, double top);
    // The floor's mesh piece over its picture made ready for the rasteriser, with these triangles.
    MeshPiece floorPiece(std::span<const TexturedMesh::Triangle> triangles);

    // What the floor's vertices were built for: the model, its route, and the travel, camera, size and floor
    // picture's size, compared exactly.
    struct FloorView {
        const JourneyModel *model = nullptr;
        JourneyKind kind{};
        std::array<double, 9> numbers{};
        bool operator==(const FloorView &) const = default;
    };

    // Everything a lit route draws follows besides the run time (which moves only the lamp pools): the floor's
    // view, with the floor picture's size, and the floor and backdrop pictures.
    struct DrawnView {
        FloorView floor;
        qint64 floorPicture = 0;
        qint64 backdropPicture = 0;
        bool operator==(const DrawnView &) const = default;
    };
    DrawnView drawnView(QSizeF size) const;
    // A view with the travelling area it was drawn with.
    struct ViewArea {
        DrawnView view;
        QRegion area;
    };

    // What the night floor's layer holds drawn (uncut) within the beam: the floor's view, its picture and the mask.
    struct BeamFloorView {
        FloorView floor;
        qint64 picture = 0;
        QSizeF size;
        QSize pixels;
        double top = 0;
        bool antialiased = false;
        bool operator==(const BeamFloorView &) const = default;
    };
    // The present one; none without a floor to draw.
    std::optional<BeamFloorView> beamFloorView(QSizeF size, const BeamMask &mask);
    // Whether the layer holds the floor of the model's moment for this mask.
    bool beamFloorCurrent(QSizeF size, const BeamMask &mask);
    // Clears the layer where the beam covers it and draws the floor there, over the rasteriser's threads.
    void drawBeamFloor(QSizeF size, const BeamMask &mask, double top);

    QPointer<const JourneyModel> m_model;
    // The view of the last paint, with its travelling area: the host's picture holds it.
    std::optional<ViewArea> m_painted;
    // Whether movingArea() answered for the painted view as it stood still: the host was then told that nothing
    // moved, and has not the painted floor's area among where the moving parts were shown.
    mutable bool m_paintedAnsweredStill = false;
    // The travelling area movingArea() worked out last, for the paint of the same view that follows.
    mutable std::optional<ViewArea> m_asked;
    // The device pixels the floor is left out at, as setCovered() was told them last.
    std::vector<QRect> m_covered;
    // The floor picture made ready for the rasteriser, drawn through it where the floor is left out somewhere.
    MeshTexture m_floorTexture;
    qint64 m_floorTextureKey = 0;
    std::unique_ptr<PatrolEnvironmentPainter> m_forest;
    std::vector<MeshVertex> m_vertices;
    FloorView m_floorBuilt;
    mutable std::vector<Stroke> m_strokes;
    mutable FloorView m_strokesBuilt; // the moment m_strokes were listed for
    mutable bool m_strokesListed = false;
    std::vector<TexturedMesh::Triangle> m_beamTriangles;
    // The storm's ways' pieces of the frame, listed on the painting thread for the stripes.
    std::vector<std::array<QPointF, 4>> m_bypass;
    // The backdrop's part scaled to the drawn size, for one picture (cacheKey) and size in device pixels.
    QImage m_backdrop;
    qint64 m_backdropKey = 0;
    QSize m_backdropSize;
    // The night floor drawn before it is faded and cut to the beam.
    QImage m_beamLayer;
    BeamMask m_beamMask;
    std::optional<BeamFloorView> m_beamFloorDrawn;
    // The columns beside the beam's bands, which the floor leaves out.
    std::vector<QRect> m_beamHidden;
    // The vignette's rows, kept per place.
    VignetteRows m_vignette{vignetteTop, vignetteBottom};
};

} // namespace velkor
