/*
 * Paints the results display and keeps the work of each frame small. New values enter through
 * setValues, which compares them with the old ones and either lays everything out again or
 * repaints only the part that changed. relayout stores the fonts, their measures and the vertical
 * positions that paintEvent later reads, so it must run before a paint whenever the layout, the
 * shots or the height budget change. Text widths and cut labels are kept between paints, and the
 * shot list is a child widget that copies its rows from a picture made once.
 */
#include "training/training_hud_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_theme.h"
#include "platform/laid_out_text.h"
#include "platform/number_format.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace velkor {

namespace {

const QColor dimText = AppPalette::withAlpha(AppPalette::text, 160);
const QColor panelFill(0, 0, 0, 56); // black at 22 %
const QColor dividerColour(0xFF, 0xFF, 0xFF, 40);

// metricsFor fills these fields by position, so adding or moving one here means changing both of
// its lists in the same way.
struct Metrics {
    int width;
    int inset;
    int headSize;
    int timeSize;
    int unitSize;
    int labelSize;
    int valueSize;
    int listSize;
};

Metrics metricsFor(bool compact)
{
    if (compact)
        return {192, 10, 10, 30, 14, 10, 11, 10};
    return {238, 14, 11, 38, 17, 11, 12, 11};
}

constexpr int rowGap = 5;
constexpr int sectionGap = 8;

QFont hudFont(int pixelSize, bool bold)
{
    // Arial's figures (and those of the face standing in for it) are all one width, so running times do not
    // shift sideways as they count.
    return appFont(pixelSize, bold);
}

void drawShadowedText(QPainter &painter, QPointF baseline, const QString &text, const QColor &colour)
{
    // Nothing is kept from this layout for a later call, which suits the list: its rows are drawn
    // only when their picture is made anew.
    LaidOutText laidOut;
    velkor::drawShadowed(painter, laidOut, baseline, text, colour);
}

// The advance of `text` in `font`, kept in `measured` for the next paint.
template <typename Measured>
double advanceOf(Measured &measured, const QFont &font, const QString &text)
{
    // Both the text and the font must match, since the same figures have another width in the
    // compact layout. An entry serves either this function or cutTo, not both: cutTo stores a new
    // text and font without measuring the advance.
    if (measured.text != text || measured.font != font) {
        measured.text = text;
        measured.font = font;
        measured.room = -1;
        measured.advance = QFontMetricsF(font).horizontalAdvance(text);
    }
    return measured.advance;
}

// `text` cut with an ellipsis to `room` in `font`, kept in `measured` for the next paint.
template <typename Measured>
const QString &cutTo(Measured &measured, const QFont &font, const QString &text, double room)
{
    // The room is part of the key because a label's space shrinks as the value beside it grows.
    // The returned reference points into the entry, so it holds only until that entry is cut
    // again.
    if (measured.text != text || measured.font != font || measured.room != room) {
        measured.text = text;
        measured.font = font;
        measured.room = room;
        measured.cut = QFontMetricsF(font).elidedText(text, Qt::ElideRight, room);
    }
    return measured.cut;
}

double lineHeight(const QFont &font)
{
    // Rounding up keeps the positions that relayout adds up on whole pixels, so turning them into
    // integers there loses nothing.
    return std::ceil(QFontMetricsF(font).height());
}

} // namespace

// The rows of the shot list, drawn once into a picture whenever the shots change: the list scrolls and repaints
// with every frame of the scene, while its content changes only with a shot.
class TrainingHudShotListView : public QWidget {
public:
    // The translucent background lets the panel and the scene show between the rows.
    explicit TrainingHudShotListView(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }

