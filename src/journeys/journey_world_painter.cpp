#include "journeys/journey_world_painter.h"

#include "journeys/journey_model.h"
#include "platform/image_blur.h"
#include "scene_kit/covering_rect.h"
#include "scene_kit/pedestrian_mask.h"
#include "scene_kit/united_rects.h"
#include "targets/paper_target_painter.h"
#include "targets/target_geometry.h"
#include "targets/target_materials.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

// Walker shadows are made for a box this tall and scaled; below the height at which the blur's one-pixel floor
// takes over they are drawn directly, which is cheap at their size.
constexpr double shadowReference = 400;
constexpr double shadowScaleFloor = 1.0 / 0.012;

// One steam puff drawn with this radius and blurred, scaled to each puff: the blur grows with the radius, so one
// picture serves every puff.
constexpr double puffReference = 50;

double frac(double v)
{
    return v - std::floor(v);
}

bool overlaps(const QRectF &rect, QSizeF size)
{
    // Touching edges do not overlap.
    return rect.right() > 0 && rect.left() < size.width() && rect.bottom() > 0 && rect.top() < size.height();
}

QPainterPath walkerShadowOval(double width, double height)
{
    QPainterPath oval;
    oval.addEllipse(QPointF(), 0.45 * width / 2, 0.025 * height / 2);
    return oval;
}

// The puff with a clear border, ready for the rasteriser: the puffs shrink and grow with every frame, and the
// raster engine would scale the picture anew for each one, handing the work to its worker threads.
const MeshTexture &blurredPuff()
{
    static const MeshTexture puff = [] {
        const double sigma = 0.65 * puffReference;
        const int side = int(std::ceil(2 * (puffReference + 3 * sigma)));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(QPointF(side / 2.0, side / 2.0), puffReference, puffReference);
        }
        return MeshTexture(MeshTexture::padded(gaussianBlur(image, sigma)));
    }();
    return puff;
}

// The centre of a walker's shadow, a little above the pose's foot.
QPointF walkerShadowCentre(const QRectF &r)
{
    return {r.center().x(), r.bottom() - 0.03 * r.height()};
}

// The blur a walker's shadow is drawn with, as drawWalkerShadow draws it.
double walkerShadowBlur(double height)
{
    return height < shadowScaleFloor ? std::max(1.0, 0.012 * height) : 0.012 * height;
}

// The layer a range target is drawn in when it fades: the target, its post and a little room round them.
QRectF standBounds(const QRectF &r, double post)
{
    return QRectF(QPointF(r.left() - 8, r.top() - 8), QPointF(r.right() + 8, r.bottom() + post + 8));
}

// Everything of a range target at full opacity: also the shadow and the foot, which reach farther to the sides
// than a target turned edge-on (`s` pixels a metre at its depth).
QRectF standArea(const QRectF &r, double s)
{
    const double post = 0.35 * s;
    const QPointF foot(r.center().x(), r.bottom() + post);
    const QPointF reach(0.32 * s + 1, std::max(0.1 * post, 0.06 * post + 1) + 1);
    return standBounds(r, post).united(QRectF(foot - reach, foot + reach));
}

// Where the factory's puff `p` is drawn with the picture `puff`.
QRectF puffRect(const MeshTexture &puff, const JourneyWorldPainter::Puff &p)
{
    const QSizeF pictureSize = puff.image().size() - QSize(2, 2); // within the clear border
    const double scale = p.radius / puffReference;
    const QSizeF drawn(pictureSize.width() * scale, pictureSize.height() * scale);
    return QRectF(p.centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
}

} // namespace

JourneyWorldPainter::JourneyWorldPainter(const JourneyModel &model)
    : PatrolWorldPainter(model), m_journey(model)
{
}

void JourneyWorldPainter::paint(QPainter &painter, QSizeF size)
{
    if (size.isEmpty())
        return;
    m_entries = m_journey.journeyPoses(size);
    m_size = size;
    PatrolWorldPainter::paint(painter, size); // places the list through drawPoses; its last drawQueued draws it
    m_entries.clear();
    m_entryPixels.clear();
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    paintOverlay(painter, size);
    painter.restore();
}

