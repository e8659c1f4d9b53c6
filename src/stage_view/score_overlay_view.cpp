/*
 * Shows the state of a run as a results display, a score line and three short-cut buttons. Every
 * update enters through setData, which compares it with the stored m_data, refreshes the results
 * display and goes on to sizes and texts only if something other than the time has changed.
 * scoreOverlayHudValues derives the displayed figures from the shot list, and
 * scoreOverlayScoreLine words the score. A language change calls retranslate, which works from
 * m_data, so the score line is rebuilt without a new update.
 */
#include "stage_view/score_overlay_view.h"

#include "l10n/app_language.h"
#include "l10n/training_status.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "training/training_hud_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

QToolButton *overlayButton(const QIcon &icon, const QString &tooltipLiteral, std::function<void()> action,
                           QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize({20, 20});
    button->setFixedSize(36, 36);
    button->setProperty("tooltipLiteral", tooltipLiteral);
    button->setStyleSheet(AppStyle::sheet(u"QToolButton { background: @hudBackdrop/187; border: 1px solid "
                                          "@hudEdge/85; border-radius: 8px; }"
                                          "QToolButton:disabled { background: @hudBackdrop/90; }"));
    // Tested before the move below, after which the function's state is no longer defined.
    button->setEnabled(static_cast<bool>(action));
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

} // namespace

TrainingHudValues scoreOverlayHudValues(const ScoreOverlayData &data, bool compact)
{
    const QList<ShotRow> &rows = data.shotRows;
    int hits = 0;
    for (const ShotRow &row : rows)
        hits += row.isHit ? 1 : 0;
    TrainingHudValues values;
    values.elapsed = data.elapsedSeconds;
    values.compact = compact;
    // The rows run from newest to oldest, so the last row is the first shot. With no rows the
    // field keeps its default.
    if (!rows.isEmpty())
        values.firstShot = rows.last().time;
    // A split needs two shots, so a single shot leaves lastSplit unset; otherwise the newest row
    // carries it.
    if (rows.size() >= 2)
        values.lastSplit = rows.first().split;
    values.shotCount = static_cast<int>(rows.size());
    values.result = QString::number(hits);
    values.resultLabel = QStringLiteral("Strzały / trafienia");
    // Percent of shots that hit: 2 hits in 3 shots give 2 * 100.0 / 3, about 66.7. The empty case
    // avoids dividing zero by zero.
    values.accuracy = rows.isEmpty() ? 0.0 : hits * 100.0 / static_cast<double>(rows.size());
    // Only the shot list depends on this setting; the counts, times and accuracy above are filled
    // either way.
    if (data.timerSettings.recentShots) {
        for (const ShotRow &row : rows) {
            TrainingHudShot shot{.hit = row.isHit, .number = row.number, .split = {}, .time = row.time};
            // The first shot has no shot before it to measure from, so its split stays empty
            // whatever the row holds.
            if (row.number != 1)
                shot.split = row.split;
            values.shots.push_back(shot);
        }
    }
    return values;
}

QString scoreOverlayScoreLine(int score, const QString &status)
{
    const QString unit = AppLanguage::selected().isPolish() ? QStringLiteral("pkt") : QStringLiteral("pts");
    // The unit and status go into one arg call, which fills both places in a single pass, so a
    // percent marker inside the status text is not replaced in turn.
    return QStringLiteral("%1 %2 · %3").arg(score).arg(unit, displayedTrainingStatus(status));
}

ScoreOverlay::ScoreOverlay(Actions actions, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scoreOverlay"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_hud = new TrainingHud({}, this);
    column->addWidget(m_hud);
    m_scoreLine = new QLabel(this);
    m_scoreLine->setObjectName(QStringLiteral("scoreOverlayScore"));
    m_scoreLine->setWordWrap(true);
    m_scoreLine->setStyleSheet(AppStyle::sheet(u"color: white; font-size: 15px; font-weight: 800; background: "
                                               "@hudBackdrop/187; border-radius: 8px; padding: 6px 10px;"));
    column->addWidget(m_scoreLine);

    const QColor iconColour = AppPalette::accent;
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    m_settings = overlayButton(line_icons::sliders(iconColour), QStringLiteral("Ustawienia nakładki i timera"),
                               std::move(actions.openTimerSettings), this);
    m_laser = overlayButton(line_icons::laser(iconColour), QStringLiteral("Strojenie lasera podczas sceny"),
                            std::move(actions.toggleLaserTuning), this);
    m_history = overlayButton(line_icons::history(iconColour), QStringLiteral("Wyniki i historia"),
                              std::move(actions.openResults), this);
    buttons->addWidget(m_settings);
    buttons->addWidget(m_laser);
    buttons->addWidget(m_history);
    column->addLayout(buttons);

    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &ScoreOverlay::retranslate);
    // Gives the new overlay its size and texts. The default data equals m_data, and only m_laidOut
    // being false carries this call past the early return in setData.
    setData({});
}

void ScoreOverlay::setData(const ScoreOverlayData &data)
{
    // A run tick changes the time alone: the results display takes it, and the rest stays as it is.
    const bool sameLine = data.score == m_data.score && data.status == m_data.status;
    const bool sameShape = data.screenHeight == m_data.screenHeight && data.timerSettings == m_data.timerSettings &&
                           data.shotRows == m_data.shotRows;
    // Stored after the two comparisons, which need the previous values, and before retranslate,
    // which reads the new ones.
    m_data = data;
    // Exactly 720 is not compact: 719 gives a width of 192, 720 gives 238.
    const bool compact = data.screenHeight < 720.0;
    const bool shown = data.timerSettings.hud != TrainingHudLayout::hidden;
    // A hidden display is not fed. Showing it again changes timerSettings, so that same call fills
    // it and then goes on to make it visible.
    if (shown)
        m_hud->setValues(scoreOverlayHudValues(data, compact));
    if (sameLine && sameShape && m_laidOut)
        return;
    m_laidOut = true;
    setFixedWidth(compact ? 192 : 238);
    m_hud->setVisible(shown);
    m_scoreLine->setVisible(shown);
    retranslate();
    // Comes last because the height depends on the fixed width, on which parts are visible and on
    // how the score line wraps.
    adjustSize();
}

void ScoreOverlay::retranslate()
{
    m_scoreLine->setText(scoreOverlayScoreLine(m_data.score, m_data.status));
    for (QToolButton *button : {m_settings, m_laser, m_history})
        button->setToolTip(localizedLiteral(button->property("tooltipLiteral").toString()));
}

} // namespace velkor
