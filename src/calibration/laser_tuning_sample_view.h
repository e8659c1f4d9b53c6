#pragma once

// The colour of the last laser candidate as the tuning panel shows it: "RGB r/g/b" at the left and
// "HSV h/s/v" at the right, each cut with an ellipsis; "-/-/-" while there is no sample.

#include "calibration/laser_color_sample.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace velkor {

// A sample counts as present when its time is above 0 (NaN counts as absent).
bool hasLaserSample(const LaserColorSample &sample);
QString laserSampleRgbLabel(const LaserColorSample &sample);
// Hue in degrees, saturation and value in percent, each rounded to a whole number.
QString laserSampleHsvLabel(const LaserColorSample &sample);

class LaserSampleReadout : public QWidget {
    Q_OBJECT

public:
    explicit LaserSampleReadout(QWidget *parent = nullptr);

    void setSample(const LaserColorSample &sample);

    QString rgbText() const { return m_rgbText; }
    QString hsvText() const { return m_hsvText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QString m_rgbText;
    QString m_hsvText;
};

} // namespace velkor
