/*
 * Shows the stages as a list inside a layer that fills its parent, and turns pointer and key input
 * into one chosen index. Entries know their index and report back through two callbacks, while the
 * menu keeps the single highlight and remembers whether the pointer or the keys put it there. The
 * list's rectangle comes from placement(), a function without state, and is applied on every
 * resize of the layer. Clicks and Enter both end in choose(), which closes the layer first and
 * calls the owner's callback afterwards.
 */
#include "stage_view/stage_selector_menu_view.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_shell.h"
#include "platform/app_style.h"
#include "platform/overlay_host.h"
#include "targets/displayed_stage_text.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

constexpr int boxBorder = 1; // the sheet's border
constexpr int boxPadding = 4; // above the first entry and below the last

} // namespace

// The texts are put together once, here, so an entry does not follow a later change of language or
// stage; the menu makes new entries whenever it is built.
StageMenuEntry::StageMenuEntry(int index, const StageConfiguration &stage, bool selected,
                               std::function<void(int)> onChoose, std::function<void(int, bool)> onPointer,
                               QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_selected(selected)
    , m_onChoose(std::move(onChoose))
    , m_onPointer(std::move(onPointer))
{
    // placeBox() reckons the list's height as the entry count times this height, so an entry must
    // not grow with its text.
    setFixedHeight(entryHeight);
    setMinimumWidth(entryWidth);
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // highlight nothing.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    m_name = displayedStageName(stage) + (stage.favorite ? QStringLiteral("  ★") : QString());
    m_detail = localizedLiteral(stage.category) + QStringLiteral(" / ") + displayedStageDescription(stage);
    setToolTip(m_name + QLatin1Char('\n') + m_detail);
}

void StageMenuEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn first, so that the mark and the texts lie over the tint.
    if (m_highlighted)
        painter.fillRect(rect(), QColor(255, 255, 255, 24));
    const QPointF mark(22, height() / 2.0);
    painter.setPen(QPen(m_selected ? AppPalette::accent : AppPalette::paleText, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark, 8, 8);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppPalette::accent);
        painter.drawEllipse(mark, 4.5, 4.5);
    }
    // At the usual 420 pixels the text gets 420 - 42 - 12 = 366. The mark ends at 22 + 8 = 30,
    // which leaves 12 pixels before the text.
    const int left = 42;
    const int textWidth = width() - left - 12;
    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::Bold);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(left, 5, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(nameFont).elidedText(m_name, Qt::ElideRight, textWidth));
    QFont detailFont = font();
    detailFont.setPixelSize(11);
    painter.setFont(detailFont);
    painter.setPen(AppPalette::mutedText);
    painter.drawText(QRect(left, 25, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(detailFont).elidedText(m_detail, Qt::ElideRight, textWidth));
}

// Changes the look alone. That at most one entry is lit is the work of
// StageSelectorMenu::highlight(), so the entry should be switched through it.
void StageMenuEntry::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

// A moving pointer, not a mere enter: scrolling the list under a still pointer must not take the highlight from
// the keyboard.
void StageMenuEntry::mouseMoveEvent(QMouseEvent *)
{
    // Reported on each move; highlight() drops the repeats.
    if (m_onPointer)
        m_onPointer(m_index, true);
}

void StageMenuEntry::leaveEvent(QEvent *)
{
    if (m_onPointer)
        m_onPointer(m_index, false);
}

void StageMenuEntry::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press, wherever the pointer is by then, so
    // letting go outside the entry calls the choice off.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (m_onChoose)
        m_onChoose(m_index);
}

