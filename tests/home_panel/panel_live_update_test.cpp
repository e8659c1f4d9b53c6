// The projection panel under a stream of updates, as the home screen sends one on every change of the home (a
// streaming camera's status once a second): an open section keeps its cards and the controls in them and shows the
// new values as a freshly built section would; another set of cards (another section, the coach after the first
// run, a camera appearing, another window width) builds the section again; and what the user has under the hand (a
// pressed button, an open drop-down, a chosen chip, the focus, the camera's live preview) outlives the updates.

#include "home/built_in_catalogues.h"
#include "home/home_library_fields.h"
#include "home_panel/auto_calibration_mode_card.h"
#include "home_panel/camera_config_card.h"
#include "home_panel/camera_preview_pane_view.h"
#include "home_panel/display_config_card.h"
#include "home_panel/panel_menu_card.h"
#include "home_panel/projection_geometry_card.h"
#include "home_panel/projection_panel_overlay.h"
#include "home_panel/saved_stages_config_view.h"
#include "home_panel/settings_card_parts.h"
#include "home_panel/shared_timer_settings_card.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_shell.h"
#include "records/coach_summary_card.h"
#include "records/local_ranking_card.h"
#include "records/records_card_parts.h"
#include "records/session_history_card.h"
#include "records/shooter_profiles_card.h"
#include "records/shot_table_card.h"
#include "stages/stage_builder_field_views.h"
#include "stages/stage_builder_panel.h"
#include "stored_run_fixture.h"
#include "support/task_runner.h"
#include "support/widget_probe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velkor::test {
namespace {

// Every input a section shows, with callbacks that write what they were called with into `log`.
ProjectionPanelInputs panelInputs(const std::shared_ptr<QStringList> &log)
{
    // Makes a callback that appends a fixed text. The log is captured as a shared pointer by
    // value, so callbacks copied into a panel keep the list alive, and copies of the inputs go on
    // writing to the same list.
    const auto note = [log](const QString &what) { return [log, what] { log->append(what); }; };
    // Adds the number the callback received, so a call with 1 on the par time callback leaves "par
    // time 1". The press test compares its log with such texts.
    const auto noteIndex = [log](const QString &what) {
        return [log, what](int index) { log->append(what + QLatin1Char(' ') + QString::number(index)); };
    };
    const HomeLibrary library = HomeLibrary::builtIn();
    ProjectionPanelInputs inputs;

    PanelSettingsInputs &settings = inputs.settings;
    CameraDeviceInfo camera;
    camera.id = QStringLiteral("cam-1");
    camera.name = QStringLiteral("Kamera USB");
    camera.deviceType = QStringLiteral("USB");
    camera.modelId = QStringLiteral("UVC 1");
    camera.position = QStringLiteral("przód");
    // Two formats, so that a test can choose index 1 and see another entry in the picker.
    camera.formats = {{1280, 720, 30, QStringLiteral("1280×720 @ 30 fps")},
                      {640, 480, 60, QStringLiteral("640×480 @ 60 fps")}};
    settings.camera.cameras = {camera};
    settings.camera.cameraPermission = QStringLiteral("notDetermined");
    settings.camera.cameraStatus = QStringLiteral("Kamera gotowa");
    settings.cameraActions.onRefreshCameraDevices = note(QStringLiteral("refresh cameras"));
    settings.cameraActions.onRequestCameraPermission = note(QStringLiteral("camera permission"));
    settings.cameraActions.onSelectCamera = noteIndex(QStringLiteral("camera"));
    settings.cameraActions.onSelectCameraFormat = noteIndex(QStringLiteral("format"));
    settings.onSetAutoCalibrationEnabled = [log](bool on) {
        log->append(on ? QStringLiteral("reminder on") : QStringLiteral("reminder off"));
    };
    settings.geometryActions.onChangeScreenDiagonal = noteIndex(QStringLiteral("diagonal"));
    settings.geometryActions.onChangeShooterDistance = [log](double metres) {
        log->append(QStringLiteral("distance %1").arg(metres));
    };
    // One display to start with; tests that need a second one append it to their own copy of the
    // inputs.
    settings.displays = {{0, 1920, 1080, 1.0, true}};
    settings.displayStatus = QStringLiteral("Jeden ekran");
    settings.timerActions.onOpenTimerSettings = note(QStringLiteral("timer"));

    StageBuilderValues &builder = inputs.builder;
    builder.backgrounds = library.backgrounds;
    builder.distances = library.distanceOptions;
    // The index and the metres are separate inputs that describe one choice. They have to be set
    // together, here both from entry 10, or the caption and the drop-down could disagree.
    builder.distanceIndex = 10;
    builder.activeDistanceMeters = library.distanceOptions.value(10);
    builder.targetTypes = library.targetTypes;
    builder.placedTargets = {defaultPlacedTarget()};
    builder.gongs = library.gongs;
    builder.movingObjects = library.movingObjects;
    builder.motionPaths = library.motionPaths;
    builder.motionSpeeds = library.motionSpeeds;
    builder.stageFeatures = defaultStageFeatures();
    // The tests send 11, 12 to 14, 20 or 25 later, all different from this value, so an update
    // that got lost would show.
    builder.parTimeSeconds = 10;
    builder.hitMarkerDiameter = 30;
    StageBuilderActions &actions = inputs.builderActions;
    actions.selectBackground = noteIndex(QStringLiteral("background"));
    actions.changeParTime = noteIndex(QStringLiteral("par time"));
    actions.changeShotLimit = noteIndex(QStringLiteral("shot limit"));
    actions.toggleRandomizeScenarioTargets = [log](bool on) { log->append(QStringLiteral("random %1").arg(on)); };
    actions.toggleAutoRepeatScenario = [log](bool on) { log->append(QStringLiteral("repeat %1").arg(on)); };
    actions.selectDistanceIndex = noteIndex(QStringLiteral("distance"));
    actions.selectTargetTypeIndex = noteIndex(QStringLiteral("type"));
    actions.selectMotionPathIndex = noteIndex(QStringLiteral("path"));
    actions.saveCurrentStageConfiguration = note(QStringLiteral("save stage"));
    inputs.sceneEditing.onEditCurrentScene = note(QStringLiteral("edit scene"));

    SavedStagesConfig::Inputs &saved = inputs.savedStages;
    // The tests address the tile at index 1 and remove the first stage, so the list needs at least
    // two entries.
    saved.stageConfigurations = builtInStages();
    saved.backgrounds = library.backgrounds;
    saved.distanceOptions = library.distanceOptions;
    saved.targetTypes = library.targetTypes;
    saved.gongs = library.gongs;
    saved.onApplyStageConfiguration = noteIndex(QStringLiteral("use"));
    saved.onStartStageConfiguration = noteIndex(QStringLiteral("start"));
    saved.onToggleStageFavorite = noteIndex(QStringLiteral("favourite"));
    saved.onDeleteStageConfiguration = noteIndex(QStringLiteral("delete"));
    saved.onSaveCurrentStageConfiguration = note(QStringLiteral("save current"));

    PanelHistoryInputs &history = inputs.history;
    // The second run carries the name of the second shooter profile below, and the first run also
    // supplies the shot rows.
    history.sessions = {storedRun(QStringLiteral("b"), 40),
                        storedRun(QStringLiteral("a"), 35, QStringLiteral("Ala"))};
    ShooterProfile ala;
    ala.id = QStringLiteral("ala");
    ala.name = QStringLiteral("Ala");
    history.shooterProfiles = {ShooterProfile::defaultProfile(), ala};
    // The rows must not be empty, because a test copies the first of them to make a further shot.
    history.shotRows = history.sessions.first().shots;
    history.elapsedSeconds = 3.6;
    history.score = 15;
    history.onSelectShooterProfile = noteIndex(QStringLiteral("profile"));
    history.loadSceneSessions = noSceneSessions;
    return inputs;
}

// A window with an overlay host, as on the home screen, holding a stand-in stage that carries the panel.
class PanelWindow {
public:
    // The window owns the stage as its child, and the panel is built on that stage. The overlay
    // starts with empty data, and the cards come with the first show().
    explicit PanelWindow(QSize size = QSize(1600, 1000))
    {
        window = std::make_unique<AppShell>();
        window->resize(size);
        stage = new QWidget(window.get());
        stage->setGeometry(QRect(QPoint(), size));
        overlay = new ProjectionPanelOverlay({}, stage);
        window->show();
        // Presses, drop-downs and focus need a window that is really on screen. The check is
        // EXPECT because a fatal assertion returns from its function, which a constructor does not
        // allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Sends a complete set of data, as one update of the home does. Calling it again with the same
    // section is an update, and with another section it is a switch. It does not run the event
    // loop, so pending layouts and deletions wait until the caller settles.
    void show(PanelSectionId section, const ProjectionPanelInputs &inputs)
    {
        ProjectionPanelOverlay::Data data;
        data.panelOpen = true;
        data.panelSection = section;
        data.cards = inputs;
        overlay->refresh(data);
    }

    // The stage is placed by hand and not by a layout, so it has to be given the new size along
    // with the window. The tests call show() afterwards to send the data for the new width.
    void resize(QSize size)
    {
        window->resize(size);
        stage->setGeometry(QRect(QPoint(), size));
    }

    // Sole owner: the two plain pointers below are valid just as long as this window lives.
    std::unique_ptr<AppShell> window;
    QWidget *stage = nullptr;
    ProjectionPanelOverlay *overlay = nullptr;
};

// Finds the first card of the given type in the section on show, or null where there is none.
// Several probes use the result unchecked, so the section in their row must be one that holds the
// card.
template <typename T>
T *cardOf(const ProjectionPanelOverlay &overlay)
{
    for (QWidget *card : overlay.sectionCards()) {
        if (auto *typed = qobject_cast<T *>(card))
            return typed;
    }
    return nullptr;
}

// Lets the event loop run until the history card, where the section shows one, has read the scene sessions: its
// read lands on a worker, and settle() alone may stop before it on a busy machine, leaving the read to rebuild the
// card's calendar between the looks a test compares.
void settleWithHistoryRead(const ProjectionPanelOverlay &overlay)
{
    // The first pass lets the section finish building and the read get going, the wait covers the
    // worker, and the last pass lets the card take in the result before anything is compared.
    settle();
    const SessionHistoryCard *card = cardOf<SessionHistoryCard>(overlay);
    // A section without a history card passes at once. On a timeout the assertion records a
    // failure and leaves this helper, but the calling test goes on.
    ASSERT_TRUE(!card || waitFor([card] { return !card->loading(); }));
    settle();
}

// The cards and every control in them, to tell whether the same objects are still there.
QList<QPointer<QWidget>> cardsAndControls(const ProjectionPanelOverlay &overlay)
{
    // A QPointer turns null when its widget is deleted, so the list can be checked after an update
    // without touching freed objects.
    QList<QPointer<QWidget>> found;
    for (QWidget *card : overlay.sectionCards()) {
        found.append(card);
        // The search goes through all levels below the card and takes in push buttons and tool
        // buttons alike, since both derive from QAbstractButton. A combo box does not, hence the
        // second search.
        for (QAbstractButton *button : card->findChildren<QAbstractButton *>())
            found.append(button);
        for (QComboBox *box : card->findChildren<QComboBox *>())
            found.append(box);
    }
    return found;
}

// Matches part of the label, so other text around it does no harm. Hidden buttons are passed over,
// which means the window must be shown before the call. Returns null when nothing matches.
QPushButton *buttonLabelled(QWidget &root, const QString &text)
{
    for (QPushButton *button : root.findChildren<QPushButton *>()) {
        if (button->text().contains(text) && button->isVisible())
            return button;
    }
    return nullptr;
}

// Takes a function and not a finished text, because building the text would already dereference
// the widget. It is called just when the widget exists, so a missing part becomes the comparable
// text "(none)".
QString orNone(const QWidget *widget, const std::function<QString()> &text)
{
    return widget ? text() : QStringLiteral("(none)");
}

// Null in sections other than the builder's, which its callers do not check.
StageBuilderConfig *builderOf(const ProjectionPanelOverlay &overlay)
{
    return cardOf<StageBuilderConfig>(overlay);
}

// Starts each test in Polish, because rows and buttons are looked up by their Polish labels, such
// as "Uprawnienie" or "EDYTUJ SCENĘ".
class PanelLiveUpdate : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    void TearDown() override
    {
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        // Handles the events the language change may have left behind, so they do not run into the
        // next test.
        settle();
    }

