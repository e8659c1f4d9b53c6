#pragma once

// The front layer of the journey routes: the patrol's world layer (poses farthest first, shot rings, the arrival
// veil) with three kinds of pose drawn the journeys' way, then the route's weather over everything.
// - Obstacles (gates, the machine, car doors and hatches, logs) are their picture cut to the outline that stops
//   shots, so a gate that parts or a door that swings open shows only what its outline leaves.
// - On the range the opponents are targets on stands: a steel plate, or a paper target that may turn its edge.
// - Walkers elsewhere stand in their frame's registered rectangle (the feet stay put from frame to frame) and may
//   face either way; their shadow stays under the pose's centre.
// Covers, the routes' large objects and the storm's forest keep the patrol's look. The overlays: the factory's
// steam, the port's gulls and crane cables, the range's flags and the storm's rain; the storm's tint, the garage's
// flickering light and the night's tint are uniform and given as the layer's veil for the host to lay. It reads the
// model only; everything it keeps is a cache.

#include "forest_patrol/patrol_world_painter.h"
#include "journeys/journey_pose.h"
#include "scene_kit/opacity_layer_painter.h"
#include "scene_kit/textured_mesh_batch.h"
#include "scene_kit/walker_frame_painter.h"

#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QRegion>

#include <vector>

namespace velkor {

class JourneyModel;

class JourneyWorldPainter : public PatrolWorldPainter {
public:
    static constexpr QRgb walkerShadow = 0x55000000;
    static constexpr QRgb standShadow = 0x55000000;
    static constexpr QRgb postColour = 0xFF76664D;
    static constexpr QRgb footColour = 0xFF89948D;
    static constexpr QRgb steelRim = 0xFF5E6E6D;
    static constexpr QRgb turnedAway = 0xFF747F79;
    static constexpr QRgb cableColour = 0xFF3D484A;
    static constexpr QRgb gullColour = 0xCCCED7D6;
    static constexpr QRgb nightTint = 0x18112243;
    static constexpr QRgb poleColour = 0xFF726858;
    static constexpr QRgb flagColour = 0xBBDDAD57;
    static constexpr QRgb rainColour = 0x557EB1BA;
    static constexpr QRgb stormTint = 0x183D6579;

    explicit JourneyWorldPainter(const JourneyModel &model);

    // The patrol's world paint over the route's pose list, then the route's overlay over everything, the shot
    // rings and the veil included.
    void paint(QPainter &painter, QSizeF size) override;
    // Where paint draws now: the poses with their shadows and stands, the shot rings, and the port's gulls and
    // cables, the factory's steam or the range's flags. None on the storm, whose forest and rain reach over most of
    // the scene (the palette's work on a named area of that share costs more than the pixels it leaves out), nor
    // under the arrival veil.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // The opaque cores of the pictures of the route's list in view; the overlays, the rain included, are laid over
    // them and leave them opaque.
    std::optional<QRegion> opaqueArea(QSizeF size) const override;
    // The storm's tint, the garage's flickering light and the night's tint, which paint leaves to the host: one
    // colour laid over the recoloured layer, so that the layer keeps to its painted area, and its clear pixels,
    // which the palette passes over, stay clear.
    std::optional<QColor> veil() const override;
    // A pose from elsewhere than the route's list, drawn at once after everything placed, as drawEntry draws it.
    void drawPose(QPainter &painter, QSizeF size, const PatrolPose &pose) override;
    // One entry of the route's pose list, by its class and picture code, drawn at once: its pictures queued as
    // drawPose's are, or the queue drawn first and then the entry through the painter.
    void drawEntry(QPainter &painter, QSizeF size, const JourneyPoseEntry &entry);
    // The queue, then the placed entries round by round.
    void drawQueued(QPainter &painter) override;