// `selectedIndex` sets only the radio mark. The highlight starts at none, so the first Down goes
// to entry 0 and not to the one after the selected stage.
StageSelectorMenu::StageSelectorMenu(const QList<StageConfiguration> &stages, int selectedIndex, QWidget *selector,
                                     std::function<void(int)> onChoose, QWidget *parent)
    : QWidget(parent), m_selector(selector), m_onChoose(std::move(onChoose))
{
    setObjectName(QStringLiteral("stageSelectorMenu"));
    // Takes the keys while it is open; Esc goes on to the overlay layer, which closes it.
    setFocusPolicy(Qt::StrongFocus);
    // In no layout of the menu: placeBox() sets its geometry.
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("stageSelectorList"));
    m_box->setStyleSheet(AppStyle::sheet(u"#stageSelectorList { background: @shade; border: 1px solid @accent/140; }"));
    m_scroller = new QScrollArea(m_box);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setWidgetResizable(true);
    // A scroll area that took the focus would use the arrow keys for scrolling, and
    // keyPressEvent() would not see them.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto chooseEntry = [this](int index) { choose(index); };
    // Leaving an entry clears the highlight only if the pointer set it there. With the pointer on
    // entry 2, Down moves the highlight to 3; when the pointer then leaves 2, entry 3 stays lit.
    auto pointAtEntry = [this](int index, bool over) {
        if (over)
            highlight(index, true);
        else if (m_highlightedByPointer && index == m_highlighted)
            highlight(-1, true);
    };
    // Entries are appended in stage order, so a position in m_entries is also the stage's index in
    // `stages`.
    for (int i = 0; i < stages.size(); ++i) {
        auto *entry = new StageMenuEntry(i, stages.at(i), i == selectedIndex, chooseEntry, pointAtEntry, list);
        column->addWidget(entry);
        m_entries << entry;
    }
    column->addStretch(1);
    m_scroller->setWidget(list);
    auto *frame = new QVBoxLayout(m_box);
    // The sheet's border already keeps the frame's contents in.
    frame->setContentsMargins(0, boxPadding, 0, boxPadding);
    frame->addWidget(m_scroller);
}

QRect StageSelectorMenu::placement(const QRect &anchor, const QSize &list, const QRect &area)
{
    // Cutting the width to the area first keeps the upper bound of the clamp below from falling
    // under the lower one, which std::clamp requires.
    const int width = std::min(list.width(), area.width());
    // The centre of an even-width QRect rounds down, hence the + 1. An anchor from 360 with width
    // 560 has centre 639, so a list 422 wide starts at 640 - 211 = 429.
    const int left = std::clamp(anchor.center().x() + 1 - width / 2, area.left(), area.right() + 1 - width);
    // QRect::bottom() is the last row inside. A selector at 17 with height 42 has bottom 58, so
    // the list starts at 58 + 1 + 4 = 63.
    const int belowTop = anchor.bottom() + 1 + selectorGap;
    const int roomBelow = std::max(0, area.bottom() + 1 - belowTop);
    const int aboveBottom = anchor.top() - selectorGap; // one past the list's last row
    const int roomAbove = std::max(0, aboveBottom - area.top());
    if (list.height() <= roomBelow)
        return {left, belowTop, width, list.height()};
    if (list.height() <= roomAbove)
        return {left, aboveBottom - list.height(), width, list.height()};
    // It fits on neither side and is cut to the larger room; on a tie it opens downward.
    if (roomBelow >= roomAbove)
        return {left, belowTop, width, roomBelow};
    return {left, aboveBottom - roomAbove, width, roomAbove};
}

QSize StageSelectorMenu::sizeHint() const
{
    return parentWidget() ? parentWidget()->size() : QSize(StageMenuEntry::entryWidth, StageMenuEntry::entryHeight);
}

void StageSelectorMenu::dismiss()
{
    if (OverlayHost *overlays = overlayHostOf(this))
        overlays->close(this);
}

void StageSelectorMenu::resizeEvent(QResizeEvent *)
{
    // placeBox() is called from here alone, so the box gets its place with the layer's size.
    placeBox();
}

