#pragma once

// A child for the projection palette's tests: squares of their colours where it is told, and where it draws them.

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <utility>
#include <vector>

namespace velkor::test {

class ColourSpots : public QWidget {
public:
    using List = std::vector<std::pair<QRect, QColor>>;

    explicit ColourSpots(QSize size = QSize(60, 40)) { resize(size); }
    void draw(List spots)
    {
        m_spots = std::move(spots);
        update();
    }
    QRegion area() const
    {
        QRegion drawn;
        for (const auto &spot : m_spots)
            drawn |= spot.first;
        return drawn;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (const auto &[rect, colour] : m_spots)
            painter.fillRect(rect, colour);
    }

private:
    List m_spots;
};

} // namespace velkor::test
