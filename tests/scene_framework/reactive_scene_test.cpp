/*
 * Checks that a scene factory written for one concrete arena model yields scenes whose hooks all
 * work on the model made for that scene, though the host sees only the base class. The factory's
 * hooks record each model made, and two scenes are built so that any mix-up between them shows.
 * The model is then reset, advanced and shot through the base reference, and the results are read
 * back as painted pixels, status text, target scale and overlay state.
 */
#include "scene_framework/reactive_scene.h"

#include "steel_arena/steel_arena_model.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velkor;

namespace {

// Painting, advancing and shooting share this size, so a plate's centre is also its pixel in the
// image.
const QSizeF viewSize(300, 200);

// Paints a white disc for every standing plate, reading what only the steel arena model has.
class PlateDiscsPainter : public ScenePainter {
public:
    // Keeps a reference, not a copy: later changes to the model show in the next paint, and the
    // model must outlive the painter.
    explicit PlateDiscsPainter(const SteelArenaModel &model)
        : m_model(model)
    {
    }
    void paint(QPainter &painter, QSizeF size) override
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        for (int i = 0; i < SteelArenaModel::plateCount; ++i) {
            // Rising and falling plates are both skipped, so their centres stay black.
            if (m_model.fall(i) == 0 && m_model.reveal(i) == 1)
                painter.drawEllipse(m_model.center(i, size), m_model.radius(size), m_model.radius(size));
        }
    }

private:
    const SteelArenaModel &m_model;
};

QImage paintScene(ReactiveScene &scene)
{
    QImage image(viewSize.toSize(), QImage::Format_RGBA8888);
    // A new QImage holds undefined pixels; black makes an unpainted centre differ from white.
    image.fill(Qt::black);
    QPainter painter(&image);
    scene.targetsPainter()->paint(painter, viewSize);
    return image;
}

bool litAt(const QImage &image, QPointF point)
{
    // Needs exact white, which a disc's centre has even if its edge were blended.
    return image.pixelColor(point.toPoint()) == QColor(Qt::white);
}

} // namespace

// The host holds only ArenaModel; each hook must still reach the concrete model the factory made, with its live state.
TEST(ReactiveSceneFactory, bindsEveryHookToTheModelItMade)
{
    // Non-owning pointers, valid while the scenes holding the models live.
    std::vector<SteelArenaModel *> made;
    int overlayResets = 0;
    const auto createScene = reactiveSceneFactory<SteelArenaModel>({
        .createModel =
            [&made] {
                auto model = std::make_unique<SteelArenaModel>();
                made.push_back(model.get());
                return model;
            },
        .targetsPainter = [](SteelArenaModel &model) { return std::make_shared<PlateDiscsPainter>(model); },
        .openSettings =
            [](SteelArenaModel &model, QWidget *) {
                // The future is already finished; the scale changes only when its function is
                // called.
                return QtFuture::makeReadyFuture(std::function<void()>([&model] { model.changeTargetScale(0.5); }));
            },
        .overlayBuilder =
            [&overlayResets](SteelArenaModel &model, std::function<void()> reset) {
                // Has no parent, so the caller must delete it.
                auto *overlay = new QWidget;
                overlay->setObjectName(model.sceneName());
                reset();
                ++overlayResets;
                return overlay;
            },
        .statusLine = [](const SteelArenaModel &model) { return QString::number(model.revealStart()); },
    });

    ReactiveScene first = createScene();
    ReactiveScene second = createScene();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(first.model.get(), made[0]);
    EXPECT_EQ(second.model.get(), made[1]);
    EXPECT_FALSE(first.hintLine) << "a hook left out stays empty, so the host falls back to its own";

    // The host drives the model through the base only.
    ArenaModel &host = *first.model;
    host.reset({.demonstration = false});
    host.advance(viewSize, 0.2);
    const QPointF plate0 = made[0]->center(0, viewSize);
    const QPointF plate5 = made[0]->center(5, viewSize);
    QImage image = paintScene(first);
    EXPECT_FALSE(litAt(image, plate0)) << "plates still rising are not painted by this painter";
    // 1.7 seconds after the reset, both plates stand.
    host.advance(viewSize, 1.5);
    image = paintScene(first);
    EXPECT_TRUE(litAt(image, plate0));
    EXPECT_TRUE(litAt(image, plate5));
    host.shoot(plate0, viewSize);
    host.advance(viewSize, 0.1);
    image = paintScene(first);
    EXPECT_FALSE(litAt(image, plate0)) << "a painter made before the shot sees the plate fall";
    EXPECT_TRUE(litAt(image, plate5));
    EXPECT_FALSE(litAt(paintScene(second), plate5)) << "the second scene's painter shows its own model, not yet risen";

    host.reset({.demonstration = false});
    // A reset starts the reveal at the current clock.
    EXPECT_EQ(first.statusLine(), QString::number(host.clock()));

    std::function<void()> apply = first.openSettings(nullptr).result();
    // Calling an empty std::function would throw.
    ASSERT_TRUE(apply);
    apply();
    EXPECT_EQ(host.targetScale(), 0.5);
    EXPECT_EQ(second.model->targetScale(), 1);

    const std::unique_ptr<QWidget> overlay(first.overlayBuilder([&host] { host.reset({.demonstration = true}); }));
    EXPECT_EQ(overlay->objectName(), QStringLiteral("Steel Arena"));
    EXPECT_EQ(overlayResets, 1);
    EXPECT_TRUE(host.demonstration()) << "the overlay got the host's reset";
}
