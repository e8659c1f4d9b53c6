#pragma once

// The strip of the run's shots under the dashboard's figures: one card per shot, the newest at the right-hand end
// and older ones following to the left, or a hint before the first shot. It paints its cards itself, so a new
// shot costs a repaint and no widgets, and keeps them as one picture until the shots, its size or the language
// change: the dashboard is repainted under every frame of the scene. Tapping a card opens the run's times.

#include "scene_framework/arena_shot.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace velkor {

class ShotRibbonView : public QWidget {
    Q_OBJECT

public:
    static constexpr int ribbonHeight = 54;
    static constexpr int cardWidth = 180;
    static constexpr int cardGap = 7;

    explicit ShotRibbonView(std::function<void()> onCard, QWidget *parent = nullptr);

    // The run's shots, oldest first as the model keeps them.
    void setShots(const std::vector<ArenaShot> &shots);
    const std::vector<ArenaShot> &shots() const { return m_shots; }
    // The hint shown without shots, in the current language.
    static QString emptyText();
    // Where the card of the shot at `index` (into shots()) lies, possibly partly or wholly outside the view.
    QRect cardRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void drawCards(QPainter &painter);

    std::function<void()> m_onCard;
    std::vector<ArenaShot> m_shots;
    QImage m_picture;
};

} // namespace velkor
