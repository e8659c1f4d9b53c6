#pragma once

// The settings of the three drills: one record for every kind, each kind using some of its keys (rounds and size
// all of them; limit biathlon and command; travel and hold the tunnel; snow the biathlon; random the tunnel and
// command; voice, volume and rule the command).

#include "platform/json_io.h"

#include <QString>

#include <array>

namespace velkor {

// What the colour-and-symbol drill's command names.
enum class DrillCommandRule { color, symbol, mixed };

struct DrillSettings {
    int rounds = 5;      // 1..30
    double limit = 15;   // 2..60 s, a round's live phase
    double travel = 3;   // 1..8 s, the tunnel's approach and return
    double hold = 3;     // 1..10 s, the tunnel target standing still
    double size = 1;     // 0.5..1.5, target size factor
    bool snow = true;
    bool random = true;
    bool voice = true;
    double volume = 0.8; // 0..1, the spoken commands
    DrillCommandRule rule = DrillCommandRule::mixed;

    // The store's defaults, used when a kind has no file.
    static DrillSettings defaults() { return {}; }
    // The fixed settings of the catalogue preview: no random layout, no voice.
    static DrillSettings preview();

    static constexpr auto formatMessage = "Nieprawidłowe ustawienia sceny";

    // The ten keys in the file's order; "rounds" an integer, the other numbers reals.
    Json toJson() const;
    // Strict: every key present with its type and range, else FormatError(formatMessage). Unknown keys are
    // ignored; integers are taken as reals where the record keeps a real.
    static DrillSettings fromJson(const Json &object);

    bool operator==(const DrillSettings &) const = default;
};

// One number of the record with its range, declared once for the reader and the dialog.
struct DrillNumberField {
    const char *key;
    double minimum;
    double maximum;
};

// rounds, limit, travel, hold, size, volume.
const std::array<DrillNumberField, 6> &drillNumberFields();
const DrillNumberField &drillNumberField(const char *key);

// "color", "symbol", "mixed".
QString drillCommandRuleName(DrillCommandRule rule);

} // namespace velkor
