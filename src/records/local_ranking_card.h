#pragma once

// The local ranking on a card of the history section: the best run of each shooter, at most six rows.

#include "records/session_record.h"

#include <QFrame>
#include <QList>
#include <QStringList>

namespace velkor {

class LocalRankingCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int shownRows = 6;

    // `sessions`: every stored run, newest first.
    explicit LocalRankingCard(const QList<SessionRecord> &sessions, QWidget *parent = nullptr);

    // The rows are made again only when the ranking they show changed.
    void setSessions(const QList<SessionRecord> &sessions);

    // The rows as shown ("#1", name, "45 pkt / wsp. 4.10"); the empty text alone without runs.
    const QList<QStringList> &shownTexts() const { return m_texts; }

private:
    // Lays out the rows of `ranking` (best first), or the empty text without any.
    void showRanking(const QList<SessionRecord> &ranking);

    QList<QStringList> m_texts;
    QList<SessionRecord> m_ranking;
    QWidget *m_empty = nullptr;
    QLayout *m_rows = nullptr;
};

} // namespace velkor
