#pragma once

// The rows of the history card's list: a day heading above the first entry of each local day, then the entries.
// Headings and entries are painted by SessionHistoryRowPainter (session_history_row_painter.h); a list of thousands of runs stays one view. An
// entry's texts are made when the view first asks for them, so a long history costs only the rows shown.

#include "records/calendar_session.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace velkor {

class AppLocalizations;

class SessionHistoryListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        headingRole = Qt::UserRole + 1, // bool: a day heading
        clockRole,                      // "14:05"
        summaryRole,                    // first subtitle line
        figuresRole,                    // second subtitle line
        entryRole,                      // int: index into the shown entries; -1 for a heading
    };

    using QAbstractListModel::QAbstractListModel;

    // The shown entries, latest first; texts in the language chosen now.
    void setEntries(std::vector<CalendarSession> entries);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        int entry = -1; // the entry's index, or -1 for a heading
        QDate day;      // of a heading
    };
    struct EntryTexts {
        QString clock;
        QString summary;
        QString figures;
    };
    const EntryTexts &textsOf(int entry) const;

    std::vector<CalendarSession> m_entries;
    std::vector<Row> m_rows;
    const AppLocalizations *m_catalogue = nullptr;
    mutable std::vector<std::optional<EntryTexts>> m_texts;
};

} // namespace velkor