std::optional<QRegion> JourneyWorldPainter::paintedArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    const JourneyKind kind = m_journey.kind();
    if (kind == JourneyKind::storm || m_journey.outcome() == QStringLiteral("reached_player"))
        return std::nullopt;
    std::vector<QRect> &area = clearedAreaRects();
    for (const JourneyPoseEntry &entry : m_journey.journeyPoses(size)) {
        const QRectF drawn = entryArea(size, entry);
        if (!drawn.isEmpty())
            area.push_back(covering(drawn));
    }
    for (const ShotMarker &marker : m_journey.markers()) {
        if (const auto shown = ring(m_journey.clock() - marker.at)) {
            const double reach = shown->radius + 1; // half the ring's pen
            area.push_back(covering(QRectF(marker.point - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach))));
        }
    }
    switch (kind) {
    case JourneyKind::factory:
        for (const Puff &p : steamPuffs(size)) {
            if (p.alpha > 0 && p.radius > 0)
                area.push_back(covering(puffRect(blurredPuff(), p)));
        }
        break;
    case JourneyKind::port:
        for (const QLineF &cable : craneCables(size))
            area.push_back(covering(QRectF(cable.p1(), cable.p2()).normalized().adjusted(-1, 0, 1, 0)));
        for (const QPainterPath &gull : gulls(m_journey.elapsed(), size))
            area.push_back(covering(gull.boundingRect()));
        break;
    case JourneyKind::range:
        for (const Flag &flag : rangeFlags(size)) {
            const double half = flag.poleWidth / 2;
            area.push_back(covering(QRectF(flag.pole.p1(), flag.pole.p2()).normalized().adjusted(-half, 0, half, 0)));
            area.push_back(covering(flag.flag.boundingRect()));
        }
        break;
    default:
        break;
    }
    return unitedArea(size);
}

std::optional<QRegion> JourneyWorldPainter::opaqueArea(QSizeF size) const
{
    if (size.isEmpty())
        return QRegion();
    if (!paintedOnce())
        return std::nullopt;
    std::vector<QRect> cores;
    for (const JourneyPoseEntry &entry : m_journey.journeyPoses(size)) {
        // The pictures drawPoses draws; a walker or obstacle drawn through the painter has no core.
        if (!drawnThroughPainter(entry) && !entryArea(size, entry).isEmpty())
            cores.push_back(coreInLayer(journeyPoseBase(entry)));
    }
    return unitedRects(cores) & QRectF(QPointF(0, 0), size).toAlignedRect();
}

std::optional<QColor> JourneyWorldPainter::veil() const
{
    switch (m_journey.kind()) {
    case JourneyKind::garage: {
        QColor flicker(0, 0, 0);
        flicker.setAlphaF(float(std::clamp(0.035 + 0.012 * std::sin(1.6 * m_journey.elapsed()), 0.0, 1.0)));
        return flicker;
    }
    case JourneyKind::night:
        return QColor::fromRgba(nightTint);
    case JourneyKind::storm:
        return QColor::fromRgba(stormTint);
    default:
        return std::nullopt;
    }
}

