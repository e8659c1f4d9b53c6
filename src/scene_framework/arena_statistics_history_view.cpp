/*
 * Shows a scene's stored runs on one of three pages: a busy bar while loading, a message when
 * there are none, or a calendar with the runs of the chosen day. refresh() copies the store's
 * sessions, filters them by day into m_shown and refills the list and the picker from it;
 * refreshDay() then marks the selected run and hands it to the details. A row number means the
 * same run in m_shown, the list and the picker, and m_updatingChoices separates programmatic
 * selection from the user's.
 */
#include "scene_framework/arena_statistics_history_view.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/eliding_picker.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_session_details_view.h"
#include "scene_framework/arena_statistics_texts.h"
#include "training/history_calendar.h"
#include "training/history_calendar_filter_view.h"
#include "training/history_calendar_layout_view.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace velkor {

namespace {

// Each list item carries its title as display text, the run's id for selection and a two-line
// details text for the delegate.
constexpr int idRole = Qt::UserRole;
constexpr int detailsRole = Qt::UserRole + 1;
constexpr int summaryHeight = 34;
constexpr int pickerHeight = 36;

QLabel *centredText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(15);
    label->setFont(font);
    label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    return label;
}

// A run in the list: its start as the title, then mode / source and summary • duration • status.
class SessionEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height has to fit what paint() draws: 74 less the margins of 6 and 12 leaves 56 for
    // text, and the second details line ends at 20 + 16 + 16 = 52.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {250, 74}; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The painter is shared by all rows, so its pen, brush, font and render hints are restored
        // at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option.rect).adjusted(6, 3, -6, -3);
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(AppPalette::teal, 1));
            painter->setBrush(AppPalette::mintShade);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(AppPalette::panel);
        }
        painter->drawRoundedRect(box, 8, 8);

        const QRectF text = box.adjusted(10, 6, -10, -6);
        QFont title = option.font;
        title.setPixelSize(13);
        title.setBold(true);
        painter->setFont(title);
        painter->setPen(AppPalette::text);
        painter->drawText(QRectF(text.left(), text.top(), text.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        QFont small = option.font;
        small.setPixelSize(11);
        painter->setFont(small);
        painter->setPen(AppPalette::mutedText);
        const QStringList lines = index.data(detailsRole).toString().split(u'\n');
        const QFontMetrics metrics(small);
        // Further lines would fall outside the row, so at most two are drawn, each elided to the
        // row's width.
        for (int line = 0; line < lines.size() && line < 2; ++line) {
            const QRectF row(text.left(), text.top() + 20 + line * 16, text.width(), 16);
            painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(lines[line], Qt::ElideRight, static_cast<int>(row.width())));
        }
        painter->restore();
    }
};

// Reports its resizes through a callback because its children are placed by hand, not by a layout.
// The callback is empty until the view sets it, hence the check.
class DayPanel : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> arranged;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (arranged)
            arranged();
    }
};

} // namespace

ArenaStatisticsHistoryView::ArenaStatisticsHistoryView(ArenaHistory &history, QWidget *parent)
    : QWidget(parent)
    , m_history(&history)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages);

    auto *progressPage = new QWidget(m_pages);
    auto *progressColumn = new QVBoxLayout(progressPage);
    m_progress = new QProgressBar(progressPage);
    // An equal minimum and maximum turn the bar into a busy indicator, since the loading progress
    // is not known.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(220);
    progressColumn->addStretch(1);
    progressColumn->addWidget(m_progress, 0, Qt::AlignCenter);
    progressColumn->addStretch(1);
    m_pages->addWidget(progressPage);

    m_message = centredText(m_pages);
    m_pages->addWidget(m_message);

    // Refreshing also rebuilds the list and picker entries, whose texts were composed in the
    // previous language.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { refresh(); });
    refresh();
}

QWidget *ArenaStatisticsHistoryView::currentPage() const
{
    return m_pages->currentWidget();
}

bool ArenaStatisticsHistoryView::listShown() const
{
    // Asks about visibility relative to the day panel, so the answer reflects the chosen
    // arrangement even while the window or this page is hidden.
    return m_list && m_list->isVisibleTo(m_day);
}

