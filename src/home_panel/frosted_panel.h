#pragma once

// The translucent frame of the stage's dialogs and panels: a box of a fixed width, dark and slightly see-through,
// with a thin border and rounded corners, holding one child with a 16 px margin around it.

#include <QWidget>

namespace velkor {

class FrostedPanel : public QWidget {
    Q_OBJECT

public:
    // Takes `child` over; the panel is exactly `width` px wide and as high as the child needs.
    FrostedPanel(double width, QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }

    // A panel laid over another one is painted solid, so that the texts beneath do not show through it.
    void setOpaque(bool opaque);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
    bool m_opaque = false;
};

} // namespace velkor
