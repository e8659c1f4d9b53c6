/*
 * Builds the scrolling column that shows one run in full, and builds it afresh whenever the run or
 * the application language changes. rebuild makes a new content widget from the stored session and
 * flags, taking the caption, tiles and tables as texts from the arenaXxx functions, and hands it
 * to setWidget, which deletes the previous content with every part in it. The pointers to those
 * parts are QPointers, so the ones the new content does not set turn null by themselves. Between
 * rebuilds, resizeEvent calls fitTiles to keep the tiles within the viewport.
 */
#include "scene_framework/arena_session_details_view.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/elided_label_view.h"
#include "platform/wrap_row_layout.h"
#include "scene_framework/arena_session_figures.h"
#include "scene_framework/arena_shot_table_view.h"
#include "scene_framework/arena_split_strip_view.h"
#include "scene_framework/shot_group_plot_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

const char *const ringNote =
    "Skupienie obejmuje strzały podczas pełnej ekspozycji (również poza pierścieniami). Ø = średnica tarczy. "
    "X dodatnie: prawo, Y dodatnie: dół. Rozrzut = odległość dwóch skrajnych strzałów; RMS = rozproszenie wokół "
    "środka grupy. Wartości względne, bez przeliczenia na mm.";
const char *const splitNote = "Split = odstęp od poprzedniego strzału, także po pudle. Pierwszy strzał liczony od startu.";
const char *const emptyText = "Po pierwszym strzale zobaczysz czas i pełną listę splitów.";

constexpr int sideMargin = 20;
constexpr int tileMinimumWidth = 150;

template <typename Label = QLabel>
Label *label(const QString &text, int pixels, const QColor &colour, QWidget *parent, bool bold = false)
{
    auto *result = new Label(text, parent);
    QFont font = result->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    result->setFont(font);
    result->setStyleSheet(AppStyle::textColour(colour));
    return result;
}

QLabel *note(const char *literal, QWidget *parent)
{
    QLabel *result = label(localizedLiteral(QString::fromUtf8(literal)), 12, AppPalette::mutedText, parent);
    result->setWordWrap(true);
    return result;
}

// tileTexts relies on this structure: exactly two labels in the box, caption first and value
// second, under the object name metricTile that fitTiles also searches for.
QWidget *tile(const ArenaMetricTile &metric, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("metricTile"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The #metricTile selector keeps the border and background off the labels inside the box; a
    // bare property list would pass them on to the children.
    box->setStyleSheet(
        AppStyle::sheet(u"#metricTile { background: @panel; border: 1px solid @divider; border-radius: 8px; }"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    column->addWidget(label<ElidedLabel>(localizedLiteral(metric.caption), 10, AppPalette::mutedText, box, true));
    column->addWidget(label<ElidedLabel>(metric.value, 19, AppPalette::text, box, true));
    // As wide as its texts, at least 150 px, and no wider than the view (fitTiles): a long value, an outcome told
    // in words, is cut there with an ellipsis.
    box->setMinimumWidth(tileMinimumWidth);
    box->setFixedHeight(60);
    return box;
}

// A table of texts that scrolls sideways when it is wider than the view.
QWidget *textTable(const ArenaDetailsTable &table, QWidget *parent)
{
    auto *scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("detailsTable"));
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(24);
    cells->setVerticalSpacing(6);
    for (std::size_t column = 0; column < table.columns.size(); ++column)
        cells->addWidget(label(localizedLiteral(table.columns[column]), 11, AppPalette::mutedText, grid, true), 0,
                         static_cast<int>(column));
    // Row 0 of the grid holds the column captions, so table row 0 lands in grid row 1. Only the
    // captions are translated here; cell texts are shown as they come.
    for (std::size_t row = 0; row < table.rows.size(); ++row)
        for (std::size_t column = 0; column < table.rows[row].size(); ++column)
            cells->addWidget(label(table.rows[row][column], 13, AppPalette::text, grid), static_cast<int>(row) + 1,
                             static_cast<int>(column));
    // The empty column after the last one takes the spare width: with five columns that is index
    // 5, and columns 0 to 4 stay packed at the left.
    cells->setColumnStretch(static_cast<int>(table.columns.size()), 1);
    scroller->setWidget(grid);
    scroller->setWidgetResizable(true);
    // Keeps the resizable grid from going below the width its texts ask for, so a narrower view
    // gets the horizontal bar. The hint counts only cells already added, so this comes after the
    // loops.
    grid->setMinimumWidth(grid->sizeHint().width());
    const int scrollBar = scroller->horizontalScrollBar()->sizeHint().height();
    // The vertical bar is off, so the height must hold all rows plus the horizontal bar; without
    // that extra the bar would take room from the last row.
    scroller->setFixedHeight(grid->sizeHint().height() + scrollBar);
    return scroller;
}

} // namespace

ArenaSessionDetails::ArenaSessionDetails(ArenaSession session, bool live, bool demonstration, QWidget *parent)
    : QScrollArea(parent)
    , m_session(std::move(session))
    , m_live(live)
    , m_demonstration(demonstration)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Passing this as the context ends the connection together with the view. The scroll value is
    // read first because rebuild replaces the content it refers to.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        const int position = verticalScrollBar()->value();
        rebuild();
        verticalScrollBar()->setValue(position);
    });
    rebuild();
}

