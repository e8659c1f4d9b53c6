// The scene editing row of the builder section on the real home screen: the row stands under the builder's title,
// its first button opens the scene editor over the window and an applied edit reaches the run, and its second
// button, there for a picture target, opens that target's zone editor again (also after the editor that followed
// the picture's import was cancelled).

#include "home/home_screen_view.h"
#include "home/home_stage_builder.h"
#include "home/home_stage_library.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_state_support.h"
#include "l10n/app_language.h"
#include "platform/app_shell.h"
#include "platform/app_theme.h"
#include "platform/message_bar.h"
#include "platform/navigator.h"
#include "platform/overlay_host.h"
#include "sharing/scene_editing_tools_view.h"
#include "sharing/scene_editor_dialog.h"
#include "shown_home_screen.h"
#include "stage_view/projection_stage_view.h"
#include "stages/custom_target_editor_dialog.h"
#include "stages/image_name_dialog.h"
#include "stages/stage_builder_field_views.h"
#include "stages/stage_builder_panel.h"
#include "support/scripted_file_dialogs.h"
#include "support/test_environment.h"
#include "support/wait_limits.h"
#include "support/widget_probe.h"
#include "training/scene_briefing_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace velkor {
namespace {

using test::HomeServices;
using test::ScriptedCameraPort;

// A 120 × 160 picture target: an opaque figure on a transparent ground. Its own file per test, since picture masks
// are kept per file for the whole process.
QString editingRowPicture(const QString &name)
{
    QImage picture(120, 160, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 20; y < 150; ++y)
        for (int x = 25; x < 95; ++x)
            picture.setPixel(x, y, qRgba(200, 120, 70, 255));
    const QString folder = test::testHome() + QStringLiteral("/row-pictures");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    picture.save(path, "PNG");
    return path;
}

class HomeSceneEditingRow : public ::testing::Test {
protected:
    HomeSceneEditingRow() : services(camera.port()), language(AppLanguage::selected().value()) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(showScreenIn(QLocale::Polish));
        test::settle();
    }
    // A home screen of its own in `shown`, in place of the one shown, with the builder section open.
    void showScreenIn(QLocale::Language shown)
    {
        if (screen)
            test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(QLocale(shown));
        TrainerHomeState::Services seams = services.services();
        seams.fileDialogs = files;
        screen = test::showHomeScreen(shell, std::make_unique<TrainerHomeState>(std::move(seams)), QSize(1280, 760));
        ASSERT_NE(screen, nullptr);
        home().openPanelFromCenter(PanelSectionId::builder);
    }
    void TearDown() override
    {
        shell->overlays().closeAll();
        test::closeHomeScreen(shell);
        AppLanguage::selected().setValue(language);
    }

    TrainerHomeState &home() const { return screen->state(); }
    OverlayHost &overlays() const { return shell->overlays(); }

