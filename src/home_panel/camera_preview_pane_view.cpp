/*
 * Wraps one preview view in a box of fixed height and lays the enlarge button over it. The camera
 * and permission are fixed at construction and decide whether that button exists. A click builds a
 * dialog from the same permission, camera presence and service, so the enlarged preview is a
 * second view following the same capture.
 */
#include "home_panel/camera_preview_pane_view.h"

#include "home_panel/camera_preview_dialog.h"
#include "home_panel/camera_preview_view.h"
#include "home_panel/settings_card_parts.h"
#include "platform/app_palette.h"
#include "platform/app_shell.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "platform/modal_dialog.h"

#include <QVBoxLayout>

namespace velkor {

// The initialisers after the move read m_camera, not the emptied parameter; this relies on
// m_camera being declared before m_key and m_preview.
CameraPreviewPane::CameraPreviewPane(std::optional<CameraDeviceInfo> camera, const QString &cameraPermission,
                                     CameraService &service, QWidget *parent)
    : QFrame(parent), m_camera(std::move(camera)), m_permission(cameraPermission), m_service(service),
      m_key(keyFor(m_camera)),
      m_preview(new CameraPreviewView(cameraPermission, m_camera.has_value(), service, this))
{
    setObjectName(m_key);
    setFixedHeight(paneHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_preview);

    if (m_permission == QStringLiteral("authorized") && m_camera) {
        m_enlarge = new TranslatedButton(QStringLiteral("POWIĘKSZ"), line_icons::enlarge(AppPalette::text),
                                         [this] { openEnlarged(); }, this);
        m_enlarge->setObjectName(QStringLiteral("cameraPreviewEnlarge"));
        m_enlarge->setIconSize(QSize(14, 14));
        m_enlarge->setFixedHeight(28);
        m_enlarge->setStyleSheet(AppStyle::sheet(u"QPushButton { color: @text; background: @info/70;"
                                                 " border: none; border-radius: 8px; padding: 0 10px;"
                                                 " font-size: 11px; font-weight: bold; }"
                                                 " QPushButton:hover { background: @info/110; }"));
        // The button is a sibling of the preview, which fills the whole pane, so it has to stay on
        // top to be seen and clicked.
        m_enlarge->raise();
    }
}

QString CameraPreviewPane::keyFor(const std::optional<CameraDeviceInfo> &camera)
{
    return camera ? QStringLiteral("camera-preview-") + camera->id : QStringLiteral("camera-preview-empty");
}

// Keeps the button 6 pixels from the top right corner, as no layout holds it: a pane 345 wide and
// a button 90 wide give x = 249. Without permission or a camera there is no button to move.
void CameraPreviewPane::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_enlarge) {
        m_enlarge->adjustSize();
        m_enlarge->move(width() - 6 - m_enlarge->width(), 6);
    }
}

QWidget *CameraPreviewPane::openEnlarged()
{
    OverlayHost *host = overlayHostOf(this);
    if (host == nullptr)
        return nullptr;
    // The size passed is that of the top-level window, not of this small pane, since the dialog
    // derives its preview box from it.
    auto *dialog = new CameraPreviewDialog(m_permission, m_camera.has_value(), window()->size(), m_service);
    runDetached(showModalUntilClosed(*host, dialog), QStringLiteral("enlarged camera preview"));
    return dialog;
}

} // namespace velkor
