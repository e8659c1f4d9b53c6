// The scene editor as the user meets it: shown over the window, driven with the mouse and keyboard, giving back the
// edited stage on "ZASTOSUJ ZMIANY" and nothing on "ANULUJ".

#include "sharing/scene_editor_dialog.h"

#include "../training/dialog_test_support.h"
#include "home/home_library_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>


namespace velkor {
namespace {

// Each test calls open first, which fills future, then drives the dialog's own widgets.
// resultOf(future) is read last, once a button or Escape has closed the dialog.
class SceneEditorDialogTest : public test::DialogTest {
protected:
    // Goes through the dialog's static open, as a caller would, then finds the dialog as the
    // host's top content. Returns null if something else is on top, so every test asserts the
    // pointer before using it.
    SceneEditorDialog *open(StageConfiguration stage, int selected = 0)
    {
        const HomeLibrary library = HomeLibrary::builtIn();
        future = SceneEditorDialog::open(host(), std::move(stage), library.targetTypes, library.distanceOptions,
                                         selected);
        // Several passes let events posted by one pass run in the next before the top content is
        // looked up.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        auto *dialog = qobject_cast<SceneEditorDialog *>(host().topContent());
        // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions that
        // return void.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }

    // The first target keeps its default values, the second differs in place and type, so a test
    // can tell which one was edited. Instructions stay unset, which makes the dialog show the
    // description instead.
    static StageConfiguration twoTargetStage()
    {
        StageConfiguration stage;
        stage.name = QStringLiteral("Poranek");
        stage.description = QStringLiteral("Dwa cele, lewy pierwszy");
        StageTargetInstance second;
        second.position = QPointF(0.6, 0.5);
        second.targetTypeIndex = 1;
        stage.targets = {StageTargetInstance{}, second};
        stage.parTimeSeconds = 400;
        return stage;
    }

    // A null button fails here, but ASSERT leaves only this helper and the calling test continues.
    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        // Scrolled into view as the user would, and near the left edge: a check box takes clicks on its box and
        // text only.
        if (auto *scroll = button->window()->findChild<QScrollArea *>(QStringLiteral("sceneEditorContent")))
            scroll->ensureWidgetVisible(button);
        // Lets scrolling and pending layout settle, so the click lands where the button now is.
        QCoreApplication::processEvents();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        // A click may add or remove widgets; running the events here lets the next lookup see
        // them.
        QCoreApplication::processEvents();
    }

