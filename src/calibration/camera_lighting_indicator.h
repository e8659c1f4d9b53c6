#pragma once

// A small box headed "OBRAZ KAMERY" that rates how much brightness headroom the camera picture leaves for the
// laser, from the calibration's latest lighting reading. A reading that grows old is shown as missing within a
// second, without waiting for a new event.

#include "calibration/camera_calibration.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;

namespace velkor {

struct LightingRating {
    enum class Icon { help, warning, check };

    bool measuring = false;
    QColor color;
    Icon icon = Icon::help;
    QString status;                // Polish literal
    std::optional<QString> detail; // in the current language; only while measuring
    std::optional<QString> advice; // Polish literal; only while measuring and rated red or amber

    static const QColor grey;
    static const QColor red;
    static const QColor amber;
    static const QColor green;

    // The first rule that holds: not measuring without or with a mapping, too bright, bright areas, unstable,
    // otherwise fine. It measures with a mapping, outside a run and with a reading fresh at `nowMicroseconds`.
    static LightingRating of(bool hasMapping, bool calibrating, const std::optional<CameraLightingReading> &reading,
                             std::int64_t nowMicroseconds);
};

class CameraLightingIndicator : public QFrame {
    Q_OBJECT

public:
    using Clock = std::function<std::int64_t()>; // wall clock, microseconds since the epoch

    static constexpr int refreshIntervalMs = 1000;

    explicit CameraLightingIndicator(CameraCalibration &calibration = CameraCalibration::instance(),
                                     Clock clock = {}, QWidget *parent = nullptr);

    const LightingRating &rating() const { return m_rating; }
    QLabel *statusLine() const { return m_status; }
    QLabel *detailLine() const { return m_detail; }
    QLabel *adviceLine() const { return m_advice; }
    QLabel *infoIcon() const { return m_info; }
    const QTimer &refreshTimer() const { return m_timer; }

    // As high as the word-wrapped lines need at the hinted width (each label alone would guess a width of its own).
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    CameraCalibration &m_calibration;
    Clock m_clock;
    QTimer m_timer;
    LightingRating m_rating;

    QLabel *m_header;
    QLabel *m_info;
    QLabel *m_icon;
    QLabel *m_status;
    QLabel *m_detail;
    QLabel *m_advice;
};

} // namespace velkor
