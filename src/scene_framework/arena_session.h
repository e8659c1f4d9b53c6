#pragma once

#include "platform/json_io.h"
#include "platform/time_format.h"
#include "scene_framework/arena_shot.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace velkor {

// One run of an animated scene: what a scene model's snapshot gives, what the history stores as one file and
// what every view of a run reads. An immutable value; copies share the shot list.
class ArenaSession {
public:
    // Every field by name; `modeLabel` left out becomes "Wahadło" for a moving run and "Statyczne" otherwise.
    struct Fields {
        std::optional<Json> sessionSettings;
        std::optional<QString> outcome;
        std::optional<Json> course;
        QString id;
        QString sceneName = QStringLiteral("Steel Arena");
        std::optional<QString> modeLabel;
        QString scoringMode = QStringLiteral("hit");
        int goalCount = 6;
        Timestamp startedAt;
        bool moving = false;
        QString status;
        double duration = 0;
        std::vector<ArenaShot> shots;
    };

    explicit ArenaSession(Fields fields);

    // The strict reader of the version 1 form. Throws FormatError with the Polish text of the first failed
    // check; a missing key or a value of the wrong type throws FormatError with an empty text.
    static ArenaSession fromJson(const Json &object);
    Json toJson() const;

    // The checks the reader makes on a session's values (id, shots, duration, outcome), for a session built in
    // memory: a session that passes reads back from its own JSON. Throws FormatError like the reader.
    void validate() const;
    bool isValid() const;

    static bool isValidId(const QString &id);
    // The label of an outcome word, or nothing for any other word.
    static std::optional<QString> labelOfOutcome(const QString &outcome);

    const std::optional<Json> &sessionSettings() const { return m_sessionSettings; }
    const std::optional<QString> &outcome() const { return m_outcome; }
    const std::optional<Json> &course() const { return m_course; }
    const QString &id() const { return m_id; }
    const QString &sceneName() const { return m_sceneName; }
    const QString &modeLabel() const { return m_modeLabel; }
    const QString &scoringMode() const { return m_scoringMode; }
    int goalCount() const { return m_goalCount; }
    const Timestamp &startedAt() const { return m_startedAt; }
    bool moving() const { return m_moving; }
    const QString &status() const { return m_status; }
    double duration() const { return m_duration; }
    const std::vector<ArenaShot> &shots() const { return *m_shots; }

    // Figures derived from the shots, computed on each call.
    int hits() const;
    int misses() const;
    int noShootCount() const;
    int totalPoints() const; // −10 for every no-shoot shot
    std::vector<ArenaShot> group() const; // the shots that have x and y
    std::optional<double> groupX() const;
    std::optional<double> groupY() const;
    std::optional<double> groupSpread() const;
    std::optional<double> groupRms() const;
    std::vector<double> splits() const;
    std::optional<double> bestSplit() const;
    std::optional<double> longestSplit() const;
    std::optional<double> averageSplit() const;
    std::optional<double> firstShot() const;
    bool precision() const;
    std::optional<QString> outcomeLabel() const;
    QString scoreSummary() const;
    QString resultSummary() const;
    QString sourceLabel() const;
    bool hasResults() const;

private:
    std::optional<Json> m_sessionSettings;
    std::optional<QString> m_outcome;
    std::optional<Json> m_course;
    QString m_id;
    QString m_sceneName;
    QString m_modeLabel;
    QString m_scoringMode;
    int m_goalCount;
    Timestamp m_startedAt;
    bool m_moving;
    QString m_status;
    double m_duration;
    std::shared_ptr<const std::vector<ArenaShot>> m_shots;
};

} // namespace velkor
