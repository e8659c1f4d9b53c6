// The camera side of a calibration for the benches: a camera that sees the window through an exact affine view,
// answers the marker and snapshot calls at once, and a pick that clicks every marker where that view puts it, so
// that the fitted mapping is exact.
#pragma once

#include "calibration/camera_calibration.h"
#include "platform/channel_value.h"
#include "platform/method_channel.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace velkor::bench {

// Where the bench camera sees a point of the window (both normalised).
inline QPointF cameraPointOf(QPointF scene)
{
    return {0.2 + 0.6 * scene.x(), 0.15 + 0.7 * scene.y()};
}

// Markers, a snapshot, the mapping's hand-over and a cancel; nothing else.
inline QCoro::Task<ChannelValue> calibrationCamera(QString method, ChannelValue arguments)
{
    if (method == u"calibrationMarkers") {
        ChannelList markers;
        for (qint64 i = 1; i <= arguments[u"count"].toInt().value_or(0); ++i)
            markers.append(QByteArray("png-") + QByteArray::number(i));
        co_return ChannelValue(markers);
    }
    if (method == u"cameraSnapshot") {
        co_return ChannelMap{{QStringLiteral("image"), QByteArray("\x89PNG-snapshot")},
                             {QStringLiteral("meta"), ChannelMap{{QStringLiteral("deviceId"), QStringLiteral("Bench")},
                                                                 {QStringLiteral("width"), qint64(1280)},
                                                                 {QStringLiteral("height"), qint64(720)}}}};
    }
    if (method == u"setScreenMapping" || method == u"cancelCalibration")
        co_return ChannelValue(true);
    throw MethodNotImplemented(method);
}

inline QCoro::Task<std::optional<std::vector<QPointF>>> exactPick(QByteArray, std::vector<QPointF> scene, QSizeF)
{
    std::vector<QPointF> clicked;
    for (const QPointF &point : scene)
        clicked.push_back(cameraPointOf(point));
    co_return clicked;
}

// The program's calibration controller over the bench camera, the markers shown without a pause. Call it before
// anything reaches CameraCalibration::instance() through the platform's camera.
inline CameraCalibration &programCalibrationOverBenchCamera()
{
    CameraCalibration::platformChannel() = calibrationCamera;
    CameraCalibration &calibration = CameraCalibration::instance();
    calibration.setBoardSettleTime(std::chrono::milliseconds(0));
    return calibration;
}

} // namespace velkor::bench
