#pragma once

// The row of scene editing buttons under the stage builder's title: the scene editor, the zones of a custom
// picture target when one is selected, and a hint on editing the targets directly on the stage. Stateless: it is
// built from the selected target's kind and the two actions, and handed new ones in place with the panel.

#include "targets/target_kind.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace velkor {

class SceneEditingTools : public QWidget {
    Q_OBJECT

public:
    // `selectedKind`: the kind of the builder's target type (none when unknown); the custom zones button is there
    // only for a custom picture kind. An empty action (no home screen to act) leaves its button disabled.
    SceneEditingTools(std::optional<TargetKind> selectedKind, std::function<void()> editScene,
                      std::function<void()> editCustomTarget, QWidget *parent = nullptr);

    // The custom zones button comes or goes with the kind; a press calls the newest action.
    void setInputs(std::optional<TargetKind> selectedKind, std::function<void()> editScene,
                   std::function<void()> editCustomTarget);

    QPushButton *editSceneButton() const { return m_editScene; }
    // Only for a custom picture target.
    QPushButton *customZonesButton() const { return m_customZones; }
    QLabel *hint() const { return m_hint; }

    static constexpr int hintFontPixels = 12;
    static constexpr unsigned hintColour = 0xFFB9C7CE;

private:
    QPushButton *m_editScene;
    QPushButton *m_customZones = nullptr;
    QLabel *m_hint;
    QWidget *m_buttonRow;
    std::function<void()> m_editSceneAction;
    std::function<void()> m_editCustomTarget;
};

} // namespace velkor
