/*
 * Builds the two fixed nine-point marker layouts and the tag that names one showing of them.
 */
#include "calibration/calibration_board.h"

namespace velkor {

namespace {

std::vector<QPointF> grid(std::initializer_list<double> xs, std::initializer_list<double> ys)
{
    std::vector<QPointF> points;
    for (double y : ys) {
        for (double x : xs)
            points.emplace_back(x, y);
    }
    return points;
}

} // namespace

QString CalibrationBoard::tagFor(std::int64_t microsecondsSinceEpoch, QChar letter)
{
    // The remainder of a negative time is negative, so it is moved into 0..999999: -1 becomes
    // 999999. A time of 5000042 with M gives VKR42M.
    std::int64_t part = microsecondsSinceEpoch % 1000000;
    if (part < 0)
        part += 1000000;
    return QStringLiteral("VKR") + QString::number(part) + letter;
}

std::vector<QPointF> CalibrationBoard::fitGrid()
{
    return grid({0.12, 0.5, 0.88}, {0.14, 0.5, 0.86});
}

std::vector<QPointF> CalibrationBoard::checkGrid()
{
    return grid({0.16, 0.46, 0.84}, {0.18, 0.46, 0.82});
}

} // namespace velkor
