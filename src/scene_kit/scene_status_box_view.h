#pragma once

// The status box a scene lays over its view (its definition's overlay): a dark rounded box 24 px from the left,
// 222 px from the top and 260 px from the right of the scene, with one status line, left-aligned:
// "START, GDY JESTEŚ GOTOWY" while the model waits for the start signal, the scene's own stage text while the run
// goes on, and "KONIEC • <cleared>/<goal> CELÓW" once it is complete; all in the current language. It follows
// every change of the model. Scenes give their own look, and may add rows under the line (a retry button).

#include "platform/app_palette.h"
#include "scene_framework/arena_model.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace velkor {

struct SceneStatusLook {
    QColor background = AppPalette::shade;
    QColor border = QColor(0x33ffffff);
    QColor text = QColor(0xffffffff);
    int fontPixelSize = 22;
    bool bold = true;
    int radius = 14;
    QMargins padding = QMargins(18, 12, 18, 12);
    int minimumHeight = 56;
    // The box lets clicks through to the scene; a box with controls of its own takes the clicks on it.
    bool passesPointer = true;
    // false: the box holds only the scene's rows (a scene that shows its own lines instead of the status).
    bool showsStatusLine = true;
    // true: the box is as wide as its content instead of reaching to the right inset.
    bool fitsContent = false;
};

// What the scene tells the box: its stage text while running, and its goal for the completion line.
struct SceneStatusSource {
    std::function<QString()> stageText;
    std::function<int()> goal; // none: the model's goalCount
};

// The Polish status line for the model's present state.
QString sceneStatusText(const ArenaModel &model, const SceneStatusSource &source);

class SceneStatusBoxView : public QWidget {
    Q_OBJECT

public:
    static constexpr int leftInset = 24;
    static constexpr int topInset = 222;
    static constexpr int rightInset = 260;

    // Fills the scene view it is laid over; the box sits at the insets.
    SceneStatusBoxView(ArenaModel &model, SceneStatusSource source, SceneStatusLook look = {},
                       QWidget *parent = nullptr);

    // The line as shown.
    QString text() const;
    QFrame *box() const { return m_box; }
    // Rows under the status line belong to the scene.
    QVBoxLayout *rows() const { return m_rows; }

    // Reads the model again; it is called on every change of the model and of the language.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateMask();

    QPointer<ArenaModel> m_model;
    SceneStatusSource m_source;
    SceneStatusLook m_look;
    QFrame *m_box;
    QLabel *m_line;
    QVBoxLayout *m_rows;
};

} // namespace velkor
