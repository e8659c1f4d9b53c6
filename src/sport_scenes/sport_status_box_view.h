#pragma once

// The sport scenes' status box over the scene: one line of the scene's counts, shown as composed (not translated),
// in a small dark-green box 24 px from the left and 222 px from the top that lets clicks through. It is rebuilt at
// every change of the model.
//   sporting:          "WYRZUCONE 3  •  TRAFIONE 1  •  ODLECIAŁY 1"
//   duel:              "TY 2 : 1 RYWAL  •  ZŁOTY CEL NA KOŃCU" (then "WYGRANA" or "RYWAL PIERWSZY")
//   mechanical:        "KOLEJNOŚĆ 1 → 2 → 3 → 4 → 5 → 6"
//   texas, pendulum:   "2/5 CELÓW"

#include "scene_kit/scene_status_box_view.h"

#include <QPointer>

#include <functional>

class QLabel;

namespace velkor {

class ClayModel;
class SportModel;

QString sportStatusText(const SportModel &model);
QString sportingStatusText(const ClayModel &model);

class SportStatusBoxView : public SceneStatusBoxView {
    Q_OBJECT

public:
    // `line` composes the text from the model it reads; it is called at every change of `model`.
    SportStatusBoxView(ArenaModel &model, std::function<QString()> line, QWidget *parent = nullptr);

    QString line() const;
    QLabel *label() const { return m_label; }

private:
    void refreshLine();

    QPointer<ArenaModel> m_model;
    std::function<QString()> m_compose;
    QLabel *m_label;
};

} // namespace velkor
