#pragma once

#include "platform/pool_jobs.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/textured_mesh.h"

#include <QImage>
#include <QPointer>
#include <QRegion>

#include <optional>
#include <vector>

namespace velkor {

class RotorModel;

// The rotor challenge's backdrop: the outdoor range picture cover-fitted to the scene, with the tree crowns at its
// upper left and upper right swaying on a 19 × 37 vertex mesh, three birds crossing the sky, and a dark veil that
// clears through the middle. In the static mode the trees and birds stand still.
//
// The sway is a fraction of a percent of the width and touches only the top 29 % of the picture beside the range,
// so the picture (with the veil, which is vertical and so unaffected by a sideways sway) is fitted once per size
// and blitted, and only the mesh cells with a swaying corner are drawn over it, each triangle by its affine map.
// The trees sway in steps of a thirtieth of a second, by at most about 0.06 px of a full-HD scene a step: the
// rows of the crowns are kept as drawn for the step shown, and those of the next step are drawn by a pool thread
// while the frames of this one are shown. The static mode shows step 0.
class RotorEnvironmentPainter : public ScenePainter {
public:
    static constexpr int rows = 19;
    static constexpr int columns = 37;
    static constexpr double swayStepsPerSecond = 30;

    RotorEnvironmentPainter(QImage picture, const RotorModel *model = nullptr);
    ~RotorEnvironmentPainter() override;
    RotorEnvironmentPainter(const RotorEnvironmentPainter &) = delete;
    RotorEnvironmentPainter &operator=(const RotorEnvironmentPainter &) = delete;

    // The model whose clock and mode move the trees and birds; the scene sets it when it makes its model. Without
    // one the backdrop stands still.
    void setModel(const RotorModel *model);

    void paint(QPainter &painter, QSizeF size) override;
    // The trees sway and the birds fly with the clock.
    bool followsModel() const override { return true; }
    // In the static mode the frame stands as at clock 0 whatever the clock says.
    bool followsRunTimeOnly() const override;
    // The birds where they fly now, and the cells of the tree crowns that sway (with their widest sway) when the
    // next paint shows another sway step than the last: the rest of the backdrop never changes with the clock.
    std::optional<QRegion> movingArea(QSizeF size) const override;

    // Sideways shift of mesh vertex (row, column) at scene clock e, for the scene width and the picture's fit.
    static double sway(int row, int column, double e, double sceneWidth, double weight);
    // How strongly vertex (row, column) sways (0..1) for a fit taking `source` from a picture of `pictureSize`.
    static double swayWeight(int row, int column, QRectF source, QSize pictureSize);
    // The sway step the trees stand at at scene clock e (step k shows them as at clock k / swayStepsPerSecond).
    static int swayStep(double e);
    // Number of triangles drawn over the blit for each sway step.
    int movingTriangleCount() const { return static_cast<int>(m_triangles.size()); }

private:
    // The rows of the texture the crowns reach, as drawn for one sway step.
    struct CrownRows {
        QImage pixels;                    // device pixels, the texture's width
        std::vector<MeshVertex> vertices; // positions in device pixels
        int step = -1;                    // none drawn
    };

    void fit(QSizeF size, double ratio);
    void fitCrowns();
    // The crowns' vertices as they stand at sway step `step`.
    void placeVertices(CrownRows &crowns, int step) const;
    // The rows [firstRow, endRow) of `crowns`, whose pixels are `bits`, drawn for its vertices: the texture's rows
    // with the mesh over them.
    void drawCrowns(const CrownRows &crowns, uchar *bits, int firstRow, int endRow) const;
    // m_shown showing `step`, taken from the rows the pool thread drew where they are that step's.
    void showStep(int step);
    void prepareStep(int step);
    void finishPreparing();
    // Where the swaying cells of the crowns reach at `size`, worked out once per size.
    const QRegion &crownArea(QSizeF size) const;

    QImage m_picture;
    QPointer<const RotorModel> m_model;
    QSizeF m_size;
    double m_ratio = 0;
    // Picture and veil at the scene size in device pixels; once the crowns are fitted, only the rows below them.
    QImage m_texture;
    int m_deviceRows = 0; // the scene's height in device pixels
    std::vector<double> m_weights;                  // per vertex, row by row
    std::vector<MeshVertex> m_vertices;             // unswayed; the texture points are into m_crowns
    std::vector<TexturedMesh::Triangle> m_triangles; // of the cells with a swaying corner
    QImage m_crowns; // the texture's rows under those cells, with its edge columns doubled outwards
    CrownRows m_shown;
    CrownRows m_next;
    std::optional<PoolJobsInOrder> m_preparing; // draws m_next; what it uses stays untouched while it runs
    mutable QSizeF m_crownAreaSize;
    mutable QRegion m_crownArea;
};

} // namespace velkor
