/*
 * Shows stage records and scene sessions as one list beside a calendar that filters it by day. The
 * two sources are kept apart in m_recordEntries and m_sceneEntries, so either can be replaced
 * without reading the other again. Each change of records, scene sessions, chosen day, loading
 * state or language ends in rebuild(), which merges and filters the entries and then updates the
 * widgets from the result. The scene sessions come from a coroutine that may outlive the card, so
 * it touches the members again only after its ticket proves current.
 */
#include "records/session_history_card.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_shell.h"
#include "platform/app_style.h"
#include "platform/overlay_host.h"
#include "platform/shared_load.h"
#include "records/records_card_parts.h"
#include "records/scene_session_dialog.h"
#include "records/session_history_list_model.h"
#include "records/session_history_row_painter.h"
#include "training/history_calendar_filter_view.h"
#include "training/history_calendar_layout_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// The box takes 55 % of the window's height up to the limit: a window 800 high gives 440, one 1000
// high would give 550 and gets 540.
constexpr double calendarHeightShare = 0.55;
constexpr int calendarHeightLimit = 540;

// One time for each entry, in the same order; several sessions of one day give several times.
std::vector<Timestamp> timesOf(const std::vector<CalendarSession> &entries)
{
    std::vector<Timestamp> times;
    times.reserve(entries.size());
    for (const CalendarSession &entry : entries)
        times.push_back(entry.time());
    return times;
}

} // namespace

// Builds every widget before the first rebuild(), which uses them unchecked, and starts the first
// read last.
SessionHistoryCard::SessionHistoryCard(Inputs inputs, QWidget *parent) : QFrame(parent), m_inputs(std::move(inputs))
{
    // The namespace is spelled out because the member function of the same name would hide the
    // free one here.
    if (!m_inputs.loadSceneSessions)
        m_inputs.loadSceneSessions = [] { return velkor::loadSceneSessions(); };

    setObjectName(QStringLiteral("sessionHistoryCard"));
    records_card::frame(*this, QStringLiteral("Historia treningów — kalendarz"));
    // The cast relies on frame() having given the card a vertical layout.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The frame's title goes into the header row beside the refresh button.
    m_title = findChild<TrText *>(QStringLiteral("sessionHistoryCardTitle"));
    // The title leaves the column's layout but stays a child of the card, so the header row can
    // take it over.
    column->removeWidget(m_title);

    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("sessionHistoryRefresh"));
    m_refresh->setIcon(records_card::standardIcon(QStyle::SP_BrowserReload));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, &SessionHistoryCard::refresh);
    auto *header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(m_refresh);
    column->addLayout(header);

    m_hint = new TrText(
        QStringLiteral("Wybierz dzień z oznaczeniem treningu. Kliknij sesję, aby otworzyć wyniki i tabelę strzałów."),
        this);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    column->addWidget(m_hint);

    m_noticeLabel = new QLabel(this);
    m_noticeLabel->setObjectName(QStringLiteral("sessionHistoryNotice"));
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setStyleSheet(AppStyle::textColour(AppPalette::warning));
    column->addWidget(m_noticeLabel);

    m_progress = new QProgressBar(this);
    // An empty range makes the bar a busy indicator: the read reports no share done.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    column->addWidget(m_progress);

    // The list side of the calendar layout: the summary line over the list, or over the empty text.
    auto *content = new QWidget;
    m_summary = new QLabel(content);
    m_summary->setObjectName(QStringLiteral("sessionHistorySummary"));
    m_summary->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_model = new SessionHistoryListModel(this);
    m_list = new QListView(content);
    m_list->setObjectName(QStringLiteral("sessionHistoryList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SessionHistoryRowPainter(m_list));
    m_list->setMouseTracking(true);
    // Rows open on a click and are not selected; the clicked signal comes without selection too.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows take the list's width: laid out again when a scroll bar narrows it, so no row runs past the chevron's
    // edge and the list never scrolls sideways.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Day headings take rows of their own, so a row's number is not its place in m_shown: the
        // model gives that place through entryRole, and it is checked against the list before use.
        const int entry = index.data(SessionHistoryListModel::entryRole).toInt();
        if (entry >= 0 && entry < static_cast<int>(m_shown.size()))
            openSession(m_shown[static_cast<std::size_t>(entry)]);
    });
    m_empty = new QLabel(content);
    m_empty->setObjectName(QStringLiteral("sessionHistoryEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(10, 0, 0, 0);
    contentColumn->addWidget(m_summary);
    // The list and the empty text have the same stretch, and rebuild() shows just one of them,
    // which then fills the room under the summary.
    contentColumn->addWidget(m_list, 1);
    contentColumn->addWidget(m_empty, 1);

    // The calendar opens on the month of the latest stage record; the scene sessions read later keep that month.
    m_recordEntries = calendarEntriesOf(m_inputs.sessions);
    // The callback leads back into rebuild(), which uses both the calendar and the layout made
    // next.
    m_calendar = new HistoryCalendarFilter(timesOf(m_recordEntries), std::nullopt,
                                           [this](std::optional<QDate> day) { selectDay(day); });
    m_layout = new HistoryCalendarLayout(m_calendar, content, calendarTitle(std::nullopt));
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("sessionHistoryCalendarBox"));
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_layout);
    column->addWidget(m_box);

    m_exportRow = new QWidget(this);
    m_exportLabel = new TrText(QStringLiteral("Eksport scen własnych (wszystkie dni):"), m_exportRow);
    m_csv = new QPushButton(records_card::standardIcon(QStyle::SP_ArrowDown), QString(), m_exportRow);
    m_csv->setObjectName(QStringLiteral("sessionHistoryCsv"));
    m_report = new QPushButton(records_card::standardIcon(QStyle::SP_FileIcon), QString(), m_exportRow);
    m_report->setObjectName(QStringLiteral("sessionHistoryReport"));
    for (QPushButton *button : {m_csv, m_report}) {
        records_card::styleOutlined(*button);
        button->setFixedHeight(32);
    }
    // Both export callbacks are optional: without one, the press does nothing.
    connect(m_csv, &QPushButton::clicked, this, [this] {
        if (m_inputs.onExportSessionHistory)
            m_inputs.onExportSessionHistory();
    });
    connect(m_report, &QPushButton::clicked, this, [this] {
        if (m_inputs.onExportSessionReport)
            m_inputs.onExportSessionReport();
    });
    auto *exportLayout = new QHBoxLayout(m_exportRow);
    exportLayout->setContentsMargins(0, 4, 0, 0);
    exportLayout->addWidget(m_exportLabel, 1);
    exportLayout->addWidget(m_csv);
    exportLayout->addWidget(m_report);
    column->addWidget(m_exportRow);
    column->addStretch(1);

    // The plain labels and buttons hold text already translated, so a new language needs them
    // filled again. With the card as context, the connection ends with it.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { rebuild(); });

    // The stage records show at once, with the progress bar over them. The read is started
    // directly because m_loading is true from the start, and refresh() would return without
    // reading.
    rebuild();
    runDetached(loadSceneSessions(), QStringLiteral("loadSceneSessions"));
}

