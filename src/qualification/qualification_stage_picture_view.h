#pragma once

#include "scene_framework/arena_shot.h"

#include <QWidget>

#include <vector>

namespace velkor {

// The 180 × 240 picture of one stage in the summary: the board with the stage's holes, no stand.
class QualificationStagePictureView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize pictureSize{180, 240};
    static constexpr QRectF boardRect{QPointF(20, 5), QPointF(165, 225)};

    explicit QualificationStagePictureView(std::vector<ArenaShot> shots, QWidget *parent = nullptr);

    const std::vector<ArenaShot> &shots() const { return m_shots; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<ArenaShot> m_shots;
};

} // namespace velkor
