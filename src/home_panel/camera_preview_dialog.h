#pragma once

// The enlarged camera preview: on a dark background, 24 pixels in, a box as large as the window allows (at most
// 1400 x 850) with the same preview as the settings card's pane, and a "ZAMKNIJ PODGLĄD" button in its top right
// corner that closes the dialog.

#include <QFrame>
#include <QSize>
#include <QString>

class QPushButton;

namespace velkor {

class CameraPreviewView;
class CameraService;

class CameraPreviewDialog : public QFrame {
    Q_OBJECT

public:
    static constexpr int inset = 24;

    CameraPreviewDialog(const QString &cameraPermission, bool hasCamera, QSize windowSize,
                        CameraService &service, QWidget *parent = nullptr);

    // The preview box for a window of this size: 48 pixels narrower and lower, at most 1400 x 850.
    static QSize contentSizeFor(QSize windowSize);

    CameraPreviewView *preview() const { return m_preview; }
    QPushButton *closeButton() const { return m_close; }

private:
    CameraPreviewView *m_preview;
    QPushButton *m_close;
};

} // namespace velkor
