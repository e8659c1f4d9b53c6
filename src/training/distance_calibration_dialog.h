#pragma once

// The dialog in which the user types the measured distance from the shooting position to the screen and
// the measured width of the whole projected picture. It saves nothing itself: it hands back the timer
// settings with both measurements stored and marked calibrated, and its caller stores them.

#include "training/training_timer_settings.h"

#include <QCoroTask>
#include <QFrame>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace velkor {

class OverlayHost;
class TrText;

class DistanceCalibrationDialog : public QFrame {
    Q_OBJECT

public:
    // The ranges match what the timer settings reader accepts for a calibrated pair, so that a stored
    // calibration survives the next read.
    static constexpr double minimumDistance = 0.5;
    static constexpr double maximumDistance = 30.0;
    static constexpr double minimumWidth = 0.3;
    static constexpr double maximumWidth = 20.0;

    explicit DistanceCalibrationDialog(TrainingTimerSettings settings, QWidget *parent = nullptr);

    // The text trimmed, with every "," read as "."; nothing when it is not a number.
    static std::optional<double> number(const QString &text);
    // Empty when the text is a finite number within [minimum, maximum]; otherwise the message in the current
    // language, "Wpisz wartość od 0.5 do 30.0 m.".
    static QString validate(const QString &text, double minimum, double maximum);

    // Checks both fields and shows their messages. When both are valid, `applied` follows with the settings
    // carrying the measurements.
    void apply();

    QLineEdit *distanceField() const { return m_distance; }
    QLineEdit *widthField() const { return m_width; }
    TrText *distanceMessage() const { return m_distanceMessage; }
    TrText *widthMessage() const { return m_widthMessage; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *applyButton() const { return m_apply; }

signals:
    void applied(const velkor::TrainingTimerSettings &settings);
    void cancelled();

private:
    void refresh();
    void showMessages();

    TrainingTimerSettings m_settings;
    bool m_validated = false;

    QLineEdit *m_distance;
    QLineEdit *m_width;
    TrText *m_distanceLabel;
    TrText *m_widthLabel;
    TrText *m_distanceMessage;
    TrText *m_widthMessage;
    QPushButton *m_cancel;
    QPushButton *m_apply;
};

// Shows the dialog over `host`. Completes with the changed settings, or with nothing when cancelled.
QCoro::Task<std::optional<TrainingTimerSettings>> showDistanceCalibration(OverlayHost &host,
                                                                          const TrainingTimerSettings &settings);

} // namespace velkor
