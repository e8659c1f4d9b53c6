#pragma once

#include "scene_framework/scene_painter.h"
#include "scene_kit/scene_preview_card.h"

namespace velkor {

// The rotor on the training centre's card: on every paint a fresh model as the scene makes it (frame at
// −0.25 rad, all six plates on, no shots) is painted once and disposed. The card never asks for a repaint.
class RotorPreviewPainter : public ScenePainter {
public:
    void paint(QPainter &painter, QSizeF size) override;
};

// The same still as a card preview: unlike most scenes the rotor is shown as it stands before a run, unturned.
ScenePreview rotorPreview();

} // namespace velkor
