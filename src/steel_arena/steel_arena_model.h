#pragma once

#include "scene_framework/arena_model.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velkor {

// The steel arena: six round plates in two staggered rows that rise one after another, fall when hit and, in the
// pendulum mode, sway sideways. The run itself (clock, lead-in, shots, six hits complete it) is the base model's;
// this model adds the plates: where they stand, how they rise and fall, which one a point hits and the order in
// which a demonstration knocks them down.
class SteelArenaModel : public ArenaModel {
    Q_OBJECT

public:
    static constexpr int plateCount = fallTimeSlots;

    SteelArenaModel();

    // The plates rise again from the current clock.
    void reset(const ResetOptions &options = {}) override;
    // Every plate is already up when the run starts on the signal.
    void beginOnSignal() override;

    // The highest-numbered standing, fully risen plate whose disc holds the point.
    std::optional<int> targetAt(QPointF point, QSizeF size) const override;
    virtual QPointF center(int index, QSizeF size) const;
    virtual double radius(QSizeF size) const;
    // Rise and fall progress of plate i, 0..1.
    double reveal(int index) const;
    double fall(int index) const;
    double revealStart() const { return m_revealStart; }

    QString sceneName() const override;
    QString modeLabel() const override;

protected:
    // The next plate of the order left, middle, right of the lower row, then of the upper row, one every
    // 0.72 s of run time, while its centre hits that very plate.
    void takeDemonstrationShot(QSizeF size) override;

    double m_revealStart = 0;
};

} // namespace velkor
