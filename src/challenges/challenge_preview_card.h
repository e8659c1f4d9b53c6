#pragma once

// A challenge on its training-centre card: the kind's picture covering the card and one still frame of its
// targets. Every paint builds a throw-away model with the preview settings (the defaults in a fixed order),
// starts it at the signal and one second on, paints its targets once and disposes it: the first field station
// standing, the leftmost cascade plate raised and active, the first memory panel lit, whatever the user's stored
// settings say.

#include "challenges/challenge_kind.h"
#include "scene_kit/scene_preview_card.h"

#include <QImage>
#include <QSize>

namespace velkor {

ScenePreview challengePreview(ChallengeKind kind);

// The card's picture at `size`: the bundled picture (a null picture leaves the card dark) and the preview frame.
QImage challengeCatalogPicture(ChallengeKind kind, QSize size);

class ChallengePreview : public ScenePreviewCard {
    Q_OBJECT

public:
    explicit ChallengePreview(ChallengeKind kind, QWidget *parent = nullptr);

    ChallengeKind kind() const { return m_kind; }

private:
    ChallengeKind m_kind;
};

} // namespace velkor
