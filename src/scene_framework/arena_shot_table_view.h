#pragma once

#include "scene_framework/arena_session.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace velkor {

// One row of the shot table: five cell texts (Polish where they are words), whether it is the column header
// and whether its shot hit a target.
struct ShotTableRow {
    std::array<QString, 5> cells;
    bool header = false;
    bool hit = false;

    static ShotTableRow columnHeader();
    static ShotTableRow of(const ArenaShot &shot);
};

// Every shot of a run as a row: number, time from the start, split, target and result, under a header row.
// The rows are painted, not made of widgets, and a row's texts are built only when it first scrolls into view,
// so a run of thousands of shots costs no more to open than a short one.
class ArenaShotTableView : public QWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 30;
    static constexpr int rowHeight = 30;

    explicit ArenaShotTableView(ArenaSession session, QWidget *parent = nullptr);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // How many shot rows have been built so far.
    int builtRowCount() const { return m_built; }
    // The row of shot `index` (from 0), built now if it was not yet.
    const ShotTableRow &row(int index) const;
    // The top of shot row `index` in the table's own coordinates.
    static int rowTop(int index) { return headerHeight + 1 + index * rowHeight; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void forgetRows();

    ArenaSession m_session;
    mutable std::vector<std::optional<ShotTableRow>> m_rows;
    mutable int m_built = 0;
};

} // namespace velkor
