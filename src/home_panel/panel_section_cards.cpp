/*
 * Turns the panel's inputs into the cards of one section, and later pushes changed inputs into
 * those same cards. Building and updating are a pair: the update recognises the cards by count,
 * type and, where there are several, position, so both sides must agree on the order. A false
 * result tells the caller to build the section again. Derived data such as the coach's analysis
 * and the last session's rows comes from helpers used on both paths, so an updated card gets the
 * same data as a new one.
 */
#include "home_panel/panel_section_cards.h"

#include "home_panel/panel_menu_card.h"
#include "home_panel/panel_text_sections.h"
#include "home_panel/sparkline_painter.h"
#include "l10n/app_language.h"
#include "platform/app_palette.h"
#include "records/coach_summary_card.h"
#include "records/local_ranking_card.h"
#include "records/progress_chart_card.h"
#include "records/session_history_card.h"
#include "records/shooter_profiles_card.h"
#include "records/shot_table_card.h"
#include "records/training_coach.h"
#include "sharing/scene_editing_tools_view.h"

namespace velkor {

namespace {

// The progress chart gets at most this many entries from the front of the session list: of 20
// sessions, indexes 0 to 11; of 5, all five. Building and updating share the constant, otherwise
// the chart would change its span at the first update.
constexpr int progressRuns = 12;

using WidgetKind = const QMetaObject *;

// Used for a new profiles card and for an update alike. An empty profile list is replaced by one
// default profile, so the card is handed at least one entry to show.
ShooterProfilesCard::Inputs profilesInputs(const PanelHistoryInputs &inputs)
{
    ShooterProfilesCard::Inputs profiles;
    profiles.profiles = inputs.shooterProfiles.isEmpty() ? QList<ShooterProfile>{ShooterProfile::defaultProfile()}
                                                         : inputs.shooterProfiles;
    profiles.selectedIndex = inputs.selectedShooterIndex;
    profiles.sessions = inputs.sessions;
    profiles.onSelect = inputs.onSelectShooterProfile;
    profiles.onAdd = inputs.onAddShooterProfile;
    profiles.onExportProfilesAndHistory = inputs.onExportProfilesAndHistory;
    profiles.onImportProfilesAndHistory = inputs.onImportProfilesAndHistory;
    profiles.onExportTrainingLibrary = inputs.onExportTrainingLibrary;
    profiles.onImportTrainingLibrary = inputs.onImportTrainingLibrary;
    return profiles;
}

// Needs at least one session, because first() on an empty list is undefined. historyCards tests
// for that itself; updateHistoryCards gets here only after historyKinds has asked for a coach
// card, which it does only when sessions exist.
SessionTrainingAnalysis coachAnalysis(const QList<SessionRecord> &sessions)
{
    // Any language code other than "en" asks for the analysis with english = false. The code is
    // read at the time of the call, so the analysis reflects the language chosen then.
    const bool english = AppLanguage::selected().languageCode() == QLatin1String("en");
    return TrainingCoach::analyze(sessions.first(), sessions, english);
}

QList<MenuCardRow> lastSessionRows(const PanelHistoryInputs &inputs)
{
    // The shot list runs newest first: its first entry carries the last split.
    const double lastSplit = inputs.shotRows.isEmpty() ? 0.0 : inputs.shotRows.first().split;
    // Four rows come back whatever the inputs hold, so setRows on an existing card only rewrites
    // texts. QString::number ignores the locale: 12.346 seconds reads "12.35" with a point in any
    // language. Without shots the count is "0" and the split "0.00".
    return {{QStringLiteral("Czas"), QString::number(inputs.elapsedSeconds, 'f', 2)},
            {QStringLiteral("Punkty"), QString::number(inputs.score)},
            {QStringLiteral("Strzały"), QString::number(inputs.shotRows.size())},
            {QStringLiteral("Ostatni split"), QString::number(lastSplit, 'f', 2)}};
}

// Lists the card types in the order historyCards creates them: five without a stored run, seven
// with one. A card added, removed or moved in one function has to change in the other too, or the
// in-place update fails on every call.
QList<WidgetKind> historyKinds(const PanelHistoryInputs &inputs)
{
    // The coach and the progress need a stored run to speak of.
    const bool runs = !inputs.sessions.isEmpty();
    QList<WidgetKind> kinds{&SessionHistoryCard::staticMetaObject, &ShooterProfilesCard::staticMetaObject};
    if (runs)
        kinds << &CoachSummaryCard::staticMetaObject;
    kinds << &LocalRankingCard::staticMetaObject << &PanelMenuCard::staticMetaObject;
    if (runs)
        kinds << &ProgressChartCard::staticMetaObject;
    kinds << &ShotTableCard::staticMetaObject;
    return kinds;
}

// Works in two passes: the whole list is checked before the first card is written to, so a
// mismatch leaves the cards untouched.
bool updateHistoryCards(const PanelHistoryInputs &inputs, const QList<QWidget *> &cards)
{
    const QList<WidgetKind> kinds = historyKinds(inputs);
    // The first stored run raises the expected count from five to seven, so cards built before it
    // end here. The test also keeps the index into `kinds` below within range.
    if (cards.size() != kinds.size())
        return false;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // Compares the exact class: a subclass has a meta-object of its own and would not match,
        // though qobject_cast would accept it.
        if (cards.at(i)->metaObject() != kinds.at(i))
            return false;
    }
    for (QWidget *card : cards) {
        if (auto *history = qobject_cast<SessionHistoryCard *>(card))
            history->setSessions(inputs.sessions);
        else if (auto *profiles = qobject_cast<ShooterProfilesCard *>(card))
            profiles->setInputs(profilesInputs(inputs));
        else if (auto *coach = qobject_cast<CoachSummaryCard *>(card))
            coach->setAnalysis(coachAnalysis(inputs.sessions));
        else if (auto *ranking = qobject_cast<LocalRankingCard *>(card))
            ranking->setSessions(inputs.sessions);
        else if (auto *last = qobject_cast<PanelMenuCard *>(card))
            last->setRows(lastSessionRows(inputs));
        else if (auto *progress = qobject_cast<ProgressChartCard *>(card))
            progress->setSessions(inputs.sessions.mid(0, progressRuns));
        else if (auto *shots = qobject_cast<ShotTableCard *>(card))
            shots->setRows(inputs.shotRows);
    }
    return true;
}

QList<QWidget *> historyCards(const PanelHistoryInputs &inputs, int windowWidth, QWidget *parent,
                              SessionHistoryCard *keptHistory)
{
    QList<QWidget *> cards;
    if (keptHistory) {
        // Qt hides a widget that moves to another parent until it is shown again. The kept card
        // receives the new sessions but not the callbacks from the inputs.
        keptHistory->setParent(parent);
        keptHistory->setSessions(inputs.sessions);
        cards.append(keptHistory);
    } else {
        SessionHistoryCard::Inputs history;
        history.sessions = inputs.sessions;
        history.onExportSessionHistory = inputs.onExportSessionHistory;
        history.onExportSessionReport = inputs.onExportLatestSessionReport;
        history.onOpenRecord = inputs.onOpenSessionRecord;
        // An empty function is not copied over, so the field keeps whatever value the struct
        // starts with.
        if (inputs.loadSceneSessions)
            history.loadSceneSessions = inputs.loadSceneSessions;
        cards.append(new SessionHistoryCard(std::move(history), parent));
    }

    cards.append(new ShooterProfilesCard(profilesInputs(inputs), parent));

    // The coach and the progress need a stored run to speak of.
    if (!inputs.sessions.isEmpty())
        cards.append(new CoachSummaryCard(coachAnalysis(inputs.sessions), parent));
    cards.append(new LocalRankingCard(inputs.sessions, parent));
    cards.append(lastSessionCard(inputs, windowWidth, parent));
    if (!inputs.sessions.isEmpty()) {
        // The drawing is passed in as a function. It captures nothing, so the card may call it
        // long after this function has returned, and each call makes its own SparklinePainter from
        // the values given.
        cards.append(new ProgressChartCard(inputs.sessions.mid(0, progressRuns),
                                           [](QPainter &painter, QSizeF size, const QList<double> &values) {
                                               SparklinePainter{values}.paint(painter, size);
                                           },
                                           parent));
    }
    cards.append(new ShotTableCard(inputs.shotRows, parent));
    return cards;
}

} // namespace

