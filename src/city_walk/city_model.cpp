/*
 * Runs a walk in which bystanders come towards the camera lap after lap while a pair of opponents
 * closes in, and decides when the session ends. Positions are not stored: poses derives them from
 * elapsed(), the lanes and periods drawn in prepare and the opponents' start times, and hit
 * testing and the demonstration read that same list. Both advance and shoot call checkArrival
 * first, so an arrival or the time limit is settled before a shot can count. Opponent starts are
 * in run time, while falls and the completion are on m_clock.
 */
#include "city_walk/city_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace velkor {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// The crowd's first figures are this far away; they reach the camera at depth 1.
constexpr double crowdFar = 18;
constexpr double crowdSpan = 17;
// Opponents close in from depth 12 to 2.2; the depth is the inverse of a linear blend of inverse depths in g², so
// they grow slowly at first and quickly at the end, as someone walking at you does.
constexpr double opponentFar = 12;
constexpr double opponentNear = 2.2;
constexpr double opponentGait = 1.05;
constexpr double horizon = 0.49;
// The demonstration holds its fire until the leading opponent has covered this share of its
// approach, 1.68 to 2.24 seconds for durations of 6 to 8.
constexpr double demonstrationProgress = 0.28;

double sign(double value)
{
    return value < 0 ? -1.0 : value > 0 ? 1.0 : 0.0;
}

} // namespace

std::mt19937 systemSeededGenerator()
{
    std::random_device device;
    return std::mt19937(device());
}

CityModel::CityModel(CityAssets assets, CitySessionSettings settings, std::mt19937 random)
    : m_assets(std::move(assets)), m_settings(settings), m_random(std::move(random))
{
    // The scene opens walking.
    m_motion = true;
    prepare();
}

CityModel::~CityModel() = default;

// The result is at least 0 and always below 1, as the largest draw is 4294967295.
double CityModel::nextUniform()
{
    // std::mt19937's numbers are fixed by the standard and the conversion is ours, so a seed gives the same
    // crowd with every standard library.
    return double(m_random()) / 4294967296.0;
}

// Gives 0 to n - 1 for a positive n: with n = 5, a uniform of 0.99 gives 4. Each call uses up one
// draw, so adding or reordering calls changes the crowd a seed gives.
int CityModel::nextBelow(int n)
{
    return std::min(n - 1, static_cast<int>(nextUniform() * n));
}

void CityModel::prepare()
{
    m_outcome.reset();
    m_enemyStarts = {};
    m_walkers.clear();
    m_opponents = {};

    const int count = 14 + nextBelow(3);
    // Every bystander sheet appears before any repeats.
    std::vector<int> pool;
    // Whole shuffled rounds of six are added until the pool covers the count: 14 to 16 walkers
    // take three rounds, and the surplus of the 18 entries goes unused.
    while (static_cast<int>(pool.size()) < count) {
        std::array<int, 6> round = CityAssets::bystanders;
        // A shuffle from the back; i itself is among the choices, so an entry may stay where it
        // is.
        for (int i = static_cast<int>(round.size()) - 1; i > 0; --i)
            std::swap(round[static_cast<std::size_t>(i)], round[static_cast<std::size_t>(nextBelow(i + 1))]);
        pool.insert(pool.end(), round.begin(), round.end());
    }

    m_walkers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CityWalker walker;
        walker.actors[0] = pool[static_cast<std::size_t>(i)];
        for (std::size_t n = 1; n < walker.actors.size(); ++n) {
            // Never the same figure twice in a row on one lane.
            std::array<int, 5> others{};
            std::size_t at = 0;
            // The previous sheet is itself a bystander, so exactly five remain and fill the array;
            // any other sheet there would write past its end.
            for (int sprite : CityAssets::bystanders) {
                if (sprite != walker.actors[n - 1])
                    others[at++] = sprite;
            }
            walker.actors[n] = others[static_cast<std::size_t>(nextBelow(5))];
        }
        const double side = nextUniform() < 0.5 ? -1.0 : 1.0;
        // The lane lies 0.65 to 2.3 to either side and is never 0, which gives sign() in poses a
        // direction to veer in.
        walker.lane = side * (0.65 + 1.65 * nextUniform());
        // Spreads the crowd over the whole lap with some jitter: of 14 walkers, number 3 starts
        // between 0.214 and 0.264 of the way.
        walker.offset = (i + 0.7 * nextUniform()) / count;
        walker.period = 12 + 8 * nextUniform();
        walker.gait = 1.05 + 0.4 * nextUniform();
        m_walkers.push_back(walker);
    }
    spawnPair(0.8 + 1.1 * nextUniform());
}

