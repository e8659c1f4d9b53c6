/*
 * Decodes the background once, when the view is made, and fits that image to the view's current
 * size at each paint. A null image stands for a failed decode and selects what is painted instead.
 */
#include "targets/stage_background_image_view.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_theme.h"
#include "targets/stage_picture_source.h"

#include <QFont>
#include <QPainter>

namespace velkor {

// The picture is decoded from the member, as `background` has been moved from by then. Members are
// initialised in declaration order, so m_background must stay declared before m_picture.
StageBackgroundImage::StageBackgroundImage(StageBackground background, PictureFit fit, QWidget *parent)
    : QWidget(parent),
      m_background(std::move(background)),
      m_fit(fit),
      m_picture(decodeStagePicture(m_background.source, m_background.isAsset))
{
}

void StageBackgroundImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(rect());
        painter.drawImage(fittedPictureRect(m_picture.size(), QRectF(rect()), m_fit), m_picture);
        return;
    }
    if (m_background.isAsset)
        return;
    // Only a file background without a picture gets here.
    painter.fillRect(rect(), AppPalette::pictureGround);
    QFont font(QString::fromLatin1(appFontFamily()));
    font.setPixelSize(16);
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    painter.setPen(AppPalette::hint);
    painter.drawText(rect(), Qt::AlignCenter, localizedLiteral(missingFileLiteral()));
}

} // namespace velkor
