#include "rotor_challenge/rotor_environment_painter.h"

#include "rotor_challenge/rotor_model.h"
#include "scene_kit/mesh_raster.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

namespace velkor {

namespace {

const QColor veilColour = QColor::fromRgb(0x0B141B);
const QColor birdColour = QColor::fromRgb(0x1C2228);
constexpr double maximumSway = 0.0012; // of the scene width
constexpr int birdCount = 3;

struct VeilStop {
    double at;
    double opacity;
};
constexpr VeilStop veil[] = {{0, 0.70}, {0.29, 0.09}, {0.7, 0}, {1, 0.44}};

double veilOpacity(double y)
{
    for (std::size_t k = 1; k < std::size(veil); ++k) {
        if (y <= veil[k].at) {
            const double t = (y - veil[k - 1].at) / (veil[k].at - veil[k - 1].at);
            return veil[k - 1].opacity + (veil[k].opacity - veil[k - 1].opacity) * std::clamp(t, 0.0, 1.0);
        }
    }
    return veil[std::size(veil) - 1].opacity;
}

void paintVeil(QPainter &painter, QSizeF size)
{
    QLinearGradient gradient(0, 0, 0, size.height());
    for (const VeilStop &stop : veil) {
        QColor colour = veilColour;
        colour.setAlphaF(float(stop.opacity));
        gradient.setColorAt(stop.at, colour);
    }
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

struct BirdPlace {
    double x;
    double y;
    double s1;
    double s2;
};

// Bird k of the three at scene clock e, in a scene of `size`.
BirdPlace birdPlace(int k, double e, QSizeF size)
{
    const double m = std::fmod(0.013 * e + 0.27 * k, 1.0);
    const double s1 = std::sin(6 * m + k);
    const double s2 = std::sin(4.2 * e + k);
    return {(1.16 * m - 0.08) * size.width(), (0.12 + 0.024 * k + 0.015 * s1) * size.height(), s1, s2};
}

// The birds fly under the veil: each is drawn in its colour already seen through the veil at its height, which
// lets the veil live in the fitted picture.
void paintBirds(QPainter &painter, QSizeF size, double e)
{
    const double h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (int k = 0; k < birdCount; ++k) {
        const auto [x, y, s1, s2] = birdPlace(k, e, size);
        const double a = veilOpacity(y / h);
        const auto blend = [a](int bird, int veilChannel) { return int(std::lround(bird * (1 - a) + veilChannel * a)); };
        const QColor seen(blend(birdColour.red(), veilColour.red()), blend(birdColour.green(), veilColour.green()),
                          blend(birdColour.blue(), veilColour.blue()));
        QPainterPath bird;
        bird.moveTo(x - 5, y - 3 * s2);
        bird.quadTo(x - 2, y - 2, x, y);
        bird.quadTo(x + 2, y - 2, x + 5, y - 3 * s2);
        painter.setPen(QPen(seen, 1.2));
        painter.drawPath(bird);
    }
    painter.restore();
}

} // namespace

RotorEnvironmentPainter::RotorEnvironmentPainter(QImage picture, const RotorModel *model)
    : m_picture(std::move(picture)), m_model(model)
{
}

RotorEnvironmentPainter::~RotorEnvironmentPainter()
{
    finishPreparing(); // the pool thread draws into this painter's pictures
}

void RotorEnvironmentPainter::setModel(const RotorModel *model)
{
    m_model = model;
}

double RotorEnvironmentPainter::swayWeight(int row, int column, QRectF source, QSize pictureSize)
{
    if (pictureSize.isEmpty())
        return 0;
    const double tx = (source.left() + source.width() * column / (columns - 1)) / pictureSize.width();
    const double ty = (source.top() + source.height() * row / (rows - 1)) / pictureSize.height();
    const double v = std::clamp((0.29 - ty) / 0.19, 0.0, 1.0);
    const double side = tx < 0.4 ? std::clamp((0.4 - tx) / 0.12, 0.0, 1.0) : std::clamp((tx - 0.65) / 0.14, 0.0, 1.0);
    return v * side * std::sin(std::numbers::pi * column / (columns - 1));
}

double RotorEnvironmentPainter::sway(int row, int column, double e, double sceneWidth, double weight)
{
    return std::sin(0.8 * e + 0.55 * column + 0.3 * row) * weight * maximumSway * sceneWidth;
}

int RotorEnvironmentPainter::swayStep(double e)
{
    const double step = std::floor(e * swayStepsPerSecond);
    return std::isfinite(step) ? int(std::clamp(step, 0.0, double(std::numeric_limits<int>::max()))) : 0;
}

void RotorEnvironmentPainter::fit(QSizeF size, double ratio)
{
    if (size == m_size && ratio == m_ratio)
        return;
    finishPreparing();
    m_size = size;
    m_ratio = ratio;
    const QSize device(std::max(1, int(std::lround(size.width() * ratio))),
                       std::max(1, int(std::lround(size.height() * ratio))));
    m_texture = TexturedMesh::coverFitted(m_picture, device);
    m_deviceRows = m_texture.height();
    if (!m_texture.isNull()) {
        {
            QPainter painter(&m_texture);
            paintVeil(painter, QSizeF(device));
        }
        // The picture is opaque: saying so lets the blit and the textured fills copy instead of blend.
        m_texture.convertTo(QImage::Format_RGB32);
    }

    const QRectF source = TexturedMesh::coverSource(m_picture.size(), size);
    m_weights.assign(static_cast<std::size_t>(rows * columns), 0.0);
    m_vertices.assign(static_cast<std::size_t>(rows * columns), MeshVertex{});
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const auto at = static_cast<std::size_t>(i * columns + j);
            m_weights[at] = swayWeight(i, j, source, m_picture.size());
            const double fx = double(j) / (columns - 1);
            const double fy = double(i) / (rows - 1);
            m_vertices[at] = {QPointF(fx * size.width(), fy * size.height()),
                              QPointF(fx * device.width(), fy * device.height())};
        }
    }
    m_triangles.clear();
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            const int a = i * columns + j;
            const int corners[] = {a, a + 1, a + columns, a + columns + 1};
            const bool sways = std::ranges::any_of(corners, [this](int k) {
                return m_weights[static_cast<std::size_t>(k)] != 0;
            });
            if (!sways)
                continue;
            m_triangles.push_back({a, a + 1, a + columns});
            m_triangles.push_back({a + 1, a + columns + 1, a + columns});
        }
    }
    fitCrowns();
}

