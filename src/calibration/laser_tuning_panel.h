#pragma once

// The panel in which the user tunes laser detection for the scene in front of them while the scene stays visible.
// It edits the process-wide live profile, so every change works at once; only "ZAPISZ DLA SCENY" makes a change
// last, through the laser tuning store. It also gathers the other station controls: the camera lighting box, the
// station status lines, the scene brightness, the camera's image properties, the presets, the camera diagnostics
// and the colour of the last laser candidate.
//
// Screens show it as an in-window panel over themselves (showIn) and close it again; closing it leaves the live
// profile as it was left.

#include "calibration/laser_detection_settings.h"

#include <QCoroTask>
#include <QFrame>
#include <QString>

#include <array>
#include <functional>
#include <utility>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace velkor {

class CameraCalibration;
class CameraHardwareController;
class CameraHardwarePanel;
class CameraLightingIndicator;
class LaserDetectionRuntime;
class LaserPresetPicker;
class LaserSampleReadout;
class LaserTuningSection;
class LaserTuningSlider;
class OverlayHost;
class StationTuningControls;
class TrText;

// The process-wide services the panel reads and changes; empty means the program's own.
struct LaserTuningSources {
    CameraCalibration *calibration = nullptr;
    LaserDetectionRuntime *runtime = nullptr;
    CameraHardwareController *hardware = nullptr;
};

// The scene's name on the panel's scene line. A scene's own title is one of the program's literals and is shown in
// the current language; a name the user gave (a stage's) is shown as written.
struct LaserSceneLabel {
    // Implicit, so a written name passes where a label is asked for.
    LaserSceneLabel(QString written) : text(std::move(written)) {} // NOLINT: implicit by design
    static LaserSceneLabel literal(QString polish)
    {
        LaserSceneLabel label(std::move(polish));
        label.translated = true;
        return label;
    }

    QString text;
    bool translated = false;
};

class LaserTuningPanel : public QFrame {
    Q_OBJECT

public:
    // Where the screens place the panel: 82 from the top, 18 from the right and the bottom, 440 wide on the home
    // screen; the scene screens use their width less 36, kept within 280..440 (sceneHostWidth).
    static constexpr int topMargin = 82;
    static constexpr int edgeMargin = 18;
    static constexpr int defaultWidth = 440;
    static int sceneHostWidth(int screenWidth);

    using Sources = LaserTuningSources;

    LaserTuningPanel(std::function<void()> onClose, QString sceneKey, LaserSceneLabel sceneLabel,
                     Sources sources = {}, QWidget *parent = nullptr);

    // Shows a panel in `host` where the screens place it, `width` wide; its close button closes it there and then
    // calls `onClosed`.
    static LaserTuningPanel *showIn(OverlayHost &host, const QString &sceneKey, const LaserSceneLabel &sceneLabel,
                                    int width = defaultWidth, std::function<void()> onClosed = {}, Sources sources = {});

    // ---- state -----------------------------------------------------------------------------------------------------
    const QString &sceneKey() const { return m_sceneKey; }
    const LaserDetectionSettingsPtr &openingSettings() const { return m_openingSettings; }
    const QString &message() const { return m_message; }
    bool isManualOpen() const { return m_manualOpen; }

    // The buttons' actions.
    void undo();
    void defaults();
    QCoro::Task<> save();

    // Replaces the live profile with `change` applied to it.
    void change(const std::function<LaserDetectionSettingsPtr(const LaserDetectionSettings &)> &change);

    // ---- parts, for tests ------------------------------------------------------------------------------------------
    QToolButton *closeButton() const { return m_close; }
    CameraLightingIndicator *lightingIndicator() const { return m_lightingIndicator; }
    QLabel *brightnessLabel() const { return m_brightnessLabel; }
    QSlider *brightnessSlider() const { return m_brightness; }
    TrText *sceneLine() const { return m_sceneLine; }
    QLabel *mappingHint() const { return m_mappingHint; }
    QLabel *frameRateLabel() const { return m_frameRate; }
    CameraHardwarePanel *hardwarePanel() const { return m_hardwarePanel; }
    LaserTuningSection *manualSection() const { return m_manualSection; }
    LaserTuningSection *advancedSection() const { return m_advancedSection; }
    LaserTuningSection *presetSection() const { return m_presetSection; }
    LaserTuningSection *diagnosticsSection() const { return m_diagnosticsSection; }
    LaserPresetPicker *presetPicker() const { return m_picker; }
    // Sliders 1 to 8 of the manual settings, while that section is open.
    LaserTuningSlider *slider(int number) const;
    LaserSampleReadout *sampleReadout() const { return m_sample; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *undoButton() const { return m_undo; }
    QPushButton *defaultsButton() const { return m_defaults; }
    QPushButton *saveButton() const { return m_save; }

    void setPreferredWidth(int width);
    QSize sizeHint() const override;

    // The brightness line "Jasność: 65%" / "Brightness: 65%", in the language chosen by `english`.
    static QString brightnessText(double brightness, bool english);

protected:
    void paintEvent(QPaintEvent *event) override;

signals:
    // A save started from this panel has finished (tests wait for it).
    void saveFinished();

private:
    void buildManualContent();
    void setManualOpen(bool open);
    void setDiagnosticsOpen(bool open);
    void refreshCalibration();
    void refreshProfile();
    void refreshTexts();
    void refreshFrameRate();
    void refreshMessage();

    std::function<void()> m_onClose;
    QString m_sceneKey;
    LaserSceneLabel m_sceneLabel;
    CameraCalibration &m_calibration;
    LaserDetectionRuntime &m_runtime;
    CameraHardwareController &m_hardware;
    LaserDetectionSettingsPtr m_openingSettings;
    QString m_message;
    bool m_manualOpen = false;
    int m_preferredWidth = defaultWidth;

    QToolButton *m_close;
    CameraLightingIndicator *m_lightingIndicator;
    QLabel *m_brightnessLabel;
    QSlider *m_brightness;
    TrText *m_sceneLine;
    QLabel *m_mappingHint;
    QLabel *m_frameRate;
    QScrollArea *m_scroll;
    CameraHardwarePanel *m_hardwarePanel;
    LaserTuningSection *m_manualSection;
    LaserTuningSection *m_advancedSection = nullptr;
    LaserTuningSection *m_presetSection = nullptr;
    LaserTuningSection *m_diagnosticsSection;
    LaserPresetPicker *m_picker = nullptr;
    std::array<LaserTuningSlider *, 8> m_sliders{};
    LaserSampleReadout *m_sample;
    QWidget *m_footer;
    QLabel *m_messageLabel;
    QPushButton *m_undo;
    QPushButton *m_defaults;
    QPushButton *m_save;
};

} // namespace velkor
