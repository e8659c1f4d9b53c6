#pragma once

// Opening a built-in training centre entry: the page of its scene (training_centre_page_openers.h) pushed on the
// navigator, or the "not available yet" page with its way back; and the cards' scene pictures, painted once.

#include "training_centre/training_centre_page_openers.h"

#include <QImage>

namespace velkor {

class Navigator;

// Pushes the page of key `key` (-1 … -26) and returns it. Nothing waits for the page: closing it shows the centre.
QWidget *openCentreScene(Navigator &navigator, int key, const CentreSceneArguments &arguments);

// The picture the scene of `key` paints for its card, painted at the first request and kept for the process; a
// null image when the scene paints none.
QImage centreScenePicture(int key);

} // namespace velkor
