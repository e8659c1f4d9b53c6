#pragma once

// Small hand-made patrol pictures for the model tests, and the bundled pictures for the painter tests.
//
// Cover pictures (pine, birch, shrub) are 20 × 200 with their bounds the whole picture: opaque in the left half
// above the lowest 5 % (rows 190..199), transparent elsewhere; with `coversStopShots` false every cover pixel is
// transparent, so that covers never hide an opponent. Walker sheets are 4 × 4 cells of 16 × 32: every frame opaque
// in columns 4..11 of its cell, even frames also in columns 0..3, odd frames also in columns 12..15.

#include "forest_patrol/patrol_assets.h"
#include "forest_patrol/patrol_model_pictures.h"

#include "support/task_runner.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <vector>

namespace velkor::test {

inline constexpr int patrolCoverWidth = 20;
inline constexpr int patrolCoverHeight = 200;
inline constexpr int patrolCoverOpaqueRows = 190;
inline constexpr int patrolCellWidth = 16;
inline constexpr int patrolCellHeight = 32;

inline QImage patrolTestCover(bool opaque)
{
    QImage picture(patrolCoverWidth, patrolCoverHeight, QImage::Format_RGBA8888);
    picture.fill(Qt::transparent);
    if (opaque) {
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, patrolCoverWidth / 2, patrolCoverOpaqueRows), QColor(40, 90, 40));
    }
    return picture;
}

inline QImage patrolTestSheet()
{
    QImage sheet(4 * patrolCellWidth, 4 * patrolCellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (int frame = 0; frame < 16; ++frame) {
        const QPoint cell((frame % 4) * patrolCellWidth, (frame / 4) * patrolCellHeight);
        painter.fillRect(QRect(cell + QPoint(4, 0), QSize(8, patrolCellHeight)), QColor(200, 40, 30));
        const int side = frame % 2 == 0 ? 0 : 12;
        painter.fillRect(QRect(cell + QPoint(side, 0), QSize(4, patrolCellHeight)), QColor(200, 40, 30));
    }
    return sheet;
}

// The alpha of an RGBA8888 picture at (u, v) of the whole picture; 0 outside [0, 1).
inline int patrolTestAlpha(const QImage &picture, double u, double v)
{
    if (!(u >= 0 && u < 1) || !(v >= 0 && v < 1))
        return 0;
    const int x = std::min(static_cast<int>(u * picture.width()), picture.width() - 1);
    const int y = std::min(static_cast<int>(v * picture.height()), picture.height() - 1);
    return picture.constScanLine(y)[4 * x + 3];
}

class TestPatrolPictures : public PatrolModelPictures {
public:
    explicit TestPatrolPictures(bool coversStopShots = true)
    {
        for (int kind = 0; kind < 3; ++kind)
            m_covers.push_back(patrolTestCover(coversStopShots));
        for (int actor = 0; actor < 2; ++actor)
            m_walkers.emplace_back(patrolTestSheet());
    }

    const QImage &backgroundPicture() const override { return m_empty; }
    const QImage &floorPicture() const override { return m_empty; }
    const QImage &soilPicture() const override { return m_empty; }
    int coverCount() const override { return static_cast<int>(m_covers.size()); }
    const QImage &coverPicture(int cover) const override { return m_covers.at(std::size_t(cover)); }
    QRect coverBounds(int cover) const override { return m_covers.at(std::size_t(cover)).rect(); }
    double coverAspect(int cover) const override
    {
        const QRect bounds = coverBounds(cover);
        return double(bounds.width()) / double(bounds.height());
    }
    int coverAlpha(int cover, double u, double v) const override
    {
        return patrolTestAlpha(m_covers.at(std::size_t(cover)), u, v);
    }
    int walkerCount() const override { return static_cast<int>(m_walkers.size()); }
    const CityAtlas &walkerAtlas(int actor) const override { return m_walkers.at(std::size_t(actor)); }

private:
    QImage m_empty;
    std::vector<QImage> m_covers;
    std::vector<CityAtlas> m_walkers;
};

inline std::shared_ptr<const PatrolModelPictures> testPatrolPictures(bool coversStopShots = true)
{
    return std::make_shared<TestPatrolPictures>(coversStopShots);
}

// The pictures the program ships, decoded once for all the tests.
inline std::shared_ptr<const PatrolAssets> bundledPatrolAssets()
{
    static const auto assets = std::make_shared<const PatrolAssets>(await(PatrolAssets::load()));
    return assets;
}

} // namespace velkor::test
