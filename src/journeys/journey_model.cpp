/*
 * Plays a journey route on top of PatrolModel: it decides when and behind which cover a target
 * appears, what its timeout means, how a shot scores and what the session record says. The
 * timetable comes from a JourneyDirector made on demand from the route, the opening variant and
 * the reaction setting. A new encounter is copied into its slot and into the run's list, while its
 * action and chapter are kept in maps under its number. A reset has to settle the opening variant
 * before it asks the director for the first window.
 */
#include "journeys/journey_model.h"

#include "targets/target_geometry.h"

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// Tolerance in seconds, so that a deadline which rounding puts a hair after the present moment
// still counts as reached.
constexpr double sameMoment = 1e-9;
// A hit on a popper releases the paper target at most this long after.
constexpr double popperRelease = 0.7;
constexpr int noShootPoints = 0;

// The order is the exercise number: exercise() and stageResult() both index it after shifting by
// the opening variant, so variant 1 begins with the second name.
const std::array<QString, 3> &rangeExerciseNames()
{
    static const std::array<QString, 3> names{QStringLiteral("Popper i tarcza"), QStringLiteral("Obrotnice"),
                                              QStringLiteral("Tarcze w ruchu")};
    return names;
}

// The remainder of a negative number is negative or zero in C++, hence the added 3: -1 gives 2,
// and 4 gives 1.
int wrap3(int value)
{
    return ((value % 3) + 3) % 3;
}

} // namespace

// The remembered variant is wrapped into 0..2 but not yet used as the opening one; the first
// reset() does that.
JourneyModel::JourneyModel(std::shared_ptr<const PatrolModelPictures> pictures, JourneyKind kind, int memoryVariant,
                           PatrolSettings settings, std::mt19937 random)
    : PatrolModel(std::move(pictures), settings, std::move(random)), m_kind(kind),
      m_memoryVariant(wrap3(memoryVariant))
{
}

// Made anew on each call, so it follows the present variant and reaction setting. A caller that
// needs several answers for one moment keeps the returned copy.
JourneyDirector JourneyModel::director() const
{
    return JourneyDirector(m_kind, m_openingVariant, m_settings.reaction);
}

double JourneyModel::distanceAt(double time) const
{
    return director().distance(time, m_settings.speed);
}

QString JourneyModel::eventLabel() const
{
    return director().label(m_awaitSignal ? 0.0 : elapsed());
}

// A number without an entry counts as an approach, which off the range is the action whose timeout
// ends the run.
EncounterAction JourneyModel::action(const PatrolEncounter &encounter) const
{
    const auto found = m_actions.find(encounter.number);
    return found == m_actions.end() ? EncounterAction::approach : found->second;
}

// Chapters move on from the opening variant: variant 2 in chapter 2 gives wrap3(4), exercise 1. An
// encounter without a chapter counts as chapter 0.
int JourneyModel::exercise(const PatrolEncounter &encounter) const
{
    const auto found = m_chapters.find(encounter.number);
    return wrap3(m_openingVariant + (found == m_chapters.end() ? 0 : found->second));
}

bool JourneyModel::isExpired(int number) const
{
    return std::ranges::find(m_expired, number) != m_expired.end();
}

const PatrolEncounter *JourneyModel::encounterNumbered(int number) const
{
    for (const PatrolEncounter &encounter : m_encounters) {
        if (encounter.number == number)
            return &encounter;
    }
    return nullptr;
}

// The slot must hold an encounter, as it is dereferenced unchecked. Expiry uses this as well as a
// real hit, so hitAt alone does not prove that a shot landed.
void JourneyModel::setHitAt(int slot, double at)
{
    PatrolEncounter &encounter = *m_slots[std::size_t(slot)];
    encounter.hitAt = at;
    // The run's list holds its own copy of every encounter.
    for (PatrolEncounter &listed : m_encounters) {
        if (listed.number == encounter.number)
            listed.hitAt = at;
    }
}

// ---- run ----------------------------------------------------------------------------------------------------------

