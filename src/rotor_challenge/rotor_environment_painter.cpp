#include "rotor_challenge/rotor_environment_painter.h"

#include "rotor_challenge/rotor_model.h"
#include "scene_kit/mesh_raster.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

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

void RotorEnvironmentPainter::fit(QSizeF size, double ratio)
{
    if (size == m_size && ratio == m_ratio)
        return;
    m_size = size;
    m_ratio = ratio;
    m_still = QImage();
    const QSize device(std::max(1, int(std::lround(size.width() * ratio))),
                       std::max(1, int(std::lround(size.height() * ratio))));
    m_texture = TexturedMesh::coverFitted(m_picture, device);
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
}

void RotorEnvironmentPainter::paintMoving(QPainter &painter, QSizeF size, double e)
{
    painter.drawImage(QRectF(QPointF(0, 0), size), m_texture);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const auto at = static_cast<std::size_t>(i * columns + j);
            const double weight = m_weights[at];
            if (weight == 0)
                continue;
            m_vertices[at].position.setX(double(j) / (columns - 1) * size.width()
                                         + sway(i, j, e, size.width(), weight));
        }
    }
    // Straight through the scenes' rasteriser rather than a textured brush per triangle: the crowns cover a
    // quarter of the screen on every frame, and it writes an opaque texture into the layer's pixels directly,
    // shared by several threads when the area is large.
    MeshPiece crowns;
    crowns.picture.bits = m_crowns.constBits();
    crowns.picture.stride = m_crowns.bytesPerLine();
    crowns.picture.width = m_crowns.width();
    crowns.picture.height = m_crowns.height();
    crowns.picture.opaque = true;
    crowns.vertices = m_vertices;
    crowns.triangles = m_triangles;
    drawMeshPieces(painter, std::span(&crowns, 1));
    paintBirds(painter, size, e);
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
    const double e = m_model && m_model->motion() ? m_model->clock() : 0.0;
    QRegion area = crownArea(size);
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
    if (m_texture.isNull())
        return;
    const bool moving = m_model && m_model->motion();
    if (moving) {
        paintMoving(painter, size, m_model->clock());
        return;
    }
    if (m_still.isNull()) {
        m_still = QImage(m_texture.size(), QImage::Format_RGB32);
        m_still.setDevicePixelRatio(ratio);
        QPainter still(&m_still);
        paintMoving(still, size, 0);
    }
    painter.drawImage(QRectF(QPointF(0, 0), size), m_still);
}

} // namespace velkor
