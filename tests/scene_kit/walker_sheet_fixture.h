#pragma once

// Small synthetic walker sheets: 4 × 4 cells on a transparent background, figures drawn as solid blocks of a given
// alpha in a chosen cell, in cell pixels.

#include "scene_kit/pedestrian_mask.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

namespace velkor::test {

class WalkerSheet {
public:
    WalkerSheet(int cellWidth, int cellHeight)
        : m_cell(cellWidth, cellHeight),
          m_image(cellWidth * PedestrianMask::columns, cellHeight * PedestrianMask::rows, QImage::Format_ARGB32)
    {
        m_image.fill(Qt::transparent);
    }

    // Fills `block` (cell pixels) of `frame`'s cell with white at `alpha`.
    WalkerSheet &block(int frame, QRect block, int alpha = 255)
    {
        const QRect placed = block.translated((frame % 4) * m_cell.width(), (frame / 4) * m_cell.height());
        for (int y = placed.top(); y <= placed.bottom(); ++y) {
            for (int x = placed.left(); x <= placed.right(); ++x)
                m_image.setPixel(x, y, qRgba(255, 255, 255, alpha));
        }
        return *this;
    }

    // A stick walker in every frame: head, torso over a fixed axis and legs that swing with the frame.
    WalkerSheet &walkers()
    {
        const int w = m_cell.width();
        const int h = m_cell.height();
        for (int frame = 0; frame < PedestrianMask::frameCount; ++frame) {
            const int shift = (frame % 4) - 1; // artists never place a figure the same way twice
            const int axis = w / 2 + shift;
            const int swing = ((frame % 8) - 4) * w / 32;
            block(frame, QRect(axis - w / 10, h / 10 + shift, w / 5, h / 8));            // head
            block(frame, QRect(axis - w / 6, h / 4 + shift, w / 3, h / 3));              // torso
            block(frame, QRect(axis - w / 8 + swing, h * 7 / 12 + shift, w / 12, h / 3)); // one leg
            block(frame, QRect(axis + w / 20 - swing, h * 7 / 12 + shift, w / 12, h / 3)); // the other
        }
        return *this;
    }

    const QImage &image() const { return m_image; }
    QSize cell() const { return m_cell; }

private:
    QSize m_cell;
    QImage m_image;
};

} // namespace velkor::test
