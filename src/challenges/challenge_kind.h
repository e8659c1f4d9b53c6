#pragma once

// The three challenges, in catalogue order, and what each kind's name derives: its settings file, its session
// folder (also its target-zoom and laser tuning key) and its background picture.

#include <QString>

#include <array>

namespace velkor {

enum class ChallengeKind { field, cascade, memory };

inline constexpr std::array<ChallengeKind, 3> allChallengeKinds{ChallengeKind::field, ChallengeKind::cascade,
                                                                ChallengeKind::memory};

// "field", "cascade", "memory": the "challenge" entry of stored sessions and the kind's part of every name below.
QString challengeKindName(ChallengeKind kind);
// "Tor terenowy", "Kaskada stalowa", "Refleks i pamięć": scene name, screen title and dialog title.
QString challengeKindTitle(ChallengeKind kind);
// "challenge_<name>_settings.json".
QString challengeSettingsFileName(ChallengeKind kind);

struct ChallengeInfo {
    // "challenge_<name>_sessions".
    static QString storageKey(ChallengeKind kind);
    // "assets/images/challenge-<name>-v1.png".
    static QString asset(ChallengeKind kind);
};

} // namespace velkor
