/*
 * Shows one month of run history as a clickable grid that can narrow a list to a single day. The
 * dates, the selected day and the shown month are the state, and rebuild() derives the texts and
 * day cells from them, so each change of state ends there. Clicks on days and on the two lower
 * buttons go to the callback through select() and do not change the selection here; setFilter()
 * brings in a new one. HistoryDayGrid only places the cells, keeping its height in step with its
 * width.
 */
#include "training/history_calendar_filter_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

constexpr int cellGap = 3;
constexpr double cellAspect = 1.25; // width ÷ height

// The two directions mirror each other about the middle of the 32 pixel picture: a tip at 21
// becomes 11, and a back at 12 becomes 20.
QIcon chevronIcon(bool right)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppPalette::text, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double tip = right ? 21 : 11;
    const double back = right ? 12 : 20;
    const QPointF points[] = {{back, 7}, {tip, 16}, {back, 25}};
    painter.drawPolyline(points, 3);
    return QIcon(pixmap);
}

QFont pixelFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One day of the month: a rounded cell with the day number and, on a day with runs, a dot below it.
class HistoryDayCell : public QAbstractButton {
public:
    // The state is fixed at construction; a change of selection, counts or date shows up because
    // the calendar makes new cells.
    HistoryDayCell(const QDate &day, int count, bool selected, bool today, QWidget *parent)
        : QAbstractButton(parent)
        , m_day(day)
        , m_count(count)
        , m_selected(selected)
        , m_today(today)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 6, 6);
        // Selection wins over the shade for days with runs; a day with neither keeps the
        // background behind it.
        if (m_selected)
            painter.fillPath(shape, AppPalette::accent);
        else if (m_count > 0)
            painter.fillPath(shape, AppPalette::mintShade);
        if (m_today) {
            painter.setPen(QPen(AppPalette::accent, 1.5));
            // No brush has been set yet, so this draws just the outline and keeps the fill.
            painter.drawPath(shape);
        }
        const QColor ink = m_selected ? QColor(Qt::black) : QColor(Qt::white);
        painter.setPen(ink);
        painter.setFont(pixelFont(12, m_count > 0));
        // Keeps the number clear of the dot. In a cell 28 pixels high the number is centred in the
        // upper 22, and the dot, centred at 14 + 8 = 22, reaches from 20 to 24.
        const double dotSpace = m_count > 0 ? 6 : 0;
        const QRectF numberBox(0, 0, width(), height() - dotSpace);
        painter.drawText(numberBox, Qt::AlignCenter, QString::number(m_day.day()));
        if (m_count > 0) {
            const double y = height() / 2.0 + 8;
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_selected ? QColor(Qt::black) : AppPalette::mint);
            painter.drawEllipse(QPointF(width() / 2.0, y), 2, 2);
        }
    }

private:
    QDate m_day;
    int m_count;
    bool m_selected;
    bool m_today;
};

} // namespace

// Seven columns of cells 1.25 times as wide as high, 3 pixels apart both ways; as many rows as the month needs.
class HistoryDayGrid : public QWidget {
public:
    explicit HistoryDayGrid(QWidget *parent)
        : QWidget(parent)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Makes the parent layout ask heightForWidth(), so the cells keep their proportions as the
        // tile gets wider.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Takes cells that are already children of this grid, in row order, and retires the previous
    // ones.
    void setCells(std::vector<QWidget *> cells, int rows)
    {
        // A cell may be the sender of the click that led here: take it out now, delete it later.
        for (QWidget *cell : m_cells) {
            if (!cell)
                continue;
            cell->hide();
            // Detaching at once also keeps an old cell from being found by object name when a new
            // cell for the same day carries the same name.
            cell->setParent(nullptr);
            cell->deleteLater();
        }
        m_cells = std::move(cells);
        m_rows = rows;
        for (QWidget *cell : m_cells)
            if (cell)
                cell->show();
        updateGeometry();
        // A month with the same number of rows leaves the grid's size unchanged, so no resize
        // event would place the new cells.
        arrange();
    }