void RotorEnvironmentPainter::fitCrowns()
{
    m_crowns = QImage();
    m_shown = CrownRows();
    m_next = CrownRows();
    if (m_texture.isNull() || m_triangles.empty())
        return;
    // The rows of the texture the swaying cells read, and one more for the filter's lower neighbour.
    double lowest = 0;
    for (const TexturedMesh::Triangle &triangle : m_triangles)
        for (const int k : triangle)
            lowest = std::max(lowest, m_vertices[static_cast<std::size_t>(k)].texture.y());
    const int height = std::min(m_texture.height(), int(std::ceil(lowest)) + 2);
    // The rasteriser repeats its texture past the edges: a column of the picture's own edge on either side keeps
    // a pinned edge that a swaying neighbour pulls a fraction of a pixel outwards from reading the far side.
    const int width = m_texture.width();
    m_crowns = QImage(width + 2, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(m_texture.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(m_crowns.scanLine(y));
        to[0] = from[0];
        std::copy(from, from + width, to + 1);
        to[width + 1] = from[width - 1];
    }
    for (MeshVertex &vertex : m_vertices)
        vertex.texture.rx() += 1;
    for (CrownRows *crowns : {&m_shown, &m_next}) {
        crowns->pixels = QImage(width, height, QImage::Format_RGB32);
        crowns->vertices = m_vertices;
    }
    // The crowns' rows are drawn from m_crowns from now on: the texture keeps only the rows below them.
    m_texture = height < m_texture.height() ? m_texture.copy(0, height, width, m_texture.height() - height) : QImage();
}

void RotorEnvironmentPainter::placeVertices(CrownRows &crowns, int step) const
{
    // In device pixels, as the painter's scale to the device would place them.
    const double e = step / swayStepsPerSecond;
    const double width = m_size.width();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const auto at = static_cast<std::size_t>(i * columns + j);
            const double x = double(j) / (columns - 1) * width + sway(i, j, e, width, m_weights[at]);
            const double y = double(i) / (rows - 1) * m_size.height();
            crowns.vertices[at].position = QPointF(x * m_ratio, y * m_ratio);
        }
    }
    crowns.step = step;
}

void RotorEnvironmentPainter::drawCrowns(const CrownRows &crowns, uchar *bits, int firstRow, int endRow) const
{
    // Through a picture of its own over the same pixels: two threads may each draw a band of rows at once.
    const QImage &shape = crowns.pixels;
    QImage pixels(bits, shape.width(), shape.height(), shape.bytesPerLine(), shape.format());
    // The texture's rows first, as the blit under the mesh gives them.
    for (int y = firstRow; y < endRow; ++y) {
        const auto *texture = reinterpret_cast<const QRgb *>(m_crowns.constScanLine(y)) + 1;
        std::copy(texture, texture + pixels.width(), reinterpret_cast<QRgb *>(pixels.scanLine(y)));
    }
    // Then the mesh, straight through the scenes' rasteriser rather than a textured brush per triangle: it writes
    // the opaque texture into the pixels directly. A clip of whole rows changes none of the pixels it draws.
    QPainter painter(&pixels);
    painter.setClipRect(QRect(0, firstRow, pixels.width(), endRow - firstRow));
    MeshPiece mesh;
    mesh.picture.bits = m_crowns.constBits();
    mesh.picture.stride = m_crowns.bytesPerLine();
    mesh.picture.width = m_crowns.width();
    mesh.picture.height = m_crowns.height();
    mesh.picture.opaque = true;
    mesh.vertices = crowns.vertices;
    mesh.triangles = m_triangles;
    drawMeshPieces(painter, std::span(&mesh, 1));
}

