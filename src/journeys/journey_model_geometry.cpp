// The journey model's view geometry: camera and projection, the objects along the route, the poses of everything
// drawn (covers, opponents and range targets, bystanders, station objects and obstacles) and the hit test on them.
// Everything is recomputed from the model's state and the run time on every call, so painting and shooting always
// see the same picture.

#include "journeys/journey_model.h"
#include "platform/cubic_curve.h"

#include "targets/target_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkor {

namespace {

constexpr double pi = std::numbers::pi;
// Figures never come nearer than this.
constexpr double nearestFigure = 2.5;
// Seconds an opponent takes to step sideways out of cover; journeyEnemyPose eases that step over
// this span, whatever the length of its reaction time.
constexpr double emergeTime = 0.85;
// Metres of walking per full cycle of 16 walk frames. Step counters are distance / strideLength *
// 16, so the feet keep pace with the ground covered.
constexpr double strideLength = 1.35;
// Figures stand with their feet at 97 % of the pose rectangle.
constexpr double footShare = 0.97;
// Share of the view height by which project() lowers every point at night; in a view 900 high that
// is 108.
constexpr double nightDrop = 0.12;
constexpr int bystanderCount = 7;
// Bystander ids run downwards from here. They must stay apart from encounter numbers, because
// steel() looks up a pose's coverId as an encounter number.
constexpr int bystanderCodeBase = -200000;
constexpr int cabinIdBase = -900000;
constexpr int cabinKind = 3;
// The opacity below which a fading range target lets shots through.
constexpr double targetOpacityFloor = 0.5;

double sign(double value)
{
    return value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0;
}

// Splits a running step counter into a frame from 0 to 15 and the blend towards the next one. The
// second modulo keeps negative counters in range: -0.25 gives frame 15 and blend 0.75.
void setFrames(PatrolPose &pose, double counter)
{
    const double whole = std::floor(counter);
    pose.frame = static_cast<int>(((static_cast<long long>(whole) % 16) + 16) % 16);
    pose.blend = counter - whole;
}

// Tells figures from scenery by sprite number. Walker sheets are stored as sheet + 3, so a journey
// pose from 3 to 19 is a figure and 20 upwards is a picture of the route. Obstacles use 3 and 4 as
// well, which is why the pose class is checked first.
bool isWalkerPose(const PatrolPose &pose)
{
    switch (pose.poseClass) {
    case PatrolPoseClass::patrol: return pose.sprite >= 3;
    case PatrolPoseClass::journey: return pose.sprite >= 3 && pose.sprite <= 19;
    case PatrolPoseClass::journeyObstacle: return false;
    }
    return false;
}

} // namespace

// ---- camera --------------------------------------------------------------------------------------------------------

double JourneyModel::distance() const
{
    return distanceAt(elapsed());
}

double JourneyModel::focal(QSizeF size) const
{
    // The smaller of the two limits wins, so neither a wide nor a tall view crops the scene too
    // far: 1600 x 900 gives min(1536, 1098) = 1098, 800 x 900 gives min(768, 1098) = 768.
    return std::min(0.96 * size.width(), 1.22 * size.height());
}

double JourneyModel::cameraX() const
{
    const double walked = distance();
    double x = pathX(walked);
    if (m_kind == JourneyKind::storm) {
        // The bypass around the fallen tree, between 8 and 24 m of every 56 m.
        const double u = (std::fmod(walked, 56.0) - 8) / 16;
        if (u > 0 && u < 1) {
            // The squared sine starts and ends with zero slope, so the camera leaves and rejoins
            // the path without a kink. It is 2.2 m off at 16 m into the section, exactly where
            // appendStationObjects lays the log. An odd opening variant passes on the positive
            // side, an even one on the negative.
            const double s = std::sin(pi * u);
            x += (m_openingVariant % 2 == 1 ? 1.0 : -1.0) * 2.2 * s * s;
        }
    }
    return x;
}

QPointF JourneyModel::cameraOffset(QSizeF size) const
{
    // While the director has the camera standing at a station there is no offset at all; the base
    // model's offset applies only while it travels.
    if (director().stopped(elapsed()))
        return {};
    return PatrolModel::cameraOffset(size);
}

