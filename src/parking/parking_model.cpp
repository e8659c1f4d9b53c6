/*
 * Runs the parking scene: an opponent appears at changing places while three pedestrians walk
 * across the line of fire. The plan of exposures is drawn in advance, and the current one is
 * looked up from the elapsed time, so position, visibility and hit tests agree at any moment. The
 * pedestrians' poses are likewise computed from the walk time and not stored. A shot is tested
 * against the pedestrians first, then against the opponent's mask. advance() moves the clock, ends
 * the run at the time limit and drives the demonstration.
 */
#include "parking/parking_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velkor {

namespace {

// One pedestrian's fixed course. Lengths are fractions of the scene, so the walk scales with its
// size.
struct Walker {
    int sheet;
    bool mirrored;
    double height;  // × scene height
    double feet;    // × scene height
    double period;  // seconds of one 16-frame walk cycle, which covers one stride
    double offset;  // × scene width
};

constexpr std::array<Walker, 3> walkers{{
    {0, false, 0.46, 0.86, 1.18, 0.45},
    {1, true, 0.55, 0.93, 1.1, 0.85},
    {0, false, 0.43, 0.8, 1.25, 1.15},
}};

// Exposures go on being planned until this many seconds past the time limit.
constexpr double scheduleTail = 3.0;
constexpr double demonstrationPause = 1.2;
constexpr int alphaThreshold = 128;

} // namespace

ParkingModel::ParkingModel(std::array<PedestrianMask, 2> walkerMasks, bool vehicleEscape, SilhouetteMask opponentMask,
                           std::mt19937 random)
    : m_walkerMasks(std::move(walkerMasks)),
      m_vehicleEscape(vehicleEscape),
      m_opponentMask(std::move(opponentMask)),
      m_random(std::move(random))
{
    // Needs the generator and the variant flag, which the initialisers have set by now.
    schedule();
    // The scene opens with the pedestrians walking.
    m_motion = true;
}

ParkingModel::~ParkingModel() = default;

// Divides a 32-bit draw by 2^32, so the result is at least 0 and below 1.
double ParkingModel::nextUniform()
{
    // std::mt19937's numbers are fixed by the standard and the conversion is ours, so a seed gives the same plan
    // with every standard library.
    return double(m_random()) / 4294967296.0;
}

// Gives 0 to n - 1 for a positive n; the minimum keeps the result in range whatever the
// multiplication rounds to.
int ParkingModel::nextBelow(int n)
{
    return std::min(n - 1, static_cast<int>(nextUniform() * n));
}

// Replaces the plan and forgets the last hit. The lookups below index the plan unchecked, so it
// must never be left empty; the first exposure starts at 0.
void ParkingModel::schedule()
{
    m_exposures.clear();
    m_hitAppearance = -1;
    double start = 0;
    std::optional<int> previous;
    while (start < timeLimit() + scheduleTail) {
        // Five places to choose from after the first: the previous one is skipped, the others equally likely.
        int slot = nextBelow(previous ? 5 : 6);
        // After slot 2 the draws 0 to 4 become 0, 1, 3, 4 and 5.
        if (previous && slot >= *previous)
            ++slot;
        // The order of the random draws is part of the plan: slot, duration, place, ground,
        // height, then the pause. Moving one changes what a seed produces.
        ParkingExposure exposure;
        exposure.start = start;
        exposure.slot = slot;
        exposure.duration = m_vehicleEscape ? 1.0 + 0.7 * nextUniform() : 1.3 + 0.9 * nextUniform();
        exposure.x = slotCentres[std::size_t(slot)] + (nextUniform() - 0.5) * 0.025;
        exposure.ground = 0.74 + 0.045 * nextUniform();
        exposure.height = 0.39 + 0.045 * nextUniform();
        m_exposures.push_back(exposure);
        start += exposure.duration + 0.18 + 0.22 * nextUniform();
        previous = slot;
    }
}

// Returns the last exposure that has started, which relies on ascending start times. The pause
// after an exposure still belongs to it, so callers need visibility() to know whether the opponent
// is shown.
int ParkingModel::appearance() const
{
    const double now = elapsed();
    int index = 0;
    for (int i = 0; i < int(m_exposures.size()); ++i) {
        if (m_exposures[std::size_t(i)].start <= now)
            index = i;
        else
            break;
    }
    return index;
}

double ParkingModel::phase() const
{
    return elapsed() - m_exposures[std::size_t(appearance())].start;
}

