#pragma once

// The training centre's catalogue entries: the 26 built-in scene modules, each a negative key with a stage that
// carries what its card shows, and the library stages behind them under their indexes. Opening a module uses the
// key alone; its stage only feeds the card, the category filter and the review mark.

#include "targets/stage_configuration.h"

#include <QList>
#include <QString>

namespace velkor {

struct CentreEntry {
    int key = 0; // -1 … -26 a built-in module, 0 and up a library index
    StageConfiguration stage;

    bool isBuiltIn() const { return key < 0; }
};

// The scene modules the built-in keys stand for. The kinds of one family take consecutive keys in their order.
enum class CentreModule {
    steelArena,       // -1
    dynamicSport,     // -2
    precisionLab,     // -3
    forestMotion,     // -4
    rotorChallenge,   // -5
    fbiQualification, // -6
    cityWalk,         // -7
    clayRange,        // -8
    sport,            // -9 … -13: texas, pendulum, sporting, mechanical, duel
    challenge,        // -14 … -16: field, cascade, memory
    drill,            // -17 … -19: biathlon, tunnel, command
    forestPatrol,     // -20
    journey,          // -21 … -26: factory, port, garage, night, range, storm
    libraryStage,     // 0 and up
};

struct CentreModuleRef {
    CentreModule module = CentreModule::libraryStage;
    int kindIndex = -1;    // position of the kind within its family, -1 for a module without kinds
    QString kindName;      // the kind's name ("texas", "night"), empty without kinds
};

// Which module a key opens; any key of 0 and up (or an unknown negative one) is a library stage.
CentreModuleRef centreModuleOf(int key);

// The card's identity key ("steel-arena-card", "sport-texas-card"); empty for a library stage.
QString centreCardIdentity(int key);

// The 26 built-in entries in key order (-1 first), built once and shared.
const QList<CentreEntry> &builtInCentreEntries();

// The built-in entry of `key` (-1 … -26); nullptr for any other key.
const CentreEntry *builtInCentreEntry(int key);

} // namespace velkor
