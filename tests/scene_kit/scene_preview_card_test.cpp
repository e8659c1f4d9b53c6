/*
 * Checks how a ScenePreview poses a model and paints it, first on a card with the default pose,
 * then through paintScenePreview with a pose of its own. RunTimeBar notes the model's state at
 * each paint in a list that the test owns, and draws the run time as a bar, so a pose can be read
 * from numbers and from pixels.
 */
#include "scene_kit/scene_preview_card.h"

#include "steel_arena/steel_arena_model.h"
#include "support/widget_probe.h"

#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace velkor {
namespace {

// What the targets painter saw of its model, and a bar whose length shows the model's run time.
struct Seen {
    bool awaitSignal = true;
    bool demonstration = true;
    double elapsed = -1;
    double clock = -1;
};

class RunTimeBar : public ScenePainter {
public:
    RunTimeBar(const SteelArenaModel &model, std::vector<Seen> &seen) : m_model(model), m_seen(seen) {}
    void paint(QPainter &painter, QSizeF size) override
    {
        m_seen.push_back({m_model.awaitSignal(), m_model.demonstration(), m_model.elapsed(), m_model.clock()});
        // Four seconds of run time would fill the whole width, so one second on a card 320 wide
        // gives a bar of 320 * 1 / 4 = 80 pixels in the bottom 20 rows.
        painter.fillRect(QRectF(0, size.height() - 20, size.width() * m_model.elapsed() / 4, 20), Qt::yellow);
    }

private:
    // The model and the list are only borrowed, so both must outlive the bar.
    const SteelArenaModel &m_model;
    std::vector<Seen> &m_seen;
};

QImage picture()
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 60, 120));
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, QColor(200, 40, 40));
    return image;
}

TEST(ScenePreviewCard, posesAThrowAwayModelOneSecondIntoARunOnEveryPaintAndDrawsTheSamePixels)
{
    std::vector<Seen> seen;
    // A QPointer turns null when its object is deleted, which lets the test see the end of models
    // it does not own.
    std::vector<QPointer<SteelArenaModel>> models;
    ScenePreviewCard card;
    card.resize(320, 200);
    card.setPicture(picture());
    card.setPreview(scenePreviewOf<SteelArenaModel>(
        [&models] {
            auto model = std::make_unique<SteelArenaModel>();
            models.emplace_back(model.get());
            return model;
        },
        [&seen](SteelArenaModel &model) { return std::make_shared<RunTimeBar>(model, seen); }));

    const QImage first = test::renderWidget(card);
    const QImage second = test::renderWidget(card);
    EXPECT_EQ(first, second);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen &s : seen) {
        EXPECT_FALSE(s.awaitSignal);
        EXPECT_FALSE(s.demonstration);
        EXPECT_DOUBLE_EQ(s.clock, 1.0);
        EXPECT_DOUBLE_EQ(s.elapsed, 1.0); // no lead-in: the run started on the signal
    }
    ASSERT_EQ(models.size(), 2u);
    for (const QPointer<SteelArenaModel> &model : models)
        EXPECT_TRUE(model.isNull()); // disposed after its one paint

    // The picture covers the card (its 2:1 picture cropped left and right), the bar a quarter of the width.
    EXPECT_TRUE(test::colorNear(test::pixelAt(first, QPoint(100, 50)), QColor(200, 40, 40)));
    // Covering 320 by 200 scales the 40 by 20 picture to 400 by 200 and cuts 40 from each side.
    // The colours then meet at x = 200 - 40 = 160, with 100 on the red half and 220 on the blue.
    EXPECT_TRUE(test::colorNear(test::pixelAt(first, QPoint(220, 50)), QColor(30, 60, 120)));
    EXPECT_TRUE(test::colorNear(test::pixelAt(first, QPoint(70, 190)), Qt::yellow));
    EXPECT_TRUE(test::colorNear(test::pixelAt(first, QPoint(90, 190)), QColor(200, 40, 40)));
    test::saveScreenshot(first, QStringLiteral("scene_preview_card"));
}

TEST(ScenePreviewCard, aScenePosesItsOwnModelWhenItSaysHow)
{
    std::vector<Seen> seen;
    ScenePreview preview = scenePreviewOf<SteelArenaModel>(
        [] { return std::make_unique<SteelArenaModel>(); },
        [&seen](SteelArenaModel &model) { return std::make_shared<RunTimeBar>(model, seen); });
    // This pose takes the place of the default one: nothing here turns the demonstration off, so
    // it is still on at the paint, and the clock reads 2.5 instead of 1.
    preview.pose = [](ArenaModel &model, QSizeF size) { model.advance(size, 2.5); };
    QImage canvas(100, 50, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    paintScenePreview(painter, canvas.size(), preview);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen.front().clock, 2.5);
    EXPECT_TRUE(seen.front().demonstration);
}

} // namespace
} // namespace velkor
