// The projection panel over a stand-in stage in a window of a chosen size: what each panel state shows, the
// section window's size for the window, the panel's own texts in both languages, the cards each section places
// and the navigation its buttons call.

#include "home_panel/panel_menu_card.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_panel/saved_stages_config_view.h"
#include "l10n/app_language.h"
#include "l10n/language_settings_card.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "platform/message_bar.h"
#include "platform/navigator.h"
#include "records/coach_summary_card.h"
#include "records/local_ranking_card.h"
#include "records/progress_chart_card.h"
#include "records/session_history_card.h"
#include "records/shooter_profiles_card.h"
#include "records/shot_table_card.h"
#include "stages/stage_builder_panel.h"
#include "stored_run_fixture.h"
#include "support/widget_probe.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <typeinfo>

namespace velkor::test {
namespace {

// A window of the given size filled with a bright stand-in stage that carries the panel.
class PanelHost {
public:
    // The overlay is a child of the stage and the stage a child of the top widget, so destroying
    // the host deletes all three through `top`. The raw pointers are valid only as long as the
    // host lives.
    explicit PanelHost(QSize window, ProjectionPanelOverlay::Callbacks callbacks = {})
    {
        top = std::make_unique<QWidget>();
        top->resize(window);
        stage = new QWidget(top.get());
        // Without auto-fill a child widget paints no background of its own, and the pixel checks
        // would not find this grey. The value 200 is the undimmed reference colour of the tests
        // below.
        stage->setAutoFillBackground(true);
        QPalette palette = stage->palette();
        palette.setColor(QPalette::Window, QColor(200, 200, 200));
        stage->setPalette(palette);
        // No layout ties the stage to the window, so a later resize of `top` leaves the stage as
        // it is. A test that changes the window size has to resize both.
        stage->setGeometry(QRect(QPoint(), window));
        overlay = new ProjectionPanelOverlay(std::move(callbacks), stage);
        // A child counts as visible only once its window is shown, so the tests' isVisible()
        // checks depend on this call.
        top->show();
        // A fatal ASSERT returns from the function it stands in, which a constructor does not
        // allow. A window that is not exposed in time is therefore recorded as a failure while the
        // test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(top.get()));
    }

