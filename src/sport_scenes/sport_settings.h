#pragma once

// The settings of the four sport scenes that run on the sport model (one file per kind): tempo, target size, time
// limit, the pendulum's release delays, the mechanical range's exposure slot and order, and the duel rival's level.
// Every kind's file holds all nine keys. The reader is strict and never clamps.

#include "platform/json_io.h"

#include <QString>

#include <array>

namespace velkor {

enum class SportDifficulty { adaptive, easy, medium, hard };

struct SportSettings {
    double speed = 1.0;    // 0.5..2: tempo of every mechanism, divisor of the rival's interval
    double size = 1.0;     // 0.5..2: target size factor
    double limit = 60.0;   // 10..600 s: session time limit
    double delayMin = 0.4; // 0..5 s: shortest extra pendulum release delay
    double delayMax = 1.2; // 0..5 s, not below delayMin
    double exposure = 2.5; // 0.5..8 s: one mechanical exposure slot
    bool randomOrder = false;
    std::array<int, 6> order{0, 1, 2, 3, 4, 5}; // mechanical exposure order, 0-based, each index once
    SportDifficulty difficulty = SportDifficulty::adaptive;

    static constexpr auto formatMessage = "Nieprawidłowe ustawienia";
    static constexpr auto orderMessage = "Kolejność: każda liczba 1–6 dokładnie raz";

    // The nine keys in order: the six numbers as reals, "randomOrder", "order" as integers, "difficulty".
    Json toJson() const;
    // Strict, in this order: the six numbers (present, finite, in range), then delayMin ≤ delayMax, the flag and
    // the difficulty word (FormatError(formatMessage)); then "order" must be a list (formatMessage) of six
    // different integers 0..5 (FormatError(orderMessage)). Other keys are ignored.
    static SportSettings fromJson(const Json &object);

    bool operator==(const SportSettings &) const = default;
};

// "adaptive", "easy", "medium", "hard".
QString sportDifficultyName(SportDifficulty difficulty);

} // namespace velkor