void ArenaSessionDetails::setSession(ArenaSession session, bool live, bool demonstration)
{
    // The ids must be compared before the move below overwrites m_session. The same run set again,
    // for instance with more shots, keeps its position; another id goes to 0.
    const bool sameRun = session.id() == m_session.id();
    const int position = verticalScrollBar()->value();
    m_session = std::move(session);
    m_live = live;
    m_demonstration = demonstration;
    rebuild();
    verticalScrollBar()->setValue(sameRun ? position : 0);
}

QStringList ArenaSessionDetails::tileTexts() const
{
    QStringList texts;
    if (!m_tiles)
        return texts;
    for (QWidget *box : m_tiles->findChildren<QWidget *>(QStringLiteral("metricTile"), Qt::FindDirectChildrenOnly)) {
        const QList<QLabel *> labels = box->findChildren<QLabel *>();
        if (labels.size() == 2)
            texts << labels[0]->text() + QStringLiteral(": ") + labels[1]->text();
    }
    return texts;
}

void ArenaSessionDetails::rebuild()
{
    const AppLocalizations *catalogue = &AppLocalizations::of();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("sessionDetailsContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(sideMargin, 16, sideMargin, 20);
    column->setSpacing(14);

    // The early return leaves the other parts unset. setWidget deletes the old content, which also
    // clears the pointers left from a previous run.
    if (!m_session.hasResults()) {
        m_empty = label(localizedLiteral(QString::fromUtf8(emptyText)), 15, AppPalette::mutedText, content);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        column->addWidget(m_empty, 1);
        setWidget(content);
        return;
    }

    m_caption = label(arenaDetailsCaption(catalogue, m_session, m_live, m_demonstration), 12, AppPalette::mint, content,
                      true);
    m_caption->setWordWrap(true);
    column->addWidget(m_caption);

    auto *tiles = new QWidget(content);
    auto *tileRows = new WrapRowLayout(10, tiles);
    for (const ArenaMetricTile &metric : arenaMetricTiles(catalogue, m_session))
        tileRows->addWidget(tile(metric, tiles));
    m_tiles = tiles;
    // The new tiles have no maximum width yet, and a rebuild need not be followed by a resize
    // event, so the limit is applied here as well. m_tiles must already point at them.
    fitTiles();
    column->addWidget(tiles);

    if (const std::optional<ArenaDetailsTable> encounters = arenaEncounterTable(catalogue, m_session))
        column->addWidget(textTable(*encounters, content));
    if (const std::optional<ArenaDetailsTable> stages = arenaStageTable(catalogue, m_session))
        column->addWidget(textTable(*stages, content));
    if (const std::optional<QString> sequence = arenaMemorySequence(catalogue, m_session))
        column->addWidget(label(*sequence, 14, AppPalette::text, content, true));

    if (m_session.precision()) {
        // A ring run can have an empty group; then the plot is left out and groupPlot() gives
        // nullptr, but the note below is still shown.
        if (!m_session.group().empty()) {
            m_groupPlot = new ShotGroupPlotView(m_session, content);
            column->addWidget(m_groupPlot, 0, Qt::AlignLeft);
        }
        column->addWidget(note(ringNote, content));
    }

    if (!m_session.splits().empty()) {
        auto *scroller = new QScrollArea(content);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_splitStrip = new ArenaSplitStripView(m_session);
        scroller->setWidget(m_splitStrip);
        scroller->setFixedHeight(ArenaSplitStripView::stripHeight + scroller->horizontalScrollBar()->sizeHint().height());
        column->addWidget(scroller);
    }
    column->addWidget(note(splitNote, content));

    m_shotTable = new ArenaShotTableView(m_session, content);
    column->addWidget(m_shotTable);
    column->addStretch(1);
    setWidget(content);
}

void ArenaSessionDetails::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitTiles();
}

void ArenaSessionDetails::fitTiles()
{
    if (!m_tiles)
        return;
    // The upper limit never falls below the tile's minimum width: a viewport of 400 gives 400 - 40
    // = 360, while one of 160 gives 120 and is raised to 150.
    const int room = std::max(tileMinimumWidth, viewport()->width() - 2 * sideMargin);
    for (QWidget *box : m_tiles->findChildren<QWidget *>(QStringLiteral("metricTile"), Qt::FindDirectChildrenOnly))
        box->setMaximumWidth(room);
}

} // namespace velkor
