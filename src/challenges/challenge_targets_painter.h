#pragma once

// The targets of a challenge with their stands, rails, cables, lamps and labels, drawn from the model on every
// change. Every target lies where the model's center(), radius() and paperRect() put it, so what the shooter sees
// is what the model hit-tests. Steel plates, bars, feet and labels come from one SportTargetsPainter shared by the
// process; a = min(W, H) / 900 is the unit of bars, lamps and labels.
// - field: the current station's three targets (steel, IPSC papers, moving steel on rails); during a travel the
//   old station slides left and fades out in the first half, the new one slides in from the right and fades in
//   during the second half, each composited as one layer;
// - cascade: the rail with six plates on posts, lying, rising (the active one gold) or falling, their lamps, and
//   the release cables under the rail with a bead that reaches the next plate as it starts to rise;
// - memory: the frame with six panels; the lit panel glows cyan during the light show, hit panels turn dark.

#include "challenges/challenge_model.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/opacity_layer_painter.h"
#include "scene_kit/static_layer_picture.h"
#include "sport_scenes/steel_plate_stamps.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>

#include <array>
#include <vector>

namespace velkor {

class SportTargetsPainter;

class ChallengeTargetsPainter : public ScenePainter {
public:
    static constexpr QRgb labelColour = 0xFFEBDFC0;

    explicit ChallengeTargetsPainter(const ChallengeModel &model);

    const ChallengeModel &model() const { return m_model; }

    void paint(QPainter &painter, QSizeF size) override;
    // The field's station or stations in view, the cascade's rail, plates, cables and lamps, the memory's frame
    // and panels with the lit panel's glow.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // The stations, the cascade's rises and the light show follow the run time; only a hit plate folding or
    // falling moves on the clock itself, for a moment after the hit.
    bool followsRunTimeOnly() const override;
    // One field station's three targets, shifted by dx and composited with `opacity`.
    void field(QPainter &painter, QSizeF size, int station, double dx = 0, double opacity = 1);

    static void beam(QPainter &painter, QPointF from, QPointF to, double width);
    static void label(QPainter &painter, const QString &text, QPointF at, double size,
                      QColor color = QColor::fromRgba(labelColour));

    // Where the bead stands on the cascade's cable `cable` (from plate order[cable] to order[cable + 1]) when it
    // has run `along` (0 to 1) of the cable's length.
    static QPointF beadPoint(const ChallengeModel &model, QSizeF size, std::size_t cable, double along);

    // The steel materials every challenge painter borrows, made on first use and kept for the process.
    static SportTargetsPainter &materials();

private:
    void paintKind(QPainter &painter, QSizeF size);
    // A steel plate, drawn once into a picture of its own and copied while it keeps its shape and place: the
    // scratches clipped to its outline cost more than the rest of a frame.
    void plate(QPainter &painter, const QPainterPath &path, bool dark = false, bool gold = false);
    void drawStation(QPainter &painter, QSizeF size, int station);
    // Where drawStation() draws `station`, unshifted, wherever its moving plates swing.
    QRegion stationArea(QSizeF size, int station) const;
    // Where what stands still at `station` is drawn: the posts, feet and numbers of the first two, the rails of
    // the last.
    static QRegion stationStandArea(QSizeF size, int station);
    QRegion cascadeArea(QSizeF size) const;
    // Where the cascade's rail with the posts, feet, pivots and numbers is drawn.
    QRegion cascadeRailArea(QSizeF size) const;
    QRegion memoryArea(QSizeF size) const;
    // Where the memory's frame (its posts, feet and two cross beams) is drawn.
    static QRegion memoryFrameArea(QSizeF size);
    void paintCascade(QPainter &painter, QSizeF size);
    void paintMemory(QPainter &painter, QSizeF size);
    // The IPSC paper in `rect`, drawn once per size and copied.
    void paper(QPainter &painter, const QRectF &rect);
    // The lit panel's blurred cyan glow around `centre`, blurred once per radius and copied: a blur on every
    // frame of the light show would cost more than the rest of the frame.
    void glow(QPainter &painter, QPointF centre, double radius);
    // The cascade's cables [first, last) along `order`, copied from a kept picture: each is a long antialiased
    // curve that costs more to stroke than the rest of the cascade. Two pictures, the cables before the bead's and
    // those from it on, keep the bead between them.
    void cables(QPainter &painter, QSizeF size, std::size_t first, std::size_t last);
    struct Cables {
        StaticLayerPicture picture;
        std::vector<int> order;
        double radius = -1;
        std::size_t first = 0;
        std::size_t last = 0;
    };

    const ChallengeModel &m_model;
    SteelPlateStamps m_plates;
    OpacityLayerPainter m_outgoing;
    OpacityLayerPainter m_incoming;
    QImage m_paper;
    QSizeF m_paperSize;
    QImage m_glow;
    double m_glowRadius = 0;
    std::array<Cables, 2> m_cables; // before the running cable, and from it on
    // The cascade's rail with the plates' posts, feet, pivots and numbers, kept per size and plate radius.
    StaticLayerPicture m_rail;
    double m_railRadius = -1;
    // What stands still at each field station, kept per size.
    std::array<StaticLayerPicture, 3> m_stationStands;
    StaticLayerPicture m_memoryFrame;
    // A memory panel not lit now, with its bolts and ring, as it was last drawn.
    struct MemoryPanel {
        StaticLayerPicture picture;
        bool done = false;
        double radius = -1;
    };
    std::array<MemoryPanel, ChallengeModel::plates> m_memoryPanels;
};

} // namespace velkor
