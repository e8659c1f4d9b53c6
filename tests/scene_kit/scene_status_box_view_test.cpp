/*
 * Checks the text of a status box through a run, the box's place in the window and which clicks it
 * lets through. The fixture puts a SceneField in a window, and lay() covers it with a
 * SceneStatusBoxView that reads the fixture's model. Tests move that model on by hand and compare
 * the text after each step, while the field's press count shows whether a click got past the box.
 */
#include "scene_kit/scene_status_box_view.h"

#include "l10n/app_language.h"
#include "l10n/reactive_status.h"
#include "steel_arena/steel_arena_model.h"
#include "support/widget_probe.h"
#include "training/scoped_app_theme.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The scene under the box: a dark field that counts the presses it gets.
class SceneField : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(24, 40, 56)); }
};

class SceneStatusBoxViewTest : public ::testing::Test {
protected:
    SceneStatusBoxViewTest()
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        window.resize(1280, 720);
        // Made before any box, because later siblings lie on top in Qt. The window is its parent
        // and deletes it.
        scene = new SceneField(&window);
        scene->setGeometry(window.rect());
    }
    ~SceneStatusBoxViewTest() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }

    SceneStatusBoxView *lay(SceneStatusSource source, SceneStatusLook look = {})
    {
        auto *box = new SceneStatusBoxView(model, std::move(source), look, &window);
        box->setGeometry(window.rect());
        box->show();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return box;
    }

    // Hits every plate once at its centre, worked out for the same size that the shot is given.
    // Callers get the run going first, by the signal or by advancing past the lead-in.
    void completeRun()
    {
        for (int plate = 0; plate < SteelArenaModel::plateCount; ++plate)
            model.shoot(model.center(plate, size), size);
        ASSERT_TRUE(model.completedAt());
    }

    test::ScopedAppTheme theme;
    QWidget window;
    SceneField *scene;
    SteelArenaModel model;
    const QSizeF size{1280, 720};
};

TEST_F(SceneStatusBoxViewTest, followsTheRunFromTheSignalToItsEndInEitherLanguage)
{
    ArenaResetOptions awaiting;
    awaiting.awaitSignal = true;
    awaiting.demonstration = false;
    model.reset(awaiting);
    SceneStatusBoxView *box = lay({[] { return QStringLiteral("AKTYWNY CEL 3"); }, [] { return 9; }});
    EXPECT_EQ(box->text(), QStringLiteral("START, GDY JESTEŚ GOTOWY"));
    EXPECT_EQ(box->box()->geometry().topLeft(), QPoint(24, 222));
    // QRect::right() is left + width - 1, hence the last 1: the box covers x from 24 to 1019 and
    // leaves 260 pixels free at the right.
    EXPECT_EQ(box->box()->geometry().right(), 1280 - 260 - 1);
    test::saveScreenshot(test::renderWidget(window), QStringLiteral("scene_status_box"));

    model.beginOnSignal();
    model.advance(size, 0.5);
    EXPECT_EQ(box->text(), QStringLiteral("AKTYWNY CEL 3"));
    completeRun();
    // The 6 are the plates shot, the 9 is the goal from the source passed to lay(), which goes
    // before the model's own count.
    EXPECT_EQ(box->text(), QStringLiteral("KONIEC • 6/9 CELÓW"));

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    EXPECT_EQ(box->text(), QStringLiteral("END • 6/9 TARGETS"));
    model.reset(awaiting);
    EXPECT_EQ(box->text(), displayedReactiveStatus(QStringLiteral("START, GDY JESTEŚ GOTOWY")));
    // Guards the line above, which would also pass if displayedReactiveStatus handed the Polish
    // text back unchanged.
    EXPECT_NE(box->text(), QStringLiteral("START, GDY JESTEŚ GOTOWY"));
}

TEST_F(SceneStatusBoxViewTest, withoutItsOwnGoalTheModelsGoalCountCounts)
{
    model.reset({.awaitSignal = false, .demonstration = false});
    model.advance(size, 2.0); // past the lead-in
    completeRun();
    // An empty source gives no goal, so the model's 6 plates stand on both sides of the slash.
    EXPECT_EQ(sceneStatusText(model, {}), QStringLiteral("KONIEC • 6/6 CELÓW"));
}

TEST_F(SceneStatusBoxViewTest, clicksOnTheBoxReachTheSceneUnlessTheBoxHasControls)
{
    SceneStatusBoxView *passing = lay({[] { return QStringLiteral("RUNDA 1/5"); }, {}});
    const QPoint onBox = passing->box()->geometry().center();
    test::clickThroughWindow(window, onBox);
    EXPECT_EQ(scene->presses, 1);
    // Removed so that the second half tests one box alone; otherwise this one would still lie
    // between the new box and the scene.
    delete passing;

    SceneStatusLook withControls;
    withControls.passesPointer = false;
    SceneStatusBoxView *taking = lay({[] { return QStringLiteral("RUNDA 1/5"); }, {}}, withControls);
    QCoreApplication::processEvents();
    test::clickThroughWindow(window, taking->box()->geometry().center());
    // Still 1 from the first half: this box kept the click.
    EXPECT_EQ(scene->presses, 1);
    test::clickThroughWindow(window, QPoint(640, 600)); // beside the box
    // The view spans the whole window here too, so this press shows that it takes clicks only
    // where its box is.
    EXPECT_EQ(scene->presses, 2);
}

} // namespace
} // namespace velkor