void JourneyModel::reset(const ResetOptions &options)
{
    m_expired.clear();
    m_actions.clear();
    m_chapters.clear();
    // Has to be read before the base class resets, while the clock and the signal state still
    // belong to the run being left.
    const bool started = m_runCount >= 1 && !m_awaitSignal && elapsed() > 0;
    ++m_runCount;
    // The first run opens with the remembered variant. After a run that really began, the variant
    // moves on by 1 or 2, so it always differs: from 2 it goes to 0 or 1. A run abandoned before
    // its clock started keeps its variant for the next one.
    if (m_runCount == 1)
        m_openingVariant = m_memoryVariant;
    else if (started)
        m_openingVariant = wrap3(m_openingVariant + 1 + nextWhole(1));
    PatrolModel::reset(options);
    // Comes after the base reset so that the route's first window stands, whatever the base class
    // put there.
    m_nextSpawn = director().nextWindow(0);
}

void JourneyModel::spawnEncounter()
{
    const double t = elapsed();
    const JourneyDirector plan = director();
    if (!plan.active(t)) {
        // Nothing appears outside an active window. The search starts slightly after now, so that
        // it does not begin at the moment just found inactive.
        m_nextSpawn = plan.nextWindow(t + 0.01);
        return;
    }
    // A slot is free when empty or when its target was hit or expired more than slotRelease ago;
    // until then the old encounter stays in it.
    std::optional<int> free;
    for (int slot = 0; slot < std::min(m_settings.opponents, slotCount); ++slot) {
        const std::optional<PatrolEncounter> &held = m_slots[std::size_t(slot)];
        if (!held || (held->hitAt && t - *held->hitAt > slotRelease)) {
            free = slot;
            break;
        }
    }

    const int chapter = plan.chapter(t);
    // The place of the new encounter within its chapter, counted from 1: with two already listed
    // there, this is the third.
    const int ordinal = 1 + static_cast<int>(std::ranges::count_if(
        m_chapters, [chapter](const auto &entry) { return entry.second == chapter; }));
    EncounterAction chosen = plan.action(ordinal, t);
    // Range poppers: the first target of the chapter is a popper, a shot popper releases a paper target, an expired
    // one is followed by another popper.
    const bool popperRule = isRange() && plan.event(t) == 0;
    if (popperRule) {
        const PatrolEncounter *last = nullptr;
        for (const PatrolEncounter &encounter : m_encounters) {
            const auto found = m_chapters.find(encounter.number);
            if (found != m_chapters.end() && found->second == chapter)
                last = &encounter;
        }
        // An expired popper has a hitAt too, so isExpired() must tell it from one that was shot.
        // After a paper target the action is no longer steel, and the next target is a popper
        // again.
        if (!last || action(*last) != EncounterAction::steel || !last->hitAt)
            chosen = EncounterAction::steel;
        else
            chosen = isExpired(last->number) ? EncounterAction::steel : EncounterAction::peek;
    }

    // In the popper exercise a new target waits until no other is active; elsewhere a free slot is
    // enough.
    if (free && (!popperRule || activeEnemies().empty())) {
        // The time to react is cut to what the window has left: with 3 s set and 1.2 s remaining
        // it becomes 1.2 s.
        const double reaction = std::min(m_settings.reaction, plan.end(t) - t);
        const double walked = distance();
        // An approach needs a cover that the walk will not reach before time runs out. If the view
        // travels 6 m during the reaction, covers from 11 to 23 m ahead qualify; for other actions
        // it is 9 to 21 m.
        const double lookAhead = chosen == EncounterAction::approach ? distanceAt(t + reaction) - walked + 5 : 9.0;
        // Covers of active targets are left out, so two of them never share one.
        std::vector<int> busy;
        for (int slot : activeEnemies())
            busy.push_back(m_slots[std::size_t(slot)]->cover.id);
        std::vector<PatrolCover> candidates;
        for (const PatrolCover &cover : worldObjects()) {
            const double depth = cover.z - walked;
            if (cover.canHide && depth >= lookAhead && depth <= lookAhead + 12
                && std::ranges::find(busy, cover.id) == busy.end())
                candidates.push_back(cover);
        }
        if (!candidates.empty()) {
            const PatrolCover cover = candidates[std::size_t(nextWhole(int(candidates.size()) - 1))];
            PatrolEncounter encounter;
            // Numbers run from 1 in order of appearance and are the key to the action, the chapter
            // and the expired list.
            encounter.number = static_cast<int>(m_encounters.size()) + 1;
            encounter.actor = nextWhole(1);
            encounter.born = t;
            encounter.reaction = reaction;
            // Metres ahead of the camera at birth, 0.2 behind the cover: a cover at 30 with 18
            // walked gives 12.2.
            encounter.offset = cover.z + 0.2 - walked;
            encounter.cover = cover;
            m_slots[std::size_t(*free)] = encounter;
            m_encounters.push_back(encounter);
            m_actions[encounter.number] = chosen;
            m_chapters[encounter.number] = chapter;
        }
    }
    // Set even when no slot or cover was found, so a failed attempt is retried after a gap. With
    // gaps of 1 to 3 s and a draw of 0.5, the search for a window starts 2 s from now.
    m_nextSpawn = plan.nextWindow(t + m_settings.gapMin + nextUniform() * (m_settings.gapMax - m_settings.gapMin));
}

