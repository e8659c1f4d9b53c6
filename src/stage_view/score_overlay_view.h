#pragma once

// The run's score near the stage's right edge: the results display (time, first shot, shots and hits, last split,
// accuracy and the shot list), the score with the run status, and three short-cut buttons. One persistent widget,
// refreshed on every state update; its width is its own (192 px on a screen lower than 720 px, else 238), the
// stage only places it.

#include "targets/shot_row.h"
#include "training/training_hud_texts.h"
#include "training/training_timer_settings.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace velkor {

class TrainingHud;

struct ScoreOverlayData {
    double elapsedSeconds = 0.0;
    int score = 0;
    QString status;
    QList<ShotRow> shotRows; // newest first
    TrainingTimerSettings timerSettings;
    double screenHeight = 1080.0;
};

// What the results display shows for these shots.
TrainingHudValues scoreOverlayHudValues(const ScoreOverlayData &data, bool compact);
// "12 pts · <status>" ("pkt" in Polish), the status shown in the current language.
QString scoreOverlayScoreLine(int score, const QString &status);

class ScoreOverlay : public QWidget {
    Q_OBJECT

public:
    // A button whose action is empty is disabled (no home screen around the overlay).
    struct Actions {
        std::function<void()> openTimerSettings;
        std::function<void()> toggleLaserTuning;
        std::function<void()> openResults;
    };

    explicit ScoreOverlay(Actions actions, QWidget *parent = nullptr);

    void setData(const ScoreOverlayData &data);

    TrainingHud *hud() const { return m_hud; }
    QLabel *scoreLine() const { return m_scoreLine; }
    QToolButton *settingsButton() const { return m_settings; }
    QToolButton *laserButton() const { return m_laser; }
    QToolButton *historyButton() const { return m_history; }

private:
    void retranslate();

    ScoreOverlayData m_data;
    bool m_laidOut = false; // sized once for m_data
    TrainingHud *m_hud;
    QLabel *m_scoreLine;
    QToolButton *m_settings;
    QToolButton *m_laser;
    QToolButton *m_history;
};

} // namespace velkor
