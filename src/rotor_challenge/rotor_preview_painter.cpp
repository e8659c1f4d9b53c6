/*
 * Paints the rotor's plates and stand from a throwaway model, and builds the card preview from the
 * same model and painter types.
 */
#include "rotor_challenge/rotor_preview_painter.h"

#include "rotor_challenge/rotor_model.h"
#include "rotor_challenge/rotor_targets_painter.h"

namespace velkor {

void RotorPreviewPainter::paint(QPainter &painter, QSizeF size)
{
    RotorModel model;
    RotorTargetsPainter(model).paint(painter, size);
    model.dispose();
}

ScenePreview rotorPreview()
{
    ScenePreview preview = scenePreviewOf<RotorModel>(
        [] { return std::make_unique<RotorModel>(); },
        [](RotorModel &model) { return std::make_shared<RotorTargetsPainter>(model); });
    // A pose that does nothing leaves the model at its starting angle.
    preview.pose = [](ArenaModel &, QSizeF) {};
    return preview;
}

} // namespace velkor
