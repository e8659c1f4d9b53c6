#include "platform/laid_veil.h"

#include "support/differing_pixels.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

namespace velkor {
namespace {

// Random pixels, opaque and translucent, so that a blend rounded otherwise than the engine's fill shows somewhere.
QImage noisyPicture(QSize size, QImage::Format format)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = random() % 3 == 0 ? int(random() % 256) : 255;
            row[x] = qPremultiply(qRgba(int(random() % 256), int(random() % 256), int(random() % 256), alpha));
        }
    }
    return image.convertToFormat(format);
}

// A widget covering part of a window that veils itself in its paint event: with the veil, or with the painter's
// own fill at the veil's opacity.
class VeiledWidget : public QWidget {
public:
    using QWidget::QWidget;

    QColor colour;
    double opacity = 1;
    bool laid = true;
    int bandsFilled = -1; // of the last veil laid

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (laid) {
            m_veil.lay(painter, rect(), colour, opacity);
            bandsFilled = m_veil.bandsFilled();
            return;
        }
        painter.setOpacity(opacity);
        painter.fillRect(rect(), colour);
    }

private:
    LaidVeil m_veil;
};

struct VeilCase {
    const char *name;
    QImage::Format format;
    double scale; // of the painter rendering the window
    QRect widget; // within a window of 1920 × 1080
    QColor colour;
    double opacity;
    int bands; // of 64 device rows at most, each of which the engine fills on the painting thread
};

// The light guard's copy of a full-HD window and of a window of another size (device rows falling between logical
// ones), a part of the window at half its size, pictures the pixels cannot be written into at full size, a scene's
// tinted veil.
const VeilCase veilCases[] = {
    {"the guard's copy of the window", QImage::Format_RGBA8888, 512.0 / 1920, QRect(0, 0, 1920, 1080), Qt::black, 0.35,
     5},
    {"the guard's copy, premultiplied", QImage::Format_ARGB32_Premultiplied, 512.0 / 1920, QRect(0, 0, 1920, 1080),
     Qt::black, 0.35, 5},
    {"a window of 1366 pixels", QImage::Format_RGBA8888, 512.0 / 1366, QRect(0, 0, 1366, 768), Qt::black, 0.65, 5},
    {"a part at half size", QImage::Format_RGBA8888, 0.5, QRect(37, 21, 1500, 900), Qt::black, 0.2, 8},
    {"a tint at full size", QImage::Format_RGBA8888, 1, QRect(10, 5, 700, 500), QColor(30, 60, 140, 90), 1, 8},
    {"a tint at a scale", QImage::Format_RGBA8888, 512.0 / 1920, QRect(0, 0, 1920, 1080), QColor(120, 20, 20, 140),
     0.8, 5},
};

// The picture `window` renders into over the backdrop, at the case's scale.
QImage rendered(QWidget &window, const VeilCase &row)
{
    const QSize size(int(std::ceil(window.width() * row.scale)), int(std::ceil(window.height() * row.scale)));
    QImage picture = noisyPicture(size, row.format);
    QPainter painter(&picture);
    painter.scale(row.scale, row.scale);
    window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// Wherever the veil cannot write the pixels straight (a scaled painter, a picture of another format), it fills with
// the painter in bands of rows the engine keeps on the painting thread: the same bytes as one fill.
TEST(LaidVeil, laysTheBytesOfThePaintersOwnFill)
{
    for (const VeilCase &row : veilCases) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.resize(row.widget.right() + 40, row.widget.bottom() + 30);
        auto *veiled = new VeiledWidget(&window);
        veiled->setGeometry(row.widget);
        veiled->colour = row.colour;
        veiled->opacity = row.opacity;
        veiled->laid = false;
        const QImage expected = rendered(window, row);
        veiled->laid = true;
        EXPECT_EQ(test::bytesDiffering(rendered(window, row), expected), "");
        EXPECT_EQ(veiled->bandsFilled, row.bands);
    }
}

} // namespace
} // namespace velkor
