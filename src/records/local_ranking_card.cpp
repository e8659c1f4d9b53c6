/*
 * Shows the ranking worked out from the stored runs as rows of a grid, or a single text when it is
 * empty. A new list of runs is first reduced to its ranking, and the card is cleared and laid out
 * again only if that differs. Of the grid and the empty text at most one is present, and the
 * members pointing to them are null otherwise.
 */
#include "records/local_ranking_card.h"

#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "records/record_figures.h"
#include "records/records_card_parts.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velkor {

LocalRankingCard::LocalRankingCard(const QList<SessionRecord> &sessions, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("localRankingCard"));
    records_card::frame(*this, QStringLiteral("Ranking lokalny"));
    m_ranking = localRanking(sessions);
    showRanking(m_ranking);
}

void LocalRankingCard::setSessions(const QList<SessionRecord> &sessions)
{
    QList<SessionRecord> ranking = localRanking(sessions);
    // The whole ranking is compared, so a change below the last visible row also lays the card out
    // again.
    if (ranking == m_ranking)
        return;
    m_ranking = std::move(ranking);
    delete m_empty;
    m_empty = nullptr;
    if (m_rows) {
        // The labels belong to the card, not to the grid, so they are deleted one by one before
        // the grid itself.
        while (QLayoutItem *item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        layout()->removeItem(m_rows);
        delete m_rows;
        m_rows = nullptr;
    }
    m_texts.clear();
    showRanking(m_ranking);
}

void LocalRankingCard::showRanking(const QList<SessionRecord> &ranking)
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    if (ranking.isEmpty()) {
        auto *empty = new TrText(QStringLiteral("Brak zapisanych wyników."), this);
        empty->setObjectName(QStringLiteral("localRankingEmpty"));
        empty->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
        column->addWidget(empty);
        m_texts << QStringList{empty->text()};
        m_empty = empty;
        return;
    }
    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(4);
    rows->setColumnStretch(1, 1);
    // Nine ranked runs give six rows, two give two; places count from 1 while grid rows count from
    // 0.
    for (int i = 0; i < std::min<int>(shownRows, static_cast<int>(ranking.size())); ++i) {
        const QStringList texts = localRankingRow(i + 1, ranking[i]);
        auto *rank = new QLabel(texts[0], this);
        rank->setStyleSheet(AppStyle::sheet(u"color: @accent; font-weight: bold;"));
        auto *name = new ElidedLabel(texts[1], this);
        name->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        auto *score = new QLabel(texts[2], this);
        score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(rank, i, 0);
        rows->addWidget(name, i, 1);
        rows->addWidget(score, i, 2);
        m_texts << texts;
    }
    column->addLayout(rows);
    m_rows = rows;
}

} // namespace velkor
