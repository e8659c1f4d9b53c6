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

// A stage without instructions of its own opens the editor on its briefing as the stage shows it, in the language
// shown. Applied untouched, those lines stay the stage's own composed briefing: still in that language, and
// following what the edit changed. Lines the user did change are the stage's instructions from then on, as typed.
TEST_F(HomeSceneEditingRow, theBriefingStaysInTheShownLanguageAfterAnAppliedEdit)
{
    const struct {
        const char *name;
        QLocale::Language language;
        const char *reaction;
        const char *added; // typed on a line of its own after the given lines; none: the lines are left as they came
        const char *goal;
        const char *shownAfter;
    } cases[] = {
        {"English, lines untouched", QLocale::English, "sequence", nullptr, "Goal: ",
         "What to do: watch the active target, hit it and move on to the next element of the sequence"},
        {"Polish, lines untouched", QLocale::Polish, "stopOnNoShoot", nullptr, "Cel: ",
         "Co zrobić: strzelaj tylko do celu właściwego i przerwij decyzję przy celu no-shoot"},
        {"English, a line added", QLocale::English, "hideOnHit", "No misses.", "Goal: ", "\nNo misses."},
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
        ASSERT_TRUE(before.startsWith(QString::fromUtf8(edit.goal))) << before.toStdString();
        home().openProjectionPanel();
        home().openProjectionPanelSection(PanelSectionId::builder);
        test::settle();

        ASSERT_NE(row(), nullptr);
        click(row()->editSceneButton());
        SceneEditorDialog *editor = dialogOnTop<SceneEditorDialog>();
        ASSERT_NE(editor, nullptr);
        QPlainTextEdit *field = editor->instructionsField();
        const QString given = field->toPlainText();
        EXPECT_TRUE(given.startsWith(QString::fromUtf8(edit.goal))) << given.toStdString();
        EXPECT_TRUE(before.startsWith(given + QLatin1Char('\n'))) << "the field holds the briefing the stage shows";
        if (edit.added) {
            field->setFocus();
            field->moveCursor(QTextCursor::End);
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClicks(field, QString::fromUtf8(edit.added));
        }
        chooseByKeys(editor->reactionChoice(), QString::fromUtf8(edit.reaction));
        if (edit.language == QLocale::English && !edit.added)
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_scene_editor_english_briefing"));
        click(editor->applyButton());
        ASSERT_TRUE(test::waitFor([&] {
            return shell->messages().isShowingMessage()
                   && shell->messages().text() == HomeStageBuilder::sceneEditAppliedText;
        }, 5000));
        shell->messages().dismiss();
        home().closeProjectionPanel();
        test::settle();

        ASSERT_TRUE(briefing->isVisible());
        const QString shown = briefing->text();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(edit.goal))) << shown.toStdString();
        if (edit.added)
            EXPECT_TRUE(shown.startsWith(given + QString::fromUtf8(edit.shownAfter))) << shown.toStdString();
        else
            EXPECT_TRUE(shown.contains(QString::fromUtf8(edit.shownAfter))) << shown.toStdString();
        if (edit.language == QLocale::English && !edit.added)
            test::saveScreenshot(test::renderWidget(*shell), QStringLiteral("home_stage_english_briefing_after_edit"));
    }
}

} // namespace
} // namespace velkor

