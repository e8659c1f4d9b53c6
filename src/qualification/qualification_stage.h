#pragma once

// The ten timed stages of the 2019 pistol qualification course, shot on one QIT-99 board: 50 rounds, 2 points
// for every hit inside the board's outline, 100 points at most.

#include <QString>

#include <array>

namespace velkor {

inline constexpr double metresPerYard = 0.9144;

struct QualificationStage {
    int yards = 0;  // shooting distance
    int rounds = 0; // shots that count
    int limit = 0;  // stage time, whole seconds
    QString instruction; // shown in Polish in both languages

    double metres() const { return yards * metresPerYard; }
    // "3 yd / 2.74 m".
    QString distanceLabel() const;
};

inline constexpr int qualificationStageCount = 10;

// The course in shooting order; a stage's position is its index everywhere.
const std::array<QualificationStage, qualificationStageCount> &qualificationCourse();

} // namespace velkor
