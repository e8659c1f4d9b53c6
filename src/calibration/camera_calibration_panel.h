#pragma once

// The calibration controls: optional projected width, lens correction, calibrate, check the stored profile, the
// hit test and cancel, with the calibration's status and last measured error. The user's clicks on the marker
// centres happen in a ManualPointsDialog shown over the window's overlay host.

#include "calibration/camera_calibration.h"

#include <QFrame>
#include <QPointer>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velkor {

class OverlayHost;
class TrText;

class CameraCalibrationPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int maximumBoxWidth = 1060;

    explicit CameraCalibrationPanel(OverlayHost &overlays, CameraCalibration &calibration = CameraCalibration::instance(),
                                    QWidget *parent = nullptr);

    // By default the panel is as wide as its window allows (48 pixels narrower, at most maximumBoxWidth); a host
    // that sizes it itself turns that off.
    void setFitsWindow(bool fits) { m_fitsWindow = fits; }

    // The width text with every "," read as "."; only a finite number above 0 counts.
    static std::optional<double> widthFromText(const QString &text);
    std::optional<double> widthCm() const;
    bool lens() const { return m_lens; }

    // Shows the points dialog over the overlay host; nothing at once when the panel is gone.
    CameraCalibration::PickCallback pickCallback();

    QLabel *status() const { return m_status; }
    QLabel *errorLine() const { return m_errorLine; }
    QLineEdit *widthField() const { return m_widthField; }
    QCheckBox *lensCheckBox() const { return m_lensCheck; }
    QPushButton *calibrateButton() const { return m_calibrate; }
    QPushButton *profileButton() const { return m_profile; }
    QPushButton *testButton() const { return m_test; }
    QPushButton *manualButton() const { return m_manual; }
    QPushButton *abortButton() const { return m_abort; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void fitToWindow();
    void startCalibration(bool reuse);
    // Scrolls every scroll area the panel lies in so that the status line shows.
    void revealStatus();

    CameraCalibration &m_calibration;
    QPointer<OverlayHost> m_overlays;
    bool m_lens = true;
    bool m_fitsWindow = true;
    QPointer<QWidget> m_watchedWindow;
    bool m_showedRun = false; // the last refresh saw a run going

    QLabel *m_status;
    QLabel *m_errorLine;
    QLineEdit *m_widthField;
    QCheckBox *m_lensCheck;
    TrText *m_lensSubtitle;
    QPushButton *m_calibrate;
    QPushButton *m_profile;
    QPushButton *m_test;
    QPushButton *m_manual;
    QPushButton *m_abort;
};

} // namespace velkor
