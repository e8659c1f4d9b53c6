/*
 * Decodes the PNG recipes' bytes back into images, then paints them six to a row on one opaque
 * sheet. The first pass collects name and image pairs, so the grid can be sized before the second
 * pass draws each cell.
 */
#include "contact_sheet.h"

#include <QPainter>

namespace velkor::forge {

QImage contactSheet(const std::vector<AssetRecipe> &recipes, const std::vector<QByteArray> &made)
{
    constexpr int cell = 360;
    constexpr int label = 22;
    constexpr int columns = 6;
    std::vector<std::pair<QString, QImage>> pictures;
    // Recipes and bytes are matched by index, so `made` needs an entry for each recipe, in the
    // same order.
    for (size_t i = 0; i < recipes.size(); ++i) {
        if (!recipes[i].path.endsWith(".png"))
            continue;
        QImage image;
        // Bytes that fail to decode leave a null image, which keeps its cell and is labelled 0x0.
        image.loadFromData(made[i], "png");
        pictures.emplace_back(recipes[i].path.section('/', 2), image);
    }
    // Rounds up: 13 pictures give (13 + 5) / 6 = 3 rows.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    QImage sheet(columns * cell, std::max(1, rows) * (cell + label), QImage::Format_RGB32);
    sheet.fill(QColor(40, 44, 48));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font("Liberation Sans");
    font.setPixelSize(14);
    painter.setFont(font);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QRect box(int(i % columns) * cell + 4, int(i / columns) * (cell + label) + 4, cell - 8, cell - 8);
        // The 352-pixel box is no multiple of 12, so edge tiles are clipped to it.
        for (int y = box.top(); y < box.bottom(); y += 12)
            for (int x = box.left(); x < box.right(); x += 12)
                painter.fillRect(QRect(x, y, 12, 12).intersected(box),
                                 ((x - box.left()) / 12 + (y - box.top()) / 12) % 2 ? QColor(150, 150, 150)
                                                                                      : QColor(110, 110, 110));
        const QImage &image = pictures[i].second;
        if (!image.isNull()) {
            // A 3200x1200 picture becomes 352x132; smaller ones are enlarged to fit.
            const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
            const QRect target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                               fitted.width(), fitted.height());
            painter.drawImage(target, image);
        }
        painter.setPen(Qt::white);
        painter.drawText(QRect(box.left(), box.bottom() + 2, box.width(), label), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 %2x%3").arg(pictures[i].first).arg(image.width()).arg(image.height()));
    }
    return sheet;
}

} // namespace velkor::forge