// `start` is in run time, like elapsed(). Clearing the fall times puts both slots back on their
// feet. Slot 0 walks on the left and slot 1 on the right, with the two sheets dealt at random; the
// second follows 0.2 to 0.55 seconds after the first.
void CityModel::spawnPair(double start)
{
    m_opponents = {};
    std::array<int, 2> order{CityAssets::maleOpponent, CityAssets::femaleOpponent};
    if (nextUniform() < 0.5)
        std::swap(order[0], order[1]);
    for (std::size_t slot = 0; slot < 2; ++slot) {
        m_fallTimes[slot].reset();
        CityOpponent &opponent = m_opponents[slot];
        opponent.actor = order[slot];
        opponent.duration = 6 + 2 * nextUniform();
        const double lane = 0.7 + 0.5 * nextUniform();
        opponent.lane = slot == 0 ? -lane : lane;
    }
    m_enemyStarts[0] = start;
    m_enemyStarts[1] = start + 0.2 + 0.35 * nextUniform();
}

void CityModel::reset(const ResetOptions &options)
{
    // The crowd is redrawn before the base class resets and notifies, so listeners find the new
    // one.
    prepare();
    ArenaModel::reset(options);
}

// True also for an opponent whose start still lies ahead; callers that need it in the scene
// compare the start with elapsed() as well.
bool CityModel::standing(int slot) const
{
    const auto index = static_cast<std::size_t>(slot);
    return !m_fallTimes[index] && m_enemyStarts[index].has_value();
}

void CityModel::checkArrival()
{
    if (m_awaitSignal || !ready() || m_completedAt)
        return;
    // Infinity stands for an end that cannot come: no opponent standing, or no time limit in this
    // mode.
    double arrival = infinity;
    for (int slot = 0; slot < 2; ++slot) {
        if (standing(slot))
            arrival = std::min(arrival, *m_enemyStarts[std::size_t(slot)] + m_opponents[std::size_t(slot)].duration);
    }
    const double limit = timeMode() ? m_settings.timeLimit() : infinity;
    const double end = std::min(arrival, limit);
    if (elapsed() < end)
        return;
    // The run ends at the moment itself, not at the end of the frame that stepped past it.
    m_completedAt = m_runStart + m_leadIn + end;
    // A tie goes to the opponent, as only an arrival strictly after the limit counts as
    // time_limit.
    m_outcome = arrival > limit ? QStringLiteral("time_limit") : QStringLiteral("reached_player");
}

void CityModel::advance(QSizeF size, double dt)
{
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;
    // The clock runs on after the end, because the demonstration's restart delay is measured on
    // it.
    m_clock += dt;
    dropExpiredMarkers();
    if (!m_completedAt)
        checkArrival();

    if (m_demonstration && enemyActive() && enemyProgress() > demonstrationProgress) {
        const std::vector<CityPose> figures = poses(size);
        // The list is sorted farthest first, so the first opponent found is the farther one.
        const auto farthest = std::ranges::find_if(figures, [](const CityPose &pose) { return pose.enemy.has_value(); });
        if (farthest != figures.end()) {
            // A bystander may cover part of the figure, so three heights on its centre line are
            // tried. If none hits an opponent, the next step tries again.
            for (double down : {0.35, 0.5, 0.65}) {
                const QPointF point(farthest->rect.center().x(), farthest->rect.top() + down * farthest->rect.height());
                if (targetAt(point, size)) {
                    shoot(point, size, {.automatic = true, .source = QStringLiteral("demo")});
                    break;
                }
            }
        }
    }
    if (m_demonstration && m_completedAt && m_clock - *m_completedAt > demonstrationLoopDelay) {
        reset();
        return; // the reset has notified
    }
    notifyListeners();
}

