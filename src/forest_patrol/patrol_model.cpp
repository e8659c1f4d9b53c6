/*
 * Runs the walk on one clock and works out where everything on the scene is at that moment.
 * advance moves the clock and triggers spawns, arrivals and limits; spawnEncounter puts an
 * opponent into a slot and into the run's list, and shoot marks both copies as hit. Poses are not
 * stored: each call to poses derives them from the walked distance, the world segments and the
 * slots, and targetAt searches that same list, so painting and hit testing agree for the same
 * clock and size. reset draws a new world seed for each run, and snapshot turns the settings and
 * the encounter list into a session.
 */
#include "forest_patrol/patrol_model.h"

#include "platform/number_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace velkor {

namespace {

// Stands for an event that is not coming, so that std::min in advance passes over it.
constexpr double infinity = std::numeric_limits<double>::infinity();
// Clock values that differ by less than this are the same moment: stepping the clock to an event leaves it a
// rounding error away from the event's time.
constexpr double sameMoment = 1e-9;
// An opponent steps out from its cover for this long before it walks.
constexpr double emergeTime = 0.85;
// Metres, before the target scale is applied.
constexpr double personHeight = 1.78;
constexpr double fadeInTime = 0.12;
// Segments kept in the cache around the camera's segment s: s − 2 to s + 12; listed: s − 1 to s + 9.
constexpr int cacheBehind = 2;
constexpr int cacheAhead = 12;
constexpr int listedBehind = 1;
constexpr int listedAhead = 9;
// Demonstration shots wait until an opponent is this old.
constexpr double demonstrationDelay = 1.3;

} // namespace

// The pictures are shared with the caller and must not be null, since the poses read them without
// a check.
PatrolModel::PatrolModel(std::shared_ptr<const PatrolModelPictures> pictures, PatrolSettings settings,
                         std::mt19937 random)
    : m_pictures(std::move(pictures)), m_settings(settings), m_random(std::move(random))
{
    // The patrol always walks.
    m_motion = true;
}

PatrolModel::~PatrolModel() = default;

std::vector<int> PatrolModel::cachedSegments() const
{
    std::vector<int> indexes;
    for (const auto &entry : m_segmentCache)
        indexes.push_back(entry.first);
    return indexes;
}

std::vector<int> PatrolModel::activeEnemies() const
{
    std::vector<int> active;
    for (int slot = 0; slot < std::min(m_settings.opponents, slotCount); ++slot) {
        const std::optional<PatrolEncounter> &encounter = m_slots[std::size_t(slot)];
        if (encounter && !encounter->hitAt)
            active.push_back(slot);
    }
    return active;
}

// ---- camera and world -------------------------------------------------------------------------------------------

double PatrolModel::distance() const
{
    // Derived from the run time instead of being summed per frame, so frame lengths cannot make it
    // drift. A change of speed during a run would shift the whole walk at once.
    return elapsed() * m_settings.speed;
}

double PatrolModel::focal(QSizeF size) const
{
    // The tighter side decides: 1920 × 1080 gives min(1766.4, 1166.4) = 1166.4, a tall 1000 × 2000
    // gives min(920, 2160) = 920.
    return std::min(0.92 * size.width(), 1.08 * size.height());
}

double PatrolModel::cameraX() const
{
    // Every point a frame projects asks for the camera at one walked distance: its sine is taken once for it.
    // Kept per thread, as a pure function of the distance it needs no lock.
    thread_local std::uint64_t walked = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
    thread_local double x = 0;
    const double d = distance();
    // The bits are compared because a NaN never equals itself as a double. The NaN start value
    // matches no finite distance, so the first call on a thread computes x. All models on a thread
    // share this value, which works only while pathX depends on nothing but the distance.
    if (std::bit_cast<std::uint64_t>(d) != walked) {
        x = pathX(d);
        walked = std::bit_cast<std::uint64_t>(d);
    }
    return x;
}

