#pragma once

// The sight logo as a widget: it paints the logo over its whole rectangle and has no size of its own, so the
// layout that holds it (the intro's title card, a brand header) decides how large it is.

#include <QWidget>

namespace velkor {

class SightLogoView : public QWidget {
    Q_OBJECT

public:
    explicit SightLogoView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velkor
