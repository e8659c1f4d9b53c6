#pragma once

#include "scene_framework/arena_session.h"
#include "scene_framework/arena_shot_table_view.h"
#include "scene_framework/arena_split_strip_view.h"
#include "scene_framework/shot_group_plot_view.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>



namespace velkor {

// One run in full, in one vertically scrolling column: the caption line, the metric tiles of its scoring mode,
// the encounter or stage table some scenes store, the shot group of a ring run, the split strip and the table of
// every shot. A run without results shows one line that says what will appear.
class ArenaSessionDetails : public QScrollArea {
    Q_OBJECT

public:
    // `live`: the running session of the current-run tab; `demonstration`: it comes from demonstration mode.
    ArenaSessionDetails(ArenaSession session, bool live, bool demonstration, QWidget *parent = nullptr);

    // Shows another run. The scroll position belongs to a run: another id starts at the top.
    void setSession(ArenaSession session, bool live, bool demonstration);
    const ArenaSession &session() const { return m_session; }

    // Parts of the view, for the screens and tests that look inside; nullptr when the run does not show them.
    QLabel *captionLabel() const { return m_caption; }
    QLabel *emptyLabel() const { return m_empty; }
    ArenaShotTableView *shotTable() const { return m_shotTable; }
    ArenaSplitStripView *splitStrip() const { return m_splitStrip; }
    ShotGroupPlotView *groupPlot() const { return m_groupPlot; }
    // The tiles as "caption: value" lines, in the order shown.
    QStringList tileTexts() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    // Keeps each tile within the view's width.
    void fitTiles();

    ArenaSession m_session;
    bool m_live;
    bool m_demonstration;
    QPointer<QLabel> m_caption;
    QPointer<QLabel> m_empty;
    QPointer<ArenaShotTableView> m_shotTable;
    QPointer<ArenaSplitStripView> m_splitStrip;
    QPointer<ShotGroupPlotView> m_groupPlot;
    QPointer<QWidget> m_tiles;
};

} // namespace velkor
