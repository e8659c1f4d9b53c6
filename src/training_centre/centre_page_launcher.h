#pragma once

// Opening a built-in training centre entry: the page of its scene (training_centre_page_openers.h) pushed on the
// navigator, or the "not available yet" page with its way back; and the cards' scene pictures.

#include "training_centre/training_centre_page_openers.h"

#include <QImage>

namespace velkor {

class Navigator;

// Pushes the page of key `key` (-1 … -26) and returns it. Nothing waits for the page: closing it shows the centre.
QWidget *openCentreScene(Navigator &navigator, int key, const CentreSceneArguments &arguments);

// The picture the scene of `key` paints for its card, scaled down to cover centreCardPictureSize and kept in the
// shared scene picture cache (within its budget once no card shows it), so that a centre scrolled from end to end
// holds its cards' pictures at the size they are shown; painted again only after the cache let it go. A null image
// when the scene paints none.
QImage centreScenePicture(int key);

} // namespace velkor
