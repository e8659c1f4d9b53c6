#pragma once

// The one place where the user edits the shared timer settings: the start command, the delay, the beep, the
// in-scene results display and the shot sound. The beep and the whole start sequence can be tried through the
// dialog's own start controller before anything is saved; any change of a control stops such a try. Saving
// writes the settings file and closes the dialog with the new settings.

#include "training/native_timer_audio.h"
#include "training/one_shot_timers.h"
#include "training/timer_settings_store.h"
#include "training/training_timer_settings.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace velkor {

class OverlayHost;
class RangeSlider;
class TimerStartController;
class TrText;

class TimerSettingsDialog : public QFrame {
    Q_OBJECT

public:
    // A labelled slider: the label on the left, the value text on the right, the slider under them.
    class SliderRow : public QWidget {
    public:
        SliderRow(const QString &literal, double minimum, double maximum, int steps,
                  std::function<QString(double)> format, QWidget *parent);
        void display(double value);
        // The value of a slider position.
        double valueAt(int position) const;

        TrText *label() const { return m_label; }
        QLabel *valueText() const { return m_valueText; }
        QSlider *slider() const { return m_slider; }

    private:
        double m_minimum;
        double m_maximum;
        int m_steps;
        std::function<QString(double)> m_format;
        TrText *m_label;
        QLabel *m_valueText;
        QSlider *m_slider;
    };

    TimerSettingsDialog(TrainingTimerSettings settings, TimerSettingsStore store, NativeTimerAudio audio,
                        std::shared_ptr<OneShotTimers> timers = OneShotTimers::system(), QWidget *parent = nullptr);
    // Disposes the preview controller, which cancels a test in progress.
    ~TimerSettingsDialog() override;

    const TrainingTimerSettings &value() const { return m_value; }
    bool isSaving() const { return m_saving; }
    const QString &error() const { return m_error; }

    // Stops a running test and takes `settings` as the edited value; every control goes through here.
    void updateValue(const TrainingTimerSettings &settings);
    // Writes the edited value; on success `saved` follows, on failure the dialog shows its message.
    void save();
    // Stops a test and opens the distance calibration dialog over the same overlay host.
    QCoro::Task<> openDistanceCalibration();
    // The dialog's own start controller, created on first use.
    TimerStartController &preview();
    // Disposes the start controller, which cancels a test in progress; done as soon as the dialog closes,
    // since its deletion comes only later.
    void disposePreview();

    QToolButton *closeButton() const { return m_close; }
    QPushButton *calibrationRow() const { return m_calibrationRow; }
    QLabel *calibrationDetail() const { return m_calibrationDetail; }
    QCheckBox *voiceSwitch() const { return m_voice; }
    QPushButton *fixedDelaySegment() const { return m_fixedSegment; }
    QPushButton *randomDelaySegment() const { return m_randomSegment; }
    QWidget *randomDelayBlock() const { return m_randomBlock; }
    QLabel *rangeText() const { return m_rangeText; }
    RangeSlider *rangeSlider() const { return m_range; }
    SliderRow *fixedDelayRow() const { return m_fixedDelay; }
    SliderRow *volumeRow() const { return m_volume; }
    SliderRow *voiceVolumeRow() const { return m_voiceVolume; }
    SliderRow *frequencyRow() const { return m_frequency; }
    SliderRow *beepDurationRow() const { return m_beepDuration; }
    QPushButton *signalPreviewButton() const { return m_previewSignal; }
    QPushButton *sequenceTestButton() const { return m_testSequence; }
    QPushButton *cancelTestButton() const { return m_cancelTest; }
    QLabel *testStatus() const { return m_testStatus; }
    QComboBox *hudChoice() const { return m_hud; }
    QCheckBox *recentShotsSwitch() const { return m_recentShots; }
    QCheckBox *shotSoundSwitch() const { return m_shotSound; }
    QLabel *shotVolumeText() const { return m_shotVolumeText; }
    QSlider *shotVolumeSlider() const { return m_shotVolume; }
    TrText *errorLabel() const { return m_errorLabel; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void saved(const velkor::TrainingTimerSettings &settings);
    void closeRequested();

private:
    QCoro::Task<> writeValue();
    void saveFinished(bool ok);
    void refresh();
    void refreshTestBlock();
    void startPreview(const TrainingTimerSettings &settings);

    TrainingTimerSettings m_value;
    TimerSettingsStore m_store;
    NativeTimerAudio m_audio;
    std::shared_ptr<OneShotTimers> m_timers;
    QPointer<TimerStartController> m_preview;
    bool m_saving = false;
    QString m_error;
    bool m_refreshing = false;

    QToolButton *m_close;
    QPushButton *m_calibrationRow;
    QLabel *m_calibrationDetail;
    QCheckBox *m_voice;
    QPushButton *m_fixedSegment;
    QPushButton *m_randomSegment;
    QWidget *m_randomBlock;
    QLabel *m_rangeText;
    RangeSlider *m_range;
    SliderRow *m_fixedDelay;
    SliderRow *m_volume;
    SliderRow *m_voiceVolume;
    SliderRow *m_frequency;
    SliderRow *m_beepDuration;
    QPushButton *m_previewSignal;
    QPushButton *m_testSequence;
    QPushButton *m_cancelTest;
    QLabel *m_testStatus;
    QComboBox *m_hud;
    QCheckBox *m_recentShots;
    QCheckBox *m_shotSound;
    QLabel *m_shotVolumeText;
    QSlider *m_shotVolume;
    TrText *m_errorLabel;
    QPushButton *m_save;
};

// Shows the dialog over `host`. Completes with the saved settings, or with nothing when it was closed
// without saving (close button, a click beside it, Escape); nothing is written then.
QCoro::Task<std::optional<TrainingTimerSettings>> showTimerSettings(
    OverlayHost &host, const TrainingTimerSettings &settings, const TimerSettingsStore &store,
    const NativeTimerAudio &audio = NativeTimerAudio(),
    std::shared_ptr<OneShotTimers> timers = OneShotTimers::system());

} // namespace velkor