QPointF JourneyModel::project(QSizeF size, double x, double z, double height) const
{
    QPointF point = PatrolModel::project(size, x, z, height);
    // The shift comes after the projection and leaves x and the scale alone. Covers, figures and
    // obstacles that go through project() all move down together and stay aligned.
    if (m_kind == JourneyKind::night)
        point.ry() += nightDrop * size.height();
    return point;
}

// ---- world ---------------------------------------------------------------------------------------------------------

std::vector<PatrolCover> JourneyModel::worldObjects() const
{
    const double walked = distance();
    if (m_kind == JourneyKind::storm) {
        std::vector<PatrolCover> objects = PatrolModel::worldObjects();
        const int k = static_cast<int>(std::floor(walked / 56));
        // The cabin of the present 56 m section and the next one are added, so one is in place
        // before the camera reaches its section. At 100 m walked k is 1, which puts cabins at 76 m
        // and 132 m.
        for (int cabin = k; cabin <= k + 1; ++cabin) {
            PatrolCover cover;
            cover.id = cabinIdBase - cabin;
            cover.kind = cabinKind;
            cover.z = 56.0 * cabin + 20;
            cover.x = pathX(cover.z) - 6;
            cover.height = 3.4;
            objects.push_back(cover);
        }
        return objects;
    }
    double height = 1.8;
    switch (m_kind) {
    case JourneyKind::factory: height = 4.2; break;
    case JourneyKind::port: height = 2.6; break;
    case JourneyKind::garage: height = 1.7; break;
    case JourneyKind::night: height = 3.4; break;
    default: break;
    }
    const double base = m_kind == JourneyKind::port ? 3.5 : 2.7;
    const int s = static_cast<int>(std::floor(walked / patrolSegmentLength));
    std::vector<PatrolCover> objects;
    objects.reserve(24);
    // Twelve segments, one behind to ten ahead, with a cover on each side: the 24 reserved above.
    // At the start of the route the segment behind is dropped.
    for (int i = std::max(0, s - 1); i <= s + 10; ++i) {
        // Each segment has its own generator, seeded from the run's seed and the segment number. A
        // cover therefore keeps its place on every call, whichever segments are in view. Changing
        // the number or order of the draws moves all covers.
        std::mt19937 generator(static_cast<std::uint32_t>(m_seed + 719LL * i));
        for (int side : {-1, 1}) {
            const double r1 = patrolUniform(generator);
            const double r2 = patrolUniform(generator);
            PatrolCover cover;
            // Segment 3 with r1 = 0.5 puts the cover at 21 + 5 + 0.8 = 26.8 m. The x then follows
            // the path at that z, so the covers line a winding route evenly.
            cover.z = 7.0 * i + 5 + 1.6 * r1;
            cover.x = pathX(cover.z) + side * (base + 0.8 * r2);
            cover.height = height;
            cover.kind = 0;
            cover.canHide = true;
            cover.flip = side == -1;
            // The id depends only on segment and side, 30 and 31 for segment 3, so the same cover
            // can be recognised from one call to the next.
            cover.id = 10 * i + (side == 1 ? 1 : 0);
            objects.push_back(cover);
        }
    }
    return objects;
}

double JourneyModel::pictureAspect(int picture) const
{
    // Route pictures from 20 upwards all take their aspect from cover picture 3. A number without
    // a picture counts as square, so the width is never zero or undefined.
    const int index = picture >= 20 ? 3 : picture;
    if (index < 0 || index >= m_pictures->coverCount())
        return 1;
    return m_pictures->coverAspect(index);
}

// ---- poses ---------------------------------------------------------------------------------------------------------

JourneyPoseEntry JourneyModel::journeyCoverPose(const PatrolCover &cover, QSizeF size) const
{
    // Storm covers other than cabins keep the base model's plain patrol pose. Only their sway
    // changes, by a factor that drifts between 0.5 and 1.9 over about 35 s.
    if (m_kind == JourneyKind::storm && cover.kind != cabinKind) {
        PatrolPose pose = PatrolModel::coverPose(cover, size);
        // Gusts.
        pose.sway *= 0.7 * std::sin(0.18 * elapsed()) + 1.2;
        return pose;
    }
    // The size is divided by this depth, so the cover must lie ahead of the camera. journeyPoses
    // passes only covers farther away than slotRelease.
    const double depth = cover.z - distance();
    const QPointF ground = project(size, cover.x, depth);
    const double height = focal(size) * cover.height / depth;
    const double width = pictureAspect(cover.kind) * height;
    JourneyPose pose;
    pose.rect = QRectF(ground.x() - width / 2, ground.y() - height, width, height);
    pose.depth = depth;
    // The cabin's kind 3 would read as a walker sheet in isWalkerPose, so it is renumbered to 20;
    // other kinds keep their number as sprite.
    pose.sprite = cover.kind == cabinKind ? 20 : cover.kind;
    pose.flip = cover.flip;
    pose.coverId = cover.id;
    return pose;
}

