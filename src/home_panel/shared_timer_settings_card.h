#pragma once

// The settings card that sums up the timer settings every scene shares (command, delay, beep, shot sound, splits,
// results) and offers the target zoom, the timer settings dialog and the laser tuning panel.

#include "training/training_timer_settings.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QVBoxLayout;

namespace velkor {

class TranslatedButton;

class SharedTimerSettingsCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int cardWidth = 440;

    struct Data {
        // The home screen's current settings; none: the defaults.
        std::optional<TrainingTimerSettings> settings;
    };

    // Without a home screen there is nothing to call: the three buttons are then disabled.
    struct Callbacks {
        std::function<void()> onOpenTargetZoom;
        std::function<void()> onOpenTimerSettings;
        std::function<void()> onToggleLaserTuning;
    };

    SharedTimerSettingsCard(Data data, Callbacks callbacks, QWidget *parent = nullptr);

    void setData(Data data, Callbacks callbacks);

    // The six summary lines as label and value, in Polish or English.
    static QList<std::pair<QString, QString>> summaryLines(const TrainingTimerSettings &settings, bool english);

    // The lines as shown, "label: value".
    QStringList shownLines() const;
    TranslatedButton *zoomButton() const { return m_zoom; }
    TranslatedButton *timerButton() const { return m_timer; }
    TranslatedButton *laserButton() const { return m_laser; }

private:
    void showLines();

    TrainingTimerSettings m_settings;
    QList<QLabel *> m_lines;
    TranslatedButton *m_zoom;
    TranslatedButton *m_timer;
    TranslatedButton *m_laser;
};

} // namespace velkor
