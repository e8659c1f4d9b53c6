/*
 * Feeds the shared status box with the challenge's stage text and goal and sets its look. The
 * texts are pulled through callables, so the box gets the model's values as they stand at each
 * call.
 */
#include "challenges/challenge_status_box_view.h"

#include "challenges/challenge_model.h"

namespace velkor {

namespace {

// The callables hold a reference, so the model must outlive them.
SceneStatusSource challengeSource(const ChallengeModel &model)
{
    SceneStatusSource source;
    source.stageText = [&model] { return model.stageLabel(); };
    source.goal = [&model] { return model.goalCount(); };
    return source;
}

SceneStatusLook challengeLook()
{
    SceneStatusLook look;
    // The top byte is the alpha: 0xB8 is about 72 % opaque, the border's 0x40 about 25 %.
    look.background = QColor::fromRgba(0xB80D1416);
    look.border = QColor::fromRgba(0x40A9D6C8);
    look.text = QColor::fromRgba(0xFFEBDFC0);
    look.fontPixelSize = 20;
    look.radius = 12;
    return look;
}

} // namespace

ChallengeStatusBoxView::ChallengeStatusBoxView(ChallengeModel &model, QWidget *parent)
    : SceneStatusBoxView(model, challengeSource(model), challengeLook(), parent)
{
    setObjectName(QStringLiteral("challengeStatusBox"));
}

} // namespace velkor
