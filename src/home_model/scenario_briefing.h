#pragma once

// What a stage asks of the shooter and how it is set up, as Polish lines: the briefing (goal, what to do, the
// description) that the stage shows before a run and the information dialog repeats, and the dialog's settings
// lines. Lines are composed in Polish and translated line by line only when shown (scenarioInfoLine), so a line
// that holds a user's text or a composed value keeps those parts as they are.

#include "targets/stage_background.h"
#include "targets/stage_configuration.h"
#include "targets/target_type_definition.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velkor {

// The stage's own instructions as its only line when they are not blank; otherwise the goal, "Co zrobić: " with
// the action, and "Opis sceny: " with the description and a full stop when there is a description.
QStringList scenarioTaskLines(const StageConfiguration &stage);
// The goal of a stage by its exact name (a built-in stage's, or a saved copy under the same name), else by its
// category.
QString scenarioGoal(const StageConfiguration &stage);
// The goal by the exact category; a generic goal for any other category.
QString fallbackScenarioGoal(const StageConfiguration &stage);
// What to do: series, no-shoot stop, sequence, timed exposure, free shot count, in that order of precedence; a
// shot limit is counted with the noun in the form for it ("oddaj 1 kontrolowany strzał", "oddaj 3 kontrolowane
// strzały").
QString scenarioAction(const StageConfiguration &stage);
// "3 x A, B": the number of targets and the names of their types (each once, in order of first appearance);
// "brak celów" without targets. Type indexes are clamped into `targetTypes`.
QString scenarioTargetSummary(const StageConfiguration &stage, const QList<TargetTypeDefinition> &targetTypes);
// The settings section: category, background, targets, par time, shot limit, start, exposure, randomness,
// target reaction, miss reaction, low light, then the switched-on features when any is left after leaving out
// those every stage has (ready command, random beep, shot sound, hit gong, session record).
QStringList scenarioSettingsLines(const StageConfiguration &stage, const StageBackground &background,
                                  const QList<TargetTypeDefinition> &targetTypes);

// The shown form of one line: unchanged when `translate` is off; else its translation when it is a catalogue
// entry; a description line with only its label translated; a "label: value" line with both halves translated
// on their own; otherwise the line as it is.
QString scenarioInfoLine(const QString &line, bool translate);

// One line of instructions that went through the scene editor: a line the user wrote, kept as its text, or a line
// of the stage's composed briefing that came back as it was given, kept as its place among the briefing lines
// (scenarioTaskLines) so that it is composed anew - in the language then shown, after what the edit changed -
// whenever the instructions are read.
struct InstructionLine {
    QString text;          // the user's line; the shown text of a briefing line where one is given
    int briefingLine = -1; // the place of a briefing line; -1 for the user's line

    bool operator==(const InstructionLine &) const = default;
};

// The lines as `stage` (built without instructions) shows them: the user's lines as written, each briefing line
// composed for the stage and translated; a briefing line the stage no longer has is left out.
QList<InstructionLine> shownInstructionLines(const QList<InstructionLine> &lines, const StageConfiguration &stage);
// The shown texts joined by line breaks.
QString instructionsText(const QList<InstructionLine> &shownLines);
// The stage's composed briefing as the lines given to the editor: each in the shown language, with its place.
QList<InstructionLine> briefingInstructionLines(const StageConfiguration &stage);
// What the editor gave back, line by line, against the lines it was given: a line equal to a given line is that
// line (a briefing line stays one), any other line is the user's, as written.
QList<InstructionLine> editedInstructionLines(const QString &edited, const QList<InstructionLine> &given);
// Whether `lines` are the whole composed briefing of `stage` in its order, nothing added or changed.
bool isWholeBriefing(const QList<InstructionLine> &lines, const StageConfiguration &stage);

// The briefing shown before a run: the stage's briefing lines (scenarioTaskLines), then the limits:
// "Limit: 10 s • 5 strzałów." (the noun in the form for the count) or their no-limit wording.
QString stageBriefingText(const StageConfiguration &scenario);

} // namespace velkor