SessionHistoryCard::~SessionHistoryCard() = default;

void SessionHistoryCard::setSessions(QList<SessionRecord> sessions)
{
    // The same records again leave the list, its scroll and the chosen day as they are.
    if (sessions == m_inputs.sessions)
        return;
    m_inputs.sessions = std::move(sessions);
    // The entries are derived from the records and must be renewed with them. The chosen day
    // stays, even if the new records have none on it.
    m_recordEntries = calendarEntriesOf(m_inputs.sessions);
    rebuild();
}

void SessionHistoryCard::refresh()
{
    if (m_loading)
        return;
    // Set before rebuild(), so that the button is disabled and the bar shown while the read runs.
    m_loading = true;
    rebuild();
    runDetached(loadSceneSessions(), QStringLiteral("loadSceneSessions"));
}

// No day means all days. The choice goes back to the calendar through rebuild(), so a call from
// outside moves the calendar as a click in it does.
void SessionHistoryCard::selectDay(std::optional<QDate> day)
{
    m_selectedDay = day;
    rebuild();
}

QCoro::Task<> SessionHistoryCard::loadSceneSessions()
{
    // Taken before the first suspension, while the card surely exists. Until the ticket is
    // checked, the results stay in locals of the coroutine.
    const FlowTicket ticket = m_loads.start(this);
    SceneSessionsScan scan;
    std::vector<CalendarSession> entries;
    try {
        scan = co_await m_inputs.loadSceneSessions();
        // Thousands of sessions take a while to date and order: that, too, is done on a worker.
        auto sessions = std::make_shared<const std::vector<ArenaSession>>(std::move(scan.sessions));
        // The job shares ownership of the sessions, so they last as long as it needs them,
        // whatever becomes of this coroutine.
        SharedLoad<std::vector<CalendarSession>> ordering([sessions] { return calendarEntriesOf(*sessions); });
        entries = co_await ordering.load();
    } catch (...) {
        // A failure in the read or in the ordering leaves `entries` empty: the scene sessions read
        // earlier go from the list, the stage records stay, and the notice tells why.
        scan.notice = sceneHistoryFailedNotice;
    }
    if (!ticket.isCurrent())
        co_return; // the card is gone
    // Entries, notice and loading state change together before one rebuild(). A read that brings
    // no notice clears that of the read before.
    m_sceneEntries = std::move(entries);
    m_notice = std::move(scan.notice);
    m_loading = false;
    rebuild();
}

