/*
 * Builds the enlarged preview as a frame whose size is settled once, in the constructor, from the
 * window size handed in. The preview box comes first, the insets are added around it, and the
 * close button is laid over it by hand. Nothing here reacts to a resize, so a later change of the
 * window leaves the box as it was.
 */
#include "home_panel/camera_preview_dialog.h"

#include "home_panel/camera_preview_view.h"
#include "home_panel/settings_card_parts.h"
#include "platform/app_palette.h"
#include "platform/app_shell.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "platform/overlay_host.h"

#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

CameraPreviewDialog::CameraPreviewDialog(const QString &cameraPermission, bool hasCamera, QSize windowSize,
                                         CameraService &service, QWidget *parent)
    : QFrame(parent), m_preview(new CameraPreviewView(cameraPermission, hasCamera, service, this)), m_close(nullptr)
{
    setObjectName(QStringLiteral("cameraPreviewDialog"));
    setAutoFillBackground(true);
    setStyleSheet(AppStyle::sheet(u"#cameraPreviewDialog { background: @themePage; border-radius: 14px; }"));
    const QSize content = contentSizeFor(windowSize);
    m_preview->setFixedSize(content);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(inset, inset, inset, inset);
    fill->addWidget(m_preview);
    setFixedSize(content + QSize(2 * inset, 2 * inset));

    // The host is looked up at the click because the dialog is built before it is shown in one; a
    // dialog that no host is showing closes as a plain widget.
    m_close = new TranslatedButton(QStringLiteral("ZAMKNIJ PODGLĄD"), line_icons::close(AppPalette::onAccent),
                                   [this] {
                                       if (OverlayHost *host = overlayHostOf(this); host && host->isShowing(this))
                                           host->close(this);
                                       else
                                           close();
                                   },
                                   m_preview);
    m_close->setObjectName(QStringLiteral("cameraPreviewClose"));
    m_close->setIconSize(QSize(16, 16));
    m_close->setFixedHeight(36);
    m_close->setStyleSheet(AppStyle::mainActionButton(8, u"0 14px"));
    // The button is outside the layout and placed in the preview's coordinates, so its width must
    // be final before the right-aligned x is taken: content 1232 and a button 160 wide give 1060.
    m_close->adjustSize();
    m_close->move(content.width() - 12 - m_close->width(), 12);
}

QSize CameraPreviewDialog::contentSizeFor(QSize windowSize)
{
    // A 1280 x 720 window gives 1232 x 672, and the insets bring the dialog back to 1280 x 720.
    // The lower bound stops a window under 48 pixels from giving a negative size.
    return {std::clamp(windowSize.width() - 48, 0, 1400), std::clamp(windowSize.height() - 48, 0, 850)};
}

} // namespace velkor
