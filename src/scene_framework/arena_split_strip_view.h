#pragma once

#include "scene_framework/arena_session.h"

#include <QWidget>

namespace velkor {

// One bar per shot after the first: its split above, a bar whose height follows the split (the longest split
// of the run is the tallest bar) and "n − 1 → n" below. Hits and misses take their own colours.
class ArenaSplitStripView : public QWidget {
    Q_OBJECT

public:
    static constexpr int slotWidth = 66;
    static constexpr int stripHeight = 88;

    explicit ArenaSplitStripView(ArenaSession session, QWidget *parent = nullptr);

    // Bar height in pixels: 6 for no split up to 40 for the longest.
    static double barHeight(double split, double longestSplit);
    int barCount() const;
    // The bar of shot `number` (2 …) in the strip's own coordinates.
    QRectF barRect(int number) const;
    QString barToolTip(int number) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    ArenaSession m_session;
    double m_longestSplit; // figured once: the session derives it from every shot on each call
};

} // namespace velkor