    void setShots(const std::vector<TrainingHudShot> &shots, bool compact, int width)
    {
        const QSize size(width, static_cast<int>(shots.size()) * trainingHudShotRowHeight);
        // The size is compared too, because the width changes when the scroll bar appears or goes
        // although the shots and the layout may be the same.
        if (shots == m_shots && compact == m_compact && size == this->size())
            return;
        m_shots = shots;
        m_compact = compact;
        // An empty picture is the sign for paintEvent to draw the rows again, so several changes
        // before the next paint cost a single drawing.
        m_rows = QImage();
        resize(size);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double ratio = devicePixelRatioF();
        // The scale is checked as well, so a display moved to a screen with another pixel ratio
        // gets sharp rows instead of a stretched copy.
        if (m_rows.isNull() || m_rows.devicePixelRatio() != ratio)
            m_rows = drawRows(ratio);
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), m_rows);
    }

private:
    QImage drawRows(double ratio) const
    {
        // The picture is made in device pixels and then told its ratio, so the code below can go
        // on in the widget's own coordinates. At a ratio of 2, a list 202 by 230 becomes 404 by
        // 460 pixels.
        QImage rows(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        rows.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, so it has to be cleared before text is blended onto
        // it.
        rows.fill(Qt::transparent);
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QFont plain = hudFont(metricsFor(m_compact).listSize, false);
        const QFont bold = hudFont(metricsFor(m_compact).listSize, true);
        const QFontMetricsF metrics(bold);
        // Room for three digits is reserved whatever the number, so the times of "#07" and "#112"
        // start in the same column.
        const double numberWidth = metrics.horizontalAdvance(QStringLiteral("#000")) + 6;
        for (std::size_t index = 0; index < m_shots.size(); ++index) {
            const TrainingHudShotTexts texts = trainingHudShotTexts(m_shots[index]);
            const double top = static_cast<double>(index) * trainingHudShotRowHeight;
            // Centres the glyph box in the row. With an ascent of 10 and a descent of 3 the
            // baseline lies (23 + 10 - 3) / 2 = 15 below the top, leaving 5 pixels free above and
            // below.
            const double baseline = top + (trainingHudShotRowHeight + metrics.ascent() - metrics.descent()) / 2;
            painter.setFont(bold);
            drawShadowedText(painter, QPointF(2, baseline), texts.number, dimText);
            painter.setFont(plain);
            drawShadowedText(painter, QPointF(2 + numberWidth, baseline), texts.time, AppPalette::text);
            painter.setFont(bold);
            // Measured with the bold metrics because the split is drawn in bold; its right edge
            // then stays 4 pixels from the row's end however long the text is.
            const double splitWidth = metrics.horizontalAdvance(texts.split);
            drawShadowedText(painter, QPointF(width() - 4 - splitWidth, baseline), texts.split,
                             m_shots[index].hit ? AppPalette::teal : AppPalette::accent);
        }
        return rows;
    }

    std::vector<TrainingHudShot> m_shots;
    bool m_compact = false;
    QImage m_rows;
};

// The scroll area is created before the rows because it is passed to them as parent, which depends
// on the order of the members in the class. Qt's parent ownership deletes both, so the destructor
// has nothing to free.
TrainingHud::TrainingHud(TrainingHudValues values, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_shotList(new QScrollArea(this))
    , m_shotRows(new TrainingHudShotListView(m_shotList))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_shotList->setObjectName(QStringLiteral("training-all-shots"));
    m_shotList->setFrameShape(QFrame::NoFrame);
    m_shotList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_shotList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The rows set their own size in setShots; a resizable content widget would be stretched to
    // the viewport instead.
    m_shotList->setWidgetResizable(false);
    m_shotList->setAutoFillBackground(false);
    m_shotList->viewport()->setAutoFillBackground(false);
    m_shotList->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 3px; min-height: 20px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_shotList->setWidget(m_shotRows);
    // Texts are translated when painted, so a repaint is requested besides the layout: if the size
    // comes out the same, the layout alone need not cause one. Having this object as context ends
    // the connection with the display.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        relayout();
        update();
    });
    relayout();
}