void SessionHistoryCard::openSession(const CalendarSession &entry)
{
    if (const SessionRecord *record = entry.record()) {
        if (m_inputs.onOpenRecord)
            m_inputs.onOpenRecord(*record);
        // Returns even when no callback is set: the code below is for scene sessions and
        // dereferences session().
        return;
    }
    // Without an overlay host there is nowhere to show the dialog, and the click does nothing.
    if (OverlayHost *overlays = overlayHostOf(this))
        showSceneSessionDetails(*overlays, *entry.session());
}

// Derives m_entries and m_shown anew and sets everything that depends on them, so callers only
// change the state and call this.
void SessionHistoryCard::rebuild()
{
    const bool english = AppLanguage::selected().isEnglish();

    m_entries = mergeCalendarSessions(m_recordEntries, m_sceneEntries);
    m_shown = entriesOfDay(m_entries, m_selectedDay);

    m_refresh->setEnabled(!m_loading);
    m_refresh->setToolTip(localizedLiteral(QStringLiteral("Odśwież historię")));
    m_noticeLabel->setText(m_notice.value_or(QString()));
    m_noticeLabel->setVisible(m_notice.has_value());
    m_progress->setVisible(m_loading);

    // The calendar gets the times of all entries, not of the shown ones, or choosing a day would
    // take the other days' sessions out of it.
    m_calendar->setFilter(timesOf(m_entries), m_selectedDay);
    m_layout->setTitle(calendarTitle(m_selectedDay));
    // The sums cover the shown entries only: those of the chosen day, or all when none is chosen.
    m_summary->setText(calendarSummaryLine(CalendarSums::of(m_shown), english));
    // The model and m_shown must change together, as a click uses the model's entryRole as an
    // index into m_shown.
    m_model->setEntries(m_shown);
    m_list->setVisible(!m_shown.empty());
    // The text depends on the loading state too, so an empty list during a read can be told from
    // one after it.
    m_empty->setText(localizedLiteral(calendarEmptyText(m_loading, m_selectedDay)));
    m_empty->setVisible(m_shown.empty());

    // Goes by all stage records, not the chosen day's, as the export covers every day; scene
    // sessions alone do not bring the row up.
    m_exportRow->setVisible(!m_inputs.sessions.isEmpty());
    m_csv->setText(localizedLiteral(QStringLiteral("CSV")));
    m_report->setText(localizedLiteral(QStringLiteral("RAPORT")));
}

// Measures the window rather than the card, whose own height changes with the box; inside a larger
// window, setting the box's height therefore does not alter the next result.
void SessionHistoryCard::fitCalendarBox()
{
    const int screenHeight = window() ? window()->height() : height();
    m_box->setFixedHeight(std::min(static_cast<int>(screenHeight * calendarHeightShare), calendarHeightLimit));
}

void SessionHistoryCard::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Fitted here as well, since the card may have come into another window since its last resize.
    fitCalendarBox();
}

void SessionHistoryCard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitCalendarBox();
}

QStringList SessionHistoryCard::listLines() const
{
    QStringList lines;
    // With nothing shown, the one line is the empty text that rebuild() set last.
    if (m_shown.empty())
        return {m_empty->text()};
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        if (index.data(SessionHistoryListModel::headingRole).toBool()) {
            lines << index.data(Qt::DisplayRole).toString();
            continue;
        }
        // The order of the parts is the one the header promises; an empty part still leaves its
        // separator.
        lines << QStringList{index.data(SessionHistoryListModel::clockRole).toString(),
                             index.data(Qt::DisplayRole).toString(),
                             index.data(SessionHistoryListModel::summaryRole).toString(),
                             index.data(SessionHistoryListModel::figuresRole).toString()}
                     .join(QStringLiteral(" | "));
    }
    return lines;
}

} // namespace velkor
