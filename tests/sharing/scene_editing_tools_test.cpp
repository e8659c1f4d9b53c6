// The scene editing row of the stage builder: which buttons it shows for the selected target's kind, and what a
// press of each calls.

#include "sharing/scene_editing_tools_view.h"

#include "../training/dialog_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {
namespace {

// Builds the row from a target kind and two callbacks, then checks it through its accessors,
// simulated clicks and laid-out geometry. The kind decides whether customZonesButton() gives a
// button or null, so tests that use that button pass customImage. Where geometry matters, the row
// sits in a fixed-width panel and is measured only once the window is exposed.
class SceneEditingToolsTest : public test::DialogTest {};

TEST_F(SceneEditingToolsTest, customPictureTargetAddsTheZonesButtonAndEachButtonCallsItsAction)
{
    QStringList calls;
    SceneEditingTools tools(TargetKind::customImage, [&] { calls.append("scene"); }, [&] { calls.append("zones"); });
    tools.resize(700, tools.sizeHint().height());
    tools.show();
    // Stops the test here on null, since the lines below dereference the button.
    ASSERT_NE(tools.customZonesButton(), nullptr);
    EXPECT_EQ(tools.editSceneButton()->text(), "EDYTUJ SCENĘ I OPIS");
    EXPECT_EQ(tools.customZonesButton()->text(), "STREFY WŁASNEJ TARCZY");
    EXPECT_TRUE(tools.hint()->text().startsWith("Przesuwaj cele na scenie."));
    EXPECT_EQ(tools.hint()->font().pixelSize(), 12);
    QTest::mouseClick(tools.editSceneButton(), Qt::LeftButton);
    QTest::mouseClick(tools.customZonesButton(), Qt::LeftButton);
    // Comparing the whole list also catches a swapped, repeated or extra call.
    EXPECT_EQ(calls, (QStringList{"scene", "zones"}));
    test::saveScreenshot(test::renderWidget(tools), QStringLiteral("sharing_scene_editing_tools"));
}

TEST_F(SceneEditingToolsTest, otherKindsShowOnlyTheSceneEditorWhichIsDisabledWithoutAHomeScreen)
{
    // A zones action is passed here too, so its button is missing because of the kind alone.
    SceneEditingTools paper(TargetKind::ipsc, [] {}, [] {});
    EXPECT_EQ(paper.customZonesButton(), nullptr);
    EXPECT_TRUE(paper.editSceneButton()->isEnabled());

    SceneEditingTools alone(std::nullopt, {}, {});
    EXPECT_FALSE(alone.editSceneButton()->isEnabled());
    EXPECT_EQ(alone.customZonesButton(), nullptr);
}

TEST_F(SceneEditingToolsTest, onANarrowPanelTheZonesButtonWrapsBelowInsteadOfSqueezingBothButtons)
{
    // The builder panel is 320 wide on a small screen; the two buttons side by side need more.
    QWidget panel;
    panel.setFixedWidth(320);
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel owns the row as its parent and deletes it at scope end.
    auto *tools = new SceneEditingTools(TargetKind::customImage, [] {}, [] {}, &panel);
    layout->addWidget(tools);
    layout->addStretch(1);
    panel.resize(320, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    QPushButton *scene = tools->editSceneButton();
    QPushButton *zones = tools->customZonesButton();
    // Guards the premise: if both buttons fitted into 320, no wrapping would be needed and the
    // checks below would prove nothing.
    ASSERT_GT(scene->sizeHint().width() + zones->sizeHint().width(), 320);
    for (QPushButton *button : {scene, zones}) {
        const QRect inTools(button->mapTo(tools, QPoint(0, 0)), button->size());
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_LE(inTools.right(), tools->width()) << button->text().toStdString();
    }
    const int zonesTop = zones->mapTo(tools, QPoint(0, 0)).y();
    // The mapped point is the first row below the scene button: at top 0 and height 40, zones must
    // start at 40 or lower down.
    EXPECT_GE(zonesTop, scene->mapTo(tools, QPoint(0, scene->height())).y());
    EXPECT_GE(tools->hint()->mapTo(tools, QPoint(0, 0)).y(), zonesTop + zones->height());
    test::saveScreenshot(test::renderWidget(panel), QStringLiteral("sharing_scene_editing_tools_narrow"));
}

} // namespace
} // namespace velkor
