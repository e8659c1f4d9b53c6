#pragma once

// The numbered markers shown during a calibration: where on the window they stand and the pictures drawn for
// them. The fit grid "M" gives the mapping; the check grid "N" stands elsewhere so that it tests the mapping on
// points it was not fitted to.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace velkor {

struct CalibrationBoard {
    static constexpr QChar fitLetter = u'M';
    static constexpr QChar checkLetter = u'N';

    QString tag;
    std::vector<QPointF> points; // normalised to the window, marker 1 first
    QList<QByteArray> markers;   // one PNG per point

    // "VKR" + (microseconds modulo 1,000,000, not padded) + letter: names one showing of the markers.
    static QString tagFor(std::int64_t microsecondsSinceEpoch, QChar letter);

    // Nine points row by row from the top left.
    static std::vector<QPointF> fitGrid();
    static std::vector<QPointF> checkGrid();
};

} // namespace velkor