PatrolPose JourneyModel::coverPose(const PatrolCover &cover, QSizeF size) const
{
    return journeyPoseBase(journeyCoverPose(cover, size));
}

int JourneyModel::sideThreat(int actor) const
{
    return actor + (m_kind == JourneyKind::port ? 7 : 8);
}

JourneyPose JourneyModel::journeyEnemyPose(int slot, QSizeF size) const
{
    // The slot must hold an encounter: at() throws for a slot number out of range, but an empty
    // slot is not checked here. journeyPoses tests for it before calling.
    const PatrolEncounter &e = *m_slots.at(std::size_t(slot));
    const double t = elapsed();
    // +1 when the cover stands on the positive side of the path, -1 on the other, 0 exactly on it.
    // Subtracting a multiple of side below moves a figure from its cover towards the path.
    const double side = sign(e.cover.x - pathX(e.cover.z));
    const double fade = e.hitAt ? std::clamp((t - *e.hitAt) / fallTime, 0.0, 1.0) : 0.0;
    const EncounterAction act = action(e);
    const double f = focal(size);

    // The target slot is set only until the hit. A figure that is already falling is still drawn
    // but can't be hit a second time.
    JourneyPose pose;
    if (!e.hitAt)
        pose.target = slot;
    // For opponents coverId holds the encounter number, not a cover's id; steel() uses it to find
    // the recorded action.
    pose.coverId = e.number;

    if (isRange()) {
        const double age = t - e.born;
        const double depth = std::max(nearestFigure, e.cover.z - distance());
        const double drift = act == EncounterAction::moving ? 0.65 * std::sin(1.7 * age) : 0.0;
        const QPointF p = project(size, e.cover.x - 1.8 * side + drift, depth, 0.35);
        const double k = f * 1.45 * m_targetScale / depth;
        double height = k;
        double width = 0.66 * k;
        if (act == EncounterAction::steel) {
            height = 0.8 * k;
            width = 0.8 * k;
        } else if (act == EncounterAction::turning) {
            // A full turn takes about 3 s. At age 0.5 the cosine of 1.05 leaves half the width.
            // The floor of 0.04 keeps the width above zero, since contains() divides by it.
            width *= std::clamp(std::abs(std::cos(2.1 * age)), 0.04, 1.0);
        }
        // The sign of the cosine counts here, unlike in the width: at age 1.5 the target shows its
        // full width but has its back to the shooter, so it can't be hit.
        if (act == EncounterAction::turning && !(std::cos(2.1 * age) > 0.15)) {
            // Edge-on: it still stops a shot but offers nothing to hit.
            pose.facing = false;
            pose.target.reset();
        }
        pose.rect = QRectF(p.x() - width / 2, p.y() - height, width, height);
        pose.depth = depth;
        pose.opacity = 1 - fade;
        // Sprite 3 puts the target among the walker poses, which steel() and contains() require
        // before they apply the range's own hit test.
        pose.sprite = 3;
        return pose;
    }

    // The age stops at the hit, so the figure falls where it was struck instead of walking on. The
    // shares below both derive from it: c runs over the whole reaction time, s over the first 0.85
    // s.
    const double age = std::max(0.0, e.hitAt.value_or(t) - e.born);
    const double c = std::clamp(age / e.reaction, 0.0, 1.0);
    const double s = smoothstep(std::clamp(age / emergeTime, 0.0, 1.0));
    const double x0 = e.cover.x;
    const double z0 = e.cover.z + 0.2;
    int atlas = e.actor;
    double alpha = 1;
    double x = x0, z = z0, stride = 0;
    switch (act) {
    case EncounterAction::cross:
        // Runs from 4 m on the cover's side to 4 m on the other, passing the middle of the path at
        // half time.
        x = pathX(z0) + (4 - 8 * c) * side;
        stride = 8 * c;
        atlas = sideThreat(e.actor);
        pose.flip = side > 0;
        break;
    case EncounterAction::peek: {
        // Twice the sine, cut off at 1, holds the figure fully out from one sixth to five sixths
        // of its time, with a quick lean at either end.
        const double v = std::clamp(2 * std::sin(pi * c), 0.0, 1.0);
        x = x0 - 1.65 * side * v;
        stride = 1.65 * v;
        break;
    }
    case EncounterAction::emerge:
        x = x0 - 1.7 * side * s;
        z = z0 - 2 * c;
        stride = 1.7 * s + 2 * c;
        break;
    case EncounterAction::retreat:
        // Steps out 1.6 m until half time and back again while moving away by up to 3 m. The flip
        // below therefore changes at c = 0.5, where the sideways direction turns round.
        x = x0 - 1.6 * side * std::sin(pi * c);
        z = z0 + 3 * c * c;
        stride = 4 * c;
        atlas = sideThreat(e.actor);
        // Fades over the last 18 % of the time, so the figure is gone at its deadline.
        alpha = std::clamp((1 - c) / 0.18, 0.0, 1.0);
        pose.flip = side >= 0 ? c < 0.5 : c > 0.5;
        break;
    default: {
        // Approach: it comes to rest arrivalDepth in front of the camera at its deadline.
        const double travelled = distanceAt(e.born + e.reaction) - distanceAt(e.born);
        // The camera's own travel up to the deadline is taken off, so an opponent on a moving
        // route walks only the rest. The minimum of 0.1 m keeps it from walking backwards.
        const double walk = std::max(0.1, e.offset - travelled - arrivalDepth);
        x = x0 - side * (0.5 * c + 1.25 * s);
        z = z0 - walk * c;
        stride = walk * c + 1.25 * s;
        break;
    }
    }
    const double depth = std::max(nearestFigure, z - distance());
    const QPointF p = project(size, x, depth);
    // A falling figure shrinks to 40 % of its height while opacity drops to zero.
    const double height = f * 1.85 * m_targetScale / depth * (1 - 0.6 * fade);
    double aspect = 0.5;
    if (atlas >= 0 && atlas < m_pictures->walkerCount()) {
        const PedestrianMask &mask = m_pictures->walkerAtlas(atlas).mask();
        if (mask.height() > 0)
            aspect = double(mask.width()) / double(mask.height());
    }
    const double width = aspect * height;
    // The ground point lies at 97 % of the height, so 3 % of the picture hangs below it.
    pose.rect = QRectF(p.x() - width / 2, p.y() - footShare * height, width, height);
    pose.depth = depth;
    setFrames(pose, stride / strideLength * 16);
    pose.sprite = atlas + 3;
    pose.opacity = alpha * (1 - fade);
    return pose;
}

