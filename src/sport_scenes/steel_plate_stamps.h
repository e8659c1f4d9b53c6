#pragma once

// Steel plates drawn once into pictures of their own and copied while they keep their shape and place.

#include <QByteArray>
#include <QHash>
#include <QImage>

class QPainter;
class QPainterPath;

namespace velkor {

class SportTargetsPainter;

// Plates mostly stand still, and the gradient, the clipped scratches and the outline cost far more than a copy:
// each plate is drawn into a picture keyed by its outline relative to its whole-pixel corner, and that picture is
// copied while the plate keeps its place (plates of one shape at the same fraction of a pixel share it). Pictures
// not used since the last beginPaint() go at dropUnused(), so moving plates do not pile up.
class SteelPlateStamps
{
public:
    void beginPaint() { ++m_paints; }
    // Paints the plate `steel` draws for `path`, from its picture where the painter only translates.
    void plate(QPainter &painter, const SportTargetsPainter &steel, const QPainterPath &path, bool dark, bool gold);
    void dropUnused();

private:
    struct Stamp {
        QImage picture;
        quint64 usedIn = 0; // the paint that last drew it
    };

    QHash<QByteArray, Stamp> m_stamps;
    quint64 m_paints = 0;
};

} // namespace velkor
