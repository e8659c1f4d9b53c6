// The scene editing row of the stage builder: which buttons it shows for the selected target's kind, and what a
// press of each calls.

#include "sharing/scene_editing_tools_view.h"

#include "../training/dialog_test_support.h"

#include <QLabel>
#include <QPushButton>

namespace velkor {
namespace {

class SceneEditingToolsTest : public test::DialogTest {};

TEST_F(SceneEditingToolsTest, customPictureTargetAddsTheZonesButtonAndEachButtonCallsItsAction)
{
    QStringList calls;
    SceneEditingTools tools(TargetKind::customImage, [&] { calls.append("scene"); }, [&] { calls.append("zones"); });
    tools.resize(700, tools.sizeHint().height());
    tools.show();
    ASSERT_NE(tools.customZonesButton(), nullptr);
    EXPECT_EQ(tools.editSceneButton()->text(), "EDYTUJ SCENĘ I OPIS");
    EXPECT_EQ(tools.customZonesButton()->text(), "STREFY WŁASNEJ TARCZY");
    EXPECT_TRUE(tools.hint()->text().startsWith("Przesuwaj cele na scenie."));
    EXPECT_EQ(tools.hint()->font().pixelSize(), 12);
    QTest::mouseClick(tools.editSceneButton(), Qt::LeftButton);
    QTest::mouseClick(tools.customZonesButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{"scene", "zones"}));
    test::saveScreenshot(test::renderWidget(tools), QStringLiteral("sharing_scene_editing_tools"));
}

TEST_F(SceneEditingToolsTest, otherKindsShowOnlyTheSceneEditorWhichIsDisabledWithoutAHomeScreen)
{
    SceneEditingTools paper(TargetKind::ipsc, [] {}, [] {});
    EXPECT_EQ(paper.customZonesButton(), nullptr);
    EXPECT_TRUE(paper.editSceneButton()->isEnabled());

    SceneEditingTools alone(std::nullopt, {}, {});
    EXPECT_FALSE(alone.editSceneButton()->isEnabled());
    EXPECT_EQ(alone.customZonesButton(), nullptr);
}

} // namespace
} // namespace velkor
