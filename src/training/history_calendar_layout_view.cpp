/*
 * Positions a calendar and a list by hand, without a Qt layout. arrange() sets the geometry of the
 * calendar box, divider, tile header and list; the constructor, setExpanded(), resizes and the
 * calendar's own layout requests lead to it. Whether the view is wide is worked out from the
 * current width, while m_expanded persists through wide phases and matters again once the view is
 * narrow. paintEvent() relies on the box height that arrange() set.
 */
#include "training/history_calendar_layout_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "training/history_calendar_filter_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>

namespace velkor {

namespace {

constexpr int tileHeight = 44;
// What the owner's list keeps below an expanded calendar that grew to its content: a line or two of it.
constexpr int listKeeps = 40;

QIcon calendarIcon()
{
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppPalette::mint, 2.5));
    painter.drawRoundedRect(QRectF(5, 8, 26, 23), 4, 4);
    painter.drawLine(QPointF(5, 15), QPointF(31, 15));
    painter.drawLine(QPointF(12, 4), QPointF(12, 10));
    painter.drawLine(QPointF(24, 4), QPointF(24, 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::mint);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawRect(QRectF(10 + column * 6.5, 19 + row * 5.5, 3.5, 3));
    return QIcon(pixmap);
}

} // namespace

HistoryCalendarLayout::HistoryCalendarLayout(HistoryCalendarFilter *calendar, QWidget *child, QString title,
                                             QWidget *parent)
    : QWidget(parent)
    , m_calendar(calendar)
    , m_child(child)
    , m_title(std::move(title))
{
    m_box = new QScrollArea(this);
    m_box->setWidgetResizable(true);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setWidget(m_calendar);

    m_divider = new QWidget(this);
    m_divider->setAutoFillBackground(true);
    QPalette dividerColour = m_divider->palette();
    dividerColour.setColor(QPalette::Window, AppPalette::gridLine);
    m_divider->setPalette(dividerColour);

    m_tile = new QToolButton(this);
    m_tile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tile->setIcon(calendarIcon());
    m_tile->setIconSize(QSize(20, 20));
    m_tile->setAutoRaise(true);
    m_tile->setCheckable(true);
    QFont tileFont = m_tile->font();
    tileFont.setPixelSize(13);
    tileFont.setBold(true);
    m_tile->setFont(tileFont);
    m_tile->setCursor(Qt::PointingHandCursor);
    // The checkable button flips itself before `clicked`; setExpanded() sets the check again from
    // the new state, so the two agree.
    connect(m_tile, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });

    // Reparenting hides a widget, so arrange() has to show the list again at its end.
    m_child->setParent(this);
    // A month of more or fewer weeks makes the calendar taller or lower: the box follows.
    m_calendar->installEventFilter(this);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { refreshTitle(); });
    refreshTitle();
    arrange();
}

void HistoryCalendarLayout::setTitle(QString title)
{
    m_title = std::move(title);
    refreshTitle();
}

void HistoryCalendarLayout::refreshTitle()
{
    // m_title stays untranslated, so a language change can translate it afresh.
    m_tile->setText(localizedLiteral(m_title) + (m_expanded ? QStringLiteral("  ▴") : QStringLiteral("  ▾")));
}

bool HistoryCalendarLayout::wide() const
{
    return width() >= wideFrom;
}

void HistoryCalendarLayout::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_tile->setChecked(expanded);
    refreshTitle();
    arrange();
}

void HistoryCalendarLayout::resizeEvent(QResizeEvent *)
{
    arrange();
}

bool HistoryCalendarLayout::eventFilter(QObject *watched, QEvent *event)
{
    // Only the expanded narrow box takes its height from the calendar. The event is passed on, so
    // the calendar still handles it itself.
    if (watched == m_calendar && event->type() == QEvent::LayoutRequest && m_expanded && !wide())
        arrange();
    return QWidget::eventFilter(watched, event);
}

void HistoryCalendarLayout::paintEvent(QPaintEvent *)
{
    if (wide())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // With a box 300 high this is 44 + 300 + 8 = 352, the same y at which arrange() starts the
    // list.
    const int tileBottom = tileHeight + (m_expanded ? m_box->height() + 8 : 0);
    tile.addRoundedRect(QRectF(0.5, 0.5, width() - 1.0, tileBottom - 1.0), 8, 8);
    painter.fillPath(tile, AppPalette::panel);
}

void HistoryCalendarLayout::arrange()
{
    const int w = width();
    const int h = height();
    if (wide()) {
        // At 850 wide the column is 255 and the list gets 594 after the one-pixel divider; from
        // 1000 on the column stays 300.
        const int column = std::min(static_cast<int>(0.3 * w), 300);
        m_tile->hide();
        m_box->setGeometry(0, 0, column, h);
        m_box->show();
        m_divider->setGeometry(column, 0, 1, h);
        m_divider->show();
        m_child->setGeometry(column + 1, 0, w - column - 1, h);
    } else {
        m_divider->hide();
        m_tile->setGeometry(0, 0, w, tileHeight);
        m_tile->show();
        int top = tileHeight;
        if (m_expanded) {
            const int boxWidth = std::min(300, w);
            // The box is 0.6 of the height (at most 360) and scrolls; it grows to the whole calendar where the list
            // still keeps a row below it, since a box that ends inside the calendar cuts the day buttons in half.
            const int scrolling = std::min(static_cast<int>(0.6 * h), 360);
            const int whole = m_calendar->heightForWidth(boxWidth);
            // For a calendar 340 high, a view height of 500 gives max(300, min(340, 408)) = 340,
            // the whole calendar; at 400 it is max(240, min(340, 308)) = 308, so the calendar
            // scrolls and the list keeps 40.
            const int boxHeight = std::max(scrolling, std::min(whole, h - tileHeight - 8 - listKeeps));
            m_box->setGeometry((w - boxWidth) / 2, top, boxWidth, boxHeight);
            m_box->show();
            top += boxHeight + 8;
        } else {
            m_box->hide();
        }
        // In a very low view the box can pass the bottom: at height 100 it is 60 high and `top` is
        // 112, so the list gets 0 instead of -12.
        m_child->setGeometry(0, top, w, std::max(0, h - top));
    }
    m_child->show();
    // The painted panel follows the box height, which can change while this widget's own size does
    // not, so a repaint is requested here.
    update();
}

} // namespace velkor
