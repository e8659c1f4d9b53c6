#pragma once

// The clay range's counter box over the scene: the clays launched and hit on one line, the clays that flew out on
// the next ("WYRZUCONE 3   •   TRAFIONE 1" / "ODLECIAŁY 1", in English "LAUNCHED", "HIT", "ESCAPED"). It lets
// clicks through and follows every change of the model and of the language.

#include "scene_kit/scene_status_box_view.h"

#include <QPointer>

class QLabel;

namespace velkor {

class ClayModel;

class ClayCounterBoxView : public SceneStatusBoxView {
    Q_OBJECT

public:
    explicit ClayCounterBoxView(ClayModel &model, QWidget *parent = nullptr);

    QString launchedLine() const;
    QString escapedLine() const;

    void refreshCounts();

private:
    QPointer<ClayModel> m_model;
    QLabel *m_launched;
    QLabel *m_escaped;
};

} // namespace velkor
