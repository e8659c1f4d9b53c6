/*
 * Turns a stage background into a small picture of exact size and paints it with rounded corners.
 * The constructor asks a process-wide cache for the picture, and only a miss resolves the file,
 * decodes it, scales it to cover the box and crops the middle. Painting works from the stored
 * image and never reads the file.
 */
#include "home_panel/stage_thumbnail_view.h"

#include "platform/app_palette.h"
#include "targets/stage_picture_source.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velkor {

namespace {

QImage decodeThumbnail(const StageBackground &background, QSize size)
{
    const std::optional<QString> path = resolveStagePicture(background.source, background.isAsset);
    if (!path || size.isEmpty())
        return {};
    QImageReader reader(*path);
    // In megabytes: an image that would need more is refused by the reader and comes back null,
    // like an unreadable file.
    reader.setAllocationLimit(256);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // Decoding at (about) the shown size is far cheaper than decoding the whole picture and scaling it down.
        const double scale = std::max(double(size.width()) / full.width(), double(size.height()) / full.height());
        // The larger ratio makes the picture cover the box. A 4000 by 3000 picture for a 200 by
        // 100 box has scale 0.05 and is decoded at 200 by 150. Smaller pictures are read in full
        // and enlarged below, and a format that cannot tell its size beforehand is read in full
        // too.
        if (scale < 1.0)
            reader.setScaledSize(QSize(std::max(size.width(), int(std::ceil(full.width() * scale))),
                                       std::max(size.height(), int(std::ceil(full.height() * scale)))));
    }
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    picture = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Half of the surplus goes on each side: 200 by 150 cut to 200 by 100 starts at (0, 25).
    const QPoint corner((picture.width() - size.width()) / 2, (picture.height() - size.height()) / 2);
    return picture.copy(QRect(corner, size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

StageThumbnailView::StageThumbnailView(const StageBackground &background, QSize size, QWidget *parent)
    : QWidget(parent), m_picture(thumbnail(background, size))
{
    setFixedSize(size);
}

QImage StageThumbnailView::thumbnail(const StageBackground &background, QSize size)
{
    // Keyed by what is read: a file imported again under the same path keeps its first thumbnail until restart,
    // as the centre's cached pictures do.
    static QHash<QString, QImage> cache;
    // The letter keeps an asset and a file with the same source text apart, and the size gives
    // each box dimension its own entry.
    const QString key = QStringLiteral("%1|%2|%3x%4")
                            .arg(background.isAsset ? QLatin1Char('a') : QLatin1Char('f'))
                            .arg(background.source)
                            .arg(size.width())
                            .arg(size.height());
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage picture = decodeThumbnail(background, size);
    // A null picture is stored as well, so a background that failed to decode is not tried again
    // on each rebuild of the list.
    cache.insert(key, picture);
    return picture;
}

void StageThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    // The clip rounds the corners of both the picture and the plain fill that replaces a null one.
    painter.setClipPath(box);
    if (m_picture.isNull())
        painter.fillRect(rect(), AppPalette::pictureGround);
    else
        painter.drawImage(rect(), m_picture);
}

} // namespace velkor
