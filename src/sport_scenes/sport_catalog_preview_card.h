#pragma once

// A sport kind on its training-centre card: the kind's backdrop covering the card and one still frame of its
// targets. Every paint builds a throw-away model, poses it and disposes it again:
// - sporting: sporting clays of the default clay settings with seed 4, started at the signal and 1.8 s on, so the
//   first clay (launched at 0.65 s) is in the air;
// - the steel kinds: a sport model of the default settings, reset without demonstration or motion and awaiting the
//   signal, so every target stands in its still pose and the duel's score reads "0  :  0".

#include "scene_kit/scene_preview_card.h"
#include "sport_scenes/sport_kind.h"

#include <QImage>
#include <QSize>

namespace velkor {

ScenePreview sportCatalogPreview(SportKind kind);

// The card's picture at `size`: the bundled backdrop (a null picture leaves the card dark) and the preview frame.
QImage sportCatalogPicture(SportKind kind, QSize size);

class SportCatalogPreview : public ScenePreviewCard {
    Q_OBJECT

public:
    explicit SportCatalogPreview(SportKind kind, QWidget *parent = nullptr);

    SportKind kind() const { return m_kind; }

private:
    SportKind m_kind;
};

} // namespace velkor