// The background adds this same offset, so figures and pavement sway together. The vertical bob
// runs at twice the sideways rate; a scene 1000 pixels wide sways by half a pixel.
QPointF CityModel::cameraOffset(QSizeF size) const
{
    if (!m_motion)
        return {};
    const double e = elapsed();
    return {size.width() * 0.0005 * std::sin(2.7 * e), size.height() * 0.0006 * std::sin(5.4 * e)};
}

// Projects lane x at depth z, which must be above 0. In a 1000 by 800 scene, z = 6 and x = 1 give
// a box 324 high, centred at 750 with its feet at 602, before the scale and the sway.
CityPose CityModel::pose(QSizeF size, int sprite, double z, double x, double counter, std::optional<int> enemy) const
{
    const double width = size.width();
    const double height = size.height();
    // Only opponents take the target scale. The box is measured up from the foot line and out from
    // its centre, so scaling leaves the feet in place.
    const double scale = enemy ? m_targetScale : 1.0;
    const QImage &sheet = m_assets.atlases[static_cast<std::size_t>(sprite)].image();
    const double aspect = sheet.height() > 0 ? double(sheet.width()) / double(sheet.height()) : 0.5;

    const double h = 1.62 * 1.5 * height / z * scale;
    const double w = h * aspect;
    const double left = width * (0.5 + 1.5 * x / z) - w / 2;
    // The feet stand on the line 1.575 / z below the horizon.
    const double top = height * (horizon + 1.575 / z) - h;

    CityPose pose;
    pose.rect = QRectF(left, top, w, h).translated(cameraOffset(size));
    // Counter 18.25 gives frame 2 with a blend of 0.25 towards frame 3; a negative counter wraps
    // to the end of the cycle.
    const double whole = std::floor(counter);
    pose.frame = static_cast<int>(std::fmod(whole, 16.0));
    if (pose.frame < 0)
        pose.frame += 16;
    pose.blend = counter - whole;
    pose.depth = z;
    pose.sprite = sprite;
    pose.enemy = enemy;
    return pose;
}

std::vector<CityPose> CityModel::poses(QSizeF size) const
{
    std::vector<CityPose> list;
    list.reserve(m_walkers.size() + 2);
    const double e = elapsed();
    for (std::size_t i = 0; i < m_walkers.size(); ++i) {
        const CityWalker &walker = m_walkers[i];
        // At 30 seconds, a period of 15 and an offset of 0.4 make 2.4 laps: pass 2, phase 0.4,
        // depth 11.2. The sprite changes with the pass, when the walker has left the picture and
        // starts again far away.
        const double laps = e / walker.period + walker.offset;
        const double phase = laps - std::floor(laps);
        const auto pass = static_cast<std::int64_t>(std::floor(laps));
        const int sprite = walker.actors[static_cast<std::size_t>(pass % 12)];
        const double z = crowdFar - crowdSpan * phase;
        // In the last 15 % of a pass the walker turns outwards and leaves the picture.
        const double veer = std::pow(std::clamp((phase - 0.85) / 0.15, 0.0, 1.0), 2);
        // At phase 0.925 veer is 0.25, so a walker on lane -1 has moved out to -1.875.
        const double x = walker.lane + sign(walker.lane) * 3.5 * veer;
        // The 0.23 per walker staggers the steps, so the crowd does not march in time.
        const double counter = 16 * (e / walker.gait + 0.23 * double(i));
        list.push_back(pose(size, sprite, z, x, counter, std::nullopt));
    }

    // A time or shot limit takes the opponents out of the scene, but after reached_player those
    // still standing remain in view.
    const bool opponentsShown = ready() && !m_awaitSignal
        && (!m_outcome || *m_outcome == QLatin1String("reached_player"));
    for (int slot = 0; opponentsShown && slot < 2; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        if (!standing(slot) || e < *m_enemyStarts[index])
            continue;
        const double g = progressOf(slot);
        // Halfway through the approach the depth is about 5.7, where a straight line from 12 to
        // 2.2 would give 7.1.
        const double z = 1 / (1 / opponentFar + (1 / opponentNear - 1 / opponentFar) * g * g);
        const double x = m_opponents[index].lane * (1 - 0.65 * g);
        const double counter = 16 * std::max(e - *m_enemyStarts[index], 0.0) / opponentGait;
        list.push_back(pose(size, m_opponents[index].actor, z, x, counter, slot));
    }
    // Painting relies on this order and actorAt walks it backwards; the stable sort keeps figures
    // at equal depth from swapping places.
    std::ranges::stable_sort(list, std::ranges::greater(), &CityPose::depth);
    return list;
}

