#pragma once

// Makes the precision lab's controls panel for the scene's description, which knows no widgets.

#include <functional>

class QWidget;

namespace velkor {

class PrecisionModel;

// A new PrecisionControls over `model`; the host takes it as the scene's overlay.
QWidget *createPrecisionControls(PrecisionModel &model, std::function<void()> restart);

} // namespace velkor
