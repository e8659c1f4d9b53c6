/*
 * Works out each plate's place, rise and fall from the model clock and stored start times whenever
 * asked, so no plate has an animation state to step. Lengths scale with the scene size passed in.
 */
#include "steel_arena/steel_arena_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velkor {

namespace {

constexpr double plateRiseSeconds = 0.65;
constexpr double plateRiseStagger = 0.09;
constexpr double plateFallSeconds = 0.65;
// Starting the rise this far back puts every plate fully up: the last one needs 1.1 s.
constexpr double plateRiseLead = 1.2;
constexpr double demonstrationInterval = 0.72;
// Left, middle, right of the lower row, then of the upper row.
constexpr std::array<int, SteelArenaModel::plateCount> demonstrationOrder{0, 2, 4, 1, 3, 5};

bool validPlate(int index)
{
    return index >= 0 && index < SteelArenaModel::plateCount;
}

} // namespace

SteelArenaModel::SteelArenaModel() = default;

void SteelArenaModel::reset(const ResetOptions &options)
{
    m_revealStart = m_clock;
    ArenaModel::reset(options);
}

void SteelArenaModel::beginOnSignal()
{
    // The minimum keeps an earlier start, so plates already up stay up. At clock 10 a start of 9.5
    // moves back to 8.8, while a start of 5 stays.
    m_revealStart = std::min(m_revealStart, m_clock - plateRiseLead);
    ArenaModel::beginOnSignal();
}

void SteelArenaModel::takeDemonstrationShot(QSizeF size)
{
    const double t = std::max(0.0, m_clock - m_runStart - m_leadIn);
    // The number of fallen plates picks the next one: with two down, plate 4 is due once t reaches
    // 3 * 0.72 = 2.16 s.
    const int fallen = cleared();
    if (fallen < 0 || fallen >= plateCount || t < (fallen + 1) * demonstrationInterval)
        return;
    const int plate = demonstrationOrder[static_cast<std::size_t>(fallen)];
    const QPointF aim = center(plate, size);
    // If the centre does not hit this plate, no shot is taken and a later call tries the same
    // plate again.
    if (targetAt(aim, size) == plate)
        shoot(aim, size, {.automatic = true});
}

std::optional<int> SteelArenaModel::targetAt(QPointF point, QSizeF size) const
{
    if (!takesShots())
        return std::nullopt;
    const double r = radius(size);
    for (int i = plateCount - 1; i >= 0; --i) {
        // A hit plate stops counting at once, while it is still falling.
        if (m_fallTimes[static_cast<std::size_t>(i)] || reveal(i) < 1)
            continue;
        const QPointF c = center(i, size);
        if (std::hypot(point.x() - c.x(), point.y() - c.y()) <= r)
            return i;
    }
    return std::nullopt;
}

QPointF SteelArenaModel::center(int index, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    // In a scene 1000 wide the plates swing 18 to either side, each 0.8 rad ahead of the one
    // before it. targetAt() uses the same centre, so hits follow the motion.
    const double sway = m_motion ? 0.018 * w * std::sin(1.65 * m_clock + 0.8 * index) : 0.0;
    const double x = w * (0.175 + 0.13 * index) + sway;
    const double y = h * (index % 2 == 1 ? 0.435 : 0.485);
    return {x, y};
}

double SteelArenaModel::radius(QSizeF size) const
{
    // The tighter bound wins: 1000x600 gives min(48, 43.8) = 43.8 before the target scale.
    return std::min(0.048 * size.width(), 0.073 * size.height()) * m_targetScale;
}

double SteelArenaModel::reveal(int index) const
{
    return std::clamp((m_clock - m_revealStart - plateRiseStagger * index) / plateRiseSeconds, 0.0, 1.0);
}

double SteelArenaModel::fall(int index) const
{
    // A plate not hit has no fall time and reports 0, as does an index out of range, which is
    // checked before the array is read.
    if (!validPlate(index) || !m_fallTimes[static_cast<std::size_t>(index)])
        return 0;
    return std::clamp((m_clock - *m_fallTimes[static_cast<std::size_t>(index)]) / plateFallSeconds, 0.0, 1.0);
}

QString SteelArenaModel::sceneName() const
{
    return QStringLiteral("Steel Arena");
}

QString SteelArenaModel::modeLabel() const
{
    return m_motion ? QStringLiteral("Wahadło") : QStringLiteral("Statyczne");
}

} // namespace velkor