    // ---- the route overlays, as what is drawn -------------------------------------------------------------------
    // The rain's streak count at run time t: 45 to 100, 73 at t = 0.
    static int rainCount(double t);
    struct Streak {
        QLineF line;
        double width = 0;
    };
    static std::vector<Streak> rainStreaks(double t, QSizeF size);
    // The five gulls drifting to the right over the port.
    static std::vector<QPainterPath> gulls(double t, QSizeF size);
    // The two crane cables holding the container during the port's lowering event; none otherwise.
    std::vector<QLineF> craneCables(QSizeF size) const;
    // The factory's steam puffs: centre, radius and alpha of each.
    struct Puff {
        QPointF centre;
        double radius = 0;
        double alpha = 0;
    };
    std::vector<Puff> steamPuffs(QSizeF size) const;
    // The range's flags on poles beside the track.
    struct Flag {
        QLineF pole;
        double poleWidth = 0;
        QPainterPath flag;
    };
    std::vector<Flag> rangeFlags(QSizeF size) const;

private:
    // Where drawEntry draws `entry`, in scene pixels; empty when it draws nothing.
    QRectF entryArea(QSizeF size, const JourneyPoseEntry &entry) const;
    // Whether an entry is drawn through the painter (obstacles, walkers, range targets) rather than queued.
    static bool drawnThroughPainter(const JourneyPoseEntry &entry);
    // Draws an entry drawnThroughPainter names, over whatever the painter holds now.
    void drawPainted(QPainter &painter, QSizeF size, const JourneyPoseEntry &entry);
    // The figures placed in `round`, in the list's order.
    void drawRoundFigures(QPainter &painter, int round);
    // An entry drawn as a walker of a crowd (a walker pose on a route other than the range, in view); none else.
    std::optional<SheetWalker> crowdWalker(const JourneyPoseEntry &entry) const;
    static WalkerFrames walkerFrames(const CityAtlas &atlas, const PatrolPose &pose);
    void drawObstacle(QPainter &painter, const JourneyObstacle &obstacle);
    void drawTarget(QPainter &painter, QSizeF size, const PatrolPose &pose, bool facing);
    void drawJourneyWalker(QPainter &painter, const PatrolPose &pose);
    void drawWalkerShadow(QPainter &painter, const PatrolPose &pose, double aspect);
    void paintOverlay(QPainter &painter, QSizeF size);
    // Places each entry of the route's list in its round of drawing (see Placed).
    void drawPoses(QPainter &painter, QSizeF size) override;
    // For each entry of the list being painted, the device pixels it may touch (empty: it draws nothing), emptied
    // too for one whose pixels all lie in the opaque core of a nearer picture: it would set every pixel the entry
    // drew to its own.
    void findShownPixels(QPainter &painter, QSizeF size);
    bool withinCores(const QRect &pixels) const;

    const JourneyModel &m_journey;
    // The list being painted.
    std::vector<JourneyPoseEntry> m_entries;
    std::vector<QRect> m_entryPixels; // findShownPixels's, one per entry
    std::vector<QRect> m_cores;       // the opaque cores met while finding them, nearest first
    // An entry of the list being painted, placed in a round of drawing. A figure drawn through the painter in the
    // list's order would have the queue drawn before it: a round of the rasteriser's threads and a layer laid for
    // every walker and obstacle. Each round instead queues its pictures, draws the queue, then draws its figures;
    // an entry goes in the first round that keeps it over every earlier entry whose pixels it shares (a picture
    // over a figure: the round after the figure's). Only entries that share pixels keep their order, which is all
    // the pixels show: the same pixels as the list drawn in its order, in as few rounds as the figures allow.
    struct Placed {
        const JourneyPoseEntry *entry = nullptr; // in m_entries
        QRect pixels;                            // the device pixels it may touch
        int round = 0;
        bool figure = false; // drawn through the painter
    };
    std::vector<Placed> m_placed;
    // The placed entries that can put a later one in a round past the first: the figures and whatever is placed
    // past the first round.
    std::vector<Placed> m_raising;
    int m_rounds = 0;
    QSizeF m_size; // of the paint under way
    WalkerFramePainter m_walker;
    // A round's figures, its walkers as a crowd and the place of each walker among the figures; kept for their
    // room, so that a frame allocates nothing.
    std::vector<const JourneyPoseEntry *> m_roundFigures;
    std::vector<SheetWalker> m_crowd;
    std::vector<std::size_t> m_crowdFigures;
    OpacityLayerPainter m_layer;
    TexturedMeshBatch m_steam; // the factory's puffs of the frame
    // Blurred shadow ovals of a reference walker box, by sheet aspect in thousandths.
    QHash<int, QImage> m_shadows;
};

} // namespace velkor
