/*
 * Turns a colour sample into its RGB and HSV texts and paints them side by side. setSample builds
 * both strings once and asks for a repaint; paintEvent and sizeHint only read the stored strings.
 * A sample whose time is not above 0 gives dashes in both.
 */
#include "calibration/laser_tuning_sample_view.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// A level as the colour conversion reads it: wrapped into 0..255, then scaled to 0..1.
double unitChannel(int level)
{
    // The second modulo is for negatives, whose remainder in C++ is negative too: -1 stays -1,
    // becomes 255 and gives 1.0, while 256 wraps to 0.
    return (((level % 256) + 256) % 256) / 255.0;
}

QString whole(double value)
{
    return QString::number(std::lround(value));
}

} // namespace

bool hasLaserSample(const LaserColorSample &sample)
{
    return sample.timestamp > 0; // false for NaN as well
}

QString laserSampleRgbLabel(const LaserColorSample &sample)
{
    if (!hasLaserSample(sample))
        return QStringLiteral("RGB -/-/-");
    return QStringLiteral("RGB %1/%2/%3").arg(sample.r).arg(sample.g).arg(sample.b);
}

QString laserSampleHsvLabel(const LaserColorSample &sample)
{
    if (!hasLaserSample(sample))
        return QStringLiteral("HSV -/-/-");
    const double r = unitChannel(sample.r);
    const double g = unitChannel(sample.g);
    const double b = unitChannel(sample.b);
    const double largest = std::max({r, g, b});
    const double smallest = std::min({r, g, b});
    const double delta = largest - smallest;

    double hue = 0; // grey and black
    if (delta > 0) {
        if (largest == r) {
            // With red largest the quotient lies between -1 and 1, and a negative one moves up a
            // full turn: 255/0/128 gives -0.502, then 5.498, so about 330 degrees.
            hue = std::fmod((g - b) / delta, 6.0);
            if (hue < 0)
                hue += 6;
            hue *= 60;
        } else if (largest == g) {
            hue = 60 * ((b - r) / delta + 2);
        } else {
            hue = 60 * ((r - g) / delta + 4);
        }
    }
    // Black would divide by zero here, so its saturation is set to 0.
    const double saturation = largest == 0 ? 0 : delta / largest;
    return QStringLiteral("HSV ") + whole(hue) + u'/' + whole(saturation * 100) + u'/' + whole(largest * 100);
}

LaserSampleReadout::LaserSampleReadout(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("laserSampleReadout"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSample({});
}

void LaserSampleReadout::setSample(const LaserColorSample &sample)
{
    m_rgbText = laserSampleRgbLabel(sample);
    m_hsvText = laserSampleHsvLabel(sample);
    update();
}

QSize LaserSampleReadout::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_rgbText + QStringLiteral("    ") + m_hsvText), metrics.height() + 4};
}

QSize LaserSampleReadout::minimumSizeHint() const
{
    // Narrower than the texts usually are, so a layout may squeeze the readout; paintEvent then
    // shortens them.
    return {40, QFontMetrics(font()).height() + 4};
}

void LaserSampleReadout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    // Each half gets half the width; the texts are cut rather than overlapping.
    const int half = width() / 2 - 4;
    // At width 200 each half is 96 wide and the right one starts at 104, which leaves 8 pixels
    // between them.
    const QRect left(0, 0, half, height());
    const QRect right(width() - half, 0, half, height());
    painter.drawText(left, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_rgbText, Qt::ElideRight, half));
    painter.drawText(right, Qt::AlignRight | Qt::AlignVCenter, metrics.elidedText(m_hsvText, Qt::ElideRight, half));
}

} // namespace velkor
