/*
 * Lists stored runs as two-line entries and opens the report of the one picked. The row number is
 * all that passes from the list to open(), so the list and the lookup both take their order from
 * newestFirst. The history's changed signal triggers rebuild, which keeps the rows in step with
 * it; closeRequested ends the modal that open() awaits.
 */
#include "qualification/qualification_history_dialog.h"

#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/modal_dialog.h"
#include "qualification/qualification_course_map.h"
#include "qualification/qualification_report_dialog.h"
#include "scene_framework/arena_history.h"
#include "scene_framework/arena_session.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// The history's sessions, newest first.
std::vector<ArenaSession> newestFirst(const ArenaHistory &history)
{
    std::vector<ArenaSession> sessions = history.sessions();
    // Stable, so runs with the same start keep the history's own order and do not swap rows
    // between two sorts of the same list.
    std::stable_sort(sessions.begin(), sessions.end(), [](const ArenaSession &a, const ArenaSession &b) {
        return a.startedAt().microsecondsSinceEpoch > b.startedAt().microsecondsSinceEpoch;
    });
    return sessions;
}

} // namespace

QString qualificationHistoryTitle(const ArenaSession &session)
{
    const QualificationCourseMap course = QualificationCourseMap::read(session.course());
    // The mode label goes in last, so a percent sign with a digit in it is not taken for a
    // placeholder. A session without a course map that scored 84 starts with "84/100 pkt".
    return QStringLiteral("%1/%2 pkt • %3").arg(session.totalPoints()).arg(course.maximumPoints).arg(session.modeLabel());
}

QString qualificationHistorySubtitle(const ArenaSession &session)
{
    const QString when = session.startedAt().toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const bool complete = session.status() == QStringLiteral("complete");
    return when + QStringLiteral(" • ") + (complete ? QStringLiteral("ukończony") : QStringLiteral("nieukończony"));
}

QualificationHistoryDialog::QualificationHistoryDialog(ArenaHistory &history, QWidget *parent)
    : QFrame(parent), m_history(history)
{
    setObjectName(QStringLiteral("qualificationHistoryDialog"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    auto *title = new TrText(QStringLiteral("Historia • FBI Qualification 2019"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    layout->addWidget(title);
    m_empty = new TrText(QStringLiteral("Brak zapisanych przebiegów."), this);
    layout->addWidget(m_empty);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    m_close = new QPushButton(this);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    m_close->setText(localizedLiteral(QStringLiteral("Zamknij")));

    connect(m_close, &QPushButton::clicked, this, &QualificationHistoryDialog::closeRequested);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        emit sessionChosen(m_list->row(item));
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        emit sessionChosen(m_list->row(item));
    });
    connect(&m_history, &ArenaHistory::changed, this, &QualificationHistoryDialog::rebuild);
    rebuild();
}

void QualificationHistoryDialog::rebuild()
{
    const std::vector<ArenaSession> sessions = newestFirst(m_history);
    // The empty line and the list trade places, so one of them is shown and the other hidden.
    m_empty->setVisible(sessions.empty());
    m_list->setVisible(!sessions.empty());
    // Deletes the old items, so no item pointer may be kept across a rebuild.
    m_list->clear();
    for (const ArenaSession &session : sessions) {
        // Passing m_list as parent appends the item and gives the list its ownership.
        auto *item = new QListWidgetItem(qualificationHistoryTitle(session) + QLatin1Char('\n')
                                             + qualificationHistorySubtitle(session) + QStringLiteral("   →"),
                                         m_list);
        item->setData(Qt::UserRole, session.id());
    }
}

QCoro::Task<> QualificationHistoryDialog::open(OverlayHost &overlays, ArenaHistory &history)
{
    auto *dialog = new QualificationHistoryDialog(history);
    // With overlays as the context, the connection also ends when the overlay host goes. The
    // history is captured by reference and must live as long as the dialog.
    QObject::connect(dialog, &QualificationHistoryDialog::sessionChosen, &overlays,
                     [&overlays, &history](int row) {
                         const std::vector<ArenaSession> sessions = newestFirst(history);
                         // The bounds test also rejects -1, which QListWidget::row returns for an
                         // item it does not hold.
                         if (row >= 0 && row < static_cast<int>(sessions.size()))
                             QualificationReport::open(overlays, sessions[static_cast<size_t>(row)]);
                     });
    ModalDialogOptions options;
    options.dismissOn(&QualificationHistoryDialog::closeRequested);
    co_await showModalUntilClosed(overlays, dialog, options);
}

} // namespace velkor