    const std::vector<QWidget *> &cells() const { return m_cells; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // At width 266 a cell is (266 - 18) / 7 = 35.4 wide and 28.3 high, so six rows with five
        // gaps need 186 after rounding up, and five rows need 154.
        const double cell = cellWidth(width) / cellAspect;
        return static_cast<int>(std::ceil(m_rows * cell + (m_rows - 1) * cellGap));
    }
    QSize sizeHint() const override { return {266, heightForWidth(266)}; }
    QSize minimumSizeHint() const override { return {140, heightForWidth(140)}; }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(); }

private:
    // Seven columns have six gaps between them. The lower limit keeps a grid narrower than the
    // gaps from getting negative cells.
    static double cellWidth(int width) { return std::max(0.0, (width - 6.0 * cellGap) / 7.0); }

    void arrange()
    {
        const double w = cellWidth(width());
        const double h = w / cellAspect;
        for (std::size_t i = 0; i < m_cells.size(); ++i) {
            if (!m_cells[i])
                continue;
            const int column = static_cast<int>(i % 7);
            const int row = static_cast<int>(i / 7);
            const QPointF topLeft(column * (w + cellGap), row * (h + cellGap));
            // Each position is worked out from its column and row and rounded only here, so
            // rounding errors do not add up across the grid.
            m_cells[i]->setGeometry(QRectF(topLeft, QSizeF(w, h)).toRect());
        }
    }

    std::vector<QWidget *> m_cells; // nullptr for the empty cells before and after the month
    int m_rows = 5;
};

// The calendar's single source of today's date, used for the opening month, the today outline and
// the today button. Being replaceable, it lets a caller fix the date.
std::function<QDate()> HistoryCalendarFilter::currentDay = [] { return QDate::currentDate(); };

