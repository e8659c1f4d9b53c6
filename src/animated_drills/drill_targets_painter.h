#pragma once

// A drill's targets and shot markers, drawn from the model's own geometry (center, radius, panelRect, paperRect,
// perspective), so what the shooter sees is exactly what the model's hit test takes:
// - biathlon: two wind flags and, with snow on, falling snow over the range; the grey board on two legs, five
//   black plates with their numbers, and on a closed plate the white shutter that slides down over it in 0.36 s,
//   then a small dot at its centre;
// - tunnel: the trolley high in the hall, its hanger and cross bar, the IPSC paper target with its floor shadow,
//   and the hole of the round's last hit;
// - command: a few leaves drifting over the ground, then six coloured panels with cream symbols on steel posts,
//   turning edge-on between rounds.
// Markers are rings that grow and fade for 0.45 s. Steel parts and plate numbers are the sport scenes' steel,
// through one shared sport painter made on first use.

#include "scene_framework/scene_painter.h"
#include "scene_kit/static_layer_picture.h"
#include "sport_scenes/steel_plate_stamps.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRgb>

#include <array>

namespace velkor {

class DrillModel;
class SportTargetsPainter;

class DrillTargetsPainter : public ScenePainter {
public:
    // Panel colours by colour index; they match the spoken and written colour names.
    static constexpr std::array<QRgb, 6> panelColours{0xFFC13B38, 0xFF397EC0, 0xFF478D55,
                                                      0xFFE6CA51, 0xFFD77F32, 0xFF8B61AD};
    static constexpr QRgb hitMarkerColour = 0xFFB4F9CB;
    static constexpr QRgb missMarkerColour = 0xFFF79B7E;
    static constexpr double shutterTime = 0.36;
    static constexpr double markerAge = 0.45;

    // `scenery`: also the flags, snow and leaves that move over the scene's background (a catalogue card shows
    // its still picture under the targets alone).
    explicit DrillTargetsPainter(const DrillModel &model, bool scenery = true);

    void paint(QPainter &painter, QSizeF size) override;
    // The biathlon's flags, snow and board, the tunnel's trolley, hanger, paper and floor shadow, the command
    // drill's leaves and panels (each with its stand, foot and shadows), and the fresh markers.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // The tunnel, the board and the panels follow the run time; on the clock itself move only the scenery (the
    // biathlon's flags and snow, the command drill's leaves) and a shutter sliding over a hit plate.
    bool followsRunTimeOnly() const override;

    // The closed outline of symbol `index` (circle, triangle, square, star, diamond, cross) of size `size` about
    // `centre`.
    static QPainterPath symbol(int index, QPointF centre, double size);
    // The shared steel painter, made on first use and kept for the process.
    static SportTargetsPainter &material();

private:
    void paintBiathlon(QPainter &painter, QSizeF size);
    void paintTunnel(QPainter &painter, QSizeF size);
    // The IPSC print costs more than the rest of the tunnel together and keeps its place while the target stands:
    // it is drawn into a picture and copied while its size and its place within a pixel stay the same.
    void paintPaper(QPainter &painter, const QRectF &paper);
    void paintCommand(QPainter &painter, QSizeF size);
    void paintMarkers(QPainter &painter) const;
    QRegion biathlonArea(QSizeF size) const;
    QRegion tunnelArea(QSizeF size) const;
    QRegion commandArea(QSizeF size) const;
    // Where a command panel whose frame lies in `frame` is drawn with its blurred shadow, for panels of radius
    // `r`; the squeeze only narrows it.
    static QRectF commandPanelReach(const QRectF &frame, double r);
    // Where the post and foot of the command panel centred at `c` are drawn, for panels of radius `r`.
    static QRegion commandStandArea(QPointF c, QSizeF size, double r);

    QPointer<const DrillModel> m_model;
    bool m_scenery;
    QImage m_paper; // the tunnel's print as last drawn
    QSizeF m_paperSize;
    QPointF m_paperPhase;
    QPainter::RenderHints m_paperHints;
    // The command panels' steel frames, copied from pictures while the panels stand: the steel's scratches
    // cost more than the rest of the frame.
    SteelPlateStamps m_frames;
    // Each command panel's post and foot, which stand still: kept as a picture per size and panel radius.
    std::array<StaticLayerPicture, 6> m_stands;
    double m_standRadius = -1;
    // Each standing command panel (shadow, frame, face, symbol and bolts) as last drawn, with its colour, symbol
    // and radius.
    struct CommandPanel {
        StaticLayerPicture picture;
        int colour = -1;
        int symbol = -1;
        double radius = -1;
    };
    std::array<CommandPanel, 6> m_panels;
    // The biathlon's board with its legs and open plates, kept as a picture per size and plate radius.
    StaticLayerPicture m_board;
    double m_boardRadius = -1;
};

} // namespace velkor
