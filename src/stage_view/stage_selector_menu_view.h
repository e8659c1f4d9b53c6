#pragma once

// The stage selector's drop-down: one 48-pixel entry per library stage, in the window's overlay layer under the
// selector. The list stays inside the window: as high as its entries where they fit below the selector, opening
// upward where only there they fit, else as high as the larger room with its entries scrolling. A press beside the
// list or Esc closes it; a click on an entry closes it and chooses that stage. The keyboard works it as a menu: Up and
// Down move the highlight (from none to the first or the last entry, wrapping at the ends), Home and End go to the
// first and the last, Enter or Return chooses the highlighted entry (or highlights the first while none is), and the
// highlighted entry is scrolled into view. The pointer moving over an entry highlights it too.

#include "targets/stage_configuration.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QScrollArea;

namespace velkor {

// One stage of the list: a radio mark, the shown name (a star after a favourite) and, smaller, the translated
// category and the shown description, both cut with an ellipsis and whole in the tool tip.
class StageMenuEntry : public QWidget {
    Q_OBJECT

public:
    static constexpr int entryHeight = 48;
    static constexpr int entryWidth = 420;

    // `onChoose` gets the entry's index on a click; `onPointer` gets it with true when the pointer moves over the
    // entry and with false when it leaves.
    StageMenuEntry(int index, const StageConfiguration &stage, bool selected, std::function<void(int)> onChoose,
                   std::function<void(int, bool)> onPointer, QWidget *parent = nullptr);

    int index() const { return m_index; }
    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_index;
    bool m_selected;
    bool m_highlighted = false;
    QString m_name;
    QString m_detail;
    std::function<void(int)> m_onChoose;
    std::function<void(int, bool)> m_onPointer;
};

class StageSelectorMenu : public QWidget {
    Q_OBJECT

public:
    // Pixels kept free between the list and the window's edges, and between the list and the selector.
    static constexpr int windowMargin = 8;
    static constexpr int selectorGap = 4;

    // `selectedIndex` is marked (-1: none); `onChoose` gets the index of the entry clicked, after the list has closed.
    StageSelectorMenu(const QList<StageConfiguration> &stages, int selectedIndex, QWidget *selector,
                      std::function<void(int)> onChoose, QWidget *parent = nullptr);

    // Where the list goes for a selector at `anchor` in `area` (the layer less its margins): centred under the
    // selector at the list's own height where that fits below, above the selector where it fits only there, else in
    // the taller of the two rooms at that room's height.
    static QRect placement(const QRect &anchor, const QSize &list, const QRect &area);

    // The layer covers the whole overlay host, so that a press anywhere beside the list reaches it.
    QSize sizeHint() const override;

    QFrame *box() const { return m_box; }
    QScrollArea *scroller() const { return m_scroller; }
    const QList<StageMenuEntry *> &entries() const { return m_entries; }
    // The entry that Enter or Return would choose, -1 while none is highlighted.
    int highlightedIndex() const { return m_highlighted; }
    // Closes the list through the overlay host that shows it.
    void dismiss();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeBox();
    void highlight(int index, bool byPointer);
    void choose(int index);

    QPointer<QWidget> m_selector;
    std::function<void(int)> m_onChoose;
    int m_highlighted = -1;
    bool m_highlightedByPointer = false;
    QFrame *m_box;
    QScrollArea *m_scroller;
    QList<StageMenuEntry *> m_entries;
};

} // namespace velkor