// The month and the counts are computed from the members, since the dates parameter has already
// been moved from. This needs m_dates and m_selectedDay to be declared before m_month and
// m_counts.
HistoryCalendarFilter::HistoryCalendarFilter(std::vector<Timestamp> dates, std::optional<QDate> selectedDay,
                                             DaySelected onDaySelected, QWidget *parent)
    : QWidget(parent)
    , m_dates(std::move(dates))
    , m_selectedDay(selectedDay)
    , m_onDaySelected(std::move(onDaySelected))
    , m_month(initialCalendarMonth(m_dates, m_selectedDay, currentDay()))
    , m_counts(countRunsPerDay(m_dates))
{
    // Tight rows keep a six-week month whole in the tile of a 720-pixel window, with the list still below it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);

    auto *header = new QHBoxLayout;
    m_previous = new QToolButton(this);
    m_previous->setIcon(chevronIcon(false));
    m_previous->setAutoRaise(true);
    m_next = new QToolButton(this);
    m_next->setIcon(chevronIcon(true));
    m_next->setAutoRaise(true);
    m_title = new QLabel(this);
    m_title->setFont(pixelFont(14, true));
    m_title->setAlignment(Qt::AlignCenter);
    header->addWidget(m_previous);
    header->addWidget(m_title, 1);
    header->addWidget(m_next);
    column->addLayout(header);

    auto *weekdays = new QGridLayout;
    // The same gap as in the grid, together with equal column stretch, keeps the weekday names
    // above their columns.
    weekdays->setHorizontalSpacing(cellGap);
    for (int day = 1; day <= 7; ++day) {
        auto *label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(pixelFont(11));
        label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
        weekdays->addWidget(label, 0, day - 1);
        weekdays->setColumnStretch(day - 1, 1);
        m_weekdays.push_back(label);
    }
    column->addLayout(weekdays);

    m_grid = new HistoryDayGrid(this);
    column->addWidget(m_grid);

    auto *buttons = new QHBoxLayout;
    m_allDays = new QPushButton(this);
    m_allDays->setFlat(true);
    m_today = new QPushButton(this);
    m_today->setFlat(true);
    for (QPushButton *button : {m_allDays, m_today}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(AppStyle::sheet(u"color: @mint; font-weight: bold;"));
    }
    buttons->addWidget(m_allDays);
    buttons->addStretch(1);
    buttons->addWidget(m_today);
    column->addLayout(buttons);

    m_footer = new QLabel(this);
    m_footer->setFont(pixelFont(11));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setWordWrap(true);
    m_footer->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    column->addWidget(m_footer);
    // Takes up spare height, so the rows stay together at the top.
    column->addStretch(1);

    connect(m_previous, &QToolButton::clicked, this, [this] { moveMonth(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { moveMonth(1); });
    connect(m_allDays, &QPushButton::clicked, this, [this] { select(std::nullopt); });
    connect(m_today, &QPushButton::clicked, this, [this] { select(currentDay()); });
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { rebuild(); });

    // Comes last because it writes to the widgets created above.
    rebuild();
}

HistoryCalendarFilter::~HistoryCalendarFilter() = default;

void HistoryCalendarFilter::setFilter(std::vector<Timestamp> dates, std::optional<QDate> selectedDay)
{
    // Compared before m_selectedDay is overwritten: only a newly selected day moves the view. If
    // the user has browsed to April while a day in March is selected, new dates with the same
    // selection, or with none, leave April on show.
    if (selectedDay && selectedDay != m_selectedDay)
        m_month = HistoryCalendarMonth(*selectedDay);
    m_dates = std::move(dates);
    m_selectedDay = selectedDay;
    m_counts = countRunsPerDay(m_dates);
    rebuild();
}

void HistoryCalendarFilter::moveMonth(int delta)
{
    // Only the view moves; the selection stays and the callback is not told.
    m_month = m_month.moved(delta);
    rebuild();
}

void HistoryCalendarFilter::select(std::optional<QDate> day)
{
    // The callback may lead back into setFilter() and replace the clicked cell, so nothing is done
    // after it.
    if (m_onDaySelected)
        m_onDaySelected(day);
}

// Finds the cell by the name rebuild() gave it; null when the day is not in the shown month.
QAbstractButton *HistoryCalendarFilter::dayCell(const QDate &day) const
{
    return m_grid->findChild<QAbstractButton *>(historyDayKey(day), Qt::FindDirectChildrenOnly);
}

// Counts the empty cells too: a month of six rows gives 42.
int HistoryCalendarFilter::cellCount() const
{
    return static_cast<int>(m_grid->cells().size());
}

// Writes the texts again and makes a new set of day cells. It runs on a language change as well,
// and today's date is read once so that one pass uses the same day for each cell.
void HistoryCalendarFilter::rebuild()
{
    const bool english = AppLanguage::selected().isEnglish();
    const QDate today = currentDay();

    m_previous->setToolTip(localizedLiteral(QStringLiteral("Poprzedni miesiąc")));
    m_next->setToolTip(localizedLiteral(QStringLiteral("Następny miesiąc")));
    m_title->setText(historyCalendarTitle(m_month.first(), english));
    for (int day = 1; day <= 7; ++day)
        m_weekdays[day - 1]->setText(historyWeekdayName(day, english));

    // Cells before the 1st and after the last day stay null, which the grid skips while keeping
    // their places.
    std::vector<QWidget *> cells(static_cast<std::size_t>(m_month.cellCount()), nullptr);
    for (int index = 0; index < m_month.cellCount(); ++index) {
        const std::optional<QDate> day = m_month.dayOfCell(index);
        if (!day)
            continue;
        const int count = m_counts.value(*day, 0);
        // The selected day is optional: with none selected the comparison is false for each cell.
        auto *cell = new HistoryDayCell(*day, count, day == m_selectedDay, *day == today, m_grid);
        cell->setObjectName(historyDayKey(*day));
        cell->setToolTip(historyDayTooltip(*day, count, english));
        // The date is captured by value, as the loop's variable is gone by the time of a click.
        connect(cell, &QAbstractButton::clicked, this, [this, picked = *day] { select(picked); });
        cells[static_cast<std::size_t>(index)] = cell;
    }
    // Hands over the whole set at once; the grid retires the old cells and takes the new row count
    // for its height.
    m_grid->setCells(std::move(cells), m_month.rowCount());

    m_allDays->setText(localizedLiteral(QStringLiteral("WSZYSTKIE DNI")));
    m_today->setText(localizedLiteral(QStringLiteral("DZIŚ")));
    m_footer->setText(historyCalendarFooter(m_counts, m_selectedDay, english));
}

} // namespace velkor
