#pragma once

#include "scene_framework/scene_painter.h"
#include "scene_kit/textured_mesh.h"

#include <QImage>
#include <QPointer>
#include <QRegion>

#include <vector>

namespace velkor {

class RotorModel;

// The rotor challenge's backdrop: the outdoor range picture cover-fitted to the scene, with the tree crowns at its
// upper left and upper right swaying on a 19 × 37 vertex mesh, three birds crossing the sky, and a dark veil that
// clears through the middle. In the static mode the trees and birds stand still.
//
// The sway is a fraction of a percent of the width and touches only the top 29 % of the picture beside the range,
// so the picture (with the veil, which is vertical and so unaffected by a sideways sway) is fitted once per size
// and blitted, and only the mesh cells with a swaying corner are drawn again over it, each triangle by its affine
// map. The still frame of the static mode is kept whole.
class RotorEnvironmentPainter : public ScenePainter {
public:
    static constexpr int rows = 19;
    static constexpr int columns = 37;

    RotorEnvironmentPainter(QImage picture, const RotorModel *model = nullptr);

    // The model whose clock and mode move the trees and birds; the scene sets it when it makes its model. Without
    // one the backdrop stands still.
    void setModel(const RotorModel *model);

    void paint(QPainter &painter, QSizeF size) override;
    // The trees sway and the birds fly with the clock.
    bool followsModel() const override { return true; }
    // In the static mode the frame stands as at clock 0 whatever the clock says.
    bool followsRunTimeOnly() const override;
    // The cells of the tree crowns that sway (with their widest sway) and the birds where they fly now: the rest
    // of the backdrop never changes with the clock.
    std::optional<QRegion> movingArea(QSizeF size) const override;

    // Sideways shift of mesh vertex (row, column) at scene clock e, for the scene width and the picture's fit.
    static double sway(int row, int column, double e, double sceneWidth, double weight);
    // How strongly vertex (row, column) sways (0..1) for a fit taking `source` from a picture of `pictureSize`.
    static double swayWeight(int row, int column, QRectF source, QSize pictureSize);
    // Number of triangles drawn again over the blit on a moving frame.
    int movingTriangleCount() const { return static_cast<int>(m_triangles.size()); }

private:
    void fit(QSizeF size, double ratio);
    void fitCrowns();
    void paintMoving(QPainter &painter, QSizeF size, double e);
    // Where the swaying cells of the crowns reach at `size`, worked out once per size.
    const QRegion &crownArea(QSizeF size) const;

    QImage m_picture;
    QPointer<const RotorModel> m_model;
    QSizeF m_size;
    double m_ratio = 0;
    QImage m_texture;                               // picture and veil at the scene size, in device pixels
    std::vector<double> m_weights;                  // per vertex, row by row
    std::vector<MeshVertex> m_vertices;
    std::vector<TexturedMesh::Triangle> m_triangles; // of the cells with a swaying corner
    QImage m_crowns; // the texture's rows under those cells, with its edge columns doubled outwards
    QImage m_still;                                 // the whole static-mode frame
    mutable QSizeF m_crownAreaSize;
    mutable QRegion m_crownArea;
};

} // namespace velkor
