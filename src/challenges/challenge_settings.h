#pragma once

// The settings of the three challenges: one record for every kind, each kind using some of its keys (limit and
// size all of them; speed and transition the field course; release the cascade; cue and length the memory test;
// random the cascade and the memory test). Keys a kind does not use are kept and written back unchanged.

#include "platform/json_io.h"

#include <array>

namespace velkor {

struct ChallengeSettings {
    double limit = 30;     // 10..180 s: a field station's time, the cascade's run, the memory answer
    double size = 1;       // 0.5..2, target size factor
    double speed = 1;      // 0.5..2, tempo of the field course's moving targets
    double transition = 3; // 1..5 s, the field course's travel between stations
    double release = 0.6;  // 0.2..3 s, the cascade's delay after a plate's fall
    double cue = 0.8;      // 0.4..2 s, how long each memory light shines
    int length = 6;        // 3..6 memory lights
    bool random = true;    // random plate or light order; off: left to right

    // What a load gives when the kind has no file.
    static ChallengeSettings defaults() { return {}; }
    // The catalogue preview's settings: the defaults in a fixed order.
    static ChallengeSettings preview();

    static constexpr auto formatMessage = "Nieprawidłowe ustawienia sceny";

    // The eight keys in the file's order; "length" an integer, the other numbers reals.
    Json toJson() const;
    // Strict: every key present with its type and range, else FormatError(formatMessage). Unknown keys are
    // ignored; integers are taken as reals where the record keeps a real, but "length" must be an integer.
    static ChallengeSettings fromJson(const Json &object);

    bool operator==(const ChallengeSettings &) const = default;
};

// One number of the record with its range, declared once for the reader and the dialog.
struct ChallengeNumberField {
    const char *key;
    double minimum;
    double maximum;
};

// limit, size, speed, transition, release, cue, length.
const std::array<ChallengeNumberField, 7> &challengeNumberFields();
const ChallengeNumberField &challengeNumberField(const char *key);

} // namespace velkor
