#include "forest_patrol/patrol_assets.h"
#include "forest_patrol/patrol_environment_painter.h"
#include "forest_patrol/patrol_model.h"

#include "forest_patrol/patrol_test_pictures.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace velkor::patrol_environment_area_test {
namespace {

QString sizeName(QSizeF size, double ratio)
{
    return QStringLiteral("%1x%2 at %3").arg(size.width()).arg(size.height()).arg(ratio);
}

// The host keeps the environment's picture and, on each change of the model, paints it again only inside the
// bounding rectangle of where it moved before and moves now. Followed frame by frame through a swaying run, that
// picture must stay the whole paint of the moment at every size and pixel ratio a screen has: where the far row,
// the right edge or the bob's shift land on a fraction of a pixel, a pixel left out of the area keeps an old
// colour. At 960 wide the bob moves the backdrop by under half a pixel and the sky is left alone; at 2600 wide it
// shifts the backdrop by whole pixels, which must then be painted again.
TEST(PatrolEnvironmentPainter, aPictureRepaintedWhereItMovesStaysTheWholePaint)
{
    enum class Sky { kept, repainted, either };
    const struct {
        QSizeF size;
        double ratio;
        Sky sky;
    } cases[] = {
        {{960, 540}, 1, Sky::kept},      {{960, 540}, 2, Sky::either},  {{1280, 720}, 1, Sky::either},
        {{1280, 720}, 2, Sky::either},   {{1366, 768}, 1, Sky::either}, {{1366, 768}, 2, Sky::either},
        {{1920, 1080}, 1, Sky::either},  {{1920, 1080}, 2, Sky::either}, {{2600, 500}, 1, Sky::repainted},
        {{2600, 500}, 2, Sky::repainted}, {{1280, 720}, 1.5, Sky::either}, {{1281, 721}, 1, Sky::either},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(sizeName(c.size, c.ratio).toStdString());
        auto model = std::make_unique<PatrolModel>(test::bundledPatrolAssets(), PatrolSettings{}, std::mt19937(11));
        model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
        model->beginOnSignal();
        model->advance(c.size, model->leadIn()); // the bob starts with the walk
        PatrolEnvironmentPainter painter(model.get());
        const QSize pixels = (c.size * c.ratio).toSize();
        const auto wholePaint = [&] {
            QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(c.ratio);
            canvas.fill(Qt::black);
            QPainter p(&canvas);
            p.setRenderHint(QPainter::Antialiasing);
            painter.paint(p, c.size);
            return canvas;
        };
        QImage kept = wholePaint();
        std::optional<QRegion> shown = painter.movingArea(c.size);
        ASSERT_TRUE(shown.has_value());
        const QRect scene(QPoint(0, 0), c.size.toSize());
        const QPoint sky(scene.width() / 2, int(0.2 * c.size.height()));
        int skyRepaints = 0;
        // Steps of one to three frames of 60 a second, so that the bob and the walk land in many places.
        for (int step = 0; step < 40; ++step) {
            for (int frame = 0; frame <= step % 3; ++frame)
                model->advance(c.size, 1.0 / 60);
            const std::optional<QRegion> moving = painter.movingArea(c.size);
            ASSERT_TRUE(moving.has_value());
            const QRect changed = (*moving | *shown).boundingRect() & scene;
            skyRepaints += changed.contains(sky);
            {
                QPainter p(&kept);
                p.setClipRect(changed);
                p.fillRect(changed, Qt::black);
                p.setRenderHint(QPainter::Antialiasing);
                painter.paint(p, c.size);
            }
            shown = painter.movingArea(c.size);
            ASSERT_EQ(kept, wholePaint()) << "step " << step;
        }
        if (c.sky == Sky::repainted)
            EXPECT_GT(skyRepaints, 0);
        else if (c.sky == Sky::kept)
            EXPECT_EQ(skyRepaints, 0) << "the sky is kept";
    }
    // Without a model nothing says where the ground will be: the whole layer.
    EXPECT_EQ(PatrolEnvironmentPainter().movingArea(QSizeF(960, 540)), std::nullopt);
}

// A live model a second into its walk, with the bob started.
std::unique_ptr<PatrolModel> walkingModel(QSizeF size)
{
    auto model = std::make_unique<PatrolModel>(test::bundledPatrolAssets(), PatrolSettings{}, std::mt19937(11));
    model->reset({.awaitSignal = true, .demonstration = false, .motion = std::nullopt});
    model->beginOnSignal();
    model->advance(size, model->leadIn() + 1);
    return model;
}

// The layer painted whole by a painter of its own on a black canvas of `pixels`, shifted by `shift` scene pixels.
QImage freshPaint(const PatrolModel &model, QSizeF size, double ratio, QSize pixels, QPointF shift = {})
{
    PatrolEnvironmentPainter painter(&model);
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(shift);
    painter.paint(p, size);
    return canvas;
}

// The host may paint one moment in parts, each through a clip of its own (round what a layer above hides). The
// painter works the frame out once for the moment and reuses it for the next part: painted part by part, frame
// after frame, the kept picture must stay the whole paint of each moment.
TEST(PatrolEnvironmentPainter, aMomentPaintedInPartsIsTheWholePaint)
{
    const struct {
        QSizeF size;
        double ratio;
    } cases[] = {{{1280, 720}, 1}, {{960, 540}, 2}, {{1001, 563}, 1.5}, {{2600, 500}, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(sizeName(c.size, c.ratio).toStdString());
        auto model = walkingModel(c.size);
        PatrolEnvironmentPainter painter(model.get());
        const QSize pixels = (c.size * c.ratio).toSize();
        QImage kept = freshPaint(*model, c.size, c.ratio, pixels);
        {
            QPainter p(&kept);
            p.setRenderHint(QPainter::Antialiasing);
            painter.paint(p, c.size);
        }
        const QRect scene(QPoint(0, 0), c.size.toSize());
        QRegion shown = *painter.movingArea(c.size);
        for (int step = 0; step < 12; ++step) {
            for (int frame = 0; frame <= step % 3; ++frame)
                model->advance(c.size, 1.0 / 60);
            // Where it moved before and moves now, cut into a band above, and below it three parts of unequal
            // widths: every part borders others, so a part painted from another moment's frame shows at its edges.
            const QRect moving = (*painter.movingArea(c.size) | shown).boundingRect() & scene;
            const int bandEnd = moving.top() + moving.height() / 3;
            const int left = moving.left() + moving.width() / 5, right = moving.left() + 2 * moving.width() / 3;
            const QRect parts[] = {
                QRect(QPoint(moving.left(), moving.top()), QPoint(moving.right(), bandEnd - 1)),
                QRect(QPoint(moving.left(), bandEnd), QPoint(left - 1, moving.bottom())),
                QRect(QPoint(left, bandEnd), QPoint(right - 1, moving.bottom())),
                QRect(QPoint(right, bandEnd), QPoint(moving.right(), moving.bottom())),
            };
            QPainter p(&kept);
            for (const QRect &part : parts) {
                p.save();
                p.setClipRect(part);
                p.setRenderHint(QPainter::Antialiasing);
                painter.paint(p, c.size);
                p.restore();
            }
            p.end();
            shown = *painter.movingArea(c.size);
            ASSERT_EQ(kept, freshPaint(*model, c.size, c.ratio, pixels)) << "step " << step;
        }
    }
}

// What a paint works out for a moment holds only for the painter's place on its device: the same moment painted
// at another place, or after the ground alone was drawn on another device, is worked out again.
TEST(PatrolEnvironmentPainter, theSameMomentPaintedElsewhereIsWorkedOutAgain)
{
    const QSizeF size(1280, 720);
    const QSize pixels(1300, 740);
    auto model = walkingModel(size);
    PatrolEnvironmentPainter painter(model.get());
    const auto paintAt = [&](QPointF shift) {
        QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(shift);
        painter.paint(p, size);
        return canvas;
    };
    EXPECT_EQ(paintAt({}), freshPaint(*model, size, 1, pixels));
    EXPECT_EQ(paintAt({13, 7}), freshPaint(*model, size, 1, pixels, {13, 7}));
    {
        QImage scaled((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        scaled.setDevicePixelRatio(2);
        QPainter p(&scaled);
        painter.groundWithStrip(p, size);
    }
    EXPECT_EQ(paintAt({13, 7}), freshPaint(*model, size, 1, pixels, {13, 7})) << "after the ground on another device";
}

} // namespace
} // namespace velkor::patrol_environment_area_test
