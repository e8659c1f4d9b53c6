#pragma once

// The clay range's picture in the training centre: the meadow covering the card, the launcher standing near its
// bottom left, and the two clays of ClayPreviewPainter over them.

#include <QImage>
#include <QPainter>
#include <QSize>

namespace velkor {

// Draws the card over `size` from the given pictures; a null picture is left out.
void paintClayCard(QPainter &painter, QSizeF size, const QImage &meadow, const QImage &launcher);

// The card's picture at `size` from the bundled pictures (the decoded ones when the scene has loaded them).
QImage clayCardPicture(QSize size);

} // namespace velkor
