#pragma once

// How the calibration finds a view on screen without knowing any widget: the program hands it a lookup from a
// view's key to the view's rectangle in window coordinates (logical pixels), and points are measured against that.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

// The rectangle of the view registered under `key`; nothing when it is unknown, gone or not on screen.
using ViewRectLookup = std::function<std::optional<QRectF>(const QString &key)>;

// `scenePoint` (normalised to a window of logical size `viewport`) normalised to `rect`; nothing for an empty
// rectangle or a point outside it. The right and bottom edges belong to the next view.
inline std::optional<QPointF> pointInViewRect(QPointF scenePoint, QSizeF viewport, const QRectF &rect)
{
    if (!(rect.width() > 0 && rect.height() > 0))
        return std::nullopt;
    const QPointF window(scenePoint.x() * viewport.width(), scenePoint.y() * viewport.height());
    const QPointF inView = window - rect.topLeft();
    if (!(inView.x() >= 0 && inView.x() < rect.width() && inView.y() >= 0 && inView.y() < rect.height()))
        return std::nullopt;
    return QPointF(inView.x() / rect.width(), inView.y() / rect.height());
}

} // namespace velkor
