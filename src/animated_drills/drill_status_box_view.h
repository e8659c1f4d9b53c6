#pragma once

// The drills' status box over the scene: the round line ("RUNDA 2/5 • TRAF: ZIELONY", in the current language),
// and while the spoken command has failed, its error in orange with "PONÓW KOMENDĘ" under it, which speaks the
// command again. The box lets clicks through to the scene except on itself.

#include "scene_kit/scene_status_box_view.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace velkor {

class DrillModel;

class DrillStatusBoxView : public SceneStatusBoxView {
    Q_OBJECT

public:
    explicit DrillStatusBoxView(DrillModel &model, QWidget *parent = nullptr);

    QLabel *errorLabel() const { return m_error; }
    QPushButton *retryButton() const { return m_retry; }

private:
    void refreshError();

    QPointer<DrillModel> m_model;
    QLabel *m_error;
    QPushButton *m_retry;
};

} // namespace velkor