QPointF PatrolModel::cameraOffset(QSizeF size) const
{
    // The view stays still until the walk begins: while waiting for the signal and during the
    // lead-in there is no bob.
    if (!m_settings.sway || m_awaitSignal || m_clock - m_runStart < m_leadIn)
        return {};
    // The bob's sines at one walked distance, taken once for all the points a frame projects (see cameraX).
    thread_local std::uint64_t walked = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
    thread_local double across = 0, up = 0;
    const double d = distance();
    if (std::bit_cast<std::uint64_t>(d) != walked) {
        across = std::sin(4.2 * d);
        up = std::sin(8.4 * d);
        walked = std::bit_cast<std::uint64_t>(d);
    }
    // The cached sines carry no size, so one pair serves every scene size. The vertical sine runs
    // twice as fast, giving two rises per swing from side to side; on a scene 1000 pixels wide the
    // swing reaches 1.6 pixels each way.
    return {across * 0.0016 * size.width(), up * 0.0012 * size.height()};
}

QPointF PatrolModel::project(QSizeF size, double x, double z, double height) const
{
    // Plain perspective division, so z must be above zero. A point at eye height lands on the
    // horizon line at any depth; with a focal of 1000, ground 10 m ahead lies 1000 × 1.65 / 10 =
    // 165 pixels below it.
    const double f = focal(size);
    const QPointF offset = cameraOffset(size);
    return {0.5 * size.width() + f * (x - cameraX()) / z + offset.x(),
            horizon * size.height() + f * (eyeHeight - height) / z + offset.y()};
}

std::vector<PatrolCover> PatrolModel::worldObjects() const
{
    const int s = static_cast<int>(std::floor(distance() / patrolSegmentLength));
    // Segments outside the window are dropped on each call, which keeps the cache at 15 entries or
    // fewer however long the walk is.
    std::erase_if(m_segmentCache, [s](const auto &entry) {
        return entry.first < s - cacheBehind || entry.first > s + cacheAhead;
    });
    std::vector<PatrolCover> objects;
    objects.reserve(std::size_t(listedAhead + listedBehind + 1) * 18);
    // The world has no segments before index 0, so at the start of the path the list begins with
    // the camera's own segment.
    for (int index = std::max(0, s - listedBehind); index <= s + listedAhead; ++index) {
        // The key is the index alone and says nothing of the seed, which is why reset has to empty
        // the cache when it draws a new one.
        auto cached = m_segmentCache.find(index);
        if (cached == m_segmentCache.end())
            cached = m_segmentCache.emplace(index, segment(index)).first;
        objects.insert(objects.end(), cached->second.begin(), cached->second.end());
    }
    return objects;
}

// ---- poses and hit test ---------------------------------------------------------------------------------------

PatrolPose PatrolModel::coverPose(const PatrolCover &cover, QSizeF size) const
{
    // The cover must lie ahead of the camera, as its size is divided by this depth; poses passes
    // on only covers deeper than 0.65 m.
    const double d = cover.z - distance();
    const QPointF ground = project(size, cover.x, d);
    const double h = focal(size) * cover.height / d;
    const double w = h * m_pictures->coverAspect(cover.kind);
    // Kind 2 is drawn at its full height, the other kinds at the trimmed share. The width comes
    // from the untrimmed height in both cases, and the rectangle's lower edge stays on the ground
    // point.
    const double drawn = cover.kind == 2 ? h : patrolTreeTrim * h;

    PatrolPose pose;
    pose.rect = QRectF(ground.x() - w / 2, ground.y() - drawn, w, drawn);
    pose.depth = d;
    // Plants sway in their own rhythm whatever the sway setting.
    pose.sway = std::sin(1.3 * elapsed() + cover.id) * (cover.kind == 2 ? 0.014 : 0.003);
    // Covers use their kind as the sprite and opponents use 3 + actor, so a cover kind of 3 or
    // more would clash with them.
    pose.sprite = cover.kind;
    pose.flip = cover.flip;
    pose.coverId = cover.id;
    return pose;
}

