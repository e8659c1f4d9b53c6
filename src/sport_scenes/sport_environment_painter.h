#pragma once

// A sport scene's backdrop: the kind's picture covering the scene, shaded a little at the top and the bottom.
// The composed picture is kept per size: the host paints the backdrop once per size anyway, and the catalogue
// preview paints it on every paint of its card.

#include "scene_framework/scene_painter.h"
#include "scene_kit/covered_backdrop.h"

#include <QImage>

namespace velkor {

class SportEnvironmentPainter : public ScenePainter {
public:
    explicit SportEnvironmentPainter(QImage picture);

    const QImage &picture() const { return m_backdrop.picture(); }
    void paint(QPainter &painter, QSizeF size) override;

private:
    CoveredBackdrop m_backdrop;
};

} // namespace velkor