PatrolPose JourneyModel::enemyPose(int slot, QSizeF size) const
{
    return journeyEnemyPose(slot, size);
}

void JourneyModel::appendBystanders(std::vector<JourneyPoseEntry> &list, QSizeF size) const
{
    const double t = elapsed();
    const double walked = distance();
    const double f = focal(size);
    const int sheets = m_kind == JourneyKind::port ? 3 : 4;
    const bool night = m_kind == JourneyKind::night;
    for (int i = 0; i < bystanderCount; ++i) {
        // Walking paces from 1.05 to 1.35 m/s, depending on the index. The positions follow from
        // the run time alone and nothing is stored, so painting and hit test agree.
        const double a = t * (1.05 + 0.1 * (i % 4));
        // Counts passes of 23 m, with the seven figures spread evenly over one. The fraction m is
        // the progress of the present pass; the whole part n changes the figure's sheet for each
        // new pass.
        const double w = (walked + a) / 23 + i / 7.0;
        const double m = w - std::floor(w);
        const auto n = static_cast<long long>(std::floor(w));
        // Sheets 2 to 5, or 2 to 4 in the port. The double modulo keeps the index valid if the sum
        // is negative.
        int atlas = 2 + static_cast<int>((((i + n + m_seed) % sheets) + sheets) % sheets);
        const double side = i % 2 == 1 ? 1.0 : -1.0;
        double depth = 0, x = 0, counter = 0;
        bool flip = false;
        if (i % 3 == 0) {
            // Crossing the route every 12 s, seen from the side.
            const double q = t / 12 + 0.17 * i;
            const double r = (q - std::floor(q)) * 9.6;
            // Uses the whole number of the crossing, not the present time, so the line being
            // crossed stays fixed on the ground until the next crossing begins.
            const double z = distanceAt(12 * std::floor(q)) + 14 + 0.8 * i;
            depth = std::max(nearestFigure, z - walked);
            x = pathX(z) + side * (4.8 - r);
            counter = r / strideLength * 16;
            atlas = m_kind == JourneyKind::port ? 5 : 7;
            flip = i % 2 == 1;
        } else if (night && i % 3 == 1) {
            // Standing by the café.
            const double z = director().chapter(t) * 25 * m_settings.speed + 16 + i;
            // This depth is not clamped: a standing figure closer than 1 m is left out, as it
            // would otherwise seem to move along with the camera.
            depth = z - walked;
            if (depth < 1)
                continue;
            x = pathX(z) + 3 * side;
        } else {
            // Coming down the route, stepping aside over the last part of the pass.
            depth = 24 - 23 * m;
            const double z = walked + depth;
            // Stepping aside begins at m = 0.82, when the figure is about 5.1 m away, and adds up
            // to 3 m by the end of the pass at 1 m.
            const double g = std::clamp((m - 0.82) / 0.18, 0.0, 1.0);
            x = pathX(z) + side * (1.35 + 0.32 * (i % 3) + 3 * g * g);
            counter = a / strideLength * 16 + 2 * i;
        }
        const QPointF p = project(size, x, depth);
        const double height = f * 1.8 / depth;
        double aspect = 0.5;
        if (atlas < m_pictures->walkerCount()) {
            const PedestrianMask &mask = m_pictures->walkerAtlas(atlas).mask();
            if (mask.height() > 0)
                aspect = double(mask.width()) / double(mask.height());
        }
        JourneyPose pose;
        pose.rect = QRectF(p.x() - aspect * height / 2, p.y() - footShare * height, aspect * height, height);
        pose.depth = depth;
        setFrames(pose, counter);
        pose.sprite = atlas + 3;
        pose.flip = flip;
        pose.isProtected = true;
        pose.coverId = bystanderCodeBase - i;
        list.emplace_back(pose);
    }
}