QRectF JourneyWorldPainter::entryArea(QSizeF size, const JourneyPoseEntry &entry) const
{
    const PatrolModelPictures &pictures = m_journey.pictures();
    if (const auto *obstacle = std::get_if<JourneyObstacle>(&entry)) {
        if (obstacle->picture < 0 || obstacle->picture >= pictures.coverCount())
            return {};
        return obstacle->rect; // its picture, cut to the outline
    }
    const PatrolPose &pose = journeyPoseBase(entry);
    const QRectF &r = pose.rect;
    const PatrolPoseLook look = patrolPoseLook(pose);
    if (!look.walker) {
        if (offScene(pose, size))
            return {};
        // The picture leaning about its foot, and its soft shadow centred on the foot: an ellipse 0.65 of the
        // pose wide blurred by 0.04 of it (a pixel at least), with room for the shadow picture's rounding.
        const double widen = std::abs(pose.sway) * r.height();
        const double blur = 3.3 * std::max(1.0, 0.04 * r.width()) + 3;
        const QPointF foot(r.center().x(), r.bottom());
        const QSizeF shadowHalf(0.33 * r.width() + blur, 0.5 * std::max(1.0, 0.018 * r.height()) + blur);
        return r.adjusted(-widen, -widen, widen, widen)
            .united(QRectF(foot - QPointF(shadowHalf.width(), shadowHalf.height()), 2 * shadowHalf));
    }
    if (!overlaps(r, size) || !(pose.opacity > 0))
        return {};
    if (m_journey.kind() == JourneyKind::range) {
        return standArea(r, m_journey.focal(size) / std::max(pose.depth, 1e-6));
    }
    const int index = pose.sprite - 3;
    if (index < 0 || index >= pictures.walkerCount())
        return {};
    const CityAtlas &atlas = pictures.walkerAtlas(index);
    const int frame = ((pose.frame % 16) + 16) % 16;
    const int next = (frame + 1) % 16;
    const QRectF current = atlas.frameRect(r, frame);
    // Only round the figures: the rest of their cells is transparent. A walker drawn larger than its cell is
    // scaled up from a cell-sized layer, whose whole pixels and filtering reach up to two cell pixels further.
    const QSizeF sheetSize(atlas.image().size());
    const double cellHeight = sheetSize.height() / PedestrianMask::rows;
    const double spill = cellHeight > 0 ? 2 * std::max(1.0, current.height() / cellHeight) : 1.0;
    QRectF figure =
        WalkerFramePainter::reach(current, WalkerFramePainter::cellOf(sheetSize, frame), atlas.figureBounds(frame))
            .united(WalkerFramePainter::reach(atlas.frameRect(r, next), WalkerFramePainter::cellOf(sheetSize, next),
                                              atlas.figureBounds(next)))
            .adjusted(-spill, -spill, spill, spill);
    if (pose.flip)
        figure.moveRight(2 * r.center().x() - figure.left());
    // The blur's reach, and the reference shadow picture's rounding scaled with it.
    const double blur = 3 * walkerShadowBlur(r.height()) + 2 + 2 * r.height() / shadowReference;
    const QSizeF shadowHalf(0.225 * r.width() + blur, 0.0125 * r.height() + blur);
    return figure.united(QRectF(walkerShadowCentre(r) - QPointF(shadowHalf.width(), shadowHalf.height()),
                                2 * shadowHalf));
}

void JourneyWorldPainter::findShownPixels(QPainter &painter, QSizeF size)
{
    const QTransform toDevice = painter.combinedTransform();
    // The paint clips to the scene.
    const QRect scene = toDevice.mapRect(QRectF(QPointF(0, 0), size)).toAlignedRect();
    m_entryPixels.assign(m_entries.size(), QRect());
    m_cores.clear();
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        const JourneyPoseEntry &entry = m_entries[i];
        const QRectF area = entryArea(size, entry);
        if (area.isEmpty())
            continue;
        const QRect pixels = toDevice.mapRect(QRectF(covering(area))).toAlignedRect();
        if (withinCores(pixels & scene))
            continue;
        m_entryPixels[i] = pixels;
        if (!drawnThroughPainter(entry)) {
            const QRect core = opaqueCore(painter, journeyPoseBase(entry)) & scene;
            if (!core.isEmpty())
                m_cores.push_back(core);
        }
    }
}

bool JourneyWorldPainter::withinCores(const QRect &pixels) const
{
    // Within one core: a figure behind the middle of a nearer picture. Rarely would several together cover what
    // none covers alone, and uniting them for every entry costs more than the few it would leave out.
    if (pixels.isEmpty())
        return false;
    return std::any_of(m_cores.begin(), m_cores.end(), [&](const QRect &core) {
        return core.left() <= pixels.left() && core.right() >= pixels.right() && core.top() <= pixels.top()
               && core.bottom() >= pixels.bottom();
    });
}