void StageSelectorMenu::mousePressEvent(QMouseEvent *event)
{
    // The press beside the list only closes it: it neither shoots at the stage nor presses what lies below.
    event->accept();
    // Presses on the list's own widgets can climb up to here; the test for the box keeps those
    // from closing it.
    if (!m_box->geometry().contains(event->position().toPoint()))
        dismiss();
}

void StageSelectorMenu::keyPressEvent(QKeyEvent *event)
{
    const int count = static_cast<int>(m_entries.size());
    switch (event->key()) {
    case Qt::Key_Down:
        // With five entries, Down from 4 wraps to 0, and Up from 0 or from none goes to 4. The
        // count is tested first, as the remainder by zero is undefined.
        if (count > 0)
            highlight(m_highlighted < 0 ? 0 : (m_highlighted + 1) % count, false);
        break;
    case Qt::Key_Up:
        if (count > 0)
            highlight(m_highlighted <= 0 ? count - 1 : m_highlighted - 1, false);
        break;
    case Qt::Key_Home:
        if (count > 0)
            highlight(0, false);
        break;
    case Qt::Key_End:
        if (count > 0)
            highlight(count - 1, false);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_highlighted >= 0)
            choose(m_highlighted);
        else if (count > 0)
            highlight(0, false);
        break;
    default:
        // QWidget's handler ignores the event, so that it travels on to the parent; the return
        // skips the accept() at the end.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// `index` must be -1 or a valid position, for only the old one is range-checked. The source is
// compared too: a key landing on an entry the pointer already lit must still take it over and
// scroll it into view.
void StageSelectorMenu::highlight(int index, bool byPointer)
{
    if (index == m_highlighted && byPointer == m_highlightedByPointer)
        return;
    if (m_highlighted >= 0 && m_highlighted < m_entries.size())
        m_entries.at(m_highlighted)->setHighlighted(false);
    m_highlighted = index;
    m_highlightedByPointer = byPointer;
    if (index < 0)
        return;
    StageMenuEntry *entry = m_entries.at(index);
    entry->setHighlighted(true);
    // Not for the pointer: scrolling would slide the list away under it.
    if (!byPointer)
        m_scroller->ensureWidgetVisible(entry, 0, 0);
}

// The list closes before the choice goes out: choosing a stage rebuilds the stage under it.
void StageSelectorMenu::choose(int index)
{
    // Copied to the stack, so that no member is read after dismiss() has closed the menu.
    const std::function<void(int)> chosen = m_onChoose;
    dismiss();
    if (chosen)
        chosen(index);
}

void StageSelectorMenu::placeBox()
{
    // The selector lives in another branch of the widget tree, so its position goes through global
    // coordinates. Once it has been destroyed the QPointer is null, and a point at the top middle
    // stands in.
    const QRect anchor = m_selector ? QRect(mapFromGlobal(m_selector->mapToGlobal(QPoint())), m_selector->size())
                                    : QRect(width() / 2, 0, 0, 0);
    // Three stages give 3 * 48 = 144, and with the frame of 2 * (1 + 4) = 10 the list wants 154
    // pixels.
    const int entriesHeight = static_cast<int>(m_entries.size()) * StageMenuEntry::entryHeight;
    const int frame = 2 * (boxBorder + boxPadding);
    const QRect area = rect().adjusted(windowMargin, windowMargin, -windowMargin, -windowMargin);
    QRect placed = placement(anchor, {StageMenuEntry::entryWidth + 2 * boxBorder, entriesHeight + frame}, area);
    // Twenty stages want 970 pixels; with 649 free the height is cut and a scroll bar appears. The
    // second placement changes the width only, since the choice of side depends on the height.
    if (placed.height() < entriesHeight + frame) {
        // The entries scroll: the list widens by the scroll bar instead of cutting them.
        const int bar = m_scroller->verticalScrollBar()->sizeHint().width();
        placed = placement(anchor, {StageMenuEntry::entryWidth + 2 * boxBorder + bar, entriesHeight + frame}, area);
    }
    m_box->setGeometry(placed);
}

} // namespace velkor
