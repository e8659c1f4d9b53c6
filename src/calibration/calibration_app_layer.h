#pragma once

// The layer that lies above every page, dialog and message of the window (the app shell's top layer). It tells the
// calibration the window's size, dims the projected picture by the scene brightness while calibrated, covers the
// window with the numbered marker board during a calibration run and with the hit test screen while the hit test
// runs, and shows a banner while a camera diagnostic recording runs.
//
// It also feeds the scene light guard: every 50 ms a small copy of the whole window (pages, overlays, messages
// and this layer's own dimming) goes to the guard, so that the guard judges against what the projector shows.
//
// The layer takes mouse input only while its calibration screen covers the window; otherwise clicks and wheel
// events reach the widgets below as if it were not there.

#include "calibration/camera_calibration.h"
#include "calibration/scene_light_guard.h"
#include "platform/view_key_registry.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velkor {

class SceneReferenceLayer;

class CalibrationAppLayer : public QWidget {
    Q_OBJECT

public:
    // Colour of the calibration screen's opaque surface.
    static constexpr QColor surfaceColor{32, 37, 43};
    // The hit test's check grid, row by row from the top left, normalised to the window.
    static const std::vector<QPointF> &checkCrosses();
    // Pixel size of the top line's hit count on a window `height` pixels high: 4.5 % of it within 28..64.
    static double topLineFontSize(double height);

    // The main button of the hit test screen is registered in `viewKeys` under the hit test's key; the calibration's
    // view lookup must answer from the same registry.
    CalibrationAppLayer(CameraCalibration &calibration, ViewKeyRegistry &viewKeys,
                        SceneLightGuard &guard = SceneLightGuard::instance(), QWidget *parent = nullptr);
    ~CalibrationAppLayer() override;

    // What the layer shows now, from the calibration's state alone.
    bool showsVeil() const;
    bool showsBanner() const;
    bool showsCalibrationScreen() const;

    // One reference capture, as the 50 ms timer does it.
    void captureNow();

    SceneReferenceLayer &referenceLayer() const { return *m_reference; }
    QLabel *topLine() const { return m_topLine; }
    QLabel *hitCount() const { return m_hitCount; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *mainButton() const { return m_mainButton; }
    QLabel *contrastInstruction() const { return m_contrastInstruction; }
    QPushButton *recordButton() const { return m_recordButton; }
    QLabel *recordingStatus() const { return m_recordingStatus; }
    QPushButton *contrastButton() const { return m_contrastButton; }
    QLabel *brightnessLine() const { return m_brightnessLine; }
    QCheckBox *markerCheckBox() const { return m_markerCheck; }
    QLabel *detectorText() const { return m_detectorText; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    class Canvas;

    void refresh();
    // The diagnostics texts change about once a second: only the detector line follows them, unless a recording
    // started or ended.
    void refreshDiagnostics();
    QString detectorLines() const;
    void placeControls();
    void reportViewport();

    CameraCalibration &m_calibration;
    ViewKeyRegistry &m_viewKeys;
    SceneLightGuard &m_guard;
    Canvas *m_canvas;
    SceneReferenceLayer *m_reference;
    bool m_loadStarted = false;
    bool m_shownRecording = false;

    QLabel *m_topLine;
    QWidget *m_hitCountRow;
    QLabel *m_hitCount;
    QPushButton *m_resetButton;
    QPushButton *m_mainButton;
    QLabel *m_contrastInstruction;
    QWidget *m_controlColumn;
    QPushButton *m_recordButton;
    QLabel *m_recordingStatus;
    QPushButton *m_contrastButton;
    QLabel *m_brightnessLine;
    QCheckBox *m_markerCheck;
    QLabel *m_detectorText;
};

} // namespace velkor