void ArenaStatisticsHistoryView::selectDay(std::optional<QDate> day)
{
    m_selectedDay = day;
    // The old choice belonged to the previous day's list; without it the first run of the new day
    // is shown. An empty day means all days.
    m_selectedSessionId.reset();
    refresh();
}

// Runs from within the list's and picker's signals, so it only updates the selection. A full
// refresh() here would delete the list item whose signal is still being handled.
void ArenaStatisticsHistoryView::selectSession(const QString &id)
{
    m_selectedSessionId = id;
    refreshDay();
}

// Returns a pointer into m_shown, valid only until refresh() rebuilds that vector. An id that is
// not among the shown runs falls back to the first one without changing the stored choice; no
// shown runs gives null.
const ArenaSession *ArenaStatisticsHistoryView::selectedSession() const
{
    if (m_shown.empty())
        return nullptr;
    if (m_selectedSessionId) {
        for (const ArenaSession &session : m_shown)
            if (session.id() == *m_selectedSessionId)
                return &session;
    }
    return &m_shown.front();
}

void ArenaStatisticsHistoryView::refresh()
{
    if (!m_history)
        return;
    // A failed load must not leave the bar running, so an error passes on to the pages below.
    if (!m_history->loaded() && !m_history->error()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    const std::vector<ArenaSession> sessions = m_history->sessions();
    if (sessions.empty()) {
        m_message->setText(localizedLiteral(
            m_history->unreadableFiles() >= 1
                ? QStringLiteral("Nie udało się odczytać zapisanych sesji. Pliki zostały zachowane.")
                : QStringLiteral("Historia jest jeszcze pusta.\nUruchom START SERII i oddaj pierwszy strzał.\nWyniki "
                                 "pozostaną dostępne po restarcie aplikacji.")));
        m_pages->setCurrentWidget(m_message);
        return;
    }

    // The calendar gets the dates of all runs, not only the shown ones, so other days remain
    // available. With 12 stored runs, 4 of them on the chosen day, dates holds 12 and m_shown 4.
    std::vector<Timestamp> dates;
    dates.reserve(sessions.size());
    m_shown.clear();
    for (const ArenaSession &session : sessions) {
        dates.push_back(session.startedAt());
        if (!m_selectedDay || historyDay(session.startedAt()) == *m_selectedDay)
            m_shown.push_back(session);
    }
    const QString title = m_selectedDay ? localizedLiteral(QStringLiteral("Kalendarz")) + QStringLiteral(" • ")
            + historyDayLabel(*m_selectedDay)
                                        : QStringLiteral("Kalendarz • wszystkie dni");

    // The calendar page is built once, on the first refresh that finds sessions, and later
    // refreshes only update it. Rebuilding it would replace the calendar whose callback may have
    // started this refresh through selectDay().
    if (!m_layout) {
        m_calendar = new HistoryCalendarFilter(dates, m_selectedDay, [this](std::optional<QDate> day) { selectDay(day); });
        m_body = new QStackedWidget;
        m_noSession = centredText(m_body);
        m_body->addWidget(m_noSession);

        auto *day = new DayPanel(m_body);
        day->arranged = [this] { arrangeDay(); };
        m_day = day;
        m_summary = new QLabel(m_day);
        m_summary->setStyleSheet(AppStyle::sheet(u"color: @text; font-weight: bold;"));
        m_list = new QListWidget(m_day);
        m_list->setItemDelegate(new SessionEntryDelegate(m_list));
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The delegate gives every row the same size, so the list need not measure each one.
        m_list->setUniformItemSizes(true);
        m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
        m_picker = new ElidingPicker(m_day);
        m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_picker->setMinimumContentsLength(10);
        m_details = new ArenaSessionDetails(m_shown.front(), false, false, m_day);
        // Covers moves by keyboard as well as by mouse. Clearing the list can pass a null item,
        // which is not a choice.
        connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
            if (item && !m_updatingChoices)
                selectSession(item->data(idRole).toString());
        });
        // Clicking the row that is already current emits no currentItemChanged. This handler still
        // stores its id, so a run shown only by default stays selected when a newer one arrives.
        // No guard is needed, as filling the list does not produce clicks.
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
            if (item)
                selectSession(item->data(idRole).toString());
        });
        // An emptied picker reports index −1.
        connect(m_picker, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (index >= 0 && !m_updatingChoices)
                selectSession(m_picker->itemData(index).toString());
        });
        m_body->addWidget(m_day);

        m_layout = new HistoryCalendarLayout(m_calendar, m_body, title);
        m_pages->addWidget(m_layout);
    } else {
        m_calendar->setFilter(dates, m_selectedDay);
        m_layout->setTitle(title);
    }
    m_pages->setCurrentWidget(m_layout);

    if (m_shown.empty()) {
        m_noSession->setText(localizedLiteral(QStringLiteral("Brak sesji w wybranym dniu.")));
        m_body->setCurrentWidget(m_noSession);
        // Leaving here keeps the list, picker and details as they were, hidden behind the message,
        // because refreshDay() has no run to select.
        return;
    }
    m_body->setCurrentWidget(m_day);
    m_summary->setText(historyDaySummary(m_shown, m_history->unreadableFiles(), AppLocalizations::of().isEnglish()));

    // The list and the picker hold the same runs; rebuilding them must not count as the user's choice.
    m_updatingChoices = true;
    const AppLocalizations *catalogue = &AppLocalizations::of();
    m_list->clear();
    m_picker->clear();
    // Both controls are filled in the order of m_shown; refreshDay() relies on this to use one row
    // number for all three.
    for (const ArenaSession &session : m_shown) {
        auto *item = new QListWidgetItem(sessionDate(session.startedAt()), m_list);
        item->setData(idRole, session.id());
        item->setData(detailsRole, historyListEntryDetails(catalogue, session));
        // The first entry added to an empty picker becomes current and emits a change. Unguarded,
        // that would overwrite the user's chosen run with the first one.
        m_picker->addItem(historyPickerEntryText(catalogue, session), session.id());
    }
    // Lifted before refreshDay(), which raises the flag itself and clears it on return. Calling it
    // inside the guarded part would end the protection early.
    m_updatingChoices = false;
    refreshDay();
    // The panel may not get a resize event after a refresh, so its children are placed explicitly.
    arrangeDay();
}