void JourneyModel::handleArrival()
{
    const double t = elapsed();
    for (int slot : activeEnemies()) {
        const PatrolEncounter &encounter = *m_slots[std::size_t(slot)];
        if (encounter.deadline() > t + sameMoment)
            continue;
        // An approach that runs out of time ends the run at once, and the remaining slots are left
        // as they are. On the range it merely expires.
        if (!isRange() && action(encounter) == EncounterAction::approach) {
            completeRun(QStringLiteral("reached_player"));
            return;
        }
        // Anything but an approach runs out of time as a miss; it vanishes at once and frees its slot later.
        m_expired.push_back(encounter.number);
        // Stamping the expiry as hitAt starts the slotRelease wait; recordedHitAt() keeps this
        // moment out of the record.
        setHitAt(slot, t);
    }
}

// Returns none both for a shot that is not accepted, which leaves no trace, and for a miss, which
// is recorded and marked.
std::optional<int> JourneyModel::shoot(QPointF point, QSizeF size, const ShotOptions &options)
{
    if (!acceptsShot(point, options))
        return std::nullopt;
    const double t = elapsed();
    const std::optional<JourneyPoseEntry> entry = entryAt(point, size);
    const std::optional<int> target = entry ? journeyPoseBase(*entry).target : std::nullopt;
    const auto *figure = entry ? std::get_if<JourneyPose>(&*entry) : nullptr;
    const bool noShoot = !isRange() && figure && figure->isProtected;

    int points = target ? hitPoints : 0;
    if (noShoot)
        points = noShootPoints;
    // Paper on the range is scored by zone, with the point taken as a share of the target's
    // rectangle: x = 125 in one that starts at 100 and is 50 wide gives 0.5. Steel keeps the flat
    // hitPoints.
    if (isRange() && target && !steel(journeyPoseBase(*entry))) {
        const QRectF &r = journeyPoseBase(*entry).rect;
        const QPointF normalised((point.x() - r.left()) / r.width(), (point.y() - r.top()) / r.height());
        points = TargetGeometry(PaperTargetStyle::ipsc, 8).score(normalised).points;
    }

    ArenaShot &shot = recordShot(target, options);
    shot.points = points;
    shot.noShoot = noShoot;
    if (target) {
        shot.reactionTime = t - m_slots[std::size_t(*target)]->born;
        setHitAt(*target, t);
        // The minimum can only bring the next target forward: a hit at 10 s moves one due at 12 to
        // 10.7, while one due at 10.3 stays.
        if (isRange() && director().event(t) == 0)
            m_nextSpawn = std::min(m_nextSpawn, t + popperRelease);
    }
    addMarker(point, target.has_value());
    // Checked after the shot is recorded, so the last allowed shot still scores. Time mode has no
    // shot limit here.
    if (!timeMode() && static_cast<int>(m_shots.size()) >= m_settings.shots)
        completeRun(QStringLiteral("shot_limit"));
    notifyListeners();
    return target;
}

// ---- session ------------------------------------------------------------------------------------------------------