void TrainingHud::setValues(TrainingHudValues values)
{
    // The display's size and its list follow only the layout, the height budget and the shots; a frame that
    // changes just the figures repaints them in place.
    if (values == m_values)
        return;
    // Only these three fields can move or resize anything; they are compared before the move below
    // replaces the old values.
    const bool reshaped = values.compact != m_values.compact || values.availableHeight != m_values.availableHeight
                          || values.shots != m_values.shots;
    const double elapsed = values.elapsed;
    // The old run time is borrowed for one comparison, so the struct's own equality tests all the
    // other fields, including ones added later. Going from 1.20 to 1.22 with the rest unchanged
    // gives true; a new accuracy in the same call gives false. The real time is put back before
    // the values are stored.
    values.elapsed = m_values.elapsed;
    const bool runTimeOnly = values == m_values;
    values.elapsed = elapsed;
    m_values = std::move(values);
    if (reshaped) {
        relayout();
        update();
    } else if (runTimeOnly) {
        // Most frames of a run move the run time alone: only its line is repainted, and with it only that band of
        // the scene beneath the translucent display.
        update(runTimeBand());
    } else {
        // The figures all lie above the divider, so the list below is left alone. A divider of -1
        // means no list is shown, and the whole height is repainted.
        update(QRect(0, 0, width(), m_dividerY >= 0 ? m_dividerY : height()));
    }
}

QRect TrainingHud::runTimeBand() const
{
    // From below the head line to the rows: the gap of a row above the run time's line and of a section below it
    // hold its glyphs' shadows, which reach two pixels past the line.
    return QRect(0, m_runTimeTop, width(), m_rowsTop - m_runTimeTop);
}

QString TrainingHud::modeText() const
{
    return localizedLiteral(m_values.demonstration ? QStringLiteral("DEMO") : QStringLiteral("TRENING"));
}

QString TrainingHud::elapsedText() const
{
    return formatFixed(m_values.elapsed, 2);
}

QString TrainingHud::rowLabel(Row row) const
{
    switch (row) {
    case Row::firstShot:
        return localizedLiteral(QStringLiteral("Pierwszy strzał"));
    case Row::result:
        return localizedLiteral(m_values.resultLabel);
    case Row::lastSplit:
        return localizedLiteral(QStringLiteral("Ostatni split"));
    case Row::accuracy:
        return localizedLiteral(QStringLiteral("Celność"));
    }
    return {};
}

QString TrainingHud::rowValue(Row row) const
{
    switch (row) {
    case Row::firstShot:
        return trainingHudSeconds(m_values.firstShot);
    case Row::result:
        return trainingHudResultText(m_values.shotCount, m_values.result, AppLanguage::selected().isEnglish());
    case Row::lastSplit:
        return trainingHudSeconds(m_values.lastSplit);
    case Row::accuracy:
        return trainingHudAccuracyText(m_values.accuracy, m_values.shotCount);
    }
    return {};
}

// As a top-level window the display cannot use its own height, which is itself the result of the
// layout, so it asks the screen. Without any screen the 0 leads to a budget of -240, which
// trainingHudListHeight raises to its minimum of 46.
double TrainingHud::screenHeight() const
{
    const QWidget *shownIn = window();
    if (shownIn != this)
        return shownIn->height();
    const QScreen *screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
}

// Taking the counter as a member pointer keeps the list of lines in one place for both public
// counts; a line added to the texts has to be added here too.
int TrainingHud::linePaints(int (ShadowedText::*count)() const) const
{
    int paints = (m_texts.head.*count)() + (m_texts.mode.*count)() + (m_texts.elapsed.*count)()
                 + (m_texts.unit.*count)();
    for (const ShadowedText &text : m_texts.values)
        paints += (text.*count)();
    for (const ShadowedText &text : m_texts.labels)
        paints += (text.*count)();
    return paints;
}

int TrainingHud::keptLinePaints() const
{
    return linePaints(&ShadowedText::copiedPaints);
}

int TrainingHud::laidLinePaints() const
{
    return linePaints(&ShadowedText::laidPaints);
}