bool JourneyWorldPainter::drawnThroughPainter(const JourneyPoseEntry &entry)
{
    return std::holds_alternative<JourneyObstacle>(entry) || patrolPoseLook(journeyPoseBase(entry)).walker;
}

void JourneyWorldPainter::drawPoses(QPainter &painter, QSizeF size)
{
    findShownPixels(painter, size);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const QRect &pixels = m_entryPixels[i];
        if (pixels.isEmpty())
            continue; // drawEntry draws nothing of it, or a nearer picture covers all it draws
        Placed placed{&m_entries[i], pixels, 0, drawnThroughPainter(m_entries[i])};
        for (const Placed &earlier : m_raising) {
            if (earlier.pixels.intersects(placed.pixels))
                placed.round = std::max(placed.round, earlier.round + (earlier.figure && !placed.figure ? 1 : 0));
        }
        m_placed.push_back(placed);
        if (placed.figure || placed.round > 0)
            m_raising.push_back(placed);
        m_rounds = std::max(m_rounds, placed.round + 1);
    }
}

void JourneyWorldPainter::drawPose(QPainter &painter, QSizeF size, const PatrolPose &pose)
{
    // After everything placed.
    drawQueued(painter);
    switch (pose.poseClass) {
    case PatrolPoseClass::patrol:
        drawEntry(painter, size, pose);
        break;
    case PatrolPoseClass::journey: {
        JourneyPose journey;
        static_cast<PatrolPose &>(journey) = pose;
        drawEntry(painter, size, journey);
        break;
    }
    case PatrolPoseClass::journeyObstacle:
        // Without its entry an obstacle's type and opening are unknown, so its outline is too.
        break;
    }
}

void JourneyWorldPainter::drawEntry(QPainter &painter, QSizeF size, const JourneyPoseEntry &entry)
{
    const PatrolPose &pose = journeyPoseBase(entry);
    if (!drawnThroughPainter(entry)) {
        // Covers, the routes' large objects and the storm's forest: the patrol's picture pose.
        PatrolWorldPainter::drawPose(painter, size, pose);
        return;
    }
    if (!std::holds_alternative<JourneyObstacle>(entry) && (!overlaps(pose.rect, size) || !(pose.opacity > 0)))
        return;
    drawQueued(painter);
    drawPainted(painter, size, entry);
}

void JourneyWorldPainter::drawQueued(QPainter &painter)
{
    PatrolWorldPainter::drawQueued(painter);
    for (int round = 0; round < m_rounds; ++round) {
        for (const Placed &placed : m_placed) {
            if (!placed.figure && placed.round == round)
                PatrolWorldPainter::drawPose(painter, m_size, journeyPoseBase(*placed.entry));
        }
        PatrolWorldPainter::drawQueued(painter);
        drawRoundFigures(painter, round);
    }
    m_placed.clear();
    m_raising.clear();
    m_rounds = 0;
}