    std::unique_ptr<QWidget> top;
    QWidget *stage = nullptr;
    ProjectionPanelOverlay *overlay = nullptr;
};

// Builds the data for an open panel. Without a section it describes the menu alone; with one,
// `hidden` chooses between the section window and its collapsed marker.
ProjectionPanelOverlay::Data openAt(std::optional<PanelSectionId> section, bool hidden = false)
{
    ProjectionPanelOverlay::Data data;
    data.panelOpen = true;
    data.panelSection = section;
    data.sectionWindowHidden = hidden;
    // The loader is set whichever section is asked for, so the same helper also serves the history
    // section without stored scenes.
    data.cards.history.loadSceneSessions = noSceneSessions;
    return data;
}

// Picks the cards of one type out of the section's cards and keeps their order, so first() and
// last() follow the order on the panel. The cast also accepts subclasses of T, whereas cardKinds()
// below compares exact class names.
template <typename T>
QList<T *> cardsOf(const ProjectionPanelOverlay &overlay)
{
    QList<T *> found;
    for (QWidget *card : overlay.sectionCards()) {
        if (auto *typed = qobject_cast<T *>(card))
            found.append(typed);
    }
    return found;
}

QString cardKind(QWidget *card)
{
    // The meta-object gives the qualified name, such as "velkor::PanelMenuCard". Removing the
    // namespace leaves the short name that the expected lists use.
    return QString::fromLatin1(card->metaObject()->className()).remove(QStringLiteral("velkor::"));
}

QStringList cardKinds(const ProjectionPanelOverlay &overlay)
{
    QStringList kinds;
    for (QWidget *card : overlay.sectionCards())
        kinds.append(cardKind(card));
    return kinds;
}

class ProjectionPanelOverlayTest : public ::testing::Test {
protected:
    // The selected language is shared by the whole process. Setting it before and after each test
    // keeps one that ends in English from changing the texts the next one sees.
    void SetUp() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    void TearDown() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
};

TEST_F(ProjectionPanelOverlayTest, panelStateChoosesMenuWindowMarkerAndDimming)
{
    // The first three fields are the input, the other five the expected result. `overlay` stands
    // for the whole panel widget and the four after it for its parts.
    struct Row {
        const char *name;
        bool open;
        std::optional<PanelSectionId> section;
        bool hidden;
        bool overlay, menu, window, marker, dimmed;
    };
    // The closed row still names a section, which shows that the open flag decides first. The
    // third row sets the hidden flag without a section, where it must have no effect.
    const Row rows[] = {
        {"closed", false, PanelSectionId::builder, false, false, false, false, false, false},
        {"menu only", true, std::nullopt, false, true, true, false, false, false},
        {"hidden without a section is the menu", true, std::nullopt, true, true, true, false, false, false},
        {"section window", true, PanelSectionId::manual, false, true, true, true, false, true},
        {"collapsed", true, PanelSectionId::manual, true, true, false, false, true, false},
    };
    // One overlay goes through the rows in turn, so each row also checks that nothing is left over
    // from the state before it.
    PanelHost host(QSize(1280, 720));
    ProjectionPanelOverlay &overlay = *host.overlay;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ProjectionPanelOverlay::Data data = openAt(row.section, row.hidden);
        // openAt() opens the panel, so the closed row has to take that back here.
        data.panelOpen = row.open;
        overlay.refresh(data);
        EXPECT_EQ(overlay.isVisible(), row.overlay);
        EXPECT_EQ(overlay.sideMenu()->isVisible(), row.menu);
        EXPECT_EQ(overlay.sectionWindow()->isVisible(), row.window);
        EXPECT_EQ(overlay.markerButton()->isVisible(), row.marker);
        EXPECT_EQ(overlay.dimsProjection(), row.dimmed);
        // A closed panel has no geometry worth checking, and the stage is not covered.
        if (!row.overlay)
            continue;
        // Look at the stage beside the window, right of it: dimmed 40 % black, or untouched.
        const QImage shot = renderWidget(*host.top);
        // At this size the section window is 1184 px wide and centred, so it covers x from 48 to
        // 1231. The point at x 1260 lies outside it, and also outside the menu, which ends at x
        // 262.
        const QColor beside = pixelAt(shot, QPoint(1260, 700));
        // Black at 40 % leaves 60 % of the stage's grey: 200 * 0.6 = 120. The tolerance of 6 per
        // channel allows for rounding in the blending.
        EXPECT_TRUE(colorNear(beside, row.dimmed ? QColor(120, 120, 120) : QColor(200, 200, 200), 6))
            << beside.name().toStdString();
        if (row.marker) {
            // Only the marker's box is covered: the stage around it keeps its own taps.
            EXPECT_EQ(overlay.geometry().top(), ProjectionPanelOverlay::panelTop + 10);
            // QRect::center() works in whole pixels, so half of 1280 may come out one off,
            // depending on the marker's width.
            EXPECT_NEAR(overlay.geometry().center().x(), 640, 1);
            EXPECT_EQ(overlay.height(), 42);
            saveScreenshot(shot, QStringLiteral("panel_collapsed_marker"));
        } else {
            // In the menu and section states the overlay spans the stage from below the top bar to
            // the bottom edge: 720 - 86 = 634 px high.
            EXPECT_EQ(overlay.geometry(), QRect(0, ProjectionPanelOverlay::panelTop, 1280, 720 - 86));
            // The menu is placed in the overlay's coordinates, with 10 px above it and 24 px
            // below: 634 - 10 - 24 = 600 px high.
            EXPECT_EQ(overlay.sideMenu()->geometry(), QRect(18, 10, 245, 720 - 86 - 10 - 24));
        }
    }
}

TEST_F(ProjectionPanelOverlayTest, sectionWindowSizeFollowsTheApplicationWindow)
{
    // `width` and `maxHeight` are the limits for the application window alone. `tallHeight` is
    // what remains of the height once the top bar is taken off as well, so it is the smaller of
    // `maxHeight` and window height minus `top`.
    struct Row {
        QSize window;
        int width;
        int maxHeight;
        int top;         // of the overlay: below the top bar, whose two rows below 1040 px are 120 px high
        int tallHeight;  // of a window whose cards need more than the maximum
    };
    // The limits are the window less 96 px each way, held between 320 and 1240 in width and
    // between 420 and 720 in height. 1000x600 gives 904x504, but only 600 - 120 = 480 px are free
    // below the top bar. 1920x1080 reaches both upper limits, 300x400 both lower ones.
    for (const Row &row : {Row{{1000, 600}, 904, 504, 120, 480}, Row{{300, 400}, 320, 420, 120, 280},
                           Row{{1920, 1080}, 1240, 720, 86, 720}, Row{{1280, 800}, 1184, 704, 86, 704},
                           Row{{1000, 720}, 904, 624, 120, 600}}) {
        SCOPED_TRACE(row.window.width());
        EXPECT_EQ(ProjectionPanelOverlay::sectionWindowMaximum(row.window), QSize(row.width, row.maxHeight));
        PanelHost host(row.window);
        // The manual is far taller than any window: it fills the greatest height the overlay has room for, below
        // the top bar, and scrolls.
        host.overlay->refresh(openAt(PanelSectionId::manual));
        EXPECT_EQ(host.overlay->geometry(), QRect(0, row.top, row.window.width(), row.window.height() - row.top));
        EXPECT_EQ(host.overlay->sectionWindow()->size(), QSize(row.width, row.tallHeight));
        // This holds for the 300 px window too: there the section window is 320 px wide and sticks
        // out 10 px on either side of the overlay.
        EXPECT_EQ(host.overlay->sectionWindow()->geometry().center().x(), host.overlay->rect().center().x());
        EXPECT_GE(host.overlay->sectionWindow()->geometry().top(), 0) << "it starts below the top bar";
        // A scroll bar's maximum above zero means that the content is taller than the visible
        // part.
        EXPECT_GT(host.overlay->sectionScroll()->verticalScrollBar()->maximum(), 0);
        // The contact section needs less: the window is as high as its cards.
        host.overlay->refresh(openAt(PanelSectionId::contact));
        EXPECT_EQ(host.overlay->sectionWindow()->width(), row.width);
        EXPECT_LE(host.overlay->sectionWindow()->height(), row.tallHeight);
    }
}

// A message that stays lies over the stage, which keeps the whole window: the section window is as high as the
// window above the message allows, and lies whole above it, its header and last cards in view; the message closed,
// the window grows again.
TEST_F(ProjectionPanelOverlayTest, sectionWindowEndsAboveAMessageThatStays)
{
    AppShell shell;
    shell.resize(1280, 720);
    // The shell sizes this stage as its home page, unlike the one in PanelHost, so the overlay has
    // to follow the geometry that the shell gives it.
    auto *stage = new QWidget;
    shell.navigator().setHomePage(stage);
    auto *overlay = new ProjectionPanelOverlay({}, stage);
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    overlay->refresh(openAt(PanelSectionId::manual));
    const QWidget *window = overlay->sectionWindow();
    // The starting size is 1184x624, the full maximum, since 624 fits into the 634 px below the
    // top bar. Any loss of height after this comes from the message.
    ASSERT_EQ(window->size(), ProjectionPanelOverlay::sectionWindowMaximum(QSize(1280, 720)));

    shell.messages().showStickyMessage(QStringLiteral("Nie udało się zapisać historii. Wyniki pozostają w pamięci."));
    // The message's position is read only after it is shown, because its top edge is what the
    // expected height is worked out from.
    const int messageTop = shell.messages().geometry().top();
    EXPECT_EQ(stage->geometry(), shell.rect());
    // The expected size is the usual maximum for a window that ends one edge gap above the
    // message. Only the height differs; the width still comes from 1280. No refresh is called, so
    // the overlay has to react to the message by itself.
    EXPECT_EQ(window->size(),
              ProjectionPanelOverlay::sectionWindowMaximum(QSize(1280, messageTop - MessageBar::edgeGap)));
    // The section window's geometry is relative to its parent, so its corner is mapped into the
    // shell's coordinates before it is compared with the message.
    const QRect inShell(window->mapTo(&shell, QPoint(0, 0)), window->size());
    EXPECT_LE(inShell.bottom(), messageTop - MessageBar::edgeGap) << "it ends above the message";
    // A child widget is clipped to its parent, so a window reaching out of the overlay would lose
    // its header or its last cards.
    EXPECT_TRUE(overlay->rect().contains(window->geometry()));

    QTest::mouseClick(shell.messages().closeButton(), Qt::LeftButton);
    EXPECT_EQ(window->size(), ProjectionPanelOverlay::sectionWindowMaximum(QSize(1280, 720)))
        << "the room given back, the window grows again";
}

TEST_F(ProjectionPanelOverlayTest, panelTextsFollowTheLanguage)
{
    // A section has three texts: the menu label, the window title and the marker. The marker is
    // listed on its own because it is not simply "POKAŻ" plus the menu label: "MOJE STAGE" becomes
    // "POKAŻ STAGE".
    struct Row {
        PanelSectionId section;
        const char *menuPl, *menuEn, *titlePl, *titleEn, *markerPl, *markerEn;
    };
    const Row rows[] = {
        {PanelSectionId::settings, "USTAWIENIA", "SETTINGS", "Ustawienia", "Settings", "POKAŻ USTAWIENIA",
         "SHOW SETTINGS"},
        {PanelSectionId::builder, "BUDOWANIE", "BUILD", "Budowanie scenariuszy", "Build scenarios", "POKAŻ BUDOWANIE",
         "SHOW BUILD"},
        {PanelSectionId::savedStages, "MOJE STAGE", "MY STAGES", "Zapisane konfiguracje", "Saved configurations",
         "POKAŻ STAGE", "SHOW STAGE"},
        {PanelSectionId::manual, "INSTRUKCJA", "INSTRUCTIONS", "Instrukcja", "Instructions", "POKAŻ INSTRUKCJA",
         "SHOW INSTRUCTIONS"},
        {PanelSectionId::contact, "KONTAKT", "CONTACT", "Kontakt", "Contact", "POKAŻ KONTAKT", "SHOW CONTACT"},
        {PanelSectionId::history, "HISTORIA", "HISTORY", "Historia treningów", "Training history", "POKAŻ HISTORIA",
         "SHOW HISTORY"},
    };
    PanelHost host(QSize(1280, 720));
    ProjectionPanelOverlay &overlay = *host.overlay;
    // Polish comes first and English last, so the language is English when the loop ends. The
    // switch back to Polish further down relies on that to be a real change.
    for (const bool english : {false, true}) {
        AppLanguage::selected().setValue(QLocale(english ? QLocale::English : QLocale::Polish));
        for (const Row &row : rows) {
            SCOPED_TRACE(row.menuPl);
            // Each row needs two refreshes, because the title belongs to the shown section window
            // and the marker to the collapsed one.
            overlay.refresh(openAt(row.section));
            EXPECT_EQ(overlay.sectionButton(row.section)->label(), english ? row.menuEn : row.menuPl);
            EXPECT_EQ(overlay.sectionTitle()->text(), english ? row.titleEn : row.titlePl);
            overlay.refresh(openAt(row.section, true));
            EXPECT_EQ(overlay.markerButton()->text(), english ? row.markerEn : row.markerPl);
        }
        // These texts do not depend on the section, so one look per language is enough.
        overlay.refresh(openAt(PanelSectionId::contact));
        EXPECT_EQ(overlay.hideButton()->text(), english ? "⊘  HIDE" : "⊘  UKRYJ");
        EXPECT_EQ(overlay.backButton()->text(), english ? "←  EXIT" : "←  WYJDŹ");
        EXPECT_EQ(overlay.versionText()->text(), english ? "Version 1.0.5 (11)" : "Wersja 1.0.5 (11)");
    }
    // A language switch while a section shows rebuilds it in the new language at once.
    overlay.refresh(openAt(PanelSectionId::contact));
    // There is no refresh between the switch and the checks: the overlay has to take up the new
    // language on its own.
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    EXPECT_EQ(overlay.sectionTitle()->text(), "Kontakt");
    EXPECT_EQ(overlay.sectionButton(PanelSectionId::manual)->label(), "INSTRUKCJA");
}

TEST_F(ProjectionPanelOverlayTest, buttonsCallTheNavigation)
{
    // The callbacks write into one list, so the final comparison checks the order and the number
    // of calls as well as which ones were made.
    QStringList calls;
    ProjectionPanelOverlay::Callbacks callbacks;
    callbacks.onCloseProjectionPanel = [&] { calls << "close"; };
    callbacks.onOpenProjectionPanelSection = [&](PanelSectionId section) {
        // The number is the section's enum value. The loop below clicks the sections in that
        // order, hence "open 0" to "open 5".
        calls << QStringLiteral("open %1").arg(static_cast<int>(section));
    };
    callbacks.onBackToProjectionPanelMenu = [&] { calls << "back"; };
    callbacks.onHideProjectionSectionWindow = [&] { calls << "hide"; };
    callbacks.onShowProjectionSectionWindow = [&] { calls << "show"; };
    PanelHost host(QSize(1280, 720), callbacks);
    ProjectionPanelOverlay &overlay = *host.overlay;

    // The callbacks only record and do not change the panel's data. The contact section therefore
    // stays open after the clicks on hide and back, and one refresh serves all the clicks up to
    // the close button.
    overlay.refresh(openAt(PanelSectionId::contact));
    for (PanelSectionId section : {PanelSectionId::settings, PanelSectionId::builder, PanelSectionId::savedStages,
                                   PanelSectionId::manual, PanelSectionId::contact, PanelSectionId::history})
        QTest::mouseClick(overlay.sectionButton(section), Qt::LeftButton);
    QTest::mouseClick(overlay.hideButton(), Qt::LeftButton);
    QTest::mouseClick(overlay.backButton(), Qt::LeftButton);
    QTest::mouseClick(overlay.closePanelButton(), Qt::LeftButton);
    // The marker shows only for a collapsed section, so it needs a second refresh.
    overlay.refresh(openAt(PanelSectionId::contact, true));
    QTest::mouseClick(overlay.markerButton(), Qt::LeftButton);

    EXPECT_EQ(calls, QStringList({"open 0", "open 1", "open 2", "open 3", "open 4", "open 5", "hide", "back",
                                  "close", "show"}));
}

// Escape backs out one step, as WYJDŹ and PANEL do: an open section (shown or collapsed) goes back to the menu, the
// menu alone closes the panel. It is taken wherever on the stage the focus is, unless something there used it.
TEST_F(ProjectionPanelOverlayTest, escapeClosesTheOpenSectionThenThePanel)
{
    QStringList calls;
    ProjectionPanelOverlay::Callbacks callbacks;
    callbacks.onCloseProjectionPanel = [&] { calls << "close"; };
    callbacks.onBackToProjectionPanelMenu = [&] { calls << "back"; };
    // Escape is not expected to hide or show the section window. The two callbacks are recorded so
    // that such a call would turn up in the list and fail the row.
    callbacks.onHideProjectionSectionWindow = [&] { calls << "hide"; };
    callbacks.onShowProjectionSectionWindow = [&] { calls << "show"; };
    PanelHost host(QSize(1280, 720), callbacks);
    ProjectionPanelOverlay &overlay = *host.overlay;
    // A control of the stage beside the panel (its top bar), and one that uses Escape itself.
    auto *stageControl = new QPushButton(QStringLiteral("INFO"), host.stage);
    stageControl->setGeometry(10, 10, 80, 40);
    // A child added to a window that is already shown stays hidden until it is shown itself.
    stageControl->show();
    struct EscapeEater : QWidget {
        using QWidget::QWidget;
        // QWidget ignores key presses by default, and an ignored one goes on to the parent.
        // Accepting the event ends it here, so the stage does not get to see this Escape.
        void keyPressEvent(QKeyEvent *event) override { event->accept(); }
    };
    auto *eater = new EscapeEater(host.stage);
    eater->setFocusPolicy(Qt::StrongFocus);
    eater->setGeometry(100, 10, 40, 40);
    eater->show();

    struct Row {
        const char *name;
        ProjectionPanelOverlay::Data data;
        // The focus widget is given as a function so that it is looked up after the row's refresh,
        // when the panel is in the state that the row describes.
        std::function<QWidget *()> focus;
        Qt::KeyboardModifiers modifiers;
        QStringList calls;
    };
    const auto stage = [&] { return host.stage; };
    // The last three rows expect an empty list: with the panel closed, with Shift held, or with
    // the key already used by the focused control, Escape must leave the panel alone.
    const Row rows[] = {
        {"section, focus on its window's button", openAt(PanelSectionId::manual),
         [&] { return static_cast<QWidget *>(overlay.hideButton()); }, Qt::NoModifier, {"back"}},
        {"section, focus on a stage control", openAt(PanelSectionId::contact),
         [&] { return static_cast<QWidget *>(stageControl); }, Qt::NoModifier, {"back"}},
        {"collapsed section", openAt(PanelSectionId::builder, true), stage, Qt::NoModifier, {"back"}},
        {"menu alone", openAt(std::nullopt), [&] { return static_cast<QWidget *>(overlay.sectionButton(PanelSectionId::history)); },
         Qt::NoModifier, {"close"}},
        {"closed panel", ProjectionPanelOverlay::Data{}, stage, Qt::NoModifier, {}},
        {"with a modifier", openAt(PanelSectionId::manual), stage, Qt::ShiftModifier, {}},
        {"used by the focused control", openAt(PanelSectionId::manual), [&] { return static_cast<QWidget *>(eater); },
         Qt::NoModifier, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        overlay.refresh(row.data);
        QWidget *focus = row.focus();
        focus->setFocus();
        // The list is emptied just before the key press, so a row is compared only with the calls
        // its own Escape made. The full comparison also catches a step taken twice.
        calls.clear();
        QTest::keyClick(focus, Qt::Key_Escape, row.modifiers);
        EXPECT_EQ(calls, row.calls);
    }
}

// The history section has its own test below, because its cards depend on the stored runs.
TEST_F(ProjectionPanelOverlayTest, eachSectionPlacesItsCardsInOrder)
{
    PanelHost host(QSize(1280, 800));
    ProjectionPanelOverlay &overlay = *host.overlay;

    overlay.refresh(openAt(PanelSectionId::settings));
    // Outside a window with an overlay host the calibration card, whose dialog needs one, is left out.
    EXPECT_EQ(cardKinds(overlay), QStringList({"LanguageSettingsCard", "CameraConfigCard", "AutoCalibrationModeCard",
                                               "ProjectionGeometryCard", "DisplayConfigCard",
                                               "SharedTimerSettingsCard"}));
    saveScreenshot(renderWidget(*host.top), QStringLiteral("panel_settings"));
    overlay.refresh(openAt(PanelSectionId::builder));
    EXPECT_EQ(cardKinds(overlay), QStringList({"StageBuilderConfig"}));
    saveScreenshot(renderWidget(*host.top), QStringLiteral("panel_builder_empty_catalogues"));
    overlay.refresh(openAt(PanelSectionId::savedStages));
    EXPECT_EQ(cardKinds(overlay), QStringList({"SavedStagesConfig"}));

    overlay.refresh(openAt(PanelSectionId::manual));
    saveScreenshot(renderWidget(*host.top), QStringLiteral("panel_manual"));
    const QList<InstructionCard *> manual = cardsOf<InstructionCard>(overlay);
    // This has to be fatal, since the lines below read the first, the last and the fifth card.
    ASSERT_EQ(manual.size(), 8);
    EXPECT_EQ(manual.first()->titleText()->text(), "Wymiana scen — pliki .vkscene");
    EXPECT_EQ(manual.first()->lineTexts().size(), 13);
    // The opening card about scene files has no number in its title, so the last of the eight
    // cards is number 7.
    EXPECT_EQ(manual.last()->titleText()->text(), "7. Moje stage i historia");
    for (InstructionCard *card : manual)
        EXPECT_EQ(card->numbers().first()->text(), "1.") << "the numbers restart in every card";
    // An item's number is its position in the card, so a last number of "7." means that the fifth
    // card has seven items.
    EXPECT_EQ(manual.at(4)->numbers().last()->text(), "7.");

    overlay.refresh(openAt(PanelSectionId::contact));
    EXPECT_EQ(cardKinds(overlay), QStringList({"PanelMenuCard", "InstructionCard"}));
    const PanelMenuCard *company = cardsOf<PanelMenuCard>(overlay).first();
    EXPECT_EQ(company->titleText()->text(), "Dane firmy");
    ASSERT_EQ(company->rowLabels().size(), 5);
    EXPECT_EQ(company->rowLabels().first()->text(), "Oprogramowanie");
    EXPECT_EQ(company->rowValues().first()->text(), "Wersja 1.0.5 (11)");
    EXPECT_EQ(cardsOf<InstructionCard>(overlay).first()->lineTexts().size(), 4);

    AppLanguage::selected().setValue(QLocale(QLocale::English));
    // A language switch builds the section again, so the card is fetched anew instead of using the
    // pointer from before.
    company = cardsOf<PanelMenuCard>(overlay).first();
    EXPECT_EQ(company->titleText()->text(), "Company details");
    EXPECT_EQ(company->rowLabels().first()->text(), "Software");
    EXPECT_EQ(company->rowValues().first()->text(), "Wersja 1.0.5 (11)") << "a row value is shown as given";
    EXPECT_EQ(cardsOf<InstructionCard>(overlay).first()->titleText()->text(), "Service information");
    saveScreenshot(renderWidget(*host.top), QStringLiteral("panel_contact_english"));
}

// The section window lies over the side menu in all but the widest windows: nothing of the menu may show
// through the window or its cards. The menu's labels are changed between two renders; where the window covers
// the menu the pixels must not change.
TEST_F(ProjectionPanelOverlayTest, theSideMenuDoesNotShowThroughTheSectionWindow)
{
    constexpr PanelSectionId sectionsWithSeeThroughCards[] = {PanelSectionId::settings, PanelSectionId::manual,
                                                              PanelSectionId::contact};
    constexpr PanelSectionId everySection[] = {PanelSectionId::settings,    PanelSectionId::builder,
                                               PanelSectionId::savedStages, PanelSectionId::manual,
                                               PanelSectionId::contact,     PanelSectionId::history};
    // At this width the menu covers x from 18 to 262 and the section window starts at x 48, so
    // they overlap by 215 px.
    PanelHost host(QSize(1280, 720));
    ProjectionPanelOverlay &overlay = *host.overlay;
    for (const PanelSectionId section : sectionsWithSeeThroughCards) {
        SCOPED_TRACE(static_cast<int>(section));
        overlay.refresh(openAt(section));
        const QRect covered = overlay.sideMenu()->geometry().intersected(overlay.sectionWindow()->geometry());
        // An empty or tiny overlap would make the pixel comparison pass without comparing much, so
        // the test stops here in that case.
        ASSERT_GT(covered.width(), 100);
        // The overlap is in the overlay's coordinates, while the picture is of the whole window.
        // Mapping the overlay's origin to the window adds the offset of the top bar.
        const QRect inWindow = covered.translated(overlay.mapTo(host.top.get(), QPoint()));
        const QImage before = renderWidget(*host.top);
        // Solid blocks cover nearly the whole text area of a button, so even a faint see-through
        // would change many pixels. The second picture is taken with no refresh in between, so the
        // labels are the only thing changed.
        for (const PanelSectionId each : everySection)
            overlay.sectionButton(each)->setLabel(QStringLiteral("█████████████"));
        const QImage after = renderWidget(*host.top);
        int changed = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, so the
        // loops include them.
        for (int y = inWindow.top(); y <= inWindow.bottom(); ++y) {
            for (int x = inWindow.left(); x <= inWindow.right(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y);
        }
        EXPECT_EQ(changed, 0) << "pixels of the menu's labels seen through the window";
        saveScreenshot(after, QStringLiteral("panel_over_menu_%1").arg(static_cast<int>(section)));
        overlay.refresh(openAt(std::nullopt));
    }
}

TEST_F(ProjectionPanelOverlayTest, historyLeavesOutCoachAndProgressWithoutStoredRuns)
{
    PanelHost host(QSize(1920, 1080));
    ProjectionPanelOverlay &overlay = *host.overlay;
    overlay.refresh(openAt(PanelSectionId::history));
    EXPECT_EQ(cardKinds(overlay), QStringList({"SessionHistoryCard", "ShooterProfilesCard", "LocalRankingCard",
                                               "PanelMenuCard", "ShotTableCard"}));
    const PanelMenuCard *last = cardsOf<PanelMenuCard>(overlay).first();
    EXPECT_EQ(last->titleText()->text(), "Ostatnia sesja");
    // 345 px is the greatest width of this card, and in a window this wide there is room for it.
    EXPECT_EQ(last->width(), 345);
    QStringList shown;
    for (int i = 0; i < last->rowLabels().size(); ++i)
        shown << last->rowLabels().at(i)->text() + "=" + last->rowValues().at(i)->text();
    EXPECT_EQ(shown, QStringList({"Czas=0.00", "Punkty=0", "Strzały=0", "Ostatni split=0.00"}));
    saveScreenshot(renderWidget(*host.top), QStringLiteral("panel_history_empty"));

    ProjectionPanelOverlay::Data data = openAt(PanelSectionId::history);
    // Two stored runs are enough to bring in the coach and progress cards that the empty history
    // left out.
    data.cards.history.sessions = {storedRun("b", 40), storedRun("a", 30)};
    data.cards.history.elapsedSeconds = 7.456;
    data.cards.history.score = 25;
    // The rows are given newest first. The last split has to be 0.834 from the first row, not 1.5
    // from the second, and the shot count is the number of rows.
    ShotRow newest;
    newest.split = 0.834;
    ShotRow older;
    older.split = 1.5;
    data.cards.history.shotRows = {newest, older};
    // The pointer is taken before the refresh, so the comparison after it can tell whether the
    // same card is still in place.
    SessionHistoryCard *history = cardsOf<SessionHistoryCard>(overlay).first();
    overlay.refresh(data);
    EXPECT_EQ(cardKinds(overlay), QStringList({"SessionHistoryCard", "ShooterProfilesCard", "CoachSummaryCard",
                                               "LocalRankingCard", "PanelMenuCard", "ProgressChartCard",
                                               "ShotTableCard"}));
    EXPECT_EQ(cardsOf<SessionHistoryCard>(overlay).first(), history) << "the history card is kept, not read again";
    last = cardsOf<PanelMenuCard>(overlay).first();
    shown.clear();
    for (int i = 0; i < last->rowLabels().size(); ++i)
        shown << last->rowValues().at(i)->text();
    // Times are shown with two decimals: 7.456 becomes 7.46 and 0.834 becomes 0.83. Only the
    // values are collected this time, since the labels were compared above.
    EXPECT_EQ(shown, QStringList({"7.46", "25", "2", "0.83"})) << "the newest shot's split";
    saveScreenshot(renderWidget(*host.top), QStringLiteral("panel_history_records"));
}

TEST_F(ProjectionPanelOverlayTest, cardWidthsFollowTheWindowWidth)
{
    struct Row {
        int window;
        int instruction, menu520, menu345;
    };
    // A card takes its own maximum or the room in the section window, whichever is less, but not
    // under 280. At 600 px the room is 456: a 520 card shrinks to it, while a 345 card keeps its
    // width.
    for (const Row &row : {Row{400, 280, 280, 280}, Row{600, 456, 456, 345}, Row{1920, 520, 520, 345}}) {
        SCOPED_TRACE(row.window);
        EXPECT_EQ(InstructionCard::widthFor(row.window), row.instruction);
        EXPECT_EQ(PanelMenuCard::widthFor(520, row.window), row.menu520);
        EXPECT_EQ(PanelMenuCard::widthFor(345, row.window), row.menu345);
        // As placed in the contact and history sections of a window that wide.
        PanelHost host(QSize(row.window, 700));
        host.overlay->refresh(openAt(PanelSectionId::contact));
        // The same card type has a maximum of 520 in the contact section and of 345 in the history
        // section, so both are opened to check the two limits as placed.
        EXPECT_EQ(cardsOf<PanelMenuCard>(*host.overlay).first()->width(), row.menu520);
        EXPECT_EQ(cardsOf<InstructionCard>(*host.overlay).first()->width(), row.instruction);
        host.overlay->refresh(openAt(PanelSectionId::history));
        EXPECT_EQ(cardsOf<PanelMenuCard>(*host.overlay).first()->width(), row.menu345);
        if (row.window == 400)
            saveScreenshot(renderWidget(*host.top), QStringLiteral("panel_contact_400"));
    }
    // A window made narrower builds the open section's cards again at the new width.
    PanelHost host(QSize(1000, 700));
    host.overlay->refresh(openAt(PanelSectionId::manual));
    EXPECT_EQ(cardsOf<InstructionCard>(*host.overlay).first()->width(), 520);
    host.top->resize(600, 700);
    // The overlay follows the stage, not the top window, so this second resize is the one that
    // reaches it. No refresh follows, and the cards must still come out at the new width.
    host.stage->resize(600, 700);
    EXPECT_EQ(cardsOf<InstructionCard>(*host.overlay).first()->width(), 456);
    // 600 - 96 = 504 px for the section window; the card inside is 48 px narrower, hence the 456
    // above.
    EXPECT_EQ(host.overlay->sectionWindow()->width(), 504);
}

// A card of the manual on the section window's dark background, as the user sees it.
QImage manualCardPicture(QWidget &card)
{
    QImage picture(card.size(), QImage::Format_RGBA8888);
    picture.fill(QColor(18, 22, 28));
    QPainter painter(&picture);
    // With DrawChildren alone the card's own window background is not painted, so the dark fill
    // shows through behind the texts.
    card.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// Each item of every manual card shows all of its wrapped text in both languages and at the usual window widths:
// its row is as high as the text wrapped at the row's width, and the card is as high as its rows, with no band
// around the title or below the last row.
TEST_F(ProjectionPanelOverlayTest, everyManualItemShowsAllItsWrappedText)
{
    const QLocale languages[] = {QLocale(QLocale::Polish), QLocale(QLocale::English)};
    const QSize windows[] = {{1040, 720}, {1280, 720}, {1920, 1080}};
    for (const QLocale &language : languages) {
        AppLanguage::selected().setValue(language);
        for (const QSize window : windows) {
            // The locale name starts with the language code, so a picture is called
            // "manual_pl_1040", for example. The same text serves as the trace for failures.
            const QString shot = QStringLiteral("manual_%1_%2").arg(language.name().left(2)).arg(window.width());
            SCOPED_TRACE(shot.toStdString());
            PanelHost host(window);
            host.overlay->refresh(openAt(PanelSectionId::manual));
            const QList<InstructionCard *> manual = cardsOf<InstructionCard>(*host.overlay);
            ASSERT_EQ(manual.size(), 8);
            for (int c = 0; c < manual.size(); ++c) {
                InstructionCard &card = *manual.at(c);
                SCOPED_TRACE(card.titleText()->text().toStdString());
                int cutItems = 0;
                for (int i = 0; i < card.lineTexts().size(); ++i) {
                    const TrText &line = *card.lineTexts().at(i);
                    const QRect row = line.contentsRect();
                    // Measures the text as wrapped at the row's real width. The height of 100000
                    // is only a bound that the text will not reach, so the result is the height
                    // the text needs.
                    const QRect needed = line.fontMetrics().boundingRect(QRect(0, 0, row.width(), 100000),
                                                                          Qt::TextWordWrap, line.text());
                    EXPECT_GE(row.height(), needed.height()) << "item " << i + 1 << " is cut";
                    cutItems += row.height() < needed.height();
                    // Word wrapping does not break a single long word, so such a word could still
                    // stick out sideways although the height fits.
                    EXPECT_LE(needed.width(), row.width()) << "item " << i + 1;
                    EXPECT_LE(line.geometry().bottom(), card.contentsRect().bottom()) << "item " << i + 1;
                }
                EXPECT_EQ(cutItems, 0);
                // The title keeps to one line right above the first item; the last item ends the card.
                const QRect title = card.titleText()->geometry();
                // A title taller than its size hint would mean that the layout had handed spare
                // height to it, which shows as an empty band.
                EXPECT_EQ(title.height(), card.titleText()->sizeHint().height());
                // bottom() is the title's last pixel row, so the free rows between the two are the
                // difference less one. With the title ending at 29 and the item starting at 40,
                // the gap is 10.
                EXPECT_EQ(card.lineTexts().first()->geometry().top() - title.bottom() - 1, 10);
                // Both values are last pixel rows, so here the plain difference is the free space
                // below the last item.
                EXPECT_EQ(card.contentsRect().bottom() - card.lineTexts().last()->geometry().bottom(), 14);
                saveScreenshot(manualCardPicture(card), shot + QStringLiteral("_card%1").arg(c));
            }
            saveScreenshot(renderWidget(*host.top), shot);
        }
    }
}

TEST(MenuCardInfoRow, translatesItsValueAndShowsTheVersionOfThisBuild)
{
    // These two tests do not use the fixture, so they choose the language themselves before
    // building their widgets.
    AppLanguage::selected().setValue(QLocale(QLocale::English));
    MenuCardInfoRow plain(QStringLiteral("Czas"), QStringLiteral("Punkty"));
    MenuCardInfoRow version(QStringLiteral("Oprogramowanie"), QStringLiteral("Wersja 1.0.5 (11)"));
    EXPECT_EQ(plain.labelText()->text(), "Time");
    // This row type translates its value as well as its label, unlike the contact section's card,
    // which shows "Wersja 1.0.5 (11)" in English too.
    EXPECT_EQ(plain.valueText()->text(), "Points");
    EXPECT_EQ(version.valueText()->text(), "Version 1.0.5 (11)");
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    // The same two widgets are read again after the switch, so an existing row has to change its
    // texts without being rebuilt.
    EXPECT_EQ(plain.valueText()->text(), "Punkty");
    EXPECT_EQ(version.valueText()->text(), "Wersja 1.0.5 (11)");
}

TEST(InstructionCard, aSingleLineEndsTheCardWithoutSpaceBelowIt)
{
    AppLanguage::selected().setValue(QLocale(QLocale::Polish));
    InstructionCard one(QStringLiteral("1. Szybki start"), {QStringLiteral("Czas")}, 1280);
    // Both cards have the same title, width and short text, so they differ by exactly one item.
    InstructionCard two(QStringLiteral("1. Szybki start"), {QStringLiteral("Czas"), QStringLiteral("Czas")}, 1280);
    one.adjustSize();
    two.adjustSize();
    const int lineHeight = one.lineTexts().first()->sizeHint().height();
    // The second item adds its own height and one gap between the lines, and nothing else may grow
    // with it.
    EXPECT_EQ(two.sizeHint().height() - one.sizeHint().height(), lineHeight + InstructionCard::lineGap);
    EXPECT_EQ(two.numbers().last()->text(), "2.");
}

} // namespace
} // namespace velkor::test