// Walks down the display with y, adding each line and gap in turn, and fixes the widget's size at
// the end. paintEvent works out the head and run time baselines from the same insets and gaps, so
// a change to their order or spacing must be made in both.
void TrainingHud::relayout()
{
    const Metrics metrics = metricsFor(m_values.compact);
    Faces &faces = m_faces;
    faces.head = hudFont(metrics.headSize, true);
    faces.mode = hudFont(metrics.headSize, false);
    faces.time = hudFont(metrics.timeSize, true);
    faces.unit = hudFont(metrics.unitSize, false);
    faces.label = hudFont(metrics.labelSize, false);
    faces.value = hudFont(metrics.valueSize, true);
    faces.headAscent = QFontMetricsF(faces.head).ascent();
    faces.headLine = lineHeight(faces.head);
    faces.timeAscent = QFontMetricsF(faces.time).ascent();
    faces.timeLine = lineHeight(faces.time);
    faces.valueAscent = QFontMetricsF(faces.value).ascent();
    faces.valueDescent = QFontMetricsF(faces.value).descent();
    faces.rowHeight = std::max(lineHeight(faces.label), lineHeight(faces.value));

    double y = metrics.inset;
    y += faces.headLine;
    m_runTimeTop = static_cast<int>(y);
    y += rowGap;
    y += faces.timeLine + sectionGap;
    m_rowsTop = static_cast<int>(y);
    const double rowHeight = faces.rowHeight;
    // Four rows have three gaps between them, so the last one is taken off again.
    y += 4 * (rowHeight + rowGap) - rowGap;

    const bool listed = !m_values.shots.empty();
    m_shotList->setVisible(listed);
    // Reset on every layout, so a run whose shots were cleared loses its divider along with the
    // list.
    m_dividerY = -1;
    if (listed) {
        y += sectionGap;
        m_dividerY = static_cast<int>(y);
        // The divider itself takes one pixel: with y at 158 it is drawn there and the list starts
        // at 167.
        y += 1 + sectionGap;
        const int entries = static_cast<int>(m_values.shots.size());
        const int boxHeight =
            trainingHudListHeight(entries, trainingHudHeightBudget(m_values.availableHeight, screenHeight()));
        const int boxWidth = metrics.width - 2 * metrics.inset;
        // Whether the bar shows decides the rows' width, so that it does not cover the splits. In
        // the wide layout 30 shots need 690; in a box 425 high they scroll and get 202 of the 210
        // pixels.
        const bool scrolls = entries * trainingHudShotRowHeight > boxHeight;
        const int rowsWidth = boxWidth - (scrolls ? 8 : 0); // room for the thin scroll bar
        m_shotList->setGeometry(metrics.inset, static_cast<int>(y), boxWidth, boxHeight);
        m_shotRows->setShots(m_values.shots, m_values.compact, rowsWidth);
        y += boxHeight;
    }
    y += metrics.inset;
    setFixedSize(metrics.width, static_cast<int>(std::ceil(y)));
}

// The display may have been given a parent since it was constructed, so the window to watch and
// the height taken from it are settled again on each show.
void TrainingHud::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
    relayout();
}

void TrainingHud::watchWindow()
{
    QWidget *shownIn = window();
    // A display that is its own window needs no filter: its budget comes from the screen, and
    // reacting to its own resizes would feed the layout's result back into it.
    if (shownIn == m_watchedWindow || shownIn == this)
        return;
    // The guarded pointer becomes null when the former window is destroyed, so the filter is
    // removed only from one that still exists.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = shownIn;
    m_watchedWindow->installEventFilter(this);
}

bool TrainingHud::eventFilter(QObject *watched, QEvent *event)
{
    // Without a height from the caller the list's budget follows the window's height.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && !m_values.availableHeight)
        relayout();
    // The event is only observed; the base class's answer lets it go on to the window.
    return QWidget::eventFilter(watched, event);
}

