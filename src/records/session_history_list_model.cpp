/*
 * Flattens the sessions into rows of two kinds: a heading, whose entry is -1, and an entry row
 * holding an index into m_entries. setEntries rebuilds rows and text slots together inside a model
 * reset, so the indexes always fit the list they point into. data() finds the row, then the
 * session or its cached texts, and flags() asks data() which kind the row is.
 */
#include "records/session_history_list_model.h"

#include "l10n/app_localizations.h"
#include "training/history_calendar.h"

namespace velkor {

void SessionHistoryListModel::setEntries(std::vector<CalendarSession> entries)
{
    beginResetModel();
    m_catalogue = &AppLocalizations::of();
    m_entries = std::move(entries);
    m_rows.clear();
    m_rows.reserve(m_entries.size() * 2);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // When this holds for entries 0 and 2 of three, the rows' entries become -1, 0, 1, -1, 2.
        if (startsCalendarDay(m_entries, i))
            m_rows.push_back({-1, m_entries[i].day()});
        m_rows.push_back({static_cast<int>(i), m_entries[i].day()});
    }
    // One empty slot an entry; texts made for the former list must go, since the same index now
    // means another session.
    m_texts.assign(m_entries.size(), std::nullopt);
    endResetModel();
}

const SessionHistoryListModel::EntryTexts &SessionHistoryListModel::textsOf(int entry) const
{
    // `entry` must not be a heading's -1, which the cast would turn into a huge index; data()
    // tests for a heading before it calls here.
    std::optional<EntryTexts> &texts = m_texts[static_cast<std::size_t>(entry)];
    if (!texts) {
        const CalendarSession &session = m_entries[static_cast<std::size_t>(entry)];
        texts = EntryTexts{calendarEntryClock(session), session.summary(*m_catalogue),
                           calendarEntryFigures(session, m_catalogue->isEnglish())};
    }
    return *texts;
}

int SessionHistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SessionHistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return {};
    const Row &row = m_rows[static_cast<std::size_t>(index.row())];
    const bool heading = row.entry < 0;
    switch (role) {
    case Qt::DisplayRole:
        return heading ? historyDayLabel(row.day) : m_entries[static_cast<std::size_t>(row.entry)].title();
    case headingRole:
        return heading;
    case clockRole:
        return heading ? QVariant() : textsOf(row.entry).clock;
    case summaryRole:
        return heading ? QVariant() : textsOf(row.entry).summary;
    case figuresRole:
        return heading ? QVariant() : textsOf(row.entry).figures;
    case entryRole:
        return row.entry;
    default:
        return {};
    }
}

Qt::ItemFlags SessionHistoryListModel::flags(const QModelIndex &index) const
{
    // Headings get no flags at all, and entries are enabled but not selectable.
    if (!index.isValid() || data(index, headingRole).toBool())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

} // namespace velkor