PatrolPose PatrolModel::enemyPose(int slot, QSizeF size) const
{
    const PatrolEncounter &e = *m_slots.at(std::size_t(slot));
    const double now = elapsed();
    // The age stops at the hit: the figure freezes and falls where it stood.
    const double a = std::max(0.0, e.hitAt.value_or(now) - e.born);
    const double emerge = std::clamp(a / emergeTime, 0.0, 1.0);
    // Runs from 0 at the end of the step out to 1 at the deadline. The reaction time must be
    // longer than emergeTime, here and in the pace below, or the divisor is zero or negative.
    const double approach = std::clamp((a - emergeTime) / (e.reaction - emergeTime), 0.0, 1.0);
    // A constant pace that brings it to arrivalDepth exactly at its deadline.
    const double walked = std::max(0.0, a - emergeTime) * (e.offset - m_settings.speed * e.reaction - arrivalDepth)
        / (e.reaction - emergeTime);
    // Cover and opponent are fixed in the world while the camera walks on, so the distance is
    // subtracted as well. At speed 1, reaction 7 and offset 15 the opponent walks 15 − 7 − 2.8 =
    // 5.2 m, and at the deadline its depth is 15 − 5.2 − 7 = 2.8 m. The lower bound also holds a
    // hit figure at that depth while the camera keeps coming closer.
    const double d = std::max(arrivalDepth, e.cover.z + 0.2 - walked - distance());
    // The side is measured against the path's centre at the cover's own place, since the path
    // winds. A cover to the right gives t = 1 and the figure ends 1.25 + 0.5 = 1.75 m further
    // left; a cover on the centre line gives 0 and no sideways step.
    const double coverSide = e.cover.x - pathX(e.cover.z);
    const double t = coverSide > 0 ? 1.0 : coverSide < 0 ? -1.0 : 0.0;
    // A smooth step out towards the path, then a drift towards it during the approach.
    const double x = e.cover.x - 1.25 * t * emerge * emerge * (3 - 2 * emerge) - 0.5 * t * approach;

    const QPointF ground = project(size, x, d);
    const double h = focal(size) * personHeight * m_targetScale / d;
    const PedestrianMask &mask = m_pictures->walkerAtlas(e.actor).mask();
    // A mask without height would divide by zero; the figure is then taken as half as wide as it
    // is tall.
    const double cellAspect = mask.height() > 0 ? double(mask.width()) / double(mask.height()) : 0.5;
    const double w = h * cellAspect;
    // Goes from 0 to 1 over the fall. The figure sinks to 35 % of its height with its feet in
    // place and fades out: 0.3 s after the hit it has 67.5 % of its height and half its opacity.
    const double fall = e.hitAt ? std::clamp((now - *e.hitAt) / fallTime, 0.0, 1.0) : 0.0;
    const double drawn = h * (1 - 0.65 * fall);

    PatrolPose pose;
    pose.rect = QRectF(ground.x() - w / 2, ground.y() - drawn, w, drawn);
    pose.depth = d;
    // Sixteen frames a second in a cycle of sixteen: an age of 1.1 s gives k = 17.6, so frame 1
    // with a blend of 0.6. The age stops at a hit, and the animation with it.
    const double k = 16 * a;
    const double whole = std::floor(k);
    pose.frame = static_cast<int>(std::fmod(whole, 16.0));
    pose.blend = k - whole;
    pose.opacity = std::min(a / fadeInTime, 1.0) * (1 - fall);
    pose.sprite = 3 + e.actor;
    // A falling figure names no slot, so it cannot be hit a second time.
    if (!e.hitAt)
        pose.target = slot;
    return pose;
}

