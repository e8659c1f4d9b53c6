#pragma once

// The background of a challenge. The field course shows a crop of its wide panorama in the scene's proportions
// (at most 60 % of the picture's width, from 65 % of its height down the middle): the first station the left
// part, the second the middle, the third the right, and a travel pans between them as the model's cameraStation
// moves. The cascade and the memory test show their picture scaled to cover the scene. Over every kind lies a
// vertical shade, dark at the top, clear at mid-height and a little darker at the bottom.
//
// The shaded picture is kept per scene size, so a frame is one copy: for the field the whole band of the
// panorama the crops come from, scaled and shaded once, of which each frame copies its window.

#include "challenges/challenge_model.h"
#include "scene_framework/scene_painter.h"

#include <QImage>
#include <QSize>

#include <optional>

namespace velkor {

class ChallengeEnvironmentPainter : public ScenePainter {
public:
    ChallengeEnvironmentPainter(QImage picture, const ChallengeModel &model);

    void paint(QPainter &painter, QSizeF size) override;
    // The field's view pans with the model: it is painted again when the camera has moved since the last paint,
    // and kept while the station stands.
    bool followsModel() const override;

    const QImage &picture() const { return m_picture; }
    const ChallengeModel &model() const { return m_model; }

    // The field's crop of a picture of `picture` pixels for a scene of `size` at the camera's station (0..2).
    static QRectF fieldCrop(QSizeF picture, QSizeF size, double cameraStation);

private:
    void compose(QSize pixels);

    QImage m_picture;
    const ChallengeModel &m_model;
    QImage m_composed; // cascade and memory: the scene; field: the shaded band
    QSize m_composedSize;
    double m_bandScale = 1; // field: band pixels per picture pixel
    std::optional<double> m_paintedStation; // field: the camera station of the last paint
};

} // namespace velkor
