#pragma once

// What the reactive host shows as text, worked out from plain values so the rules can be checked without a view:
// the two status lines, the START label, the start status of the compact layout and the texts of a shot card.
// Every routine takes the catalogue of the language to show; with no catalogue the Polish text is shown.

#include "training/timer_start_controller.h"

#include <QString>

#include <optional>

namespace velkor {

class AppLocalizations;
struct ArenaShot;

// What the status lines are decided from, read off the host, its start controller and its model.
struct ReactiveStatusFacts {
    QString startMessage;                    // the start controller's message; empty when there is none
    TimerStartPhase phase = TimerStartPhase::idle;
    bool awaitSignal = false;
    bool paused = false;
    bool leadInOver = true;                  // the model's clock minus its run start has reached its lead-in
    bool complete = false;
    std::optional<QString> outcome;          // how a complete run ended ("reached_player", …), when the scene says
    bool demonstration = false;
    std::optional<QString> statusLine;       // the scene's live status line, when it has one
    std::optional<QString> hintLine;         // the scene's hint, when it gives one now
    QString scoringMode;
    double elapsed = 0;                      // seconds
    double accuracy = 0;                     // percent
    bool laserReady = false;
};

struct ReactiveStatusLines {
    QString first;
    QString second;
    bool complete = false; // the first line is the large teal one of a finished run
};

ReactiveStatusLines reactiveStatusLines(const AppLocalizations *catalogue, const ReactiveStatusFacts &facts);

// The Polish literal of START: "PONÓW START", "START SERII" or "NOWA SERIA".
QString reactiveStartLiteral(bool sequenceActive, bool demonstration, bool awaitSignal);

// The compact layout's start status while a sequence runs or the series awaits START; empty otherwise.
QString reactiveStartStatus(const AppLocalizations *catalogue, TimerStartPhase phase, bool sequenceActive,
                            bool awaitSignal);

// A shot card of the ribbon: "#3" and "CEL 2" / "MISS" / "NO-SHOOT −10" (amber unless a target was hit), then
// "1.24 s  /  +0.38" or, for the first shot, "… s  /  START". These are shown as they are, in every language.
struct ShotCardTexts {
    QString number;
    QString tag;
    bool amber = false;
    QString timing;
};
ShotCardTexts shotCardTexts(const ArenaShot &shot);

} // namespace velkor