Json JourneyModel::extraSessionDetails() const
{
    const JourneyDirector plan = director();
    const double t = elapsed();
    const double cycle = plan.cycle();
    const double travel = JourneyDirector::travelTime(m_kind);
    const int last = plan.chapter(t);

    Json details = Json::object();
    details["journey"] = toUtf8(journeyKindName(m_kind));
    details["openingVariant"] = static_cast<std::int64_t>(m_openingVariant);
    Json events = Json::array();
    // Chapters count from 0 up to and including the present one, so a run that ends early still
    // lists its first event.
    for (int i = 0; i <= last; ++i) {
        Json event = Json::object();
        event["number"] = static_cast<std::int64_t>(i + 1);
        // Past the travel and the latest window opening, so that the name is the chapter's event.
        event["name"] = toUtf8(plan.label(i * cycle + travel + 8));
        event["at"] = double(i) * cycle;
        events.push_back(std::move(event));
    }
    details["events"] = std::move(events);
    if (isRange()) {
        Json stages = Json::array();
        for (int j = 0; j <= last; ++j)
            stages.push_back(stageResult(j));
        details["stages"] = std::move(stages);
    }
    Json expiredTargets = Json::array();
    for (int number : m_expired)
        expiredTargets.push_back(static_cast<std::int64_t>(number));
    details["expiredTargets"] = std::move(expiredTargets);
    details["noShoot"] = static_cast<std::int64_t>(
        std::ranges::count_if(m_shots, [](const ArenaShot &shot) { return shot.noShoot; }));
    return details;
}

// A stage takes its start but not its end: with a 30 s cycle, a shot at exactly 30 s belongs to
// the second stage alone. The goal is the number of targets that appeared in it, hit or not.
Json JourneyModel::stageResult(int index) const
{
    const double cycle = director().cycle();
    const double from = index * cycle;
    const double to = (index + 1) * cycle;
    std::int64_t shots = 0, hits = 0, points = 0, goal = 0;
    for (const ArenaShot &shot : m_shots) {
        if (shot.time >= from && shot.time < to) {
            ++shots;
            if (shot.target) {
                ++hits;
                points += shot.points.value_or(0);
            }
        }
    }
    for (const PatrolEncounter &encounter : m_encounters) {
        if (encounter.born >= from && encounter.born < to)
            ++goal;
    }
    Json stage = Json::object();
    stage["name"] = toUtf8(QString::number(index + 1) + QStringLiteral(". ")
                           + rangeExerciseNames()[std::size_t(wrap3(index + m_openingVariant))]);
    // Limited to one cycle: 40 s into a run with 30 s cycles, the first stage lasted 30 s and the
    // second 10 s so far.
    stage["duration"] = std::clamp(elapsed() - from, 0.0, cycle);
    stage["shots"] = shots;
    stage["hits"] = hits;
    stage["points"] = points;
    stage["goal"] = goal;
    return stage;
}

QString JourneyModel::encounterLabel(const PatrolEncounter &encounter) const
{
    QString who;
    if (isRange())
        who = rangeExerciseNames()[std::size_t(exercise(encounter))];
    else
        who = encounter.actor == 1 ? QStringLiteral("kobieta") : QStringLiteral("mężczyzna");
    return who + QStringLiteral(" / ") + encounterActionLabel(action(encounter));
}

QString JourneyModel::coverLabel(const PatrolEncounter &) const
{
    switch (m_kind) {
    case JourneyKind::factory: return QStringLiteral("maszyna / filar");
    case JourneyKind::port: return QStringLiteral("kontener");
    case JourneyKind::garage: return QStringLiteral("samochód");
    case JourneyKind::night: return QStringLiteral("brama");
    case JourneyKind::range: return QStringLiteral("przesłona");
    case JourneyKind::storm: return QStringLiteral("drzewo / krzak");
    }
    return {};
}

// For an expired target hitAt holds the moment it ran out of time, which must not be recorded as a
// hit.
std::optional<double> JourneyModel::recordedHitAt(const PatrolEncounter &encounter) const
{
    if (isExpired(encounter.number))
        return std::nullopt;
    return encounter.hitAt;
}

QString JourneyModel::sceneName() const
{
    return JourneyDescription(m_kind).routeName();
}

QString JourneyModel::modeLabel() const
{
    return sceneName() + QStringLiteral(" / ") + PatrolModel::modeLabel();
}

} // namespace velkor