namespace velkor {
namespace {

// Edited instructions that keep some of the briefing's own lines: the lines the user wrote stay as written in either
// language, the briefing lines left as they were given follow a language switch, also through a second edit.
TEST_F(HomeSceneEditingRow, untouchedBriefingLinesFollowALanguageSwitchAfterAnEdit)
{
    const struct {
        const char *name;
        QLocale::Language editedIn;
        QLocale::Language switchedTo;
        bool changeFirstLine; // the goal line is typed over instead of a line added at the end
        const char *typed;
        const char *goalBefore;
        const char *goalAfter;
        const char *actionAfter;
    } cases[] = {
        {"Polish edit, English shown", QLocale::Polish, QLocale::English, false, "Trzy razy, bez pudla.", "Cel: ", "Goal: ",
         "What to do: "},
        {"English edit, Polish shown", QLocale::English, QLocale::Polish, false, "No misses.", "Goal: ", "Cel: ",
         "Co zrobić: "},
        {"Polish goal typed over, English shown", QLocale::Polish, QLocale::English, true, "Cel: trzy trafienia w korpus.",
         nullptr, nullptr, "What to do: "},
    };
    for (const auto &edit : cases) {
        SCOPED_TRACE(edit.name);
        ASSERT_NO_FATAL_FAILURE(showScreenIn(edit.editedIn));
        test::settle();
        SceneBriefing *briefing = screen->projectionStage().briefing();

        click(row()->editSceneButton());
        SceneEditorDialog *editor = dialogOnTop<SceneEditorDialog>();
        ASSERT_NE(editor, nullptr);
        QPlainTextEdit *field = editor->instructionsField();
        const QStringList given = field->toPlainText().split(QLatin1Char('\n'));
        ASSERT_GE(given.size(), 2);
        field->setFocus();
        if (edit.changeFirstLine) {
            field->moveCursor(QTextCursor::Start);
            field->moveCursor(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        } else {
            field->moveCursor(QTextCursor::End);
            QTest::keyClick(field, Qt::Key_Return);
        }
        QTest::keyClicks(field, QString::fromUtf8(edit.typed));
        click(editor->applyButton());
        ASSERT_TRUE(test::waitFor([&] { return shell->messages().isShowingMessage(); }, 5000));
        shell->messages().dismiss();
        home().closeProjectionPanel();
        test::settle();
        ASSERT_TRUE(briefing->isVisible());
        const QString typed = QString::fromUtf8(edit.typed);
        QStringList expected = given;
        if (edit.changeFirstLine)
            expected[0] = typed;
        else
            expected.append(typed);
        EXPECT_TRUE(briefing->text().startsWith(expected.join(QLatin1Char('\n')) + QLatin1Char('\n')))
            << "as applied: " << briefing->text().toStdString();

        // Switched while the stage is shown.
        AppLanguage::selected().setValue(QLocale(edit.switchedTo));
        test::settle();
        const QStringList shown = briefing->text().split(QLatin1Char('\n'));
        ASSERT_GE(shown.size(), 3) << briefing->text().toStdString();
        if (edit.changeFirstLine) {
            EXPECT_EQ(shown[0], typed) << "the user's line stays as written";
        } else {
            EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(edit.goalAfter))) << shown[0].toStdString();
            EXPECT_TRUE(shown.contains(typed)) << "the user's line stays as written";
        }
        EXPECT_TRUE(shown[1].startsWith(QString::fromUtf8(edit.actionAfter))) << shown[1].toStdString();
        for (const QString &line : given)
            EXPECT_FALSE(shown.contains(line)) << "a briefing line kept the edit's language: " << line.toStdString();
        test::saveScreenshot(test::renderWidget(*shell),
                             QStringLiteral("home_stage_briefing_switched_after_edit_%1")
                                 .arg(edit.switchedTo == QLocale::English ? QStringLiteral("english")
                                                                          : QStringLiteral("polish")));

        // A second edit in the new language opens on the lines as shown and, applied as it is, keeps them as they
        // were: back in the first language the briefing lines read in it again.
        home().openProjectionPanel();
        home().openProjectionPanelSection(PanelSectionId::builder);
        test::settle();
        click(row()->editSceneButton());
        editor = dialogOnTop<SceneEditorDialog>();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(briefing->text().startsWith(editor->instructionsField()->toPlainText() + QLatin1Char('\n')));
        click(editor->applyButton());
        ASSERT_TRUE(test::waitFor([&] { return shell->messages().isShowingMessage(); }, 5000));
        shell->messages().dismiss();
        home().closeProjectionPanel();
        AppLanguage::selected().setValue(QLocale(edit.editedIn));
        test::settle();
        EXPECT_TRUE(briefing->text().startsWith(expected.join(QLatin1Char('\n')) + QLatin1Char('\n')))
            << "back in the first language: " << briefing->text().toStdString();
        if (edit.goalBefore)
            EXPECT_TRUE(briefing->text().startsWith(QString::fromUtf8(edit.goalBefore)));
    }
}

} // namespace
} // namespace velkor
