#pragma once

// The settings card of the camera: its status and permission, the camera and capture format drop-downs, the
// chosen camera's details and live frame rate, the mirrored preview, the lighting box, and buttons that list the
// cameras again and ask for access. It shows what it is given and calls back; the selections are clamped to the
// lists (an index past a list picks its last entry, a negative one its first).

#include "calibration/camera_device_info.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace velkor {

class CameraCalibration;
class CameraLightingIndicator;
class CameraPreviewPane;
class LaserDetectionRuntime;
class SmallConfigButton;
class TrText;
class CameraService;

// One line: the label, grey, taking the free width, and the value, white bold on the right; both are shown in the
// current language and cut with an ellipsis, the value first.
class CameraInfoRow : public QWidget {
    Q_OBJECT

public:
    CameraInfoRow(const QString &label, const QString &value, QWidget *parent = nullptr);
    void setValue(const QString &value);

    TrText *labelText() const { return m_label; }
    TrText *valueText() const { return m_value; }

private:
    TrText *m_label;
    TrText *m_value;
};

class CameraConfigCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int cardWidth = 345;

    struct Data {
        QList<CameraDeviceInfo> cameras;
        int cameraIndex = 0;
        int cameraFormatIndex = 0;
        QString cameraPermission;
        QString cameraStatus;
    };

    // An empty callback leaves its control disabled.
    struct Callbacks {
        std::function<void()> onRefreshCameraDevices;
        std::function<void()> onRequestCameraPermission;
        std::function<void(int index)> onSelectCamera;
        std::function<void(int index)> onSelectCameraFormat;
    };

    // The process-wide services the card shows; the program's when null. (No member initialisers: a default
    // argument of the enclosing class cannot use them.)
    struct Sources {
        CameraService *camera;
        LaserDetectionRuntime *runtime;
        CameraCalibration *calibration;
    };

    CameraConfigCard(Data data, Callbacks callbacks, Sources sources = {}, QWidget *parent = nullptr);

    // Shows `data` and calls `callbacks` with the parts the card has, writing only what differs, so that an open
    // drop-down and the live preview stay; the preview is made again for another camera or permission. False, and
    // nothing changed, when `data` needs other parts (a camera or a format list appearing or going): the caller
    // makes a new card then.
    bool setData(const Data &data, Callbacks callbacks);

    // As high as its parts need at the card's own width: the word-wrapped hint and lighting box would otherwise be
    // measured at widths of their own choosing, and the card would squeeze or cut them.
    QSize sizeHint() const override;

    // The label of a permission text ("authorized" -> "przyznane", ...); an unknown text is its own label.
    static QString permissionLabel(const QString &permission);
    // The capture's real mode line for a status that reports a running camera, else none.
    static std::optional<QString> actualModeLine(const QString &cameraStatus);

    // The labels of the rows shown, top to bottom, and a row by its label (null when not shown).
    QStringList rowLabels() const;
    CameraInfoRow *row(const QString &label) const;
    QLabel *actualModeText() const { return m_actualMode; }
    // Null without cameras; then noCameraText() holds "Brak wykrytej kamery".
    QComboBox *cameraPicker() const { return m_cameraPicker; }
    QLabel *noCameraText() const { return m_noCamera; }
    // Null without a camera, or without formats (then noFormatsText()).
    QComboBox *formatPicker() const { return m_formatPicker; }
    QLabel *noFormatsText() const { return m_noFormats; }
    QLabel *frameRateText() const { return m_frameRate; }
    CameraPreviewPane *previewPane() const { return m_preview; }
    CameraLightingIndicator *lightingIndicator() const { return m_lighting; }
    SmallConfigButton *refreshButton() const { return m_refresh; }
    SmallConfigButton *permissionButton() const { return m_permission; }

private:
    // Which parts the card has: a camera picker (else the no-camera line) and a format picker (else its line).
    struct Shape {
        bool cameras = false;
        bool formats = false;
        bool operator==(const Shape &) const = default;
    };
    static Shape shapeOf(const Data &data);
    void showFrameRate();
    void showStatus();
    void showActualMode(const QString &cameraStatus);
    void showPreview(const std::optional<CameraDeviceInfo> &camera, const QString &permission);

    LaserDetectionRuntime &m_runtime;
    CameraService &m_service;
    Shape m_shape;
    Callbacks m_callbacks;
    QString m_previewPermission;
    QString m_cameraStatus;
    QList<CameraInfoRow *> m_rows;
    QLabel *m_actualMode = nullptr;
    QComboBox *m_cameraPicker = nullptr;
    QLabel *m_noCamera = nullptr;
    QComboBox *m_formatPicker = nullptr;
    QLabel *m_noFormats = nullptr;
    QLabel *m_frameRate = nullptr;
    CameraPreviewPane *m_preview = nullptr;
    CameraLightingIndicator *m_lighting = nullptr;
    SmallConfigButton *m_refresh = nullptr;
    SmallConfigButton *m_permission = nullptr;
};

} // namespace velkor
