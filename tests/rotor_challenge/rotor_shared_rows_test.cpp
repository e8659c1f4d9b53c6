// The rotor's swaying crowns of the next step are drawn ahead by two threads, each half of the rows, while the
// frames of this step are shown: painted many times so, the frames keep the bytes of one thread's paint.

#include "rotor_challenge/rotor_environment_painter.h"
#include "rotor_challenge/rotor_model.h"

#include "support/pool_shared_rows.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Sharp detail everywhere, so that a crown's pixel drawn from the wrong place shows.
QImage stripedPicture()
{
    QImage picture(1600, 900, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, ((x / 3 + y / 5) % 2) ? qRgb(230, 200, 40) : qRgb(20, 60, 160));
    return picture;
}

TEST(SharedRows, crownsDrawnAheadAreTheCrownsOfOneThread)
{
    // Two threads draw the crowns whatever the screen's size: no machine is too small for this one.
    const QSizeF size(1280, 720);
    const QImage picture = stripedPicture();
    test::expectSharedRowsArePlain([&] {
        RotorModel model;
        model.reset({.awaitSignal = true, .demonstration = false, .motion = true});
        model.beginOnSignal();
        model.advance(size, 0.4);
        RotorEnvironmentPainter painter(picture, &model);
        // Three steps one above another, each shown from the crowns drawn ahead at the step before.
        QImage frames(int(size.width()), 3 * int(size.height()), QImage::Format_ARGB32_Premultiplied);
        QPainter laid(&frames);
        laid.setCompositionMode(QPainter::CompositionMode_Source);
        for (int step = 0; step < 3; ++step) {
            if (step > 0)
                model.advance(size, 1.0 / 30);
            QImage frame(size.toSize(), QImage::Format_ARGB32_Premultiplied);
            frame.fill(QColor(40, 60, 90));
            {
                QPainter canvas(&frame);
                painter.paint(canvas, size);
            }
            laid.drawImage(QPointF(0, step * size.height()), frame);
        }
        laid.end();
        return frames;
    });
}

} // namespace
} // namespace velkor