void TrainingHud::paintEvent(QPaintEvent *event)
{
    const Metrics metrics = metricsFor(m_values.compact);
    const Faces &faces = m_faces;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    m_panel.paintFill(painter, rect(), 14, panelFill);

    const double left = metrics.inset;
    const double right = width() - metrics.inset;
    // A frame of the run repaints the run time's band alone: the lines outside what is repainted are left out. A
    // line's glyphs and shadows stay within a few pixels of its box.
    const QRect repainted = event->rect();
    // The margin errs towards drawing: a repaint of the run time's band also redraws the head line
    // and the first row, whose shadows may reach into it, but not the second row.
    const auto shown = [&](double top, double height) {
        constexpr double reach = 6;
        return QRectF(0, top - reach, width(), height + 2 * reach).intersects(repainted);
    };

    // "WYNIK" and the mode word.
    double baseline = metrics.inset + faces.headAscent;
    if (shown(metrics.inset, faces.headLine)) {
        painter.setFont(faces.head);
        m_texts.head.draw(painter, QPointF(left, baseline), localizedLiteral(QStringLiteral("WYNIK")),
                          AppPalette::accent);
        const QString mode = modeText();
        painter.setFont(faces.mode);
        const double modeWidth = advanceOf(m_measures.mode, faces.mode, mode);
        m_texts.mode.draw(painter, QPointF(right - modeWidth, baseline), mode, dimText);
    }

    // The run time, large, with its unit smaller and dimmer on the same baseline.
    baseline = metrics.inset + faces.headLine + rowGap + faces.timeAscent;
    if (shown(metrics.inset + faces.headLine + rowGap, faces.timeLine)) {
        painter.setFont(faces.time);
        const QString elapsed = elapsedText();
        m_texts.elapsed.draw(painter, QPointF(left, baseline), elapsed, AppPalette::text);
        painter.setFont(faces.unit);
        // The painter already holds the unit's font here, so the run time is measured with its own
        // font, passed explicitly. The unit therefore moves right when the time gains a digit.
        m_texts.unit.draw(painter, QPointF(left + advanceOf(m_measures.elapsed, faces.time, elapsed), baseline),
                          QStringLiteral(" s"), dimText);
    }

    // The four label/value rows: the value at the right, the label cut with an ellipsis before it.
    const double rowHeight = faces.rowHeight;
    double top = m_rowsTop;
    std::size_t index = 0;
    for (const Row row : {Row::firstShot, Row::result, Row::lastSplit, Row::accuracy}) {
        if (shown(top, rowHeight)) {
            // Label and value share the baseline computed from the value's font, so their
            // different sizes still stand on one line.
            const double rowBaseline = top + (rowHeight + faces.valueAscent - faces.valueDescent) / 2;
            const QString shownValue = rowValue(row);
            const double valueWidth = advanceOf(m_measures.values[index], faces.value, shownValue);
            painter.setFont(faces.value);
            m_texts.values[index].draw(painter, QPointF(right - valueWidth, rowBaseline), shownValue,
                                       AppPalette::text);
            // In the wide layout a value 60 wide leaves 224 - 14 - 60 - 8 = 142 for the label. A
            // value too wide for the row gives 0 rather than a negative room, which also keeps
            // clear of the -1 that marks an entry not yet cut.
            const double labelRoom = std::max(0.0, right - left - valueWidth - 8);
            painter.setFont(faces.label);
            m_texts.labels[index].draw(painter, QPointF(left, rowBaseline),
                                       cutTo(m_measures.labels[index], faces.label, rowLabel(row), labelRoom),
                                       dimText);
        }
        // Position and index advance for skipped rows too; otherwise a later row would be drawn
        // too high and use another row's kept text and measures.
        top += rowHeight + rowGap;
        ++index;
    }

    if (m_dividerY >= 0)
        painter.fillRect(QRectF(left, m_dividerY, right - left, 1), dividerColour);
}

} // namespace velkor
