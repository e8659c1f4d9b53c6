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

// The briefing shown before a run: the stage's briefing lines (scenarioTaskLines), then the limits:
// "Limit: 10 s • 5 strzałów." (the noun in the form for the count) or their no-limit wording.
QString stageBriefingText(const StageConfiguration &scenario);

} // namespace velkor
