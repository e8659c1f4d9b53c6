/*
 * Joins a snapshot of the running session and a live view of the stored ones under two tabs, with
 * a status line below. Changes in the history refresh both the history page and the status line,
 * while a language change rewrites the dialog's own texts and then the status. Closing is only
 * signalled through closeRequested; the modal overlay started by open() acts on it.
 */
#include "scene_framework/arena_statistics_dialog.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "platform/modal_dialog.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_model.h"
#include "scene_framework/arena_session_details_view.h"
#include "scene_framework/arena_statistics_history_view.h"
#include "scene_framework/statistics_dialog_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkor {

namespace {


} // namespace

ArenaStatisticsDialog::ArenaStatisticsDialog(const ArenaModel &model, ArenaHistory &history, bool showHistory,
                                             QWidget *parent)
    : QWidget(parent)
    , m_history(&history)
{
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 12);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(line_icons::timer(AppPalette::mint).pixmap(24, 24));
    m_title = new QLabel(this);
    statistics_dialog_header::styleTitle(*m_title, AppPalette::text);
    m_close = statistics_dialog_header::closeButton(this, AppPalette::text);
    header->addWidget(icon);
    header->addSpacing(6);
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    column->addLayout(header);

    m_tabs = new QTabBar(this);
    // The tabs are added without text because retranslate() names them by index. Their order must
    // match the order in which the pages are added below.
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(AppStyle::sheet(
        u"QTabBar::tab { padding: 8px 18px; color: @mutedText; font-weight: bold; background: transparent;"
        " border: none; border-bottom: 2px solid transparent; }"
        "QTabBar::tab:selected { color: @text; border-bottom: 2px solid @teal; }"));
    column->addWidget(m_tabs);

    m_pages = new QStackedWidget(this);
    // The snapshot is taken here and is not connected to the model, so this page does not follow
    // later shots.
    m_currentRun = new ArenaSessionDetails(model.snapshot(), true, model.demonstration(), m_pages);
    m_historyView = new ArenaStatisticsHistoryView(history, m_pages);
    m_pages->addWidget(m_currentRun);
    m_pages->addWidget(m_historyView);
    column->addWidget(m_pages, 1);

    auto *status = new QHBoxLayout;
    m_statusIcon = new QLabel(this);
    m_statusText = new QLabel(this);
    m_statusText->setWordWrap(true);
    m_retry = new QPushButton(this);
    m_retry->setCursor(Qt::PointingHandCursor);
    status->addWidget(m_statusIcon);
    status->addSpacing(4);
    status->addWidget(m_statusText, 1);
    status->addWidget(m_retry);
    column->addLayout(status);

    // Tab index and page index are the same number, so the signal can drive the stack directly.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_close, &QToolButton::clicked, this, &ArenaStatisticsDialog::closeRequested);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // The button can outlive the store, in which case the pointer has become null and the
        // click does nothing.
        if (m_history)
            m_history->retry();
    });
    // With this as context, the connection ends when either the dialog or the store is destroyed.
    // The page is refreshed here because it does not listen to the store itself.
    connect(&history, &ArenaHistory::changed, this, [this] {
        m_historyView->refresh();
        refreshStatus();
    });
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { retranslate(); });

    m_tabs->setCurrentIndex(showHistory ? 1 : 0);
    // A tab bar already at index 0 emits no change, so the page is set explicitly rather than left
    // to the signal.
    m_pages->setCurrentIndex(showHistory ? 1 : 0);
    // Must come last: it writes to the title, tabs, retry button and status labels, which all have
    // to exist by then.
    retranslate();
}

// The model is read only while the dialog is constructed, before the first suspension. The history
// is held through a guarded pointer, so the dialog copes with its destruction while waiting.
QCoro::Task<> ArenaStatisticsDialog::open(OverlayHost &overlays, const ArenaModel &model, ArenaHistory &history,
                                          bool showHistory)
{
    auto *dialog = new ArenaStatisticsDialog(model, history, showHistory);
    ModalDialogOptions options;
    // Makes the dialog's own close signal end the modal, so the close button needs no knowledge of
    // the overlay.
    options.dismissOn(&ArenaStatisticsDialog::closeRequested);
    co_await showModalUntilClosed(overlays, dialog, options);
}

QSize ArenaStatisticsDialog::sizeHint() const
{
    // The overlay places the dialog inside a frame that fills the window.
    const int height = parentWidget() ? static_cast<int>(parentWidget()->height() * heightShare) : 950;
    // A parent 1000 pixels high gives 880; without a parent the fallback height of 950 applies.
    // The width does not adapt.
    return {dialogWidth, height};
}

void ArenaStatisticsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp and inside the widget.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(panel, AppPalette::page);
    painter.setPen(QPen(AppPalette::divider, 1));
    painter.drawPath(panel);
}

void ArenaStatisticsDialog::retranslate()
{
    m_title->setText(localizedLiteral(QStringLiteral("TIMER / STATYSTYKI")));
    m_close->setToolTip(localizedLiteral(QStringLiteral("Zamknij statystyki")));
    m_tabs->setTabText(0, localizedLiteral(QStringLiteral("BIEŻĄCA SERIA")));
    m_tabs->setTabText(1, localizedLiteral(QStringLiteral("HISTORIA TRENINGÓW")));
    m_retry->setText(localizedLiteral(QStringLiteral("PONÓW")));
    // The status text depends on the store's state as well as the language, so it is worked out
    // again rather than set here.
    refreshStatus();
}

// Chooses one of three states, with an error taking precedence over a save in progress. Once the
// store is gone, the last status stays on screen.
void ArenaStatisticsDialog::refreshStatus()
{
    if (!m_history)
        return;
    const std::optional<QString> error = m_history->error();
    // This flag alone decides the colour and icon, and it is also what statusWarns() reports.
    m_warns = error.has_value();
    QString text;
    if (error)
        text = localizedLiteral(*error);
    else if (m_history->saving())
        text = localizedLiteral(QStringLiteral("Zapisywanie…"));
    else
        text = localizedLiteral(
            QStringLiteral("Automatyczny zapis strzałów treningowych • pokaz DEMO nie jest zapisywany"));
    m_statusText->setText(text);
    m_statusText->setStyleSheet(AppStyle::textColour(m_warns ? AppPalette::caution : AppPalette::mutedText));
    const QIcon icon = m_warns ? line_icons::warning(AppPalette::caution) : line_icons::save(AppPalette::mutedText);
    m_statusIcon->setPixmap(icon.pixmap(18, 18));
    // An error that the store cannot retry still shows its warning, but without the button.
    m_retry->setVisible(m_warns && m_history->canRetry());
}

} // namespace velkor