// Empty after any outcome, unlike poses, which still shows the standing opponents after
// reached_player.
std::vector<int> CityModel::activeEnemies() const
{
    std::vector<int> walking;
    if (m_awaitSignal || !ready() || m_outcome)
        return walking;
    const double e = elapsed();
    for (int slot = 0; slot < 2; ++slot) {
        if (standing(slot) && e >= *m_enemyStarts[std::size_t(slot)])
            walking.push_back(slot);
    }
    return walking;
}

double CityModel::progressOf(int slot) const
{
    const std::optional<double> &start = m_enemyStarts.at(static_cast<std::size_t>(slot));
    if (!start)
        return 0;
    return std::clamp((elapsed() - *start) / m_opponents[static_cast<std::size_t>(slot)].duration, 0.0, 1.0);
}

// Depth depends on progress alone, so the greatest progress belongs to the nearest opponent; 0
// when none is walking.
double CityModel::enemyProgress() const
{
    double nearest = 0;
    for (int slot : activeEnemies())
        nearest = std::max(nearest, progressOf(slot));
    return nearest;
}

// Tests the cross-faded alpha against half: alphas 200 and 40 give 160 at blend 0.25, a hit, but
// 80 at blend 0.75, a miss.
bool CityModel::contains(const CityPose &pose, QPointF point) const
{
    const CityAtlas &atlas = m_assets.atlases[static_cast<std::size_t>(pose.sprite)];
    const double current = atlas.registeredAlpha(pose.frame, pose.rect, point);
    const double next = atlas.registeredAlpha((pose.frame + 1) % 16, pose.rect, point);
    return current * (1 - pose.blend) + next * pose.blend >= 128;
}

std::optional<CityPose> CityModel::actorAt(QPointF point, QSizeF size) const
{
    const std::vector<CityPose> list = poses(size);
    // Searches nearest first, so a bystander in front shields an opponent behind, while a figure's
    // see-through parts let the point pass to the next one.
    for (auto pose = list.rbegin(); pose != list.rend(); ++pose) {
        if (contains(*pose, point))
            return *pose;
    }
    return std::nullopt;
}

std::optional<int> CityModel::targetAt(QPointF point, QSizeF size) const
{
    if (m_awaitSignal || !ready() || m_paused || m_completedAt || !enemyActive() || enemyProgress() >= 1)
        return std::nullopt;
    const std::optional<CityPose> front = actorAt(point, size);
    return front ? front->enemy : std::nullopt;
}