void JourneyWorldPainter::drawRoundFigures(QPainter &painter, int round)
{
    // The round's walkers as one crowd, whose layers are blended side by side on the pool threads; each walker's
    // shadow, and the other figures before it in the list, are drawn just before it is laid, the rest after.
    m_roundFigures.clear();
    m_crowd.clear();
    m_crowdFigures.clear();
    for (const Placed &placed : m_placed) {
        if (!placed.figure || placed.round != round)
            continue;
        const JourneyPoseEntry &entry = *placed.entry;
        m_roundFigures.push_back(&entry);
        if (const auto walker = crowdWalker(entry)) {
            m_crowd.push_back(*walker);
            m_crowdFigures.push_back(m_roundFigures.size() - 1);
        }
    }
    std::size_t drawn = 0; // figures of the round drawn so far
    const auto drawUpTo = [&](std::size_t end) {
        for (; drawn < end; ++drawn)
            drawPainted(painter, m_size, *m_roundFigures[drawn]);
    };
    const auto beforeWalker = [&](std::size_t i) {
        drawUpTo(m_crowdFigures[i]);
        const PatrolPose &pose = journeyPoseBase(*m_roundFigures[drawn]);
        drawWalkerShadow(painter, pose, pose.rect.height() > 0 ? pose.rect.width() / pose.rect.height() : 0.5);
        ++drawn; // the walker, laid by the crowd next
    };
    // Handed over with one reference, which std::function keeps in its own room without allocating.
    if (!m_crowd.empty())
        m_walker.paintCrowd(painter, m_crowd, [&beforeWalker](std::size_t i) { beforeWalker(i); });
    drawUpTo(m_roundFigures.size());
}

std::optional<SheetWalker> JourneyWorldPainter::crowdWalker(const JourneyPoseEntry &entry) const
{
    if (std::holds_alternative<JourneyObstacle>(entry) || m_journey.kind() == JourneyKind::range)
        return std::nullopt;
    const PatrolPose &pose = journeyPoseBase(entry);
    const PatrolModelPictures &pictures = m_journey.pictures();
    const int index = pose.sprite - 3;
    if (!overlaps(pose.rect, m_size) || !(pose.opacity > 0) || index < 0 || index >= pictures.walkerCount())
        return std::nullopt;
    const CityAtlas &atlas = pictures.walkerAtlas(index);
    return SheetWalker{&atlas.image(), walkerFrames(atlas, pose)};
}

WalkerFrames JourneyWorldPainter::walkerFrames(const CityAtlas &atlas, const PatrolPose &pose)
{
    const QRectF &r = pose.rect;
    const int frame = ((pose.frame % 16) + 16) % 16;
    WalkerFrames frames;
    frames.frame = frame;
    frames.blend = std::clamp(pose.blend, 0.0, 1.0);
    frames.current = atlas.frameRect(r, frame);
    frames.next = atlas.frameRect(r, (frame + 1) % 16);
    // The rest of each cell is transparent: only the figures' rows are filtered and only round them laid.
    frames.currentFigure = atlas.figureBounds(frame);
    frames.nextFigure = atlas.figureBounds((frame + 1) % 16);
    // Row by row, a walking figure fills little more than half its bounds: a layer row is faded and added only where
    // it samples the figure's columns.
    frames.currentRuns = atlas.figureRuns(frame);
    frames.nextRuns = atlas.figureRuns((frame + 1) % 16);
    frames.opacity = std::clamp(pose.opacity, 0.0, 1.0);
    frames.mirrored = pose.flip;
    frames.mirrorAxis = r.center().x();
    return frames;
}

void JourneyWorldPainter::drawPainted(QPainter &painter, QSizeF size, const JourneyPoseEntry &entry)
{
    if (const auto *obstacle = std::get_if<JourneyObstacle>(&entry)) {
        drawObstacle(painter, *obstacle);
        return;
    }
    const PatrolPose &pose = journeyPoseBase(entry);
    if (!overlaps(pose.rect, size) || !(pose.opacity > 0))
        return;
    if (m_journey.kind() == JourneyKind::range) {
        const auto *journey = std::get_if<JourneyPose>(&entry);
        drawTarget(painter, size, pose, !journey || journey->facing);
    } else {
        drawJourneyWalker(painter, pose);
    }
}