std::vector<PatrolPose> PatrolModel::poses(QSizeF size) const
{
    const std::vector<PatrolCover> objects = worldObjects();
    std::vector<PatrolPose> list;
    list.reserve(objects.size() + slotCount);
    const double walked = distance();
    for (const PatrolCover &cover : objects) {
        // Leaves out what the camera has passed or is about to pass. slotRelease serves here as a
        // depth of 0.65 m and keeps the division in coverPose away from zero.
        if (cover.z - walked > slotRelease)
            list.push_back(coverPose(cover, size));
    }
    if (!m_awaitSignal && ready()) {
        const double now = elapsed();
        for (int slot = 0; slot < std::min(m_settings.opponents, slotCount); ++slot) {
            const std::optional<PatrolEncounter> &encounter = m_slots[std::size_t(slot)];
            // A hit opponent is listed until its fall ends, although it has already left
            // activeEnemies.
            if (encounter && (!encounter->hitAt || now - *encounter->hitAt < fallTime))
                list.push_back(enemyPose(slot, size));
        }
    }
    // The stable sort keeps covers before opponents at equal depth, so the opponent is painted
    // over the cover and the reversed walk in targetAt meets it first.
    std::ranges::stable_sort(list, std::ranges::greater(), &PatrolPose::depth);
    return list;
}

bool PatrolModel::contains(const PatrolPose &pose, QPointF point) const
{
    return patrolPoseAlpha(*m_pictures, pose, point) >= patrolHitAlpha;
}

std::optional<int> PatrolModel::targetAt(QPointF point, QSizeF size) const
{
    // Nothing can be hit before the run starts, while it is paused or after it has ended.
    if (m_awaitSignal || !ready() || m_paused || m_completedAt || !std::isfinite(point.x())
        || !std::isfinite(point.y()))
        return std::nullopt;
    const std::vector<PatrolPose> list = poses(size);
    for (auto pose = list.rbegin(); pose != list.rend(); ++pose) {
        // The nearest pose under the point settles the answer, even when it is a cover and has no
        // target; going on to the next pose would let shots through trees.
        if (contains(*pose, point))
            return pose->target;
    }
    return std::nullopt;
}

QPointF PatrolModel::center(int slot, QSizeF size) const
{
    if (!m_slots.at(std::size_t(slot)))
        return {size.width() / 2, size.height() / 2};
    return enemyPose(slot, size).rect.center();
}

// ---- run ----------------------------------------------------------------------------------------------------------

void PatrolModel::reset(const ResetOptions &options)
{
    m_slots = {};
    m_encounters.clear();
    m_segmentCache.clear();
    // A new seed means a new world, so the segments cached for the old one are cleared above.
    m_seed = nextWhole(999999);
    m_nextSpawn = firstSpawn;
    m_outcome.reset();
    // The copy overrides the caller's motion choice and passes the other options on unchanged.
    ResetOptions base = options;
    base.motion = true;
    ArenaModel::reset(base);
}

void PatrolModel::completeRun(const QString &outcome)
{
    m_outcome = outcome;
    // This ends the event loop in advance and makes targetAt return nothing from now on.
    m_completedAt = m_clock;
}

