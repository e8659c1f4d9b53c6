/*
 * Sorts a tap by position through a fixed sequence of tests, where the first match wins. The
 * functions are pure and work in stage pixels, so the result depends only on the arguments.
 */
#include "home_model/stage_tap_rules.h"

#include <algorithm>

namespace velkor {

namespace {

constexpr double shotTopLimit = 86.0;
constexpr double controlBarBand = 110.0;
constexpr double overlayCornerWidth = 290.0;
constexpr double overlayCornerHeight = 360.0;

// Must describe the same rectangle as stageStartStopRect: 224 is 200 + 24 and 90 is 66 + 24.
bool inStartStopRect(QSizeF size, QPointF p)
{
    const double w = size.width();
    const double h = size.height();
    return p.x() >= w - 224.0 && p.x() <= w - 24.0 && p.y() >= h - 90.0 && p.y() <= h - 24.0;
}

} // namespace

QRectF stageStartStopRect(QSizeF size)
{
    return QRectF(size.width() - 224.0, size.height() - 90.0, 200.0, 66.0);
}

double stageTopBarHeight(double width)
{
    return width < 1040.0 ? 120.0 : 76.0;
}

StageTap stageTapAt(QSizeF size, QPointF point, bool panelOpen)
{
    if (panelOpen)
        return StageTap::none;
    // Tested before the bands, because the control lies inside the bottom 110 pixels.
    if (inStartStopRect(size, point))
        return StageTap::startStop;
    // A width of 1000 gives 120, a width of 1920 gives 86.
    const double top = std::max(shotTopLimit, stageTopBarHeight(size.width()));
    if (point.y() < top || point.y() > size.height() - controlBarBand)
        return StageTap::none;
    if (point.x() > size.width() - overlayCornerWidth && point.y() < overlayCornerHeight)
        return StageTap::none;
    return StageTap::shot;
}

} // namespace velkor