    // The shown one of a kind of widget in the builder section (the cards are built anew on every update).
    template <typename Widget>
    Widget *shownInPanel() const
    {
        for (Widget *found : screen->projectionPanel().findChildren<Widget *>()) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }
    SceneEditingTools *row() const { return shownInPanel<SceneEditingTools>(); }
    QPushButton *builderButton(const QString &text) const
    {
        StageBuilderConfig *builder = shownInPanel<StageBuilderConfig>();
        if (!builder)
            return nullptr;
        for (QPushButton *button : builder->findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisible())
                return button;
        }
        return nullptr;
    }

    void click(QPushButton *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        test::settle();
    }

    // The dialog on top of the window, once it is there.
    template <typename Dialog>
    Dialog *dialogOnTop()
    {
        Dialog *dialog = nullptr;
        test::waitFor([&] { return (dialog = qobject_cast<Dialog *>(overlays().topContent())) != nullptr; }, 5000);
        return dialog;
    }

    // Chooses the entry of `choice` whose data is `value` with the arrow keys, as a user would.
    static void chooseByKeys(QComboBox *choice, const QString &value)
    {
        const int wanted = choice->findData(value);
        ASSERT_GE(wanted, 0) << value.toStdString();
        choice->setFocus();
        const Qt::Key key = wanted > choice->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
        while (choice->currentIndex() != wanted) {
            const int before = choice->currentIndex();
            QTest::keyClick(choice, key);
            ASSERT_NE(choice->currentIndex(), before);
        }
    }

    // Drags a rectangle zone over the editor's picture between two picture points.
    static void dragZone(CustomTargetEditorDialog &editor, QPointF from, QPointF to)
    {
        TargetZonePictureView *view = editor.pictureView();
        const QRectF box = view->pictureBox();
        const auto at = [&](QPointF point) {
            return box.topLeft() + QPointF(point.x() * box.width(), point.y() * box.height());
        };
        const auto send = [&](QEvent::Type type, QPointF point, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at(point), view->mapToGlobal(at(point)), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    ScriptedCameraPort camera;
    HomeServices services;
    std::shared_ptr<test::ScriptedFileDialogs> files = std::make_shared<test::ScriptedFileDialogs>();
    QLocale language;
    std::unique_ptr<AppShell> shell;
    TrainerHomeScreen *screen = nullptr;
};

TEST_F(HomeSceneEditingRow, builderShowsTheRowUnderItsTitleAndTheSceneEditorsEditsReachTheRun)
{
    SceneEditingTools *tools = row();
    ASSERT_NE(tools, nullptr) << "the builder section has no scene editing row";
    StageBuilderConfig *builder = shownInPanel<StageBuilderConfig>();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(tools->parentWidget(), builder);
    EXPECT_EQ(tools->editSceneButton()->text(), "EDYTUJ SCENĘ I OPIS");
    EXPECT_TRUE(tools->hint()->isVisible());
    EXPECT_EQ(tools->hint()->text(), "Przesuwaj cele na scenie. Shift + przeciągnięcie góra/dół zmienia dystans. "
                                     "Zmiany zapisz jako nową scenę.");
    EXPECT_EQ(tools->customZonesButton(), nullptr) << "the built-in target type is no picture";
    // Under the title, above the columns.
    const QPoint rowTop = tools->mapTo(builder, QPoint(0, 0));
    const QPoint columnsTop = builder->placedTargetChoice()->mapTo(builder, QPoint(0, 0));
    EXPECT_GT(rowTop.y(), 0);
    EXPECT_LT(rowTop.y() + tools->height(), columnsTop.y());
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_builder_section_editing_row"));

    // Two placed targets at least, so that one can go.
    click(builderButton(QStringLiteral("DODAJ CEL")));
    const QList<StageTargetInstance> before = home().stageBuilder().builder().stageTargets;
    const int selected = home().stageBuilder().builder().selectedTargetIndex;
    ASSERT_GE(before.size(), 2);

    click(row()->editSceneButton());
    SceneEditorDialog *editor = dialogOnTop<SceneEditorDialog>();
    ASSERT_NE(editor, nullptr) << "EDYTUJ SCENĘ I OPIS opened no scene editor";
    EXPECT_EQ(editor->draft().targets().size(), before.size());
    EXPECT_EQ(editor->targetChoice()->currentIndex(), selected);
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_scene_editor_from_builder"));

    click(editor->removeButton());
    chooseByKeys(editor->reactionChoice(), QStringLiteral("sequence"));
    click(editor->applyButton());
    ASSERT_TRUE(test::waitFor(
        [&] { return shell->messages().text() == HomeStageBuilder::sceneEditAppliedText; }, 5000));

    EXPECT_EQ(overlays().topContent(), nullptr);
    QList<StageTargetInstance> expected = before;
    expected.removeAt(selected);
    EXPECT_EQ(home().stageBuilder().builder().stageTargets, expected);
    EXPECT_EQ(home().stageBuilder().activeScenario().reactionMode, "sequence");
    // The builder shows the stage as edited.
    ASSERT_NE(shownInPanel<StageBuilderConfig>(), nullptr);
    EXPECT_EQ(shownInPanel<StageBuilderConfig>()->placedTargetChoice()->count(), expected.size());
}

TEST_F(HomeSceneEditingRow, cancelledEditorAfterAPictureImportIsOpenedAgainFromTheRowAndItsZonesAreKept)
{
    // DODAJ CEL Z PLIKU: the picture, its name, then the zone editor, which the user cancels.
    files->queueAnswer(editingRowPicture(QStringLiteral("deer.png")));
    click(builderButton(QStringLiteral("DODAJ CEL Z PLIKU")));
    ImageNameDialog *naming = dialogOnTop<ImageNameDialog>();
    ASSERT_NE(naming, nullptr);
    naming->nameField()->setText(QStringLiteral("Jeleń"));
    click(naming->addButton());
    CustomTargetEditorDialog *first = dialogOnTop<CustomTargetEditorDialog>();
    ASSERT_NE(first, nullptr);
    click(first->cancelButton());
    ASSERT_EQ(overlays().topContent(), nullptr);

    const qsizetype typesBefore = home().stageLibrary().library().targetTypes.size();
    const int pictureType = home().stageBuilder().builder().targetTypeIndex;
    ASSERT_EQ(home().stageLibrary().library().targetTypes.at(pictureType).name, "Jeleń");
    EXPECT_FALSE(home().stageLibrary().library().targetTypes.at(pictureType).customRules.has_value());

    // The row now offers the picture's zones.
    ASSERT_NE(row(), nullptr);
    QPushButton *zones = row()->customZonesButton();
    ASSERT_NE(zones, nullptr) << "no STREFY WŁASNEJ TARCZY for a picture target";
    EXPECT_EQ(zones->text(), "STREFY WŁASNEJ TARCZY");
    EXPECT_TRUE(zones->isVisible());
    test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_builder_section_picture_target"));

    click(zones);
    CustomTargetEditorDialog *editor = dialogOnTop<CustomTargetEditorDialog>();
    ASSERT_NE(editor, nullptr) << "STREFY WŁASNEJ TARCZY opened no zone editor";
    EXPECT_EQ(editor->nameField()->text(), "Jeleń — własna");
    ASSERT_TRUE(test::waitFor([&] { return editor->addZoneButton()->isEnabled(); }, 5000));
    click(editor->addZoneButton());
    dragZone(*editor, {0.3, 0.2}, {0.7, 0.6});
    ASSERT_EQ(editor->zoneRows().size(), 1);
    click(editor->saveButton());

    ASSERT_TRUE(test::waitFor([&] { return home().stageLibrary().library().targetTypes.size() == typesBefore + 1; }, 5000));
    const TargetTypeDefinition &made = home().stageLibrary().library().targetTypes.last();
    EXPECT_EQ(made.name, "Jeleń — własna");
    ASSERT_TRUE(made.customRules.has_value());
    EXPECT_EQ(made.customRules->zones.size(), 1);
    EXPECT_EQ(home().stageLibrary().library().targetTypes.at(pictureType).name, "Jeleń") << "the edited type stays as it was";
    const int madeIndex = static_cast<int>(typesBefore);
    EXPECT_EQ(home().stageBuilder().builder().targetTypeIndex, madeIndex);
    EXPECT_EQ(home().stageBuilder().builder().stageTargets.at(home().stageBuilder().builder().selectedTargetIndex).targetTypeIndex, madeIndex);
    ASSERT_TRUE(test::waitFor(
        [&] { return shell->messages().text() == HomeStageBuilder::customTargetSavedText; }, 5000));
}

// A stage without instructions of its own opens the editor on its briefing lines as they are composed, and whatever
// the editor gives back is the stage's instructions from then on: shown alone and as returned, untranslated, in the
// briefing before a run, also after a language switch.
TEST_F(HomeSceneEditingRow, appliedInstructionsAreShownAsTheEditorReturnedThem)
{
    const struct {
        const char *name;
        QLocale::Language language;
        const char *added; // typed on a line of its own after the given lines; none: the lines are left as they came
        const char *goalBefore;
        QLocale::Language switchedTo;
    } cases[] = {
        {"English, lines untouched", QLocale::English, nullptr, "Goal: ", QLocale::Polish},
        {"Polish, a line added", QLocale::Polish, "Bez pudla.", "Cel: ", QLocale::English},
    };
    for (const auto &edit : cases) {
        SCOPED_TRACE(edit.name);
        ASSERT_NO_FATAL_FAILURE(showScreenIn(edit.language));
        // The briefing shows on the stage while the panel is closed.
        home().closeProjectionPanel();
        test::settle();
        SceneBriefing *briefing = screen->projectionStage().briefing();
        ASSERT_TRUE(briefing->isVisible());
        const QString before = briefing->text();
        ASSERT_TRUE(before.startsWith(QString::fromUtf8(edit.goalBefore))) << before.toStdString();
        home().openProjectionPanel();
        home().openProjectionPanelSection(PanelSectionId::builder);
        test::settle();

        ASSERT_NE(row(), nullptr);
        click(row()->editSceneButton());
        SceneEditorDialog *editor = dialogOnTop<SceneEditorDialog>();
        ASSERT_NE(editor, nullptr);
        QPlainTextEdit *field = editor->instructionsField();
        const QString given = field->toPlainText();
        EXPECT_TRUE(given.startsWith(QStringLiteral("Cel: "))) << given.toStdString();
        EXPECT_TRUE(given.contains(QStringLiteral("\nCo zrobić: "))) << given.toStdString();
        if (edit.added) {
            field->setFocus();
            field->moveCursor(QTextCursor::End);
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClicks(field, QString::fromUtf8(edit.added));
        }
        const QString returned = field->toPlainText();
        chooseByKeys(editor->reactionChoice(), QStringLiteral("sequence"));
        if (edit.language == QLocale::English)
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_scene_editor_english_briefing"));
        click(editor->applyButton());
        ASSERT_TRUE(test::waitFor([&] {
            return shell->messages().isShowingMessage()
                   && shell->messages().text() == HomeStageBuilder::sceneEditAppliedText;
        }, 5000));
        shell->messages().dismiss();
        EXPECT_EQ(home().stageBuilder().activeScenario().instructions, returned);
        home().closeProjectionPanel();
        test::settle();

        ASSERT_TRUE(briefing->isVisible());
        EXPECT_TRUE(briefing->text().startsWith(returned + QStringLiteral("\nLimit: ")))
            << briefing->text().toStdString();
        if (edit.language == QLocale::English)
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_stage_english_briefing_after_edit"));
        AppLanguage::selected().setValue(QLocale(edit.switchedTo));
        test::settle();
        EXPECT_TRUE(briefing->text().startsWith(returned + QStringLiteral("\nLimit: ")))
            << "after a switch: " << briefing->text().toStdString();
    }
}

} // namespace
} // namespace velkor