void RotorEnvironmentPainter::finishPreparing()
{
    m_preparing.reset(); // runs what no thread has taken and waits for what one has
}

void RotorEnvironmentPainter::prepareStep(int step)
{
    finishPreparing();
    placeVertices(m_next, step);
    // Two jobs, the upper and the lower half of the rows: the pool gives a thread to work of more than one job. The
    // frames of the step shown go on meanwhile; the next step waits only for what is not drawn by then.
    uchar *const bits = m_next.pixels.bits();
    const int height = m_next.pixels.height();
    m_preparing.emplace(2, 2, [this, bits, height](int half) {
        drawCrowns(m_next, bits, half == 0 ? 0 : height / 2, half == 0 ? height / 2 : height);
    });
}

void RotorEnvironmentPainter::showStep(int step)
{
    if (m_shown.step == step)
        return;
    finishPreparing();
    if (m_next.step == step) {
        std::swap(m_shown, m_next);
    } else {
        placeVertices(m_shown, step);
        drawCrowns(m_shown, m_shown.pixels.bits(), 0, m_shown.pixels.height());
    }
}

bool RotorEnvironmentPainter::followsRunTimeOnly() const
{
    return !(m_model && m_model->motion());
}

const QRegion &RotorEnvironmentPainter::crownArea(QSizeF size) const
{
    if (size == m_crownAreaSize)
        return m_crownArea;
    const QRectF source = TexturedMesh::coverSource(m_picture.size(), size);
    const auto sways = [&source, this](int i, int j) { return swayWeight(i, j, source, m_picture.size()) != 0; };
    // A cell's triangles lie within its corners, which move sideways by at most the widest sway; a few pixels
    // more take in pixels rounded out to whole device pixels.
    const double reach = maximumSway * size.width() + 3;
    QRegion area;
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            if (!sways(i, j) && !sways(i, j + 1) && !sways(i + 1, j) && !sways(i + 1, j + 1))
                continue;
            const QRectF cell(QPointF(double(j) / (columns - 1) * size.width(), double(i) / (rows - 1) * size.height()),
                              QPointF(double(j + 1) / (columns - 1) * size.width(),
                                      double(i + 1) / (rows - 1) * size.height()));
            area |= cell.adjusted(-reach, -reach, reach, reach).toAlignedRect();
        }
    }
    m_crownAreaSize = size;
    m_crownArea = area;
    return m_crownArea;
}

std::optional<QRegion> RotorEnvironmentPainter::movingArea(QSizeF size) const
{
    if (m_picture.isNull() || size.isEmpty())
        return QRegion();
    // The still frame shows the trees and birds as they stand at clock 0.
    const bool moving = m_model && m_model->motion();
    const double e = moving ? m_model->clock() : 0.0;
    // The crowns change only with the sway step: on the frames of the step last painted only the birds fly.
    const bool crownsChange = size != m_size || m_shown.step != (moving ? swayStep(e) : 0);
    QRegion area = crownsChange ? crownArea(size) : QRegion();
    // A bird's two wings reach five pixels to either side and three and a half up and down, its stroke a little
    // more with antialiasing.
    for (int k = 0; k < birdCount; ++k) {
        const BirdPlace bird = birdPlace(k, e, size);
        area |= QRectF(bird.x - 8, bird.y - 8, 16, 16).toAlignedRect();
    }
    return area & QRect(QPoint(0, 0), size.toSize());
}

void RotorEnvironmentPainter::paint(QPainter &painter, QSizeF size)
{
    if (m_picture.isNull() || size.isEmpty())
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    fit(size, ratio);
    const int rowsDrawn = m_crowns.isNull() ? 0 : m_crowns.height();
    if (m_deviceRows == 0)
        return;
    const bool moving = m_model && m_model->motion();
    // The still frame shows the trees and birds as they stand at clock 0.
    const double e = moving ? m_model->clock() : 0.0;
    if (rowsDrawn > 0) {
        const int step = moving ? swayStep(e) : 0;
        showStep(step);
        // The frames of a turning run go on to the next step.
        if (moving && m_next.step != step + 1)
            prepareStep(step + 1);
    }
    const double across = size.width();
    const double deviceToScene = size.height() / m_deviceRows;
    if (!m_texture.isNull()) {
        const double top = rowsDrawn * deviceToScene;
        painter.drawImage(QRectF(0, top, across, size.height() - top), m_texture, QRectF(m_texture.rect()));
    }
    if (rowsDrawn > 0)
        painter.drawImage(QRectF(0, 0, across, rowsDrawn * deviceToScene), m_shown.pixels,
                          QRectF(0, 0, m_shown.pixels.width(), rowsDrawn));
    paintBirds(painter, size, e);
}

} // namespace velkor
