#pragma once

// What the training results display shows, as plain values and texts: the view paints these, tests read them.

#include <QString>

#include <optional>
#include <vector>

namespace velkor {

// One shot in the display's list.
struct TrainingHudShot {
    bool hit = false;
    int number = 0;                     // the shot's number in the run
    std::optional<double> split;        // seconds since the previous shot; none for the first shot
    double time = 0;                    // seconds since the start

    friend bool operator==(const TrainingHudShot &, const TrainingHudShot &) = default;
};

// Everything the display shows of a run. The result row reads "<shotCount> / <result>" under `resultLabel`.
struct TrainingHudValues {
    double elapsed = 0;                    // seconds
    std::optional<double> availableHeight; // the caller's height budget; none: the screen height − 240
    std::optional<double> firstShot;       // seconds
    std::optional<double> lastSplit;       // seconds
    int shotCount = 0;
    QString result;                        // e.g. "3/6" or "42 pkt"
    QString resultLabel;                   // Polish literal, e.g. "Strzały / cele"
    double accuracy = 0;                   // percent
    bool demonstration = false;
    bool compact = false;
    std::vector<TrainingHudShot> shots;    // newest first; may be empty

    friend bool operator==(const TrainingHudValues &, const TrainingHudValues &) = default;
};

// "1.23 s", or "—" without a value.
QString trainingHudSeconds(std::optional<double> seconds);
// "<shotCount> / <result>"; in English a result ending in " pkt" ends in " pts" instead.
QString trainingHudResultText(int shotCount, const QString &result, bool english);
// "73%", or "—" before the first shot.
QString trainingHudAccuracyText(double accuracy, int shotCount);

// Height of the shot list's box: the rows' height, but at most the budget left below the figures, which is never
// less than two rows nor more than 1500.
inline constexpr int trainingHudShotRowHeight = 23;
int trainingHudListHeight(int entries, double heightBudget);
// The budget of that box when the caller gives none: the screen height − 240.
double trainingHudHeightBudget(std::optional<double> availableHeight, double screenHeight);

// The three texts of a list row: "#07", "12.34 s", and "START" for the first shot or "+0.56".
struct TrainingHudShotTexts {
    QString number;
    QString time;
    QString split;
};
TrainingHudShotTexts trainingHudShotTexts(const TrainingHudShot &shot);

} // namespace velkor
