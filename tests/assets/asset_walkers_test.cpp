// The city walker sheets: each a 4 × 4 walk cycle whose every frame holds a whole figure, clear of the cell top
// and reaching well down, on a transparent background that the strictest sheet loader accepts.
#include "platform/asset_paths.h"
#include "scene_kit/city_atlas.h"
#include "scene_kit/walker_frame_painter.h"
#include "support/widget_probe.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

namespace velkor {
namespace {

const QStringList walkerNames = {"young",  "senior-dog", "family",   "male-opponent", "female-opponent",
                                 "office", "backpack",   "couple"};

QString sheetAsset(const QString &name)
{
    return QStringLiteral("assets/images/city-%1-walk-v1.png").arg(name);
}

CityAtlas loadAtlas(const QString &name)
{
    return CityAtlas(QImage(assetResourcePath(sheetAsset(name))));
}

TEST(AssetWalkers, everySheetIsAWalkOfWholeFiguresOnATransparentGround)
{
    for (const QString &name : walkerNames) {
        SCOPED_TRACE(name.toStdString());
        const CityAtlas atlas = loadAtlas(name);
        ASSERT_FALSE(atlas.image().isNull());
        EXPECT_EQ(atlas.image().width() % 4, 0);
        EXPECT_EQ(atlas.image().height() % 4, 0);
        EXPECT_NEAR(double(atlas.image().width()) / atlas.image().height(), 0.5, 1e-9); // cells of 1 : 2
        EXPECT_GE(atlas.image().width() / 4, 200);
        EXPECT_NO_THROW(requireTransparentCellCorners(atlas.mask(), 8, QStringLiteral("corner")));
        for (int frame = 0; frame < 16; ++frame) {
            const FrameRegistration r = atlas.registration(frame);
            EXPECT_GT(r.top, 0.002) << frame;
            EXPECT_GE(r.bottom, 0.7) << frame;
            EXPECT_LE(r.bottom - r.top, 0.995) << frame;
            EXPECT_GT(r.centre, 0.2) << frame;
            EXPECT_LT(r.centre, 0.8) << frame;
            // No frame reaches its cell's other corners or edges either: nothing bleeds into a neighbour.
            for (const auto &[u, v] : {std::pair{0.999, 0.0}, {0.0, 0.999}, {0.999, 0.999}, {0.5, 0.0}, {0.0, 0.5}})
                EXPECT_EQ(atlas.mask().alphaAt(frame, u, v), 0) << frame << " at " << u << "," << v;
            // The figure walks: the next frame differs.
            EXPECT_NE(atlas.image().copy(atlas.sourceRect(frame).toRect()),
                      atlas.image().copy(atlas.sourceRect(frame + 1).toRect()))
                << frame;
        }
    }
}

TEST(AssetWalkers, singleWalkersLeaveAGapBetweenTheirLegs)
{
    // A shot between the legs passes on to whoever walks behind.
    for (const QString name : {"young", "male-opponent", "female-opponent", "office", "backpack"}) {
        SCOPED_TRACE(name.toStdString());
        const CityAtlas atlas = loadAtlas(name);
        for (int frame = 0; frame < 16; frame += 4) {
            const FrameRegistration r = atlas.registration(frame);
            const double v = r.top + 0.78 * (r.bottom - r.top);
            EXPECT_LT(atlas.mask().alphaAt(frame, r.centre, v), 128) << frame;
            EXPECT_GE(atlas.mask().alphaAt(frame, r.centre - 0.08, v) + atlas.mask().alphaAt(frame, r.centre + 0.08, v),
                      128)
                << frame;
        }
    }
}

TEST(AssetWalkers, theCrowdOnThePromenadeLooksRight)
{
    // Not an assertion beyond loading: the eight walkers registered into equal boxes on the promenade, as the
    // city walk draws them, for a person to look at.
    QImage scene(1280, 720, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, 1280, 720),
                          QImage(assetResourcePath(QStringLiteral("assets/images/city-promenade-v1.png"))));
        painter.setPen(QColor(255, 255, 0, 160));
        painter.drawLine(QPointF(0, 0.49 * 720), QPointF(1280, 0.49 * 720));
        WalkerFramePainter walkers;
        for (int i = 0; i < walkerNames.size(); ++i) {
            const CityAtlas atlas = loadAtlas(walkerNames[i]);
            const double h = 160 + 30 * (i % 3);
            const QRectF box(40 + i * 155, 700 - h - 20 * (i % 2), h / 2, h);
            const int frame = 2 * i;
            walkers.paint(painter, atlas.image(),
                          {frame, 0.35, atlas.frameRect(box, frame), atlas.frameRect(box, frame + 1)});
        }
    }
    EXPECT_FALSE(test::saveScreenshot(scene, QStringLiteral("city_walkers_on_promenade")).isEmpty());
}

} // namespace
} // namespace velkor
