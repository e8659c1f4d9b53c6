// In-memory pictures for the patrol and journey benchmarks, of the bundled sizes, so that their figures do not depend
// on the scenes' pictures being built.
#pragma once

#include "forest_patrol/patrol_model_pictures.h"
#include "scene_kit/city_atlas.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace velkor::bench {

// A 4×4 walker sheet of 256×512 cells with a figure-sized block in every frame; `stride` shifts the block a little
// from frame to frame, so that neighbouring frames differ as a walk's do.
inline QImage benchWalkerSheet(int stride = 0)
{
    QImage sheet(1024, 2048, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (int frame = 0; frame < 16; ++frame) {
        const QPointF cell((frame % 4) * 256.0, (frame / 4) * 512.0);
        painter.fillRect(QRectF(cell + QPointF(80 + stride * frame, 60), QSizeF(96, 440)), QColor(190, 40, 30));
    }
    return sheet;
}

// The model's pictures: the covers given, all with the same opaque bounds; `walkers` sheets of benchWalkerSheet(); a
// background, floor and soil only where given.
class BenchPatrolPictures : public PatrolModelPictures {
public:
    struct Grounds {
        QImage background;
        QImage floor;
        QImage soil;
    };

    BenchPatrolPictures(std::vector<QImage> covers, QRect coverBounds, int walkers, int walkerStride = 0,
                        Grounds grounds = {})
        : m_grounds(std::move(grounds)), m_covers(std::move(covers)), m_coverBounds(coverBounds)
    {
        for (int sheet = 0; sheet < walkers; ++sheet) {
            m_walkers.emplace_back(benchWalkerSheet(walkerStride));
            m_walkers.back().prepareAnimation();
        }
    }

    const QImage &backgroundPicture() const override { return m_grounds.background; }
    const QImage &floorPicture() const override { return m_grounds.floor; }
    const QImage &soilPicture() const override { return m_grounds.soil; }
    int coverCount() const override { return int(m_covers.size()); }
    const QImage &coverPicture(int cover) const override { return m_covers[std::size_t(cover)]; }
    QRect coverBounds(int) const override { return m_coverBounds; }
    double coverAspect(int) const override { return double(m_coverBounds.width()) / m_coverBounds.height(); }
    int coverAlpha(int cover, double u, double v) const override
    {
        if (!(u >= 0 && u < 1) || !(v >= 0 && v < 1))
            return 0;
        const int x = std::min(m_coverBounds.left() + int(u * m_coverBounds.width()), m_coverBounds.right());
        const int y = std::min(m_coverBounds.top() + int(v * m_coverBounds.height()), m_coverBounds.bottom());
        // Covers are 32-bit RGBA8888 or ARGB32: on this little-endian machine the alpha is the fourth byte of both.
        return m_covers[std::size_t(cover)].constScanLine(y)[4 * x + 3];
    }
    int walkerCount() const override { return int(m_walkers.size()); }
    const CityAtlas &walkerAtlas(int sheet) const override { return m_walkers[std::size_t(sheet)]; }

private:
    Grounds m_grounds;
    std::vector<QImage> m_covers;
    QRect m_coverBounds;
    std::vector<CityAtlas> m_walkers;
};

} // namespace velkor::bench
