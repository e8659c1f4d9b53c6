#pragma once

// What the camera preview shows, in the settings card's pane and in its enlarged dialog alike: a placeholder while
// the camera may not be used, none is chosen or the capture has not started yet, else the capture's newest frame
// mirrored left to right, so that the user sees the room as in a mirror. It follows the camera service: a new
// controller, an initialised one and each announced preview frame.

#include "calibration/camera_capture.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPainter;

namespace velkor {

class TrText;
class CameraService;

// A BGRA frame's first plane as an image that shares the frame's bytes (valid while the frame lives); a null image
// when the plane does not hold the frame's declared rows.
QImage cameraFrameImage(const CameraFrame &frame);

// Draws `image` scaled to fit `box` (keeping its proportions, centred) and mirrored about the box's centre line.
void paintMirroredPreview(QPainter &painter, const QImage &image, const QRectF &box);

class CameraPreviewView : public QWidget {
    Q_OBJECT

public:
    enum class Shown { noPermission, noCamera, starting, live };

    // `hasCamera`: a camera is chosen. Only the permission "authorized" lets the capture be shown.
    CameraPreviewView(const QString &cameraPermission, bool hasCamera, CameraService &service,
                      QWidget *parent = nullptr);

    Shown shown() const { return m_shown; }
    // The placeholder's message as shown (empty while live).
    QString placeholderText() const;
    TrText *placeholderMessage() const { return m_message; }
    // The frame drawn last, mirrored when painted.
    const QImage &frameImage() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void followController();
    void takeFrame();

    QPointer<CameraService> m_service;
    bool m_allowed;
    bool m_hasCamera;
    Shown m_shown = Shown::noPermission;
    std::optional<CameraFrame> m_frame; // keeps m_image's bytes alive
    QImage m_image;

    QWidget *m_placeholder;
    QLabel *m_icon;
    TrText *m_message;
};

} // namespace velkor
