/*
 * Turns the capture's state and frames into what the preview paints. followController picks one of
 * four states from the permission, the camera and the service's controller, and sets the
 * placeholder to match; takeFrame then fetches frames, but only in the live state. Each accepted
 * frame is stored together with an image pointing into its bytes, and paintEvent draws that image
 * mirrored over a dark rounded box. The two stored values must be replaced or dropped together.
 */
#include "home_panel/camera_preview_view.h"

#include "calibration/camera_service.h"
#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velkor {

namespace {


} // namespace

QImage cameraFrameImage(const CameraFrame &frame)
{
    if (frame.width <= 0 || frame.height <= 0 || frame.planes.isEmpty())
        return {};
    const CameraPlane &plane = frame.planes.front();
    const qsizetype rowBytes = qsizetype(frame.width) * 4;
    // The last row may lack its padding: 2 x 3 pixels with 16 bytes per row need 16 * 2 + 8 = 40
    // bytes, not 48. QImage reads through the bare pointer without knowing the buffer's length, so
    // a short plane has to be refused here.
    if (plane.bytesPerRow < rowBytes || plane.bytes.size() < plane.bytesPerRow * (frame.height - 1) + rowBytes)
        return {};
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine; the alpha byte is not trusted.
    return QImage(reinterpret_cast<const uchar *>(plane.bytes.constData()), frame.width, frame.height,
                  plane.bytesPerRow, QImage::Format_RGB32);
}

void paintMirroredPreview(QPainter &painter, const QImage &image, const QRectF &box)
{
    if (image.isNull() || box.isEmpty())
        return;
    // A 1280 x 720 image in a 345 x 155 box is limited by the height and becomes about 276 x 155,
    // leaving some 35 pixels free on either side.
    const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter.save();
    // Nearest-pixel scaling: a preview frame is shown for some 40 ms and must stay cheap to draw.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Together the three steps map x to 2 * centre - x: in a box from 0 to 300, x = 10 lands at
    // 290. The target is centred on the same line, so the picture flips without moving.
    painter.translate(box.center().x(), 0);
    painter.scale(-1, 1);
    painter.translate(-box.center().x(), 0);
    painter.drawImage(target, image);
    painter.restore();
}

CameraPreviewView::CameraPreviewView(const QString &cameraPermission, bool hasCamera, CameraService &service,
                                     QWidget *parent)
    : QWidget(parent), m_service(&service), m_allowed(cameraPermission == QStringLiteral("authorized")),
      m_hasCamera(hasCamera), m_placeholder(new QWidget(this)), m_icon(new QLabel(m_placeholder)),
      m_message(new TrText(QString(), m_placeholder))
{
    setObjectName(QStringLiteral("cameraPreviewView"));
    m_icon->setPixmap(line_icons::cameraOff(AppPalette::info).pixmap(34, 34));
    m_icon->setAlignment(Qt::AlignCenter);
    m_message->setObjectName(QStringLiteral("cameraPreviewMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-weight: bold;"));
    auto *column = new QVBoxLayout(m_placeholder);
    column->setContentsMargins(8, 8, 8, 8);
    column->addStretch(1);
    column->addWidget(m_icon);
    column->addWidget(m_message);
    column->addStretch(1);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_placeholder);

    // Only a shown capture follows the service; a placeholder for the permission or the camera never changes.
    if (m_allowed && m_hasCamera) {
        connect(&service, &CameraService::cameraControllerChanged, this, &CameraPreviewView::followController);
        connect(&service, &CameraService::previewFrameReady, this, &CameraPreviewView::takeFrame);
    }
    // Sets the first state, message and visibility; it comes last because it uses the widgets
    // built above.
    followController();
}

// The label keeps its last message while the capture is live, so the state decides here and not
// the label's text.
QString CameraPreviewView::placeholderText() const
{
    return m_shown == Shown::live ? QString() : m_message->text();
}

// The checks run in order of precedence: a missing permission hides a missing camera, and both
// hide a capture that has no controller or no preview size yet.
void CameraPreviewView::followController()
{
    Shown shown = Shown::live;
    if (!m_allowed) {
        shown = Shown::noPermission;
    } else if (!m_hasCamera) {
        shown = Shown::noCamera;
    } else {
        const CameraController *controller = m_service ? m_service->cameraController() : nullptr;
        if (controller == nullptr || !controller->previewSize())
            shown = Shown::starting;
    }
    // Must be stored before takeFrame is called below, which returns at once unless the state is
    // live.
    m_shown = shown;
    switch (shown) {
    case Shown::noPermission:
        m_message->setLiteral(m_service ? m_service->systemTexts().noPermissionPreview
                                        : CameraSystemTexts::thisSystem().noPermissionPreview);
        break;
    case Shown::noCamera:
        m_message->setLiteral(QStringLiteral("Brak kamery do podglądu"));
        break;
    case Shown::starting:
        m_message->setLiteral(m_service ? m_service->systemTexts().startingPreview
                                        : CameraSystemTexts::thisSystem().startingPreview);
        break;
    case Shown::live:
        break;
    }
    if (shown == Shown::live) {
        takeFrame();
    } else {
        m_frame.reset();
        m_image = QImage();
    }
    m_placeholder->setVisible(shown != Shown::live);
    update();
}

// Fetches the service's newest frame. A hidden view that has no frame yet still takes one, and
// later announcements are skipped until it is visible. A missing or unusable frame leaves the
// previous picture in place.
void CameraPreviewView::takeFrame()
{
    if (m_shown != Shown::live || !m_service)
        return;
    // A hidden preview keeps no frame: it takes the newest one when a later announcement finds it shown.
    if (!isVisible() && m_frame)
        return;
    std::optional<CameraFrame> frame = m_service->lastFrame();
    if (!frame)
        return; // the capture has not delivered yet: the last frame (or the dark box) stays
    QImage image = cameraFrameImage(*frame);
    if (image.isNull())
        return;
    // The image points into the bytes of the frame it was made from, so that frame is kept as a
    // member for as long as the image is.
    m_frame = std::move(frame);
    m_image = std::move(image);
    update();
}

void CameraPreviewView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 10, 10);
    // The clip is set before anything is drawn, so both the dark fill and the picture get the
    // rounded corners. The fill also shows beside a picture of other proportions, and alone while
    // no frame has arrived.
    painter.setClipPath(box);
    painter.fillRect(rect(), AppPalette::shade);
    if (m_shown == Shown::live)
        paintMirroredPreview(painter, m_image, rect());
}

} // namespace velkor