void JourneyModel::appendStationObjects(std::vector<JourneyPoseEntry> &list, QSizeF size) const
{
    const double t = elapsed();
    const double walked = distance();
    const double f = focal(size);
    const JourneyDirector plan = director();

    // Adds a picture standing at a point of the route. The depth is held at 0.7 m or more, so the
    // division by it can't blow up when the camera draws level.
    const auto object = [&](int sprite, double x, double z, double height, double elevation = 0, bool flip = false,
                            bool isProtected = false) {
        const double depth = std::max(0.7, z - walked);
        const QPointF p = project(size, x, depth, elevation);
        const double k = f * height / depth;
        const double width = pictureAspect(sprite) * k;
        JourneyPose pose;
        pose.rect = QRectF(p.x() - width / 2, p.y() - k, width, k);
        pose.depth = depth;
        pose.sprite = sprite;
        pose.flip = flip;
        pose.isProtected = isProtected;
        list.emplace_back(pose);
    };
    const auto obstacle = [&](ObstacleType type, double x, double z, double width, double height,
                              double elevation = 0, double open = 0) {
        const double depth = std::max(0.7, z - walked);
        const QPointF p = project(size, x, depth, elevation);
        const double w = width * f / depth;
        const double h = height * f / depth;
        // Doors, and gates outside the port, take picture number 3; the other obstacles take 4.
        const bool plainDoor = type == ObstacleType::door || (type == ObstacleType::gate && m_kind != JourneyKind::port);
        list.emplace_back(JourneyObstacle(plainDoor ? 3 : 4, QRectF(p.x() - w / 2, p.y() - h, w, h), type, depth, open));
    };

    if (m_kind == JourneyKind::storm) {
        const int k = static_cast<int>(std::floor(walked / 56));
        for (int log = k; log <= k + 1; ++log) {
            const double z = 56.0 * log + 16;
            // A log already reached is dropped: at 20 m walked the one at 16 m is gone and only
            // the next, at 72 m, is drawn.
            if (z - walked > 0.7)
                obstacle(ObstacleType::log, pathX(z), z, 3.0, 0.5);
        }
        return;
    }
    if (m_kind == JourneyKind::range)
        return;

    const int chapter = plan.chapter(t);
    const double phase = plan.phase(t);
    const int event = plan.event(t);
    const double travel = JourneyDirector::travelTime(m_kind);
    // Anchored 14 m beyond the camera's place at the start of the chapter, so the station stays
    // put while the camera moves up to it.
    const double zs = distanceAt(chapter * plan.cycle()) + 14;
    const double xs = pathX(zs);
    // Stays 0 until the camera's travel is over, then rises to 1 within 2 s; doors, hatches and
    // the leaving car all follow it.
    const double open = std::clamp((phase - travel) / 2, 0.0, 1.0);
    if (zs - walked <= 0.8)
        return;

    switch (m_kind) {
    case JourneyKind::factory:
        if (event == 0)
            obstacle(ObstacleType::gate, xs, zs, 4.6, 3.8, 0, open);
        else if (event == 1)
            obstacle(ObstacleType::machine, xs + 2, zs, 1.2, 1.5);
        break;
    case JourneyKind::garage: {
        const double wanted = event == 0 ? -1.0 : 1.0;
        std::optional<PatrolCover> car;
        for (const PatrolCover &cover : worldObjects()) {
            // Of the parked cars on the wanted side and more than 5 m ahead, the one nearest to
            // the station is taken. If there is none, the event shows nothing.
            if (cover.kind != 0 || sign(cover.x - xs) != wanted || cover.z - walked <= 5)
                continue;
            if (!car || std::abs(cover.z - zs) < std::abs(car->z - zs))
                car = cover;
        }
        if (!car)
            break;
        if (event == 0) {
            obstacle(ObstacleType::door, car->x + 0.9, car->z - 0.2, 1.25, 1.3, 0.15, open);
        } else if (event == 1) {
            obstacle(ObstacleType::hatch, car->x - 0.6, car->z - 0.2, 1.7, 0.85, 1.1, open);
        } else {
            // The car pulls out: drawn once, as the moving object.
            std::erase_if(list, [&](const JourneyPoseEntry &entry) {
                // The id alone is not enough: an opponent's coverId is its encounter number and
                // may equal the car's id, so walker poses are spared.
                const PatrolPose &pose = journeyPoseBase(entry);
                return pose.coverId == car->id && !isWalkerPose(pose);
            });
            object(0, car->x - 3 * open, car->z - 2 * open, 1.7, 0, true);
        }
        break;
    }
    case JourneyKind::port:
        // Slides 9 m across the path between seconds 1 and 13 of the chapter and is protected, so
        // it is no-shoot.
        object(21, xs - 4.5 + 9 * std::clamp((phase - 1) / 12, 0.0, 1.0), zs, 2.25, 0, false, true);
        if (event == 1)
            object(0, xs + 1.3, zs + 4, 2.6, 4.5 * (1 - std::clamp((phase - 2) / 7, 0.0, 1.0)));
        else if (event == 2)
            obstacle(ObstacleType::gate, xs, zs + 6, 4.4, 2.6, 0, std::clamp((phase - 2) / 2, 0.0, 1.0));
        break;
    case JourneyKind::night:
        object(22, xs - 3.8, zs + 3, 1.5, 0, false, true);
        break;
    default:
        break;
    }
}

