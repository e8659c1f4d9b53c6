#pragma once

// The parking scene's figures, in drawing order: the opponent on its board with its shadow and label while it is
// shown, the three pedestrians farthest first (each a cross-fade of two walk frames with a ground shadow and a
// "do not shoot" label), the shot markers fading over a second, a few leaves drifting on the ground, and the
// no-shoot notice after a pedestrian was hit. The pedestrian and no-shoot texts are Polish or English by the
// language chosen when the painter is made; the opponent's label is the same in both.

#include "parking/parking_assets.h"
#include "scene_framework/scene_painter.h"
#include "scene_kit/static_layer_picture.h"
#include "scene_kit/walker_frame_painter.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>

class QPointF;

namespace velkor {

class ParkingModel;
struct PedestrianPose;

class ParkingTargetsPainter : public ScenePainter {
public:
    ParkingTargetsPainter(const ParkingModel &model, ParkingAssets assets, bool english);
    // English when the application's language is English now.
    ParkingTargetsPainter(const ParkingModel &model, ParkingAssets assets);

    void paint(QPainter &painter, QSizeF size) override;
    // The opponent while shown, the pedestrians, their shadows and labels, the markers, the leaves and the
    // no-shoot notice.
    std::optional<QRegion> paintedArea(QSizeF size) const override;
    // Standing pedestrians (the static mode, or a run over) leave nothing moving on the clock but the markers'
    // fade; walking ones move on the scene clock, also while the scene awaits its start.
    bool followsRunTimeOnly() const override;

    bool english() const { return m_english; }
    // The labels of the last paint, in drawing order.
    const QStringList &labels() const { return m_labels; }

    // `text` in bold with a little letter spacing on a dark rounded plate centred on `centre`.
    static void label(QPainter &painter, const QString &text, QPointF centre, QColor colour, int fontSize = 11);
    // The plate label() draws for `text` centred on `centre`.
    static QRectF labelPlate(const QString &text, QPointF centre, int fontSize = 11);

private:
    void paintOpponent(QPainter &painter, QSizeF size);
    void paintPeople(QPainter &painter, QSizeF size);
    void paintMarkers(QPainter &painter);
    void paintLeaves(QPainter &painter, QSizeF size);
    // The walk frames of `pose` with their figures, as the walker painter takes them.
    WalkerFrames walkerFrames(const PedestrianPose &pose) const;
    void drawLabel(QPainter &painter, const QString &text, QPointF centre, QColor colour, int fontSize = 11);
    QString pedestrianText() const;
    QString noShootText() const;

    QPointer<const ParkingModel> m_model;
    ParkingAssets m_assets;
    bool m_english;
    WalkerFramePainter m_walker;
    // The opponent scaled onto its board, kept while the board stands where it stood: scaling the picture
    // smoothly on every frame costs most of a frame.
    StaticLayerPicture m_opponent;
    QRectF m_opponentBoard;
    QStringList m_labels;
};

} // namespace velkor