// The preferred 345 px fit from a window width of 489 on (345 + 144). Narrower windows shrink the
// card, down to 280 px at 424.
PanelMenuCard *lastSessionCard(const PanelHistoryInputs &inputs, int windowWidth, QWidget *parent)
{
    return new PanelMenuCard(345, QStringLiteral("Ostatnia sesja"), AppPalette::success, lastSessionRows(inputs),
                             windowWidth, parent);
}

// The cards come back as a list in display order; placing them in a layout is left to the caller.
// `kept` matters for the settings and history sections alone, and the others ignore it.
QList<QWidget *> panelSectionCards(PanelSectionId section, const ProjectionPanelInputs &inputs, int windowWidth,
                                   QWidget *parent, KeptSectionCards kept)
{
    QList<QWidget *> cards;
    switch (section) {
    case PanelSectionId::settings:
        return panelSettingsSectionCards(inputs.settings, windowWidth, parent, kept.calibration);
    case PanelSectionId::builder: {
        const SceneEditingInputs &editing = inputs.sceneEditing;
        // Made before the builder card because that card takes it as an argument.
        // updatePanelSectionCards gets it back later through editingTools().
        auto *tools = new SceneEditingTools(editing.selectedKind, editing.onEditCurrentScene,
                                            editing.onEditSelectedCustomTarget);
        cards.append(new StageBuilderConfig(inputs.builder, inputs.builderActions, windowWidth, tools, parent));
        return cards;
    }
    case PanelSectionId::savedStages:
        cards.append(new SavedStagesConfig(inputs.savedStages, windowWidth, parent));
        return cards;
    case PanelSectionId::manual:
        for (const InstructionContent &card : manualInstructions())
            cards.append(new InstructionCard(card.title, card.lines, windowWidth, parent));
        return cards;
    case PanelSectionId::contact: {
        const ContactCardContent &contact = contactCard();
        cards.append(new PanelMenuCard(contact.preferredWidth, contact.title, contact.accent, contact.rows,
                                       windowWidth, parent));
        const InstructionContent &service = serviceInformation();
        cards.append(new InstructionCard(service.title, service.lines, windowWidth, parent));
        return cards;
    }
    case PanelSectionId::history:
        return historyCards(inputs.history, windowWidth, parent, kept.history);
    }
    // Reached only with a value outside the cases above. Leaving out a default case lets compilers
    // warn when a new section has no branch.
    return cards;
}

