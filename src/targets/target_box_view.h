#pragma once

// A view that draws a fixed box of layout units stretched over the place its host gives it. Some views draw past
// their box (a stand's feet below a target, a marker over an object's edge, a drop shadow): they declare that
// overhang, and the widget grows by it so that nothing is clipped, while the host still places the box itself.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QPainter;

namespace velkor {

class TargetBoxView : public QWidget {
    Q_OBJECT

public:
    explicit TargetBoxView(QSizeF box, QWidget *parent = nullptr, QMarginsF overhang = {});

    // The box in layout units, and how far the view draws past it on each side, in the same units.
    QSizeF box() const { return m_box; }
    QMarginsF overhang() const { return m_overhang; }

    // Puts the box at `boxRect` of the parent's coordinates; the widget covers the box and its overhang.
    void placeBox(const QRectF &boxRect);
    // Where the box lies in this widget's coordinates.
    QRectF boxRect() const;

    QSize sizeHint() const override;

protected:
    // Draws the box in layout units, (0, 0) at its top left corner.
    virtual void paintBox(QPainter &painter, QSizeF box) = 0;
    // Called whenever the box moves within the widget; views with children lay them out here.
    virtual void layoutContent() {}

    void setBoxAndOverhang(QSizeF box, QMarginsF overhang);
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSizeF m_box;
    QMarginsF m_overhang;
    // Set by placeBox for the size it gave the widget; a later resize by anyone else falls back to stretching.
    std::optional<QRectF> m_placedBox;
    QSize m_placedSize;
};

} // namespace velkor
