/*
 * Paints a strip of fixed 66-pixel slots, one per split, and shows a tooltip for the slot under
 * the pointer. Layout, painting and hit-testing share one rule: shot n, counted from 1, occupies
 * slot n − 2, because the first shot has no slot. The session and its longest split are fixed at
 * construction, so the widget's size and the bar scale stay the same for its lifetime.
 */
#include "scene_framework/arena_split_strip_view.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "scene_framework/arena_statistics_texts.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace velkor {

namespace {

constexpr int timeRow = 18;  // the split's text above the bar area
constexpr int barArea = 40;  // the tallest bar
constexpr int barWidth = 22;
constexpr int rowGap = 6;

double splitOf(const ArenaShot &shot)
{
    return shot.split.value_or(0);
}

} // namespace

// The scale is read from m_session, not from the moved-from parameter, so m_session must stay
// declared before m_longestSplit.
ArenaSplitStripView::ArenaSplitStripView(ArenaSession session, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_longestSplit(m_session.longestSplit().value_or(0))
{
    setFixedSize(sizeHint());
    setMouseTracking(true);
}

double ArenaSplitStripView::barHeight(double split, double longestSplit)
{
    // The floor of 0.001 avoids dividing by zero when no split is longer than 0; a split of 0 then
    // gives 6. With a longest split of 1.0, a split of 0.5 gives 23.
    return 6 + 34 * split / std::max(longestSplit, 0.001);
}

int ArenaSplitStripView::barCount() const
{
    // An empty run would give −1, hence the clamp.
    return std::max(0, static_cast<int>(m_session.shots().size()) - 1);
}

QSize ArenaSplitStripView::sizeHint() const
{
    // One slot is kept even with no bars, so the fixed width is at least 66.
    return {std::max(1, barCount()) * slotWidth, stripHeight};
}

QRectF ArenaSplitStripView::barRect(int number) const
{
    // The index is not checked: callers must pass a number from 2 up to the shot count.
    const ArenaShot &shot = m_session.shots()[static_cast<std::size_t>(number - 1)];
    const double height = barHeight(splitOf(shot), m_longestSplit);
    // Centres the 22-pixel bar in its slot: shot 3 starts at 66 + 22 = 88. Bars share a bottom
    // edge at 64 and grow upwards.
    const double left = (number - 2) * slotWidth + (slotWidth - barWidth) / 2.0;
    const double bottom = timeRow + rowGap + barArea;
    return {left, bottom - height, static_cast<double>(barWidth), height};
}

QString ArenaSplitStripView::barToolTip(int number) const
{
    const ArenaShot &shot = m_session.shots()[static_cast<std::size_t>(number - 1)];
    return localizedLiteral(QStringLiteral("Strzał")) + u' ' + QString::number(number - 1) + QStringLiteral(" → ")
        + QString::number(number) + QStringLiteral(": ") + seconds(shot.split);
}

void ArenaSplitStripView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont timeFont = font();
    timeFont.setPixelSize(11);
    timeFont.setBold(true);
    QFont labelFont = font();
    labelFont.setPixelSize(10);
    const auto &shots = m_session.shots();
    // Only the bars in the exposed part: a long run's strip is far wider than the view.
    const int firstNumber = std::max(2, event->rect().left() / slotWidth + 2);
    // Inverts the slot rule and clamps to existing shots: an exposed area from x = 132 to 197
    // covers just shot 4.
    const int lastNumber = std::min(static_cast<int>(shots.size()), event->rect().right() / slotWidth + 2);
    for (int number = firstNumber; number <= lastNumber; ++number) {
        const ArenaShot &shot = shots[static_cast<std::size_t>(number - 1)];
        const QColor colour = shot.target ? AppPalette::teal : AppPalette::attention;
        const double slotLeft = (number - 2) * slotWidth;
        painter.setFont(timeFont);
        painter.setPen(colour);
        painter.drawText(QRectF(slotLeft, 0, slotWidth, timeRow), Qt::AlignCenter, seconds(shot.split));
        QPainterPath bar;
        bar.addRoundedRect(barRect(number), 3, 3);
        painter.fillPath(bar, colour);
        painter.setFont(labelFont);
        painter.setPen(AppPalette::mutedText);
        const double labelTop = timeRow + rowGap + barArea + rowGap;
        painter.drawText(QRectF(slotLeft, labelTop, slotWidth, stripHeight - labelTop), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(number - 1) + QStringLiteral(" → ") + QString::number(number));
    }
}

bool ArenaSplitStripView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int number = help->pos().x() / slotWidth + 2;
        // Past the last slot an earlier bar's tip is hidden instead of lingering.
        if (number >= 2 && number <= static_cast<int>(m_session.shots().size()))
            QToolTip::showText(help->globalPos(), barToolTip(number), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace velkor
