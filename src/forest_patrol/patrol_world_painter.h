#pragma once

// The forest patrol's front layer, what the shooter aims at or what stops a shot: the covers, plants and opponents
// that the model lists as poses, drawn farthest first so nearer ones cover farther ones (the model's hit test walks
// the same list nearest first, so what is drawn in front takes the shot); then the rings of recent shots and, once
// an opponent has reached the shooter, a red veil. It reads the model only. The journeys' world painter extends it
// and draws its own list of poses through drawPoses.

#include "forest_patrol/patrol_model_pose.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/textured_mesh_batch.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include <array>
#include <optional>
#include <vector>

namespace velkor {

class PatrolModel;

class PatrolWorldPainter : public ScenePainter {
public:
    static constexpr QRgb hazeTint = 0xFFB2C1A5;
    static constexpr QRgb hitRing = 0xFFA7E9BE;
    static constexpr QRgb missRing = 0xFFEBC286;
    static constexpr QRgb veil = 0x40782319;
    static constexpr double ringLife = 0.4;

    explicit PatrolWorldPainter(const PatrolModel &model);

    void paint(QPainter &painter, QSizeF size) override;
    // The poses with their shadows and the rings; the whole scene under the red veil.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // The opaque cores of the cover pictures in view (what is drawn later, the rings and the veil, is laid over
    // them, which leaves them opaque), for pictures already made at the pixel ratio of the last paint; nothing
    // before the first paint.
    std::optional<QRegion> opaqueArea(QSizeF size) const override;
    bool followsRunTimeOnly() const override { return true; }

    // Draws one pose: nothing when it lies wholly outside the scene (after widening by its sway) or is fully
    // faded; else its shadow, then its picture or walker frames. They are queued and filled together by drawQueued
    // (paint calls it after the last pose); anything a pose draws through the painter draws the queue first, so that
    // the order holds.
    virtual void drawPose(QPainter &painter, QSizeF size, const PatrolPose &pose);
    // Draws the queued shadows, pictures and walker frames (see TexturedMeshBatch). A painter that holds back
    // figures of its own drawn through the painter draws them here, over the queue.
    virtual void drawQueued(QPainter &painter);

    // Whether a pose is culled before anything of it is drawn.
    static bool offScene(const PatrolPose &pose, QSizeF size);
    // The radius and opacity of a shot ring `age` seconds old; none once it is gone.
    struct Ring {
        double radius = 0;
        double opacity = 0;
    };
    static std::optional<Ring> ring(double age);
    // The haze laid over a picture pose at `depth` metres: none up to 25 m, 48 % from 51.4 m on.
    static double hazeAmount(double depth);

protected:
    const PatrolModel &model() const { return m_model; }
    // Draws the model's poses farthest first, each through drawPose; paint calls it before its last drawQueued. A
    // painter with a pose list of its own draws that instead.
    virtual void drawPoses(QPainter &painter, QSizeF size);
    // Where drawPose draws `pose`: its picture or walker frames and its shadow; empty when it is culled.
    QRectF poseArea(QSizeF size, const PatrolPose &pose) const;
    // The rectangles of layer pixels drawPose may draw for `pose`, added to `rects`: its shadow, and a tall cover
    // picture band by band of its rows, each as wide as its pixels reach there (its bounding rectangle holds much
    // open ground beside a trunk), else the rectangle poseArea gives for it.
    void addPoseAreas(std::vector<QRect> &rects, QSizeF size, const PatrolPose &pose) const;
    // A pose's shadow, picture or walker frames are queued.
    void drawShadow(const PatrolPose &pose, bool walker);
    void drawPicture(QPainter &painter, const PatrolPose &pose, int index, double trim);
    void drawWalker(const PatrolPose &pose, int index);
    // The device pixels that a cover pose's picture, as drawPose draws it through `painter`, sets wholly to its own
    // opaque pixels, whatever lay under them: a rectangle inside its opaque texels. Empty for a walker pose, a
    // picture with no such part, or a painter that turns the scene.
    QRect opaqueCore(const QPainter &painter, const PatrolPose &pose);
    // The layer pixels wholly inside the opaque core of a cover pose as drawPose draws it at the last paint's pixel
    // ratio; empty for a walker pose or one whose picture is not made yet.
    QRect coreInLayer(const PatrolPose &pose) const;
    // Whether paint has run: the cores are known only at the pixel ratio it painted at.
    bool paintedOnce() const { return m_paintedRatio > 0; }
    // The rectangles a paintedArea marks, emptied for it to fill, and their union within the scene. The host asks
    // more than once for one state of the model (to repaint, then to recolour): the same rectangles as last time
    // give the region united then.
    std::vector<QRect> &clearedAreaRects() const;
    QRegion unitedArea(QSizeF size) const;

private:
    // A cover picture's drawn rows are marked in this many bands on a tall pose (addPoseAreas).
    static constexpr int reachBands = 8;
    // A cover picture cut to its opaque bounds (a trimmed one to their upper share, its lowest rows faded out); made
    // once per picture and trim, at full size and at halving sizes down to a few dozen rows, so that a far pose
    // samples a picture near its drawn size.
    struct Level {
        QImage picture; // only while the levels are made
        MeshTexture texture;
        QRectF shown; // the part of the texture drawn into the pose
        // Texture coordinates where the filter reads only opaque texels: the largest rectangle of them, a texel in
        // from its sides (a filtered sample mixes the texels within half a texel of it).
        QRectF core;
        // The shown part's rows in reachBands bands of equal height from the top, each with the share of its
        // columns [left, right) that a pose drawn from this level reaches there (0 its left edge, 1 its right);
        // left > right where it draws nothing.
        struct Reach {
            double left = qInf();
            double right = -qInf();
        };
        std::array<Reach, reachBands> reach;
    };
    struct Prepared {
        std::vector<Level> levels; // full size first
        // The smallest level that still has as many rows as `height` device pixels, else the full size.
        const Level &level(double height) const;
    };
    // Made on first use, by a paint or an ask for the painted area (which needs only the picture's reach).
    const Prepared &prepared(int index, double trim) const;
    // opaqueCore of a cover pose drawn from `picture` under `toDevice`.
    static QRect coreOnDevice(const QTransform &toDevice, const Level &picture, const PatrolPose &pose);

    // unitedArea of rectangles whose edges share a few rows, in one sweep down those rows instead of region
    // unions in pairs: the same region.
    QRegion unitedAreaByRows(QSizeF size) const;
    // The made picture of a cover and trim; null when none is made yet.
    const Prepared *preparedIfMade(int index, double trim) const;

    const PatrolModel &m_model;
    qreal m_paintedRatio = 0; // the device pixel ratio of the last paint; 0 before the first
    mutable QHash<QPair<qint64, int>, Prepared> m_prepared;
    QHash<qint64, MeshTexture> m_sheets; // the walker sheets, by their pictures' keys
    TexturedMeshBatch m_queued;
    // paintedArea's rectangles of this and the last ask and the region the last made, kept so that asking again
    // for the same state unites nothing.
    mutable std::vector<QRect> m_areaRects;
    mutable std::vector<QRect> m_unitedRects;
    mutable QRect m_unitedScene;
    mutable QRegion m_united;
};

} // namespace velkor