    // Must stay above the inputs: members are initialised in the order they are declared, and the
    // callbacks built for the inputs capture this pointer.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    ProjectionPanelInputs inputs = panelInputs(log);
};

// Runs each change along two paths. A live window gets the base inputs, the same inputs again and
// then the changed ones, while a fresh window sees the changed ones alone. Both must show the same
// texts, and the widgets noted in the live window must have survived.
TEST_F(PanelLiveUpdate, newValuesReachTheCardsThatAreThereAsAFreshSectionWouldShowThem)
{
    using Change = std::function<void(ProjectionPanelInputs &)>;
    using Probe = std::function<QString(const ProjectionPanelOverlay &)>;
    // One change with the probe that makes it visible. The change edits a copy of the inputs, and
    // the probe turns what the cards show into one text, so that two windows can be compared with
    // a plain equality.
    struct Row {
        const char *name;
        PanelSectionId section;
        Change change;
        Probe shown;
        // False where the change is one of what a part lists (another stage list, another target type, another
        // calendar of runs): that part is made again inside the card the section keeps.
        bool controlsKept = true;
    };
    const auto camera = [](const ProjectionPanelOverlay &o) { return cardOf<CameraConfigCard>(o); };
    const auto builder = [](const ProjectionPanelOverlay &o) { return builderOf(o); };
    const Row rows[] = {
        {"camera status", PanelSectionId::settings,
         [](ProjectionPanelInputs &in) { in.settings.camera.cameraStatus = QStringLiteral("Kamera: 29.8 fps"); },
         [&](const ProjectionPanelOverlay &o) { return camera(o)->row(QStringLiteral("Status"))->valueText()->text(); }},
        {"the real mode line comes with a running camera", PanelSectionId::settings,
         [](ProjectionPanelInputs &in) {
             // The mode is part of the status text. The starting status, "Kamera gotowa", names
             // none, so the line has something to appear for.
             in.settings.camera.cameraStatus = QStringLiteral("Kamera uruchomiona: 1280×720 @ 30 fps");
         },
         [&](const ProjectionPanelOverlay &o) {
             // The label may be missing while no mode is known, so it is read through orNone.
             const QLabel *mode = camera(o)->actualModeText();
             return orNone(mode, [&] { return mode->text(); });
         }},
        {"chosen format", PanelSectionId::settings,
         [](ProjectionPanelInputs &in) { in.settings.camera.cameraFormatIndex = 1; },
         [&](const ProjectionPanelOverlay &o) { return camera(o)->formatPicker()->currentText(); }},
        {"permission", PanelSectionId::settings,
         [](ProjectionPanelInputs &in) { in.settings.camera.cameraPermission = QStringLiteral("denied"); },
         [&](const ProjectionPanelOverlay &o) {
             return camera(o)->row(QStringLiteral("Uprawnienie"))->valueText()->text();
         }},
        {"reminder switched on", PanelSectionId::settings,
         [](ProjectionPanelInputs &in) { in.settings.calibrationPromptEnabled = true; },
         [](const ProjectionPanelOverlay &o) {
             const AutoCalibrationModeCard *card = cardOf<AutoCalibrationModeCard>(o);
             // A bool prints as 0 or 1, so the text holds the state of both segments. An update
             // that checked one and forgot to uncheck the other would differ from the fresh card.
             return QStringLiteral("%1 %2 %3")
                 .arg(card->offSegment()->isChecked())
                 .arg(card->onSegment()->isChecked())
                 .arg(card->reminderRow()->valueText()->text());
         }},
        {"screen diagonal", PanelSectionId::settings,
         [](ProjectionPanelInputs &in) { in.settings.geometry.screenDiagonalInches = 120; },
         [](const ProjectionPanelOverlay &o) {
             const ProjectionGeometryCard *card = cardOf<ProjectionGeometryCard>(o);
             // Reads the size row together with the stepper, so an update that moved the diagonal
             // and left the size as it was would be caught.
             return card->diagonalStepper()->value()->text() + QLatin1Char('|') + card->sizeRow()->valueText()->text();
         }},
        {"a second display", PanelSectionId::settings,
         [](ProjectionPanelInputs &in) {
             // The list and the status line are separate inputs, and both change here as they
             // would when a display is plugged in.
             in.settings.displays.append({1, 2560, 1440, 1.5, false});
             in.settings.displayStatus = QStringLiteral("Dwa ekrany");
         },
         [](const ProjectionPanelOverlay &o) {
             QStringList shown;
             for (const ElidedLabel *value : cardOf<DisplayConfigCard>(o)->rowValues())
                 shown << value->text();
             return shown.join(QLatin1Char('|'));
         }},
        {"timer settings", PanelSectionId::settings,
         [](ProjectionPanelInputs &in) {
             // Starts from the defaults and turns off the voice alone, so the difference in the
             // card's lines comes from that one setting.
             TrainingTimerSettings quiet = defaultTrainingTimerSettings;
             quiet.voice = false;
             in.settings.timer.settings = quiet;
         },
         [](const ProjectionPanelOverlay &o) { return cardOf<SharedTimerSettingsCard>(o)->shownLines().join('|'); }},
        {"par time", PanelSectionId::builder, [](ProjectionPanelInputs &in) { in.builder.parTimeSeconds = 25; },
         [&](const ProjectionPanelOverlay &o) { return builder(o)->parTimeStepper()->value()->text(); }},
        {"background", PanelSectionId::builder, [](ProjectionPanelInputs &in) { in.builder.backgroundIndex = 2; },
         [&](const ProjectionPanelOverlay &o) { return builder(o)->backgroundChoice()->choice()->currentText(); }},
        {"distance and its caption", PanelSectionId::builder,
         [](ProjectionPanelInputs &in) {
             // Moves both halves of the distance choice; the probe then reads the caption and the
             // drop-down together.
             in.builder.distanceIndex = 3;
             in.builder.activeDistanceMeters = in.builder.distances.value(3);
         },
         [&](const ProjectionPanelOverlay &o) {
             return builder(o)->distanceCaption() + QLatin1Char('|') + builder(o)->distanceChoice()->currentText();
         }},
        {"auto-repeat brings the break stepper", PanelSectionId::builder,
         [](ProjectionPanelInputs &in) {
             in.builder.autoRepeat = true;
             in.builder.repeatBreakSeconds = 7;
         },
         [&](const ProjectionPanelOverlay &o) {
             // The break stepper can be missing while repetition is off, so its absence has to be
             // readable too. The tick comes first as 0 or 1, so the row and the stepper are
             // checked in one text.
             const StepperPreviewField *pause = builder(o)->seriesField()->breakStepper();
             return QString::number(builder(o)->seriesField()->autoRepeatRow()->ticked()) +
                    orNone(pause, [&] { return pause->value()->text(); });
         }},
        {"shot limit", PanelSectionId::builder, [](ProjectionPanelInputs &in) { in.builder.shotLimit = 12; },
         [&](const ProjectionPanelOverlay &o) {
             return builder(o)->seriesField()->shotLimitStepper()->value()->text();
         }},
        {"a feature ticked", PanelSectionId::builder,
         [](ProjectionPanelInputs &in) {
             // Flips each feature and does not set fixed values, so every tick has to move
             // whatever the defaults are.
             for (StageFeatureDefinition &feature : in.builder.stageFeatures)
                 feature.enabled = !feature.enabled;
             in.builder.timedTargets = true;
         },
         [&](const ProjectionPanelOverlay &o) {
             // Draws the ticks as a string such as "x--x", in row order, so a failure shows which
             // row differs. The summary line follows it.
             QString shown;
             for (const TickRow *row : builder(o)->featureChecklist()->rows())
                 shown += row->ticked() ? QLatin1Char('x') : QLatin1Char('-');
             return shown + builder(o)->featureChecklist()->summary()->text();
         }},
        {"a steel type brings the gong field", PanelSectionId::builder,
         [](ProjectionPanelInputs &in) {
             // Looks the type up by its kind, so the row does not depend on the order of the
             // catalogue. The loop does not stop at a match, so the last steel type is the one
             // chosen.
             for (qsizetype i = 0; i < in.builder.targetTypes.size(); ++i) {
                 if (in.builder.targetTypes.at(i).kind == TargetKind::steel)
                     in.builder.targetTypeIndex = static_cast<int>(i);
             }
             in.builder.gongIndex = 1;
         },
         [&](const ProjectionPanelOverlay &o) {
             // The gong field exists just for some types, so it goes through orNone, while the
             // dimensions show that the details follow the type as well.
             const TargetTypeSelectField *type = builder(o)->targetTypeField();
             return type->choice()->currentText() + QLatin1Char('|') +
                    type->details()->dimensionsRow()->valueText() + QLatin1Char('|') +
                    orNone(type->gongField(), [&] { return type->gongField()->choice()->currentText(); });
         },
         false},
        {"a second placed target", PanelSectionId::builder,
         [](ProjectionPanelInputs &in) {
             // The append has to come first, because index 1 is valid only once there are two
             // targets.
             in.builder.placedTargets.append(defaultPlacedTarget());
             in.builder.selectedTargetIndex = 1;
         },
         [&](const ProjectionPanelOverlay &o) {
             // Two default targets may read much alike, so the count is compared along with the
             // chosen entry.
             return QString::number(builder(o)->placedTargetChoice()->count()) + QLatin1Char('|') +
                    builder(o)->placedTargetChoice()->currentText();
         }},
        {"a favourite stage", PanelSectionId::savedStages,
         [](ProjectionPanelInputs &in) { in.savedStages.stageConfigurations[1].favorite = true; },
         [](const ProjectionPanelOverlay &o) {
             // Joins the buttons' texts in tile order, so a star on the wrong tile gives a
             // different string.
             QStringList stars;
             for (const SavedStageTile *tile : cardOf<SavedStagesConfig>(o)->tiles())
                 stars << tile->favouriteButton()->text();
             return stars.join(QString());
         },
         false},
        {"a stage deleted", PanelSectionId::savedStages,
         [](ProjectionPanelInputs &in) { in.savedStages.stageConfigurations.removeFirst(); },
         [](const ProjectionPanelOverlay &o) {
             QStringList names;
             for (const SavedStageTile *tile : cardOf<SavedStagesConfig>(o)->tiles())
                 names << tile->nameText()->text();
             return names.join(QLatin1Char('|'));
         },
         false},
        {"a shot of the run", PanelSectionId::history,
         [](ProjectionPanelInputs &in) {
             // Copies an existing shot and changes its number and points. The score is an input of
             // its own and is raised by the same 3 points, from 15 to 18, so the table and the
             // total still agree.
             ShotRow shot = in.history.shotRows.first();
             shot.number = 4;
             shot.points = 3;
             in.history.shotRows.prepend(shot);
             in.history.score = 18;
         },
         [](const ProjectionPanelOverlay &o) {
             // The shots stand in the table and the score in the menu card, so both cards are read
             // to see that one update reached them both.
             QStringList shown;
             for (const QStringList &row : cardOf<ShotTableCard>(o)->table()->shownRows())
                 shown << row.join(QLatin1Char(' '));
             for (const ElidedLabel *value : cardOf<PanelMenuCard>(o)->rowValues())
                 shown << value->text();
             return shown.join(QLatin1Char('|'));
         }},
        {"another stored run", PanelSectionId::history,
         [](ProjectionPanelInputs &in) {
             // With 48 the new run is above the stored 40 and 35, so it can move the ranking and
             // the coach's comparison as well as lengthen the history.
             in.history.sessions.prepend(storedRun(QStringLiteral("c"), 48, QStringLiteral("Ala")));
         },
         [](const ProjectionPanelOverlay &o) {
             // Gathers the ranking rows, the coach's comparison and the number of history entries,
             // three cards that are fed from the same list of runs.
             QStringList shown;
             for (const QStringList &row : cardOf<LocalRankingCard>(o)->shownTexts())
                 shown << row.join(QLatin1Char(' '));
             shown << cardOf<CoachSummaryCard>(o)->comparisonsText()->text();
             shown << QString::number(cardOf<SessionHistoryCard>(o)->shownEntries().size());
             return shown.join(QLatin1Char('|'));
         },
         false},
        {"another shooter chosen", PanelSectionId::history,
         [](ProjectionPanelInputs &in) { in.history.selectedShooterIndex = 1; },
         [](const ProjectionPanelOverlay &o) {
             const ShooterProfilesCard *card = cardOf<ShooterProfilesCard>(o);
             // The two chips print as "10" before the change and "01" after it, so a chip left
             // checked beside the new one would show.
             return QStringLiteral("%1%2 ").arg(card->chips().at(0)->isChecked()).arg(card->chips().at(1)->isChecked()) +
                    card->activeRow()->valueText()->text() + QLatin1Char(' ') +
                    card->recordRow()->valueText()->text();
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PanelWindow live;
        live.show(row.section, inputs);
        // Waits for the history card's read before noting any widget. Otherwise the read itself
        // could replace controls later, and the update would be blamed for it.
        settleWithHistoryRead(*live.overlay);
        const QString before = row.shown(*live.overlay);
        const QList<QPointer<QWidget>> built =
            row.controlsKept ? cardsAndControls(*live.overlay) : QList<QPointer<QWidget>>(
                                                                     live.overlay->sectionCards().cbegin(),
                                                                     live.overlay->sectionCards().cend());
        // Unchanged inputs first, as a camera's status that did not move would send them, then the change.
        live.show(row.section, inputs);
        // Works on a copy, so the base inputs are the same for the next row.
        ProjectionPanelInputs changed = inputs;
        row.change(changed);
        live.show(row.section, changed);
        settleWithHistoryRead(*live.overlay);

        // Opened at the same default size as the live window, which the comparison of the section
        // window's geometry below depends on.
        PanelWindow fresh;
        fresh.show(row.section, changed);
        settleWithHistoryRead(*fresh.overlay);
        const QString expected = row.shown(*fresh.overlay);
        // Without this check a probe that reads the wrong text would pass, since both windows
        // would agree on a value that never moved.
        EXPECT_NE(before, expected) << "the change shows";
        EXPECT_EQ(row.shown(*live.overlay), expected);
        for (const QPointer<QWidget> &widget : built)
            EXPECT_FALSE(widget.isNull()) << "every card (and control) is kept";
        // The texts could match even if an update had left an extra card behind or failed to add
        // one, so the number of cards is compared too.
        EXPECT_EQ(live.overlay->sectionCards().size(), fresh.overlay->sectionCards().size());
        EXPECT_EQ(live.overlay->sectionWindow()->geometry(), fresh.overlay->sectionWindow()->geometry())
            << "the window takes the size of the section as it stands";
    }
}

// The opposite case to the test above: the section must not patch the cards it has but put new
// ones in their place. The count of cards is checked on both sides of the change, because two of
// the rows keep the same number.
TEST_F(PanelLiveUpdate, anotherSetOfCardsBuildsTheSectionAgain)
{
    using Change = std::function<void(PanelWindow &, ProjectionPanelInputs &)>;
    // The first step prepares the window and inputs before anything is shown, and the second makes
    // the change. The section shown afterwards differs from the first in the last row alone, where
    // the switch itself is what is tested.
    struct Row {
        const char *name;
        PanelSectionId section;
        Change before;
        Change change;
        PanelSectionId shownAfter;
        int cardsBefore, cardsAfter;
    };
    // A copy, because the camera row empties its list of cameras first and then puts this one
    // back.
    const CameraDeviceInfo camera = inputs.settings.camera.cameras.first();
    // For the steps where a row needs no preparation or where the change lies in the section
    // alone.
    const Change nothing = [](PanelWindow &, ProjectionPanelInputs &) {};
    const Row rows[] = {
        {"the first stored run brings the coach and the progress", PanelSectionId::history,
         [](PanelWindow &, ProjectionPanelInputs &in) { in.history.sessions.clear(); },
         [](PanelWindow &, ProjectionPanelInputs &in) { in.history.sessions = {storedRun("a", 30, "Ala")}; },
         PanelSectionId::history, 5, 7},
        {"a camera appears", PanelSectionId::settings,
         [](PanelWindow &, ProjectionPanelInputs &in) { in.settings.camera.cameras.clear(); },
         [&](PanelWindow &, ProjectionPanelInputs &in) { in.settings.camera.cameras = {camera}; },
         PanelSectionId::settings, 7, 7},
        {"another window width", PanelSectionId::builder, nothing,
         [](PanelWindow &window, ProjectionPanelInputs &) { window.resize(QSize(1100, 900)); },
         PanelSectionId::builder, 1, 1},
        {"another section", PanelSectionId::builder, nothing, nothing, PanelSectionId::savedStages, 1, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PanelWindow window;
        ProjectionPanelInputs shown = inputs;
        row.before(window, shown);
        window.show(row.section, shown);
        // Stops here if the starting section is not the expected one, for example five history
        // cards without any run. The seven expected later would otherwise prove nothing.
        ASSERT_EQ(window.overlay->sectionCards().size(), row.cardsBefore);
        QList<QPointer<QWidget>> built;
        for (QWidget *card : window.overlay->sectionCards())
            built.append(card);
        row.change(window, shown);
        window.show(row.shownAfter, shown);
        settle();
        EXPECT_EQ(window.overlay->sectionCards().size(), row.cardsAfter);
        // A deleted card is null here. The cast hands null back and the class name is asked for
        // only after a null check, so such a card goes on to the check below and passes it.
        for (const QPointer<QWidget> &card : built) {
            // The history card keeps the chosen day and the calibration card what was typed: both are placed again.
            if (qobject_cast<SessionHistoryCard *>(card) ||
                (card && card->metaObject()->className() == QByteArray("velkor::CalibrationSetupCard")))
                continue;
            // An old card may be deleted already or still be waiting for it. Either counts as
            // replaced; it fails only if the section still lists it.
            EXPECT_TRUE(card.isNull() || !window.overlay->sectionCards().contains(card.data()))
                << "a new card in place of " << (card ? card->metaObject()->className() : "a deleted card");
        }
    }
}

// A button acts when the press and the release both reach it. If an update swapped the control in
// between, the release would land on a new one that was never pressed and the user's click would
// be lost.
TEST_F(PanelLiveUpdate, aPressWhoseReleaseComesAfterAnUpdateStillActs)
{
    using Find = std::function<QWidget *(ProjectionPanelOverlay &)>;
    // The last field is the single log entry that the finished click must leave.
    struct Row {
        const char *name;
        PanelSectionId section;
        Find control;
        const char *called;
    };
    // The steppers report a step and not the new value, so the par time plus logs 1 although the
    // value shown is 10 or 11. A tick is logged as 1 when it goes on, and the tiles, cards and
    // chips log their index.
    const Row rows[] = {
        {"par time plus", PanelSectionId::builder,
         [](ProjectionPanelOverlay &o) { return builderOf(o)->parTimeStepper()->increaseButton(); }, "par time 1"},
        {"save the stage", PanelSectionId::builder,
         [](ProjectionPanelOverlay &o) { return buttonLabelled(*builderOf(o), QStringLiteral("ZAPISZ JAKO NOWY")); },
         "save stage"},
        {"random placement row", PanelSectionId::builder,
         [](ProjectionPanelOverlay &o) { return builderOf(o)->seriesField()->randomizeRow(); }, "random 1"},
        {"edit the scene", PanelSectionId::builder,
         [](ProjectionPanelOverlay &o) { return buttonLabelled(*builderOf(o), QStringLiteral("EDYTUJ SCENĘ")); },
         "edit scene"},
        {"open a quick start", PanelSectionId::savedStages,
         [](ProjectionPanelOverlay &o) { return cardOf<SavedStagesConfig>(o)->quickStartCards().first()->openButton(); },
         "start 0"},
        {"use a tile", PanelSectionId::savedStages,
         [](ProjectionPanelOverlay &o) { return cardOf<SavedStagesConfig>(o)->tiles().at(1)->useButton(); }, "use 1"},
        {"diagonal plus", PanelSectionId::settings,
         [](ProjectionPanelOverlay &o) { return cardOf<ProjectionGeometryCard>(o)->diagonalStepper()->increaseButton(); },
         "diagonal 1"},
        {"list the cameras", PanelSectionId::settings,
         [](ProjectionPanelOverlay &o) { return cardOf<CameraConfigCard>(o)->refreshButton(); }, "refresh cameras"},
        {"reminder on", PanelSectionId::settings,
         [](ProjectionPanelOverlay &o) { return cardOf<AutoCalibrationModeCard>(o)->onSegment(); }, "reminder on"},
        {"choose a shooter", PanelSectionId::history,
         [](ProjectionPanelOverlay &o) { return cardOf<ShooterProfilesCard>(o)->chips().at(1); }, "profile 1"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The callbacks of all rows write to the same list, so it is emptied to leave just the
        // calls of this row.
        log->clear();
        PanelWindow window;
        window.show(row.section, inputs);
        settle();
        // Held in a QPointer so that the checks after the update can tell a deleted control from a
        // live one. A lookup that found nothing stops the test at the next line.
        const QPointer<QWidget> control = row.control(*window.overlay);
        ASSERT_FALSE(control.isNull());
        ASSERT_TRUE(control->isVisible());
        // The point is relative to the control, so the release still hits it if the update moved
        // the control within the window.
        const QPoint centre = control->rect().center();
        QTest::mousePress(control, Qt::LeftButton, {}, centre);
        // A camera status arrives between the press and the release, and the event loop turns.
        ProjectionPanelInputs update = inputs;
        // Changes a value for the settings, the builder and the history, so whichever of these is
        // open has something new to show while the button is held down.
        update.settings.camera.cameraStatus = QStringLiteral("Kamera: 30.1 fps");
        update.builder.parTimeSeconds = 11;
        update.history.elapsedSeconds = 4.2;
        window.show(row.section, update);
        // Carries out pending deleteLater() calls at once. Without it a replaced control could
        // still exist at this point, and the null check below would pass by mistake.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(control.isNull()) << "the pressed control is still there";
        EXPECT_TRUE(control->isVisible());
        QTest::mouseRelease(control, Qt::LeftButton, {}, centre);
        // Compares the whole list, so a second call, or one set off by the update itself, fails as
        // well as a missing one.
        EXPECT_EQ(*log, QStringList{QString::fromUtf8(row.called)});
    }
}

// Goes through the sections in one window, with a run of updates while something is open, focused
// or chosen. The widgets are held in QPointers, so a rebuilt control fails a check and is not read
// after its deletion.
TEST_F(PanelLiveUpdate, anOpenDropDownAChosenChipAndTheFocusOutliveUpdates)
{
    PanelWindow window;
    ProjectionPanelOverlay &overlay = *window.overlay;
    ProjectionPanelInputs update = inputs;
    // Sends three updates and lets the event loop turn after each, so a deferred rebuild would
    // have its chance to happen. The values end at 31.5 fps and 14 seconds, and they stay in the
    // shared inputs for the sections shown later.
    const auto stream = [&](PanelSectionId section) {
        for (int second = 0; second < 3; ++second) {
            update.settings.camera.cameraStatus = QStringLiteral("Kamera: %1 fps").arg(29.5 + second);
            update.builder.parTimeSeconds = 12 + second;
            window.show(section, update);
            settle();
        }
    };

    window.show(PanelSectionId::builder, inputs);
    const QPointer<QComboBox> background = builderOf(overlay)->backgroundChoice()->choice();
    background->showPopup();
    // Makes sure the drop-down really opened; otherwise its staying open could not be tested.
    ASSERT_TRUE(background->view()->isVisible());
    stream(PanelSectionId::builder);
    // Has to stand before the next line, which goes through the pointer.
    ASSERT_FALSE(background.isNull());
    EXPECT_TRUE(background->view()->isVisible()) << "the drop-down stays open";
    // Being alive is not enough: the section must also still be using this same box.
    EXPECT_EQ(builderOf(overlay)->backgroundChoice()->choice(), background);
    // The last update sent 12 + 2 seconds. Seeing it proves that the updates reached the card and
    // were not simply held back while the list was open.
    EXPECT_EQ(builderOf(overlay)->parTimeStepper()->value()->text(), "14 s");
    // Closed by hand, as an open popup would take the input meant for the steps that follow.
    background->hidePopup();

    const QPointer<QComboBox> distance = builderOf(overlay)->distanceChoice();
    distance->setFocus();
    // Focus is given only in an active window, so this confirms the starting point before the
    // updates come.
    ASSERT_EQ(QApplication::focusWidget(), distance);
    stream(PanelSectionId::builder);
    EXPECT_EQ(QApplication::focusWidget(), distance.data()) << "the focus stays";

    // The switch brings other cards, so the picker and the preview are looked up after it and not
    // before.
    window.show(PanelSectionId::settings, update);
    const QPointer<QComboBox> format = cardOf<CameraConfigCard>(overlay)->formatPicker();
    const QPointer<CameraPreviewPane> preview = cardOf<CameraConfigCard>(overlay)->previewPane();
    format->showPopup();
    stream(PanelSectionId::settings);
    ASSERT_FALSE(format.isNull());
    EXPECT_TRUE(format->view()->isVisible());
    EXPECT_FALSE(preview.isNull()) << "the live preview is the same widget";
    // The last of the three updates sent 29.5 + 2, so the status went on changing beside the open
    // list.
    EXPECT_EQ(cardOf<CameraConfigCard>(overlay)->row(QStringLiteral("Status"))->valueText()->text(),
              "Kamera: 31.5 fps");
    format->hidePopup();

    window.show(PanelSectionId::savedStages, update);
    const QPointer<SavedStagesConfig> saved = cardOf<SavedStagesConfig>(overlay);
    // This plain pointer is used for the click alone. After the updates the chips are fetched
    // again through the card, since they may have been made anew.
    QPushButton *favourites = saved->chips().at(1);
    ASSERT_EQ(favourites->text(), "ULUBIONE");
    QTest::mouseClick(favourites, Qt::LeftButton);
    stream(PanelSectionId::savedStages);
    // The chosen filter is read from the card, so the card itself has to survive for the checks
    // below to mean anything.
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(cardOf<SavedStagesConfig>(overlay), saved.data());
    EXPECT_EQ(saved->filter(), "ULUBIONE") << "the chosen chip stays chosen";
    // The filter's value and the look of the chips could drift apart, so both the chosen chip and
    // the one before it are checked.
    EXPECT_TRUE(saved->chips().at(1)->isChecked());
    EXPECT_FALSE(saved->chips().at(0)->isChecked());
}

// The whole scrolling column of the section window, not only the part in view.
QImage wholeSection(const ProjectionPanelOverlay &overlay)
{
    // The scroll area's inner widget holds the full column, so rendering it also takes in the
    // cards that are scrolled out of sight.
    QWidget &column = *overlay.sectionScroll()->widget();
    const int width = column.width();
    // Wrapping content makes the height depend on the width, so the layout is asked for the height
    // at the present width. The size hint serves for a layout without such a rule.
    const int height = column.layout()->hasHeightForWidth() ? column.layout()->heightForWidth(width)
                                                           : column.sizeHint().height();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A fixed background gives pixels the column leaves transparent the same colour in both
    // pictures; a new QImage holds undefined memory until it is filled.
    image.fill(QColor(22, 27, 33));
    QPainter painter(&image);
    column.render(&painter, QPoint(), QRegion(0, 0, width, height));
    return image;
}

// Compares pixels and not texts, so it also catches spacing, sizes and colours that an update
// leaves different from a fresh build, which the probes above cannot see.
TEST_F(PanelLiveUpdate, anUpdatedSectionLooksAsAFreshlyBuiltOne)
{
    // Puts many changes into one update, among them some that bring extra parts, such as the
    // camera's mode line and the break stepper. Layout that an update fails to redo is most likely
    // to show there.
    ProjectionPanelInputs last = inputs;
    last.settings.camera.cameraStatus = QStringLiteral("Kamera uruchomiona: 1280×720 @ 30 fps");
    last.settings.camera.cameraFormatIndex = 1;
    last.settings.geometry.screenDiagonalInches = 90;
    last.settings.calibrationPromptEnabled = true;
    last.settings.displays.append({1, 2560, 1440, 1.5, false});
    last.builder.parTimeSeconds = 20;
    last.builder.autoRepeat = true;
    // Goes with the repetition switched on above, which brings the stepper that shows this value.
    last.builder.repeatBreakSeconds = 4;
    last.builder.backgroundIndex = 1;
    last.builder.targetTypeIndex = 2;
    for (const PanelSectionId section : {PanelSectionId::builder, PanelSectionId::settings}) {
        SCOPED_TRACE(static_cast<int>(section));
        // Each picture is taken while its window is the active one: an inactive window draws some controls in
        // other colours.
        QImage updated;
        {
            PanelWindow live;
            // Settled once with the base inputs, so the section is fully built and laid out before
            // the update changes it.
            live.show(section, inputs);
            settle();
            live.show(section, last);
            settle();
            updated = wholeSection(*live.overlay);
        }
        PanelWindow fresh;
        fresh.show(section, last);
        settle();
        const QImage built = wholeSection(*fresh.overlay);
        const QString name = section == PanelSectionId::builder ? QStringLiteral("panel_builder_after_updates")
                                                                 : QStringLiteral("panel_settings_after_updates");
        // Both pictures are saved before the comparison, so they are there to look at when it
        // fails.
        saveScreenshot(updated, name);
        saveScreenshot(built, name + QStringLiteral("_fresh"));
        // Compared apart from the pixels, because a failure here prints both sizes, while the next
        // check can only say that the pictures differ.
        EXPECT_EQ(updated.size(), built.size());
        // The match is exact, with no tolerance, so a shift of one pixel fails.
        EXPECT_TRUE(updated == built) << "nothing moved: see " << name.toStdString();
    }
}

} // namespace
} // namespace velkor::test
