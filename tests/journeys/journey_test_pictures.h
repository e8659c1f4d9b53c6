#pragma once

// Small hand-made route pictures for the journey model tests.
//
// Five cover pictures (the route's cover, two spares, picture 3 for the cabin and working vehicles, picture 4 for
// machines and container doors) of 40 × 40 with a transparent margin of 10 px: their bounds are the opaque 20 × 20
// middle, so a pose rectangle shows only opaque pixels. With `coversStopShots` false every cover pixel is
// transparent. Ten walker sheets of 4 × 4 cells of 16 × 32: a body in columns 4..11 down to row 20, then two legs
// (columns 4..6 and 9..11) with a gap between them.

#include "forest_patrol/patrol_model_pictures.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

namespace velkor::test {

inline constexpr int journeyWalkerSheets = 10;

class TestJourneyPictures : public PatrolModelPictures {
public:
    explicit TestJourneyPictures(bool coversStopShots = true)
    {
        for (int picture = 0; picture < 5; ++picture) {
            QImage image(40, 40, QImage::Format_RGBA8888);
            image.fill(Qt::transparent);
            if (coversStopShots) {
                QPainter painter(&image);
                painter.fillRect(QRect(10, 10, 20, 20), QColor(90, 90, 100));
            }
            m_covers.push_back(image);
        }
        for (int sheet = 0; sheet < journeyWalkerSheets; ++sheet)
            m_walkers.emplace_back(walkerSheet());
    }

    static QImage walkerSheet()
    {
        QImage sheet(64, 128, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::transparent);
        QPainter painter(&sheet);
        for (int frame = 0; frame < 16; ++frame) {
            const QPoint cell((frame % 4) * 16, (frame / 4) * 32);
            painter.fillRect(QRect(cell + QPoint(4, 2), QSize(8, 18)), QColor(200, 40, 30));
            painter.fillRect(QRect(cell + QPoint(4, 20), QSize(3, 11)), QColor(200, 40, 30));
            painter.fillRect(QRect(cell + QPoint(9, 20), QSize(3, 11)), QColor(200, 40, 30));
        }
        return sheet;
    }

    const QImage &backgroundPicture() const override { return m_empty; }
    const QImage &floorPicture() const override { return m_empty; }
    const QImage &soilPicture() const override { return m_empty; }
    int coverCount() const override { return static_cast<int>(m_covers.size()); }
    const QImage &coverPicture(int cover) const override { return m_covers.at(std::size_t(cover)); }
    QRect coverBounds(int) const override { return {10, 10, 20, 20}; }
    double coverAspect(int) const override { return 1.0; }
    int coverAlpha(int cover, double u, double v) const override
    {
        if (!(u >= 0 && u < 1) || !(v >= 0 && v < 1))
            return 0;
        const QImage &image = m_covers.at(std::size_t(cover));
        const int x = std::min(10 + static_cast<int>(u * 20), 29);
        const int y = std::min(10 + static_cast<int>(v * 20), 29);
        return image.pixelColor(x, y).alpha();
    }
    int walkerCount() const override { return static_cast<int>(m_walkers.size()); }
    const CityAtlas &walkerAtlas(int sheet) const override { return m_walkers.at(std::size_t(sheet)); }

private:
    QImage m_empty;
    std::vector<QImage> m_covers;
    std::vector<CityAtlas> m_walkers;
};

inline std::shared_ptr<const PatrolModelPictures> testJourneyPictures(bool coversStopShots = true)
{
    return std::make_shared<TestJourneyPictures>(coversStopShots);
}

} // namespace velkor::test