double ParkingModel::exposure() const
{
    return m_exposures[std::size_t(appearance())].duration;
}

int ParkingModel::activeTarget() const
{
    return m_exposures[std::size_t(appearance())].slot;
}

double ParkingModel::visibility() const
{
    const int current = appearance();
    // A hit hides the opponent for the rest of that exposure; the next one has another index and
    // shows again.
    if (m_hitAppearance == current)
        return 0;
    if (m_awaitSignal)
        return 1;
    const double shown = phase();
    const double duration = m_exposures[std::size_t(current)].duration;
    if (shown >= duration)
        return 0;
    // Rises over the fade time, holds at 1 and falls over the same time at the end; halfway
    // through either fade it is 0.5.
    return std::clamp(std::min(shown, duration - shown) / fade, 0.0, 1.0);
}

QRectF ParkingModel::board(QSizeF size) const
{
    const ParkingExposure &e = m_exposures[std::size_t(appearance())];
    // The width caps the height in narrow scenes: at 1000 × 800 a height of 0.4 would be 320 but
    // becomes 300, before the target scale. The ground value is the lower edge, so the figure
    // grows upwards.
    const double h = std::min(e.height * size.height(), 0.3 * size.width()) * m_targetScale;
    const double aspect = m_opponentMask.height() > 0 ? double(m_opponentMask.width()) / m_opponentMask.height() : 0.4;
    const double w = h * aspect;
    return QRectF(size.width() * e.x - w / 2, size.height() * e.ground - h, w, h);
}

std::array<PedestrianPose, 3> ParkingModel::people(QSizeF size) const
{
    const double t = walkTime();
    std::array<PedestrianPose, 3> poses{};
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        const Walker &walker = walkers[i];
        const double h = size.height() * walker.height;
        const double stride = 0.65 * h;
        // One walk cycle covers one stride, which ties the travel to the frames so the feet do not
        // slide. The 6 seconds per index set the walkers apart.
        const double distance = (t + 6.0 * double(i)) * stride / walker.period;
        // The course is 1.8 scene widths long and wraps round, taking the centre from 0.4 widths
        // outside one edge to 0.4 outside the other.
        double p = std::fmod(distance / size.width() + walker.offset, 1.8);
        if (p < 0)
            p += 1.8;
        // At walk time 0 the second walker is at 6 / 1.1 × 16 = 87.27 frames, which is frame 7
        // with a blend of 0.27 towards frame 8.
        const double frames = (t + 6.0 * double(i)) / walker.period * 16;
        const double whole = std::floor(frames);
        const PedestrianMask &mask = m_walkerMasks[std::size_t(walker.sheet)];
        const double cellWidth = mask.width() / 4.0;
        const double cellHeight = mask.height() / 4.0;
        const double w = cellHeight > 0 ? cellWidth * h / cellHeight : 0.45 * h;
        const double centre = walker.mirrored ? size.width() * (1.4 - p) : size.width() * (p - 0.4);

        PedestrianPose &pose = poses[i];
        pose.rect = QRectF(centre - w / 2, size.height() * walker.feet - h, w, h);
        pose.frame = int(std::fmod(whole, 16.0));
        if (pose.frame < 0)
            pose.frame += 16;
        pose.blend = frames - whole;
        pose.sprite = walker.sheet;
        pose.flip = walker.mirrored;
    }
    return poses;
}

bool ParkingModel::personAt(QPointF point, QSizeF size) const
{
    const std::array<PedestrianPose, 3> poses = people(size);
    for (auto pose = poses.rbegin(); pose != poses.rend(); ++pose) {
        if (pose->rect.isEmpty())
            continue;
        double u = (point.x() - pose->rect.left()) / pose->rect.width();
        // The mask holds the unmirrored figure, so the horizontal position is turned round for a
        // flipped walker.
        if (pose->flip)
            u = 1 - u;
        const double v = (point.y() - pose->rect.top()) / pose->rect.height();
        const PedestrianMask &mask = m_walkerMasks[std::size_t(pose->sprite)];
        // Mixes the alpha of the two frames by the blend: 200 and 40 at a blend of 0.25 give 160,
        // a hit, and at 0.5 give 120, a miss.
        const double alpha = mask.alphaAt(pose->frame, u, v) * (1 - pose->blend)
            + mask.alphaAt((pose->frame + 1) % PedestrianMask::frameCount, u, v) * pose->blend;
        if (alpha >= alphaThreshold)
            return true;
    }
    return false;
}

