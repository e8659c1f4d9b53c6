#pragma once

// The settings card's camera preview: a dark rounded box 155 pixels high with the preview (placeholder or the
// mirrored capture) and, while the camera may be shown, a "POWIĘKSZ" button in its top right corner that opens the
// same preview enlarged in a dialog.

#include "calibration/camera_device_info.h"

#include <QFrame>
#include <QString>

#include <optional>

class QPushButton;

namespace velkor {

class CameraPreviewView;
class CameraService;

class CameraPreviewPane : public QFrame {
    Q_OBJECT

public:
    static constexpr int paneHeight = 155;

    CameraPreviewPane(std::optional<CameraDeviceInfo> camera, const QString &cameraPermission,
                      CameraService &service, QWidget *parent = nullptr);

    // "camera-preview-" and the camera's id, or "camera-preview-empty": a pane of another camera is another pane.
    static QString keyFor(const std::optional<CameraDeviceInfo> &camera);
    const QString &key() const { return m_key; }

    CameraPreviewView *preview() const { return m_preview; }
    // Null unless the permission is "authorized" and a camera is given.
    QPushButton *enlargeButton() const { return m_enlarge; }

    // Shows the enlarged preview over the window's overlay host (nothing without one); returns the dialog.
    QWidget *openEnlarged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<CameraDeviceInfo> m_camera;
    QString m_permission;
    CameraService &m_service;
    QString m_key;
    CameraPreviewView *m_preview;
    QPushButton *m_enlarge = nullptr;
};

} // namespace velkor
