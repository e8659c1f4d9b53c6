#pragma once

// A drill kind on its training-centre card: the kind's background covering the card and one still frame of its
// targets, as they stand one second after the start signal with the preview settings (fixed layout, no voice).
// Every paint builds a throw-away model without a command player, poses it and disposes it again, so the card never
// speaks a command nor saves a session, and one size always gives the same pixels.

#include "animated_drills/drill_kind.h"
#include "scene_kit/scene_preview_card.h"

#include <QImage>
#include <QSize>

namespace velkor {

ScenePreview drillCatalogPreview(DrillKind kind);

// The card's picture at `size`: the bundled background (a missing one leaves the card dark) and the preview frame.
QImage drillCatalogPicture(DrillKind kind, QSize size);

class DrillPreview : public ScenePreviewCard {
    Q_OBJECT

public:
    explicit DrillPreview(DrillKind kind, QWidget *parent = nullptr);

    DrillKind kind() const { return m_kind; }

private:
    DrillKind m_kind;
};

} // namespace velkor