    test::TaskResult<std::optional<StageConfiguration>> future;
};

TEST_F(SceneEditorDialogTest, opensOnTheStageAndGivesTheEditedStageBack)
{
    // Opens with the second target selected, so the exposure set below belongs to targets[1].
    SceneEditorDialog *dialog = open(twoTargetStage(), 1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->instructionsField()->toPlainText(), "Dwa cele, lewy pierwszy");
    EXPECT_EQ(dialog->targetChoice()->count(), 2);
    EXPECT_EQ(dialog->targetChoice()->currentIndex(), 1);
    EXPECT_TRUE(dialog->targetChoice()->itemText(1).startsWith("2. "));
    EXPECT_EQ(dialog->distanceChoice()->itemText(10), "15 m");
    // A par time beyond the slider shows itself in the caption, with the handle at the end.
    SceneEditorSlider *par = dialog->slider(QStringLiteral("Limit czasu (s; 0 = bez limitu)"));
    ASSERT_NE(par, nullptr);
    EXPECT_EQ(par->caption(), "Limit czasu (s; 0 = bez limitu): 400.00");
    EXPECT_EQ(par->slider()->value(), par->slider()->maximum());
    EXPECT_EQ(dialog->slider(QStringLiteral("Ekspozycja (s)")), nullptr); // timed targets are off
    screenshot(QStringLiteral("sharing_scene_editor"));

    // Selecting everything makes the typed text replace the description. The blanks around it must
    // be gone from the result.
    dialog->instructionsField()->selectAll();
    QTest::keyClicks(dialog->instructionsField(), QStringLiteral("  Lewy, potem prawy.  "));
    dialog->reactionChoice()->setCurrentIndex(2);
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the test
    // sends it by hand.
    emit dialog->reactionChoice()->activated(2);
    click(dialog->timedTargetsSwitch());
    ASSERT_NE(dialog->slider(QStringLiteral("Ekspozycja (s)")), nullptr);
    // The slider exists only since the switch was clicked; the lookup before that gave null.
    dialog->slider(QStringLiteral("Ekspozycja (s)"))->moveTo(45);
    // Duplicating after the exposure was set moves the selection to the copy at index 2, while
    // targets[1] keeps its 45 seconds.
    click(dialog->duplicateButton());
    EXPECT_EQ(dialog->targetChoice()->count(), 3);
    EXPECT_EQ(dialog->targetChoice()->currentIndex(), 2);
    click(dialog->applyButton());

    const std::optional<StageConfiguration> edited = resultOf(future);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->instructions, "Lewy, potem prawy.");
    EXPECT_EQ(edited->reactionMode, "sequence");
    EXPECT_TRUE(edited->timedTargets);
    EXPECT_EQ(edited->parTimeSeconds, 400); // never moved
    // Must be an ASSERT, as the lines below index into the list.
    ASSERT_EQ(edited->targets.size(), 3);
    EXPECT_EQ(edited->targets[1].exposureSeconds, 45);
    // The copy lies 0.06 to the right of its original: 0.6 + 0.06 = 0.66.
    EXPECT_DOUBLE_EQ(edited->targets[2].position.x(), 0.66);
    EXPECT_EQ(edited->name, "Poranek");
}

TEST_F(SceneEditorDialogTest, cancelGivesNothingBackWhateverWasChanged)
{
    SceneEditorDialog *dialog = open(twoTargetStage());
    ASSERT_NE(dialog, nullptr);
    // Removes one of the two targets; the last one cannot be removed, so the button turns off.
    click(dialog->removeButton());
    EXPECT_FALSE(dialog->removeButton()->isEnabled()); // one target left
    dialog->slider(QStringLiteral("Limit czasu (s; 0 = bez limitu)"))->moveTo(20);
    click(dialog->cancelButton());
    EXPECT_FALSE(resultOf(future).has_value());
}

TEST_F(SceneEditorDialogTest, ownPathShowsItsWaypointsAndStopsAddingAtSixteen)
{
    SceneEditorDialog *dialog = open(twoTargetStage());
    ASSERT_NE(dialog, nullptr);
    // Without an own path the button is absent, not merely disabled.
    EXPECT_EQ(dialog->addWaypointButton(), nullptr);
    click(dialog->ownMotionSwitch());
    ASSERT_NE(dialog->addWaypointButton(), nullptr);
    SceneEditorSlider *first = dialog->slider(QStringLiteral("Punkt 1 — poziomo"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->caption(), "Punkt 1 — poziomo: 0.49"); // 0.29 + 0.2
    EXPECT_FALSE(dialog->removeWaypointButton()->isEnabled());
    // Counting starts at 1 because switching the path on already made the first waypoint. The
    // button is fetched anew for each click.
    for (int added = 1; added < SceneEditorDraft::maxWaypoints; ++added)
        click(dialog->addWaypointButton());
    EXPECT_NE(dialog->slider(QStringLiteral("Punkt 16 — pionowo")), nullptr);
    EXPECT_FALSE(dialog->addWaypointButton()->isEnabled());
    EXPECT_TRUE(dialog->removeWaypointButton()->isEnabled());
    screenshot(QStringLiteral("sharing_scene_editor_path"));

    click(dialog->ownMotionSwitch());
    EXPECT_EQ(dialog->slider(QStringLiteral("Punkt 1 — poziomo")), nullptr);
    // Escape counts as cancelling: the changes are dropped and the result is empty.
    pressEscape();
    EXPECT_FALSE(resultOf(future).has_value());
}

TEST_F(SceneEditorDialogTest, duplicateIsDisabledAtAHundredTargets)
{
    StageConfiguration stage = twoTargetStage();
    // Fills the list straight to the limit with default targets, instead of clicking duplicate
    // that often.
    stage.targets = QList<StageTargetInstance>(SceneEditorDraft::maxTargets, StageTargetInstance{});
    SceneEditorDialog *dialog = open(stage);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->duplicateButton()->isEnabled());
    // The upper limit blocks only adding; removing stays possible.
    EXPECT_TRUE(dialog->removeButton()->isEnabled());
    pressEscape();
    resultOf(future);
}

} // namespace
} // namespace velkor