std::optional<int> ParkingModel::targetAt(QPointF point, QSizeF size) const
{
    // The opponent counts once it is fully shown, and a pedestrian in front covers it.
    if (m_awaitSignal || !ready() || m_paused || m_completedAt || visibility() < fullyShown || personAt(point, size))
        return std::nullopt;
    const QRectF b = board(size);
    // Also guards the divisions below against a zero width or height.
    if (b.isEmpty())
        return std::nullopt;
    if (m_opponentMask.contains((point.x() - b.left()) / b.width(), (point.y() - b.top()) / b.height()))
        return activeTarget();
    return std::nullopt;
}

bool ParkingModel::completeAtLimit()
{
    if (elapsed() < timeLimit())
        return false;
    // The run ends at the limit itself, not at the end of the frame or the shot that stepped past it.
    m_completedAt = m_runStart + m_leadIn + timeLimit();
    return true;
}

std::optional<int> ParkingModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    // Also refuses a point that is not a number: it hits nothing and could not be stored as a marker.
    if (!acceptsShot(point, options))
        return std::nullopt;
    // A shot at or past the limit ends the run and is not recorded.
    if (completeAtLimit()) {
        notifyListeners();
        return std::nullopt;
    }

    const bool noShoot = personAt(point, size);
    const std::optional<int> target = noShoot ? std::nullopt : targetAt(point, size);
    ArenaShot &shot = recordShot(target, options);
    shot.noShoot = noShoot;
    shot.points = target ? hitPoints : 0;
    // Remembering the exposure hides the opponent at once and prevents a second hit on it. A miss
    // leaves a marker; a hit on a pedestrian leaves none here.
    if (target)
        m_hitAppearance = appearance();
    else if (!noShoot)
        addMarker(point, false);
    if (int(m_shots.size()) >= shotsPerRun)
        m_completedAt = m_clock;
    notifyListeners();
    return target;
}

void ParkingModel::advance(QSizeF size, double dt)
{
    // A non-finite frame time would freeze the scene and leave a run time no history can read back.
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;
    m_clock += dt;
    dropExpiredMarkers();
    // Comes before the demonstration, so no automatic shot is fired once the time is up.
    if (!m_awaitSignal && ready() && !m_completedAt)
        completeAtLimit();

    if (m_demonstration && !m_awaitSignal && ready() && !m_completedAt && visibility() >= fullyShown) {
        // With no shots yet the pause counts from the start of the run, so the first automatic
        // shot waits as well.
        const double lastShot = m_shots.empty() ? 0.0 : m_shots.back().time;
        if (elapsed() > lastShot + demonstrationPause) {
            const QPointF centre = board(size).center();
            // While a pedestrian covers the centre the shot is held back and tried again on the
            // next frame.
            if (!personAt(centre, size))
                shoot(centre, size, {.automatic = true, .source = QStringLiteral("demo")});
        }
    }
    if (m_demonstration && m_completedAt && m_clock - *m_completedAt > demonstrationLoopDelay) {
        reset();
        return; // the reset has notified
    }
    notifyListeners();
}

void ParkingModel::reset(const ResetOptions &options)
{
    // The plan is renewed before the base class resets, because that notifies the listeners, who
    // must not see the old exposures. The generator runs on, so the new plan is not a replay of
    // the last.
    schedule();
    ArenaModel::reset(options);
}

int ParkingModel::cleared() const
{
    // Shots at pedestrians are recorded without a target and so do not count.
    return int(std::ranges::count_if(m_shots, [](const ArenaShot &shot) { return shot.target.has_value(); }));
}

int ParkingModel::goalCount() const
{
    return shotsPerRun;
}

QString ParkingModel::sceneName() const
{
    return m_vehicleEscape ? QStringLiteral("Vehicle Escape") : QStringLiteral("Auto Sytuacyjne");
}

QString ParkingModel::scoringMode() const
{
    return QStringLiteral("decision");
}

QString ParkingModel::modeLabel() const
{
    return (m_vehicleEscape ? QStringLiteral("Krótkie ekspozycje") : QStringLiteral("Parking dzienny"))
        + QStringLiteral(" / ") + (m_motion ? QStringLiteral("ruch pieszych") : QStringLiteral("piesi stoją"));
}

QString ParkingModel::hudResult() const
{
    return QString::number(snapshot().totalPoints()) + QStringLiteral(" pkt");
}

} // namespace velkor