std::optional<int> CityModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    if (!acceptsShot(point, options))
        return std::nullopt;
    checkArrival();
    if (m_completedAt) {
        // The opponent arrived in this very step: the shot came too late to count.
        notifyListeners();
        return std::nullopt;
    }

    // Looked up before the fall is recorded, since a fallen opponent drops out of poses.
    const std::optional<CityPose> front = actorAt(point, size);
    const std::optional<int> target = front ? front->enemy : std::nullopt;
    ArenaShot &shot = recordShot(target, options);
    // A bystander in front makes a no-shoot; a point on no figure is a plain miss with no points.
    shot.noShoot = front.has_value() && !target;
    shot.points = target ? opponentPoints : 0;
    addMarker(point, target.has_value());
    if (target)
        m_fallTimes[static_cast<std::size_t>(*target)] = m_clock;

    // The limit comes first: the shot that reaches it ends the session even when it also fells the pair.
    if (!timeMode() && static_cast<int>(m_shots.size()) >= m_settings.shots) {
        m_outcome = QStringLiteral("shot_limit");
        m_completedAt = m_clock;
    } else if (target && m_fallTimes[0] && m_fallTimes[1]) {
        // The next pair sets out 0.8 to 1.9 seconds from now, and only once both have fallen.
        spawnPair(elapsed() + 0.8 + 1.1 * nextUniform());
    }
    notifyListeners();
    return target;
}

ArenaSession CityModel::snapshot(bool interrupted) const
{
    ArenaSession::Fields fields = sessionFields(interrupted);
    fields.outcome = m_outcome;
    fields.sessionSettings = m_settings.toJson();
    return ArenaSession(std::move(fields));
}

// 125.9 gives 2:05 and 3600 gives 60:00, as hours are not split off; negative and non-finite
// values give 0:00.
QString CityModel::clock(double seconds)
{
    const auto whole = std::isfinite(seconds) ? static_cast<std::int64_t>(std::floor(std::max(seconds, 0.0))) : 0;
    return QString::number(whole / 60) + u':' + QStringLiteral("%1").arg(whole % 60, 2, 10, QChar(u'0'));
}

int CityModel::cleared() const
{
    return static_cast<int>(std::ranges::count_if(m_shots, [](const ArenaShot &shot) { return shot.target.has_value(); }));
}

// The progress methods below all go through this, so time and shot sessions differ here and not in
// each of them.
ShotOrTimeLimit CityModel::limit() const
{
    return {.timed = timeMode(),
            .seconds = m_settings.timeLimit(),
            .shots = m_settings.shots,
            .clock = &CityModel::clock};
}

int CityModel::goalCount() const
{
    return limit().goalCount();
}

int CityModel::progress() const
{
    return limit().progress(elapsed(), static_cast<int>(m_shots.size()));
}

double CityModel::progressFraction() const
{
    return limit().progressFraction(elapsed(), static_cast<int>(m_shots.size()));
}

QString CityModel::progressLabel() const
{
    return limit().progressLabel();
}

QString CityModel::progressValueLabel() const
{
    return limit().progressValueLabel(elapsed(), static_cast<int>(m_shots.size()));
}

QString CityModel::progressGoalLabel() const
{
    return limit().progressGoalLabel();
}

QString CityModel::hudLabel() const
{
    return timeMode() ? QStringLiteral("Pozostało") : QStringLiteral("Strzały / limit");
}

QString CityModel::hudResult() const
{
    if (timeMode())
        return clock(std::ceil(std::max(m_settings.timeLimit() - elapsed(), 0.0)));
    return QString::number(m_shots.size()) + u'/' + QString::number(m_settings.shots);
}

QString CityModel::modeLabel() const
{
    return (m_motion ? QStringLiteral("Spacer po mieście") : QStringLiteral("Stała kamera")) + QStringLiteral(" / limit: ")
        + m_settings.label();
}

QString CityModel::sceneName() const
{
    return QStringLiteral("City Walk");
}

QString CityModel::scoringMode() const
{
    return QStringLiteral("survival");
}

} // namespace velkor
