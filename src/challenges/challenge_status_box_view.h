#pragma once

// The challenge's status box over the scene, 24 px from the left, 222 px from the top and 260 px from the right,
// letting clicks through: "START, GDY JESTEŚ GOTOWY" before the start signal, the model's stage text while the run
// goes on, then "KONIEC • <hits>/<goal> CELÓW" (goal 9 for the field, 6 for the cascade, the sequence length for
// the memory test), all in the current language. It follows every change of the model.

#include "scene_kit/scene_status_box_view.h"

namespace velkor {

class ChallengeModel;

class ChallengeStatusBoxView : public SceneStatusBoxView {
    Q_OBJECT

public:
    explicit ChallengeStatusBoxView(ChallengeModel &model, QWidget *parent = nullptr);
};

} // namespace velkor
