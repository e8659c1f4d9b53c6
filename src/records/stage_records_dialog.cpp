/*
 * Builds the modal list of one stage's stored runs and waits until it is closed. showStageRecords
 * makes the dialog in the selected language and awaits it; the dialog's constructor builds
 * everything at once: the header, the text for an empty list and one clickable row per run in a
 * scroll area. stageRecordDetail formats the second line of a row. A click passes the row's own
 * copy of its record to the callback and leaves the dialog open; the close button ends the modal.
 */
#include "records/stage_records_dialog.h"

#include "l10n/app_language.h"
#include "l10n/count_nouns.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"
#include "platform/number_format.h"
#include "platform/modal_dialog.h"
#include "platform/time_format.h"
#include "records/calendar_session.h"
#include "training/dialog_parts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

constexpr QSize dialogSize{800, 650};

// One run of the list: title and detail on the left, a chevron on the right; the whole row is clickable.
class RecordRow : public QAbstractButton {
public:
    RecordRow(const QString &title, const QString &detail, QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("stageRecordsRow"));
        setCursor(Qt::PointingHandCursor);
        // With this attribute Qt repaints the row when the pointer enters or leaves; paintEvent
        // reads underMouse(), so its highlight would otherwise go stale.
        setAttribute(Qt::WA_Hover);
        auto *titleLabel = new QLabel(title, this);
        titleLabel->setObjectName(QStringLiteral("stageRecordsRowTitle"));
        QFont bold = titleLabel->font();
        bold.setBold(true);
        titleLabel->setFont(bold);
        auto *detailLabel = new QLabel(detail, this);
        detailLabel->setObjectName(QStringLiteral("stageRecordsRowDetail"));
        auto *chevron = new QLabel(QStringLiteral("›"), this);
        chevron->setObjectName(QStringLiteral("stageRecordsRowChevron"));
        QFont large = chevron->font();
        large.setPointSizeF(large.pointSizeF() * 1.6);
        chevron->setFont(large);
        // The labels lie over the button, so they let the mouse through and the button gets hover,
        // press and release wherever the pointer is.
        for (QLabel *label : {titleLabel, detailLabel, chevron})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(titleLabel);
        texts->addWidget(detailLabel);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->addLayout(texts, 1);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves painting to its subclasses. The row itself draws nothing but a faint
    // white veil (alpha 14 of 255, about 5%) under the pointer; the labels are child widgets and
    // paint themselves above it.
    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 255, 14));
    }
};

class StageRecordsDialog : public QFrame {
public:
    StageRecordsDialog(const QString &stageName, const QList<SessionRecord> &records, bool polish,
                       std::function<void(const SessionRecord &)> openRecord)
    {
        setObjectName(QStringLiteral("stageRecordsDialog"));
        dialog_parts::styleCard(*this);
        // setStyleSheet replaces the whole sheet, so these rules are appended to what the widget
        // holds after styleCard instead of dropping it.
        setStyleSheet(styleSheet()
                      + AppStyle::sheet(u" QLabel { color: @text; }"
                                        " #stageRecordsRowDetail, #stageRecordsRowChevron { color: @mutedText; }"
                                        " #stageRecordsEmpty { color: @mutedText; }"
                                        " QToolButton { color: @text; background: transparent; border: none;"
                                        " font-size: 18px; padding: 2px 8px; }"
                                        " QToolButton:hover { background: rgba(255,255,255,18); }"
                                        " QScrollArea, #stageRecordsList { background: transparent; }"));
        setFixedSize(dialogSize);

        // The word stays Polish in both languages; the stage's name is shown as stored.
        auto *title = new QLabel(QStringLiteral("HISTORIA • ") + stageName, this);
        title->setObjectName(QStringLiteral("stageRecordsTitle"));
        QFont titleFont = title->font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
        title->setFont(titleFont);
        auto *close = new QToolButton(this);
        close->setObjectName(QStringLiteral("stageRecordsClose"));
        close->setText(QStringLiteral("✕"));
        close->setToolTip(localizedLiteral(QStringLiteral("Zamknij")));
        close->setCursor(Qt::PointingHandCursor);
        connect(close, &QToolButton::clicked, this, [this] { endModal(*this); });
        auto *header = new QHBoxLayout;
        header->addWidget(title, 1);
        header->addWidget(close, 0, Qt::AlignTop);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 18, 18, 20);
        column->setSpacing(12);
        column->addLayout(header);
        if (records.isEmpty()) {
            auto *empty = new QLabel(localizedLiteral(QStringLiteral("Brak zapisanych sesji")), this);
            empty->setObjectName(QStringLiteral("stageRecordsEmpty"));
            auto *margin = new QVBoxLayout;
            margin->setContentsMargins(24, 24, 24, 24);
            margin->addWidget(empty);
            column->addLayout(margin);
        }

        // The list has no parent until setWidget below gives it to the scroll area, which then
        // owns it. Qt wants its layout in place before that call, so the rows go in first.
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("stageRecordsList"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (const SessionRecord &record : records) {
            auto *row = new RecordRow(record.scenarioName, stageRecordDetail(record, polish), list);
            // The lambda keeps its own copies of the callback and the record, since the
            // constructor's references may be gone when a click comes. With an empty callback the
            // click does nothing; calling an empty std::function would throw.
            connect(row, &QAbstractButton::clicked, this, [openRecord, record] {
                if (openRecord)
                    openRecord(record);
            });
            rows->addWidget(row);
        }
        // The stretch takes the spare height, so a short list stays at the top instead of
        // spreading over the area.
        rows->addStretch(1);
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("stageRecordsScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
    }
};

} // namespace

QString stageRecordDetail(const SessionRecord &record, bool polish)
{
    // The ISO text is cut at the fraction and its T becomes a space: "2026-12-14T10:00:00.123"
    // gives "2026-12-14 10:00:00". Without a dot indexOf returns -1, and left(-1) keeps the whole
    // string.
    QString finished = formatIsoLocal(record.finishedAt.microsecondsSinceEpoch);
    finished = finished.left(finished.indexOf(QLatin1Char('.'))).replace(QLatin1Char('T'), QLatin1Char(' '));
    return finished + QStringLiteral(" · ") + countWithNoun(static_cast<int>(record.shots.size()), shotsNoun, !polish)
        + QStringLiteral(" · ")
        + formatFixed(record.totalTime, 2) + QStringLiteral(" s · ") + localizedLiteral(sessionStatusLabel(record));
}

QCoro::Task<> showStageRecords(OverlayHost &host, const QString &stageName, const QList<SessionRecord> &records,
                               std::function<void(const SessionRecord &)> openRecord)
{
    auto *dialog = new StageRecordsDialog(stageName, records, AppLanguage::selected().isPolish(), std::move(openRecord));
    // QCoro::Task starts running at the call, and the dialog has copied what it needs before this
    // first suspension; nothing here reads `stageName` or `records` afterwards.
    co_await showModalUntilClosed(host, dialog);
}

} // namespace velkor
