#pragma once

// A boar walking on the spot: four frames of a sprite sheet shown in turn every 170 ms while the view is shown,
// over a soft shadow bar. The frame is the view's only state; painting is a pure function of it.

#include "targets/target_box_view.h"
#include "targets/target_kind_painting.h"
#include "targets/target_picture_cache.h"

class QTimer;

namespace velkor {

class BoarWalkSpriteTarget : public TargetBoxView {
    Q_OBJECT

public:
    static constexpr auto sheetAsset = boarWalkSheetAsset;
    static constexpr int frameCount = boarWalkFrameCount;
    static constexpr int frameIntervalMs = boarWalkFrameIntervalMs;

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
    TargetPictureCache m_pictures;
    int m_frame = 0;
    QTimer *m_timer;
};

} // namespace velkor