void ArenaStatisticsHistoryView::refreshDay()
{
    const ArenaSession *selected = selectedSession();
    if (!selected || !m_details)
        return;
    // The pointer's offset from the start of m_shown is the row: the third run gives 2.
    const int row = static_cast<int>(selected - m_shown.data());
    m_updatingChoices = true;
    // Keeps the hidden control in step with the visible one, so resizing across the width limit
    // shows the same run selected.
    m_list->setCurrentRow(row);
    m_picker->setCurrentIndex(row);
    m_updatingChoices = false;
    m_details->setSession(*selected, false, false);
}

// Places the children by the panel's current width. At 800 pixels the details start at x = 270 and
// are 530 wide; at 500 the picker takes their place beside the margins and the details start at 34
// + 36 + 6 = 76. The clamps keep sizes from going negative while the panel is very small.
void ArenaStatisticsHistoryView::arrangeDay()
{
    // The panel does not exist until refresh() has first found sessions.
    if (!m_day)
        return;
    const int w = m_day->width();
    const int h = m_day->height();
    m_summary->setGeometry(16, 0, std::max(0, w - 32), summaryHeight);
    const int top = summaryHeight;
    if (w >= listFrom) {
        m_picker->hide();
        m_list->show();
        m_list->setGeometry(0, top, listWidth, std::max(0, h - top));
        m_details->setGeometry(listWidth, top, w - listWidth, std::max(0, h - top));
    } else {
        m_list->hide();
        m_picker->show();
        m_picker->setGeometry(12, top, std::max(0, w - 24), pickerHeight);
        const int detailsTop = top + pickerHeight + 6;
        m_details->setGeometry(0, detailsTop, w, std::max(0, h - detailsTop));
    }
}

} // namespace velkor
