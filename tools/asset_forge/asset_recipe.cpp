/*
 * Turns drawing functions into recipes whose PNG bytes are made when a recipe's make is called,
 * not when it is built. picture() renders and encodes; cutout() does the same but clips the
 * drawing first and clears stray pixels before encoding. allRecipes() joins the separate lists
 * into one.
 */
#include "asset_recipe.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

namespace velkor::forge {

QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Quality maps to zlib effort in Qt's PNG writer; a middle value keeps files small without slowing the build.
    writer.setQuality(40);
    writer.write(image);
    return bytes;
}

QImage render(QSize pixels, const Drawing &draw, bool opaque)
{
    QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::black : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter, QSizeF(pixels));
    // The painter must let go of the image before the image is handed back to the caller.
    painter.end();
    return image;
}

AssetRecipe picture(const QString &path, QSize pixels, Drawing draw, bool opaque)
{
    // The lambda holds copies of its inputs because it runs after picture() has returned.
    return {path, QStringLiteral("%1x%2%3").arg(pixels.width()).arg(pixels.height()).arg(opaque ? " opaque" : ""),
            [pixels, draw, opaque] { return encodePng(render(pixels, draw, opaque)); }};
}

namespace {

// Clears every pixel that is not wholly inside the body, testing its corners, edge midpoints and centre.
void clearOutsideBody(QImage &image, const std::function<bool(QPointF)> &insideBody)
{
    const double w = image.width();
    const double h = image.height();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            bool inside = true;
            // The nine samples sit half a pixel apart: in a picture 100 wide, pixel 10 is tested
            // at x 0.10, 0.105 and 0.11. The last row and column reach 1.0 exactly, so insideBody
            // must handle that value.
            for (int sy = 0; sy <= 2 && inside; ++sy)
                for (int sx = 0; sx <= 2 && inside; ++sx)
                    inside = insideBody(QPointF((x + 0.5 * sx) / w, (y + 0.5 * sy) / h));
            if (!inside)
                row[x] = 0;
        }
    }
}

} // namespace

AssetRecipe cutout(const QString &path, QSize pixels, std::function<bool(QPointF)> insideBody,
                   QPainterPath bodyOutline, Drawing draw)
{
    auto make = [pixels, insideBody, bodyOutline, draw] {
        const QPainterPath body = QTransform::fromScale(pixels.width(), pixels.height()).map(bodyOutline);
        QPainterPathStroker stroker;
        stroker.setWidth(3.0);
        // The stroke lies half on each side of the outline, so subtracting it takes 1.5 of its 3
        // pixels off the inside.
        const QPainterPath safe = body.subtracted(stroker.createStroke(body));
        QImage image = render(pixels, [&](QPainter &painter, QSizeF size) {
            painter.setClipPath(safe);
            draw(painter, size);
        });
        // This also catches paint that got past the clip, for example when draw sets a clip of its
        // own.
        clearOutsideBody(image, insideBody);
        return encodePng(image);
    };
    return {path, QStringLiteral("%1x%2 cutout").arg(pixels.width()).arg(pixels.height()), make};
}

std::vector<AssetRecipe> allRecipes()
{
    std::vector<AssetRecipe> all;
    // part is a copy, because the elements of a braced list are const and could not be moved from.
    for (auto part : {targetPictures(), backdropPictures(), walkerPictures(), introPictures(), parkingPictures(),
                      challengePictures(), drillPictures(), patrolPictures(), forestPictures(), journeyPictures(),
                      soundRecipes()})
        for (auto &recipe : part)
            all.push_back(std::move(recipe));
    return all;
}

} // namespace velkor::forge