// No window width is passed, so an update does not refit the cards; another width calls for a new
// build.
bool updatePanelSectionCards(PanelSectionId section, const ProjectionPanelInputs &inputs, const QList<QWidget *> &cards,
                             QWidget *parent)
{
    switch (section) {
    case PanelSectionId::settings:
        return updatePanelSettingsSectionCards(inputs.settings, cards, parent);
    case PanelSectionId::builder: {
        // The size test comes first because first() must not be called on an empty list. A failed
        // cast here leaves `tools` null as well, so the single test below covers both cards before
        // either is written to.
        auto *builder = cards.size() == 1 ? qobject_cast<StageBuilderConfig *>(cards.first()) : nullptr;
        auto *tools = builder ? qobject_cast<SceneEditingTools *>(builder->editingTools()) : nullptr;
        if (!tools)
            return false;
        const SceneEditingInputs &editing = inputs.sceneEditing;
        tools->setInputs(editing.selectedKind, editing.onEditCurrentScene, editing.onEditSelectedCustomTarget);
        builder->setValues(inputs.builder, inputs.builderActions);
        return true;
    }
    case PanelSectionId::savedStages: {
        auto *saved = cards.size() == 1 ? qobject_cast<SavedStagesConfig *>(cards.first()) : nullptr;
        if (!saved)
            return false;
        saved->setInputs(inputs.savedStages);
        return true;
    }
    // An empty list still gives false, so a section that has no cards yet gets built.
    case PanelSectionId::manual:
    case PanelSectionId::contact:
        // Fixed texts: nothing comes from the inputs.
        return !cards.isEmpty();
    case PanelSectionId::history:
        return updateHistoryCards(inputs.history, cards);
    }
    return false;
}

} // namespace velkor