void PatrolModel::advance(QSizeF size, double dt)
{
    // A zero, negative or non-finite step changes nothing and notifies nobody.
    if (m_paused || !std::isfinite(dt) || dt <= 0)
        return;
    if (ready() && !m_completedAt) {
        const double t0 = elapsed();
        const double end = t0 + dt;
        // Each pass moves to one event and handles it. With 1.9 s elapsed, a step of 0.2 s and a
        // spawn due at 2.0 s, the first pass stops at 2.0 and spawns, and the second goes on to
        // 2.1 and leaves the loop.
        while (!m_completedAt) {
            const double now = elapsed();
            if (now >= end - sameMoment)
                break;
            // Looked up anew in each pass, because the event just handled may have added an
            // opponent or ended the run.
            double arrival = infinity;
            for (int slot : activeEnemies())
                arrival = std::min(arrival, m_slots[std::size_t(slot)]->deadline());
            // Without a time limit this is infinity, and the time-out branch below cannot be
            // reached.
            const double limit = timeMode() ? m_settings.seconds() : infinity;
            // Straight to the earliest event, or to the end of the frame.
            m_clock += std::max(0.0, std::min({end, m_nextSpawn, limit, arrival}) - now);
            // Read again after the step: the comparisons below need the moment actually reached,
            // not the one aimed at.
            const double at = elapsed();
            // An arrival on the limit itself is a time out, also when the deadline lies a rounding error short.
            if (at >= limit - sameMoment && arrival >= limit - sameMoment)
                completeRun(QStringLiteral("time_limit"));
            else if (at >= arrival - sameMoment)
                handleArrival(); // before a spawn due at the same moment
            else if (at >= m_nextSpawn - sameMoment)
                spawnEncounter();
            else
                break;
        }
        // Taken once per call, after all events of the step, so these shots fall on the end of a
        // frame and not on an exact event time.
        if (m_demonstration && !m_completedAt)
            takeDemonstrationShots(size);
        dropExpiredMarkers();
    } else {
        // Outside the running part the clock still moves, but no spawn, arrival or limit is looked
        // for.
        m_clock += dt;
        dropExpiredMarkers();
        restartDemonstrationWhenDue();
    }
    notifyListeners();
}

void PatrolModel::spawnEncounter()
{
    const double now = elapsed();
    std::optional<int> free;
    for (int slot = 0; slot < std::min(m_settings.opponents, slotCount); ++slot) {
        const std::optional<PatrolEncounter> &held = m_slots[std::size_t(slot)];
        // A slot can be reused only 0.65 s after the hit, just after the 0.6 s fall, so a new
        // opponent does not cut off the figure still falling there.
        if (!held || (held->hitAt && now - *held->hitAt > slotRelease)) {
            free = slot;
            break;
        }
    }
    if (free) {
        // The band is 9 m deep and begins 5 m beyond what the camera walks before the deadline: 12
        // to 21 m at speed 1 and reaction 7. Even the nearest cover leaves the opponent 5 + 0.2 −
        // 2.8 = 2.4 m to walk, so its pace in enemyPose stays positive.
        const double near = m_settings.speed * m_settings.reaction + 5;
        const double walked = distance();
        // Two live opponents must not share a cover. The cover of one already hit may be chosen
        // again.
        std::vector<int> busy;
        for (const std::optional<PatrolEncounter> &held : m_slots) {
            if (held && !held->hitAt)
                busy.push_back(held->cover.id);
        }
        std::vector<PatrolCover> candidates;
        for (const PatrolCover &cover : worldObjects()) {
            const double depth = cover.z - walked;
            if (cover.canHide && depth >= near && depth <= near + 9 && std::ranges::find(busy, cover.id) == busy.end())
                candidates.push_back(cover);
        }
        // nextWhole takes the highest index it may return, so an empty list has to be ruled out
        // before the draw.
        if (!candidates.empty()) {
            const PatrolCover &cover = candidates[std::size_t(nextWhole(int(candidates.size()) - 1))];
            PatrolEncounter encounter;
            encounter.actor = nextWhole(1);
            // Numbers are unique within a run, as the list only grows until reset; shoot uses them
            // to find the list's copy of a slot's encounter.
            encounter.number = static_cast<int>(m_encounters.size()) + 1;
            encounter.born = now;
            encounter.reaction = m_settings.reaction;
            // The 0.2 m places the start just behind the cover and must match the one in
            // enemyPose, or the opponent misses arrivalDepth at its deadline.
            encounter.offset = cover.z + 0.2 - walked;
            encounter.cover = cover;
            m_slots[std::size_t(*free)] = encounter;
            m_encounters.push_back(encounter);
        }
    }
    // Attempts come every gapMin to gapMax seconds whether or not an opponent appeared.
    m_nextSpawn += m_settings.gapMin + nextUniform() * (m_settings.gapMax - m_settings.gapMin);
}

void PatrolModel::handleArrival()
{
    completeRun(QStringLiteral("reached_player"));
}

