#pragma once

// The history of qualification runs, newest first, each opening its summary. Rebuilds whenever the history changes.

#include <QCoroTask>
#include <QFrame>

class QListWidget;
class QPushButton;

namespace velkor {

class ArenaHistory;
class ArenaSession;
class OverlayHost;
class TrText;

// "84/100 pkt • Pełny przebieg 2019": the session's points over the course map's maximum (100 without one) and its
// stored mode label, as composed in either language.
QString qualificationHistoryTitle(const ArenaSession &session);
// "2026-12-14 10:20:30 • ukończony" (or "nieukończony"), the start in local time, as composed in either language.
QString qualificationHistorySubtitle(const ArenaSession &session);

class QualificationHistoryDialog : public QFrame {
    Q_OBJECT

public:
    explicit QualificationHistoryDialog(ArenaHistory &history, QWidget *parent = nullptr);

    // Shows the dialog as a modal; completes when it closes.
    static QCoro::Task<> open(OverlayHost &overlays, ArenaHistory &history);

    QSize sizeHint() const override { return {650, 450}; }

    TrText *emptyLine() const { return m_empty; }
    QListWidget *list() const { return m_list; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void closeRequested();
    // An entry was chosen: the summary of that session.
    void sessionChosen(int row);

private:
    void rebuild();

    ArenaHistory &m_history;
    TrText *m_empty;
    QListWidget *m_list;
    QPushButton *m_close;
};

} // namespace velkor