void JourneyWorldPainter::drawObstacle(QPainter &painter, const JourneyObstacle &obstacle)
{
    const PatrolModelPictures &pictures = m_journey.pictures();
    if (obstacle.picture < 0 || obstacle.picture >= pictures.coverCount())
        return;
    painter.save();
    painter.setClipPath(obstacle.silhouette(), Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(obstacle.rect, pictures.coverPicture(obstacle.picture), pictures.coverBounds(obstacle.picture));
    painter.restore();
}

void JourneyWorldPainter::drawTarget(QPainter &painter, QSizeF size, const PatrolPose &pose, bool facing)
{
    const QRectF &r = pose.rect;
    const double w = r.width(), h = r.height();
    const double cx = r.center().x(), b = r.bottom();
    const double s = m_journey.focal(size) / std::max(pose.depth, 1e-6);
    const double post = 0.35 * s;
    const QPointF foot(cx, b + post);
    const QRectF bounds = standBounds(r, post).intersected(QRectF(QPointF(0, 0), size));
    const bool isSteel = m_journey.steel(pose);
    m_layer.paint(
        painter, size, std::clamp(pose.opacity, 0.0, 1.0), QPointF(),
        [&](QPainter &canvas) {
            canvas.save();
            canvas.setRenderHint(QPainter::Antialiasing);
            canvas.setPen(Qt::NoPen);
            canvas.setBrush(QColor::fromRgba(standShadow));
            canvas.drawEllipse(foot, 0.32 * s, 0.1 * post);
            canvas.setPen(QPen(QColor::fromRgba(postColour), std::max(2.0, 0.04 * w), Qt::SolidLine, Qt::FlatCap));
            canvas.drawLine(QPointF(cx, b), foot);
            canvas.setPen(QPen(QColor::fromRgba(footColour), std::max(2.0, 0.12 * post), Qt::SolidLine, Qt::FlatCap));
            canvas.drawLine(foot - QPointF(0.2 * s, 0), foot + QPointF(0.2 * s, 0));
            if (isSteel) {
                const QRectF plate(r.center() - QPointF(0.45 * w, 0.45 * h), QSizeF(0.9 * w, 0.9 * h));
                QLinearGradient metal(plate.topLeft(), plate.topRight());
                metal.setColorAt(0, QColor::fromRgba(0xFFE4E8E3));
                metal.setColorAt(0.5, QColor::fromRgba(0xFF929D98));
                metal.setColorAt(1, QColor::fromRgba(0xFFDFE0D7));
                canvas.setPen(Qt::NoPen);
                canvas.setBrush(metal);
                canvas.drawEllipse(plate);
                canvas.setPen(QPen(QColor::fromRgba(steelRim), 1.5));
                canvas.setBrush(Qt::NoBrush);
                canvas.drawEllipse(plate.adjusted(2, 2, -2, -2));
            } else if (facing) {
                canvas.translate(r.topLeft());
                IpscTargetPainter.paint(canvas, r.size());
            } else {
                // Turned away: the target's edge-on shape, a flat grey outline without its rings.
                static const TargetGeometry paper(PaperTargetStyle::ipsc, 8);
                const QSizeF design = paper.size();
                canvas.translate(r.topLeft());
                canvas.scale(w / design.width(), h / design.height());
                canvas.setPen(Qt::NoPen);
                canvas.setBrush(QColor::fromRgba(turnedAway));
                canvas.drawPath(paper.outline());
            }
            canvas.restore();
        },
        bounds);
}

void JourneyWorldPainter::drawWalkerShadow(QPainter &painter, const PatrolPose &pose, double aspect)
{
    const QRectF &r = pose.rect;
    const double h = r.height();
    const QPointF centre = walkerShadowCentre(r);
    const QColor colour = QColor::fromRgba(walkerShadow);
    if (h < shadowScaleFloor) {
        drawBlurredShape(painter, walkerShadowOval(r.width(), h).translated(centre), {}, walkerShadowBlur(h), colour);
        return;
    }
    const int key = int(std::lround(aspect * 1000));
    auto found = m_shadows.find(key);
    if (found == m_shadows.end()) {
        // One blurred oval for a reference box of these proportions; taller boxes scale it, as the oval and the
        // blur both grow with the box.
        const double sigma = 0.012 * shadowReference;
        const QPainterPath oval = walkerShadowOval(shadowReference * aspect, shadowReference);
        const QRectF box = oval.boundingRect().adjusted(-3 * sigma - 1, -3 * sigma - 1, 3 * sigma + 1, 3 * sigma + 1);
        QImage image(box.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter onto(&image);
            onto.setRenderHint(QPainter::Antialiasing);
            onto.translate(-box.topLeft());
            drawBlurredShape(onto, oval, {}, sigma, colour);
        }
        found = m_shadows.insert(key, image);
    }
    const QImage &image = *found;
    const double scale = h / shadowReference;
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
    painter.restore();
}

void JourneyWorldPainter::drawJourneyWalker(QPainter &painter, const PatrolPose &pose)
{
    const PatrolModelPictures &pictures = m_journey.pictures();
    const int index = pose.sprite - 3;
    if (index < 0 || index >= pictures.walkerCount())
        return;
    const CityAtlas &atlas = pictures.walkerAtlas(index);
    const QRectF &r = pose.rect;
    // Drawn unmirrored: the shadow is symmetric about the pose's centre line, the mirror's axis.
    drawWalkerShadow(painter, pose, r.height() > 0 ? r.width() / r.height() : 0.5);
    m_walker.paint(painter, atlas.image(), walkerFrames(atlas, pose));
}

// ---- overlays ------------------------------------------------------------------------------------------------------

int JourneyWorldPainter::rainCount(double t)
{
    const double n = 45 + 55 * (std::sin(0.18 * t) + 1) / 2;
    // Every whole i below n.
    return int(std::ceil(n));
}

std::vector<JourneyWorldPainter::Streak> JourneyWorldPainter::rainStreaks(double t, QSizeF size)
{
    std::vector<Streak> streaks;
    const int count = rainCount(t);
    streaks.reserve(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        const double x = frac(0.618 * i + 0.045 * t) * size.width();
        const double y = frac(0.371 * i + (0.55 + 0.1 * (i % 3)) * t) * size.height();
        streaks.push_back({QLineF(x, y, x - 5, y + 16 + (i % 7)), i % 2 == 0 ? 0.7 : 1.2});
    }
    return streaks;
}

std::vector<QPainterPath> JourneyWorldPainter::gulls(double t, QSizeF size)
{
    std::vector<QPainterPath> all;
    for (int i = 0; i < 5; ++i) {
        const double x = frac(0.19 * i + 0.018 * t) * size.width();
        const double y = (0.13 + 0.027 * i) * size.height() + 5 * std::sin(t + i);
        const double tip = 4 * std::sin(i + 5 * t);
        QPainterPath gull(QPointF(x - 7, y + tip));
        gull.quadTo(QPointF(x - 3, y - 3), QPointF(x, y));
        gull.quadTo(QPointF(x + 3, y - 3), QPointF(x + 7, y + tip));
        all.push_back(gull);
    }
    return all;
}

std::vector<QLineF> JourneyWorldPainter::craneCables(QSizeF size) const
{
    std::vector<QLineF> cables;
    if (m_journey.kind() != JourneyKind::port)
        return cables;
    const double t = m_journey.elapsed();
    const JourneyDirector director = m_journey.director();
    if (director.event(t) != 1)
        return cables;
    const double d = m_journey.distance();
    const double q = m_journey.distanceAt(director.chapter(t) * director.cycle()) + 18;
    if (!(q - d > 1))
        return cables;
    // The container the model lowers from 4.5 m to the ground between 2 s and 9 s into the chapter; the cables
    // hold its top corners.
    const double elevation = 4.5 * (1 - std::clamp((director.phase(t) - 2) / 7, 0.0, 1.0));
    for (const double side : {-1.0, 1.0}) {
        const QPointF end = m_journey.project(size, PatrolModel::pathX(q) + 1.3 + side, q - d, elevation + 2.6);
        cables.emplace_back(end, QPointF(end.x(), -10));
    }
    return cables;
}

std::vector<JourneyWorldPainter::Puff> JourneyWorldPainter::steamPuffs(QSizeF size) const
{
    std::vector<Puff> puffs;
    if (m_journey.kind() != JourneyKind::factory)
        return puffs;
    const double t = m_journey.elapsed();
    const double d = m_journey.distance();
    const double focal = m_journey.focal(size);
    const double strength = m_journey.director().event(t) == 1 ? 0.24 : 0.07;
    for (int i = 0; i < 12; ++i) {
        const double z = 14 * std::floor(d / 14) + 14 + 14 * (i / 4);
        const double r = z - d;
        if (r < 1)
            continue;
        const double u = frac(0.27 * i + 0.24 * t);
        const QPointF centre =
            m_journey.project(size, PatrolModel::pathX(z) + 2.5 + 0.12 * std::sin(4 * u + i), r, 0.6 + 1.5 * u);
        puffs.push_back({centre, focal / r * (0.15 + 0.35 * u), (1 - u) * strength});
    }
    return puffs;
}

std::vector<JourneyWorldPainter::Flag> JourneyWorldPainter::rangeFlags(QSizeF size) const
{
    std::vector<Flag> flags;
    if (m_journey.kind() != JourneyKind::range)
        return flags;
    const double t = m_journey.elapsed();
    const double d = m_journey.distance();
    const double focal = m_journey.focal(size);
    for (int i = 0; i < 7; ++i) {
        const double z = 9 * std::floor(d / 9) + 9 + 9 * i;
        const double r = z - d;
        if (r < 1)
            continue;
        const double s = focal / r;
        const QPointF top = m_journey.project(size, PatrolModel::pathX(z) - 3.5, r, 2.1);
        QPainterPath flag(top);
        flag.quadTo(QPointF(top.x() + 0.25 * s, top.y() + 0.05 * s * std::sin(i + 2 * t)),
                    QPointF(top.x() + 0.55 * s, top.y() + 0.08 * s));
        flag.lineTo(top.x() + 0.45 * s, top.y() + 0.3 * s);
        flag.lineTo(top.x(), top.y() + 0.23 * s);
        flag.closeSubpath();
        flags.push_back({QLineF(top, QPointF(top.x(), top.y() + 2.1 * s)), std::max(1.0, 0.015 * s), flag});
    }
    return flags;
}

void JourneyWorldPainter::paintOverlay(QPainter &painter, QSizeF size)
{
    const double t = m_journey.elapsed();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_journey.kind()) {
    case JourneyKind::factory: {
        const MeshTexture &puff = blurredPuff();
        const QSizeF pictureSize = puff.image().size() - QSize(2, 2); // within the clear border
        for (const Puff &p : steamPuffs(size)) {
            if (!(p.alpha > 0) || !(p.radius > 0))
                continue;
            m_steam.addPicture(puff, QRectF(QPointF(1, 1), pictureSize), puffRect(puff, p), QTransform(), p.alpha);
        }
        m_steam.draw(painter);
        break;
    }
    case JourneyKind::port:
        painter.setPen(QPen(QColor::fromRgba(cableColour), 2, Qt::SolidLine, Qt::FlatCap));
        for (const QLineF &cable : craneCables(size))
            painter.drawLine(cable);
        painter.setPen(QPen(QColor::fromRgba(gullColour), 1.4));
        painter.setBrush(Qt::NoBrush);
        for (const QPainterPath &gull : gulls(t, size))
            painter.drawPath(gull);
        break;
    case JourneyKind::garage:
    case JourneyKind::night:
        break; // their veil
    case JourneyKind::range:
        for (const Flag &flag : rangeFlags(size)) {
            painter.setPen(QPen(QColor::fromRgba(poleColour), flag.poleWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(flag.pole);
            painter.fillPath(flag.flag, QColor::fromRgba(flagColour));
        }
        break;
    case JourneyKind::storm:
        for (const Streak &streak : rainStreaks(t, size)) {
            painter.setPen(QPen(QColor::fromRgba(rainColour), streak.width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(streak.line);
        }
        break; // its tint is the veil
    }
}

} // namespace velkor
