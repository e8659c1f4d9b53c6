#pragma once

// A boar walking on the spot: four frames of a sprite sheet shown in turn every 170 ms while the view is shown,
// over a soft shadow bar. The frame is the view's only state; painting is a pure function of it.

#include "targets/target_box_view.h"

#include <QImage>

class QTimer;

namespace velkor {

class BoarWalkSpriteTarget : public TargetBoxView {
    Q_OBJECT

public:
    static constexpr auto sheetAsset = "assets/images/animals/boar-walk-spritesheet.png";
    static constexpr int frameCount = 4;
    static constexpr int frameIntervalMs = 170;

    // `sheet` replaces the sprite sheet (tests).
    explicit BoarWalkSpriteTarget(QWidget *parent = nullptr, const QString &sheet = QString::fromLatin1(sheetAsset));

    int frame() const { return m_frame; }
    // The timer that walks the frames; it starts when the view is first shown and dies with the view.
    QTimer *frameTimer() const { return m_timer; }
    // One tick of the frame timer.
    void advanceFrame();

protected:
    void paintBox(QPainter &painter, QSizeF box) override;
    void showEvent(QShowEvent *event) override;

private:
    QImage m_sheet;
    int m_frame = 0;
    QTimer *m_timer;
};

} // namespace velkor