std::vector<JourneyPoseEntry> JourneyModel::journeyPoses(QSizeF size) const
{
    const std::vector<PatrolCover> objects = worldObjects();
    const double walked = distance();
    const double t = elapsed();
    std::vector<JourneyPoseEntry> list;
    list.reserve(objects.size() + slotCount + bystanderCount + 4);
    for (const PatrolCover &cover : objects) {
        if (cover.z - walked > slotRelease)
            list.push_back(journeyCoverPose(cover, size));
    }
    // Opponents appear only once the start signal has been given and the model is ready; the
    // scenery is drawn regardless.
    if (!m_awaitSignal && ready()) {
        for (int slot = 0; slot < std::min(m_settings.opponents, slotCount); ++slot) {
            const std::optional<PatrolEncounter> &encounter = m_slots[std::size_t(slot)];
            // An encounter born after the time asked for (a laser shot back-dated to before its start) is not
            // there yet; an expired one vanishes at once.
            if (!encounter || encounter->born > t || isExpired(encounter->number))
                continue;
            if (!encounter->hitAt || t - *encounter->hitAt < fallTime)
                list.emplace_back(journeyEnemyPose(slot, size));
        }
    }
    if (JourneyDescription(m_kind).civilians())
        appendBystanders(list, size);
    // Must run after the covers are in the list, because the garage's leaving car removes its own
    // parked cover from it.
    appendStationObjects(list, size);
    // The sort is stable, so entries at equal depth keep the order in which they were added.
    // entryAt walks the list backwards and so tests first what is painted last.
    std::ranges::stable_sort(list, std::ranges::greater(),
                             [](const JourneyPoseEntry &entry) { return journeyPoseBase(entry).depth; });
    return list;
}

