// A plain, slow model of the scenes' textured-mesh rasteriser and pictures that show where it goes wrong, shared by
// the mesh and the mesh batch tests.
#pragma once

#include "scene_kit/textured_mesh.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velkor::test {

// A plain, slow model of a modulated mesh: for each pixel centre, the triangle that holds it, its texture point
// and colour by barycentric weights, the repeating picture filtered bilinearly in floating point (between texels
// in sixteenths, as the routine does), and the product laid source-over onto `canvas`.
inline void referenceDraw(QImage &canvas, const QImage &picture, const std::vector<MeshVertex> &vertices,
                   const std::vector<TexturedMesh::Triangle> &triangles)
{
    const auto texel = [&](int x, int y, int k) {
        x = ((x % picture.width()) + picture.width()) % picture.width();
        y = ((y % picture.height()) + picture.height()) % picture.height();
        const QRgb p = picture.pixel(x, y); // premultiplied picture: channels as stored
        const int shift[4] = {24, 16, 8, 0};
        return double((p >> shift[k]) & 0xFF);
    };
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QPointF c(x + 0.5, y + 0.5);
            for (const auto &t : triangles) {
                const MeshVertex &a = vertices[t[0]], &b = vertices[t[1]], &d = vertices[t[2]];
                const QPointF e1 = b.position - a.position, e2 = d.position - a.position, q = c - a.position;
                const double det = e1.x() * e2.y() - e2.x() * e1.y();
                const double wb = (q.x() * e2.y() - e2.x() * q.y()) / det;
                const double wd = (e1.x() * q.y() - q.x() * e1.y()) / det;
                const double wa = 1 - wb - wd;
                if (wa < -1e-9 || wb < -1e-9 || wd < -1e-9)
                    continue;
                const QPointF uv = a.texture * wa + b.texture * wb + d.texture * wd - QPointF(0.5, 0.5);
                const int x0 = int(std::floor(uv.x())), y0 = int(std::floor(uv.y()));
                // The routine resolves a point between texels to a sixteenth of a texel.
                const double fx = std::floor((uv.x() - x0) * 16) / 16, fy = std::floor((uv.y() - y0) * 16) / 16;
                double out[4];
                for (int k = 0; k < 4; ++k) {
                    const double sample = (texel(x0, y0, k) * (1 - fx) + texel(x0 + 1, y0, k) * fx) * (1 - fy)
                                          + (texel(x0, y0 + 1, k) * (1 - fx) + texel(x0 + 1, y0 + 1, k) * fx) * fy;
                    double colour = 0;
                    for (const auto &[vertex, w] : {std::pair{&a, wa}, {&b, wb}, {&d, wd}}) {
                        const double alpha = qAlpha(vertex->colour) / 255.0;
                        const int channel[4] = {qAlpha(vertex->colour), qRed(vertex->colour),
                                                qGreen(vertex->colour), qBlue(vertex->colour)};
                        colour += w * (k == 0 ? alpha : channel[k] / 255.0 * alpha);
                    }
                    out[k] = sample * colour;
                }
                const QRgb under = canvas.pixel(x, y);
                const double keep = 1 - out[0] / 255.0;
                canvas.setPixel(x, y, qRgba(int(std::lround(out[1] + qRed(under) * keep)),
                                            int(std::lround(out[2] + qGreen(under) * keep)),
                                            int(std::lround(out[3] + qBlue(under) * keep)),
                                            int(std::lround(out[0] + qAlpha(under) * keep))));
                break;
            }
        }
}

// The largest difference of any channel between two pictures of one size.
inline int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

inline QImage speckledPicture(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qPremultiply(qRgba((x * 37 + y * 11) % 256, (x * x + 3 * y) % 256,
                                                      (y * 29) % 256, 120 + (x + y) % 136)));
    return picture;
}

// Smooth waves that repeat with the picture: neighbouring texels, across its edges too, differ by a few tens of
// levels, so landing a sixteenth of a texel off (the routine steps in fixed point, the model in floating point)
// stays within the tolerance, while a whole texel off does not.
inline QImage opaquePicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    const double turn = 2 * M_PI;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double across = double(x) / size.width(), along = double(y) / size.height();
            picture.setPixel(x, y, qRgb(int(128 + 100 * std::sin(turn * across)), int(128 + 100 * std::cos(turn * along)),
                                        int(128 + 60 * std::sin(turn * (across + along)))));
        }
    return picture;
}

} // namespace velkor::test