void PatrolModel::takeDemonstrationShots(QSizeF size)
{
    const double now = elapsed();
    for (int slot : activeEnemies()) {
        const std::optional<PatrolEncounter> &encounter = m_slots[std::size_t(slot)];
        // The state is checked again for each slot because a shot in this loop can reach the shot
        // limit and end the run.
        if (!encounter || encounter->hitAt || now - encounter->born < demonstrationDelay || m_completedAt)
            continue;
        const QRectF rect = enemyPose(slot, size).rect;
        bool shot = false;
        // Tries up to nine points of the figure, from the upper body down, and fires at the first
        // where targetAt gives this slot. An opponent wholly behind a cover draws no shot and is
        // tried again on the next call.
        for (double down : {0.35, 0.5, 0.65}) {
            for (double across : {0.4, 0.5, 0.6}) {
                const QPointF point(rect.left() + across * rect.width(), rect.top() + down * rect.height());
                if (targetAt(point, size) == slot) {
                    shoot(point, size, {.automatic = true, .source = QStringLiteral("demo")});
                    shot = true;
                    break;
                }
            }
            if (shot)
                break;
        }
    }
}

std::optional<int> PatrolModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    // A refused shot returns the same empty value as a miss, but is not recorded and leaves no
    // marker.
    if (!acceptsShot(point, options))
        return std::nullopt;
    // Looked up before hitAt is set, since the hit takes the opponent out of the targets.
    const std::optional<int> target = targetAt(point, size);
    ArenaShot &shot = recordShot(target, options);
    shot.points = target ? hitPoints : 0;
    shot.noShoot = false;
    if (target) {
        PatrolEncounter &encounter = *m_slots[std::size_t(*target)];
        const double now = elapsed();
        // Counted from the spawn, so it includes the 0.85 s in which the opponent steps out.
        shot.reactionTime = now - encounter.born;
        // This freezes the pose, takes the encounter out of activeEnemies and so cancels its
        // deadline.
        encounter.hitAt = now;
        // The run's list holds its own copy of every encounter.
        for (PatrolEncounter &listed : m_encounters) {
            if (listed.number == encounter.number)
                listed.hitAt = now;
        }
    }
    addMarker(point, target.has_value());
    // Misses count towards the limit as well as hits. In time mode no number of shots ends the
    // run.
    if (!timeMode() && static_cast<int>(m_shots.size()) >= m_settings.shots)
        completeRun(QStringLiteral("shot_limit"));
    notifyListeners();
    return target;
}

ArenaSession PatrolModel::snapshot(bool interrupted) const
{
    ArenaSession::Fields fields = sessionFields(interrupted);
    fields.outcome = m_outcome;
    Json details = m_settings.toJson();
    details["targetScale"] = m_targetScale;
    details["distance"] = distance();
    const Json extra = extraSessionDetails();
    // An extra key that equals a settings key replaces its value, while "encounters" is written
    // afterwards and cannot be replaced this way.
    if (extra.is_object()) {
        for (auto entry = extra.begin(); entry != extra.end(); ++entry)
            details[entry.key()] = entry.value();
    }
    Json encounters = Json::array();
    // Read from the run's list, not from the slots, which are reused and hold only the latest
    // opponents.
    for (const PatrolEncounter &encounter : m_encounters) {
        Json entry = Json::object();
        entry["number"] = static_cast<std::int64_t>(encounter.number);
        entry["actor"] = toUtf8(encounterLabel(encounter));
        entry["cover"] = toUtf8(coverLabel(encounter));
        entry["born"] = encounter.born;
        entry["deadline"] = encounter.deadline();
        // Goes through the virtual method, so an override decides the hit time and the reaction
        // together; both are null when it returns nothing.
        const std::optional<double> hitAt = recordedHitAt(encounter);
        entry["hitAt"] = hitAt ? Json(*hitAt) : Json(nullptr);
        entry["reaction"] = hitAt ? Json(*hitAt - encounter.born) : Json(nullptr);
        encounters.push_back(std::move(entry));
    }
    details["encounters"] = std::move(encounters);
    fields.sessionSettings = std::move(details);
    return ArenaSession(std::move(fields));
}