std::vector<PatrolPose> JourneyModel::poses(QSizeF size) const
{
    const std::vector<JourneyPoseEntry> entries = journeyPoses(size);
    std::vector<PatrolPose> list;
    list.reserve(entries.size());
    for (const JourneyPoseEntry &entry : entries)
        list.push_back(journeyPoseBase(entry));
    return list;
}

// ---- hit test ------------------------------------------------------------------------------------------------------

bool JourneyModel::steel(const PatrolPose &pose) const
{
    // The walker check matters because a cover's coverId is its own id and could match an
    // encounter number by chance.
    if (!isRange() || !isWalkerPose(pose) || !pose.coverId)
        return false;
    const auto found = m_actions.find(*pose.coverId);
    return found != m_actions.end() && found->second == EncounterAction::steel;
}

bool JourneyModel::contains(const PatrolPose &pose, QPointF point) const
{
    if (isRange() && isWalkerPose(pose)) {
        if (pose.opacity < targetOpacityFloor)
            return false;
        const QRectF &r = pose.rect;
        // The point as a share of the pose rectangle, 0 to 1 both ways. A steel popper is a disc
        // of radius 0.45 in these units, and a paper target is scored by its own outline.
        const QPointF uv((point.x() - r.left()) / r.width(), (point.y() - r.top()) / r.height());
        if (steel(pose))
            return std::hypot(uv.x() - 0.5, uv.y() - 0.5) <= 0.45;
        static const TargetGeometry paper(PaperTargetStyle::ipsc, 8);
        return paper.score(uv).hit;
    }
    return patrolPoseAlpha(*m_pictures, pose, point) >= patrolHitAlpha;
}

bool JourneyModel::containsEntry(const JourneyPoseEntry &entry, QPointF point) const
{
    // An obstacle must pass two tests, its silhouette and then the opacity of its picture at the
    // point; the silhouette comes first and settles most misses.
    if (const auto *obstacle = std::get_if<JourneyObstacle>(&entry)) {
        if (!TargetGeometry::contains(obstacle->silhouette(), point))
            return false;
        return patrolPoseAlpha(*m_pictures, *obstacle, point) >= patrolHitAlpha;
    }
    return contains(journeyPoseBase(entry), point);
}

std::optional<JourneyPoseEntry> JourneyModel::entryAt(QPointF point, QSizeF size) const
{
    // A point that is not finite would give meaningless comparisons in the tests below, so it hits
    // nothing.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;
    const std::vector<JourneyPoseEntry> list = journeyPoses(size);
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
        if (containsEntry(*entry, point))
            return *entry;
    }
    return std::nullopt;
}

std::optional<int> JourneyModel::targetAt(QPointF point, QSizeF size) const
{
    if (m_awaitSignal || !ready() || m_paused || m_completedAt)
        return std::nullopt;
    // Only the front-most entry decides. A cover, bystander or obstacle before an opponent has no
    // target, so the result is empty and the shot does not reach the figure behind.
    const std::optional<JourneyPoseEntry> entry = entryAt(point, size);
    return entry ? journeyPoseBase(*entry).target : std::nullopt;
}

} // namespace velkor
