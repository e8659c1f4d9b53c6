/*
 * Paints the shot table with QPainter instead of giving each shot its own widgets, so the work
 * follows the rows on screen. paintEvent finds the rows the exposed area touches and asks row for
 * each; row builds a ShotTableRow on first use and keeps it until forgetRows empties the cache on
 * a language change. The widget does no scrolling itself: its size hints ask for the height of all
 * rows, so a scroll area around it can move it.
 */
#include "scene_framework/arena_shot_table_view.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "scene_framework/arena_statistics_texts.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace velkor {

namespace {

const QColor shade(255, 255, 255, 10);
constexpr int columnWeights[5] = {1, 2, 2, 1, 1};
constexpr int weightSum = 7;
constexpr int sidePadding = 12;

// The order of the checks decides: a no-shoot shows its penalty even when a target or points are
// stored, and a reaction time wins over points. Plain hit or miss is left for shots with none of
// these.
QString resultText(const ArenaShot &shot)
{
    if (shot.noShoot)
        return QStringLiteral("NO-SHOOT −10");
    if (shot.reactionTime)
        return QStringLiteral("HIT • ") + seconds(shot.reactionTime);
    if (shot.points)
        return countWithNoun(*shot.points, pointsNoun, AppLocalizations::of().isEnglish());
    return shot.target ? QStringLiteral("HIT") : QStringLiteral("MISS");
}

} // namespace

ShotTableRow ShotTableRow::columnHeader()
{
    return {{QStringLiteral("STRZAŁ"), QStringLiteral("OD STARTU"), QStringLiteral("SPLIT"), QStringLiteral("CEL"),
             QStringLiteral("WYNIK")},
            true,
            false};
}

ShotTableRow ShotTableRow::of(const ArenaShot &shot)
{
    // Targets are stored from 0 and shown from 1 with two digits, so target 0 reads 01 and target
    // 11 reads 12.
    return {{QString::number(shot.number), seconds(shot.time),
             shot.split ? seconds(shot.split) : QStringLiteral("— (start)"),
             shot.target ? QStringLiteral("%1").arg(*shot.target + 1, 2, 10, QLatin1Char('0')) : QStringLiteral("—"),
             resultText(shot)},
            false,
            shot.target.has_value()};
}

// m_rows is sized from the member because the parameter has already been moved from, so m_session
// must be declared before m_rows.
ArenaShotTableView::ArenaShotTableView(ArenaSession session, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_rows(m_session.shots().size())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The points' unit is put into the row in the language of the moment it is built, so a new language builds
    // the rows again.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &ArenaShotTableView::forgetRows);
}

// The caller keeps index within 0 to rowCount() - 1, as paintEvent does by clamping.
const ShotTableRow &ArenaShotTableView::row(int index) const
{
    std::optional<ShotTableRow> &slot = m_rows[static_cast<std::size_t>(index)];
    if (!slot) {
        slot = ShotTableRow::of(m_session.shots()[static_cast<std::size_t>(index)]);
        ++m_built;
    }
    return *slot;
}

QSize ArenaShotTableView::sizeHint() const
{
    return {560, rowTop(rowCount())};
}

QSize ArenaShotTableView::minimumSizeHint() const
{
    return {240, rowTop(rowCount())};
}

void ArenaShotTableView::forgetRows()
{
    std::fill(m_rows.begin(), m_rows.end(), std::nullopt);
    m_built = 0;
    update();
}

void ArenaShotTableView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const int usable = width() - 2 * sidePadding;
    int edges[6];
    edges[0] = sidePadding;
    int weight = 0;
    for (int column = 0; column < 5; ++column) {
        weight += columnWeights[column];
        // Each edge comes from the running weight, so rounding errors do not add up. At a width of
        // 724, usable is 700 and the edges are 12, 112, 312, 512, 612 and 712.
        edges[column + 1] = sidePadding + usable * weight / weightSum;
    }

    const auto drawRow = [&](const ShotTableRow &row, int top, int height) {
        QFont font = this->font();
        font.setPixelSize(row.header ? 11 : 13);
        font.setBold(row.header);
        font.setLetterSpacing(QFont::AbsoluteSpacing, row.header ? 0.8 : 0);
        painter.setFont(font);
        for (int column = 0; column < 5; ++column) {
            QColor colour = row.header ? AppPalette::mutedText : AppPalette::text;
            if (!row.header && column == 4)
                colour = row.hit ? AppPalette::teal : AppPalette::attention;
            painter.setPen(colour);
            const QRect cell(edges[column], top, edges[column + 1] - edges[column] - 6, height);
            painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                             localizedLiteral(row.cells[static_cast<std::size_t>(column)]));
        }
    };

    const QRect exposed = event->rect();
    if (exposed.top() < headerHeight + 1) {
        drawRow(ShotTableRow::columnHeader(), 0, headerHeight);
        painter.fillRect(QRect(0, headerHeight, width(), 1), AppPalette::gridLine);
    }
    if (rowCount() == 0)
        return;
    // An area exposed from the header down can give a negative row, which the clamp raises to 0.
    // The return above is needed because std::clamp requires an upper bound no lower than the
    // lower one.
    const int first = std::clamp((exposed.top() - rowTop(0)) / rowHeight, 0, rowCount() - 1);
    const int last = std::clamp((exposed.bottom() - rowTop(0)) / rowHeight, 0, rowCount() - 1);
    for (int index = first; index <= last; ++index) {
        const int top = rowTop(index);
        if (index % 2 == 1)
            painter.fillRect(QRect(0, top, width(), rowHeight), shade);
        drawRow(row(index), top, rowHeight);
    }
}

} // namespace velkor