Json PatrolModel::extraSessionDetails() const
{
    return Json::object();
}

QString PatrolModel::encounterLabel(const PatrolEncounter &encounter) const
{
    // snapshot stores this word in the session, so changing it changes saved data and not just a
    // caption.
    return encounter.actor == 0 ? QStringLiteral("mężczyzna") : QStringLiteral("kobieta");
}

QString PatrolModel::coverLabel(const PatrolEncounter &encounter) const
{
    // The same split as in coverPose: kind 2 is the shrub, every other kind counts as a tree.
    return encounter.cover.kind == 2 ? QStringLiteral("krzak") : QStringLiteral("drzewo");
}

std::optional<double> PatrolModel::recordedHitAt(const PatrolEncounter &encounter) const
{
    return encounter.hitAt;
}

// ---- names and figures -------------------------------------------------------------------------------------------

QString PatrolModel::clock(double seconds)
{
    // Negative and non-finite times show as 0:00. The cap of 1e15 below keeps the conversion to a
    // whole number in range. Minutes are not split into hours, so 3605 s reads 60:05.
    const double rounded = std::isfinite(seconds) ? std::ceil(std::max(seconds, 0.0)) : 0.0;
    const auto whole = static_cast<std::int64_t>(std::min(rounded, 1e15));
    return QString::number(whole / 60) + u':' + QStringLiteral("%1").arg(whole % 60, 2, 10, QChar(u'0'));
}

QString PatrolModel::sceneName() const
{
    return QStringLiteral("Leśny patrol");
}

QString PatrolModel::modeLabel() const
{
    // A target scale of 1.25 reads 125%, followed by the limit in minutes or in shots.
    QString label = QStringLiteral("Spacer / ") + QString::number(roundToInteger(m_targetScale * 100))
        + QStringLiteral("% / ");
    if (timeMode())
        return label + formatShortestReal(m_settings.minutes) + QStringLiteral(" min");
    return label + QString::number(m_settings.shots) + QStringLiteral(" strzałów");
}

ShotOrTimeLimit PatrolModel::limit() const
{
    // Built from the current settings on every call, so the progress figures and labels follow
    // setSettings at once. The name clock is overloaded here, and the type of the field picks the
    // static version.
    return {.timed = timeMode(),
            .seconds = m_settings.seconds(),
            .shots = m_settings.shots,
            .clock = &PatrolModel::clock};
}

int PatrolModel::goalCount() const
{
    return limit().goalCount();
}

int PatrolModel::cleared() const
{
    return static_cast<int>(std::ranges::count_if(m_shots, [](const ArenaShot &shot) { return shot.target.has_value(); }));
}

int PatrolModel::progress() const
{
    // Both the time and the shot count are handed over; the limit's mode decides which one
    // matters.
    return limit().progress(elapsed(), static_cast<int>(m_shots.size()));
}

double PatrolModel::progressFraction() const
{
    return limit().progressFraction(elapsed(), static_cast<int>(m_shots.size()));
}

QString PatrolModel::progressLabel() const
{
    return limit().progressLabel();
}

QString PatrolModel::progressValueLabel() const
{
    return limit().progressValueLabel(elapsed(), static_cast<int>(m_shots.size()));
}

QString PatrolModel::progressGoalLabel() const
{
    return limit().progressGoalLabel();
}

QString PatrolModel::hudLabel() const
{
    return QStringLiteral("Strzały / trafienia");
}

QString PatrolModel::hudResult() const
{
    return QString::number(cleared());
}

QString PatrolModel::scoringMode() const
{
    return QStringLiteral("patrol");
}

int PatrolModel::checkpointVersion() const
{
    // Grows with each recorded shot and each new opponent. A hit needs no count of its own because
    // it comes with its shot.
    return static_cast<int>(m_shots.size() + m_encounters.size());
}

} // namespace velkor
