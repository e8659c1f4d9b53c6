#pragma once

// A widget that keeps its drawing in a picture of its own and shows it by copying it whole. Whoever draws such a
// widget through a filter (the projection palette) reads the picture instead of having the widget copy it into a
// picture of its own first: a full-screen layer copied on every frame costs a copy of millions of pixels.

#include <QImage>
#include <QRegion>

namespace velkor {

class KeptPictureSource {
public:
    // The picture as the widget would show it now, painted first where it is out of date; null where the widget
    // keeps none (it is then drawn as any widget). Valid until the widget is painted, resized or changed again.
    virtual const QImage &pictureNow() = 0;
    // The pixels of that picture left unpainted because opaque pixels of a layer above cover them wherever they
    // show: what they hold never shows, so a filter need not read them.
    virtual QRegion pixelsLeftOut() const = 0;

protected:
    ~KeptPictureSource() = default;
};

} // namespace velkor
