#pragma once

// A widget that paints through the callback it is given, so that a test can put a painter's drawing in a widget's
// place (rendered into a picture, or in a window) as the views that use it do.

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <utility>

namespace velkor::test {

class PaintingWidget : public QWidget {
public:
    explicit PaintingWidget(std::function<void(QPainter &)> paint, QWidget *parent = nullptr)
        : QWidget(parent), m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

} // namespace velkor::test
