/*
 * Builds a collapsible row for one stage: the header is made at once, while the instruction, board
 * picture and shot lines wait for the first opening. A click on the header calls setExpanded with
 * the opposite state, which builds the details if there are none yet, then shows or hides them and
 * turns the arrow. Later openings reuse the same widgets, since the row keeps its own copy of the
 * stage.
 */
#include "qualification/qualification_stage_row_view.h"

#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "qualification/qualification_report_texts.h"
#include "qualification/qualification_stage_picture_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>

namespace velkor {

namespace {

// The row's header takes the click wherever it lands, labels included (they pass mouse presses on).
class RowHeader : public QWidget {
public:
    // The callback runs on a completed click and must stay valid as long as the header lives.
    RowHeader(std::function<void()> toggle, QWidget *parent) : QWidget(parent), m_toggle(std::move(toggle))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press makes this widget receive the matching release; the default handler
    // would ignore it and pass the press to the parent.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release arrives here even when the pointer has left the header, so the position
        // check lets the user cancel a click by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_toggle();
    }

private:
    std::function<void()> m_toggle;
};

// The style may hold @ colour names, which are not valid Qt style sheet text and so must go
// through AppStyle::sheet first.
QLabel *styledLabel(const QString &text, QStringView style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(AppStyle::sheet(style));
    return label;
}

QWidget *shotLineView(const QualificationShotLine &line, bool extra, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *number = styledLabel(line.number, u"color: @mutedText; font-size: 12px; font-weight: bold;", row);
    number->setMinimumWidth(30);
    layout->addWidget(number);
    // The stretch of 1 gives the timing all spare width, which pushes the result to the right
    // edge.
    layout->addWidget(styledLabel(line.timing, u"color: @softText; font-size: 12px;", row), 1);
    layout->addWidget(styledLabel(line.result,
                                  extra ? u"color: @caution; font-size: 12px; font-weight: bold;"
                                        : u"color: @text; font-size: 12px; font-weight: bold;",
                                  row));
    return row;
}

} // namespace

QualificationStageRowView::QualificationStageRowView(QualificationStageSummary stage, QWidget *parent)
    : QFrame(parent)
    , m_stage(std::move(stage))
{
    setObjectName(QStringLiteral("qualificationStageRow"));
    // The selector names this object, so the border does not spread to the labels inside the row.
    setStyleSheet(AppStyle::sheet(u"#qualificationStageRow { border-bottom: 1px solid @divider; }"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 6, 0, 6);
    m_column->setSpacing(6);

    // The lambda reads m_expanded at click time, so each click reverses the current state.
    // Capturing this is sound because the header is the row's child.
    m_header = new RowHeader([this] { setExpanded(!m_expanded); }, this);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(4, 2, 4, 2);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The texts come from m_stage, because the stage parameter has already been moved from.
    m_title = styledLabel(qualificationStageTitle(m_stage), u"color: @text; font-weight: bold; font-size: 14px;",
                          m_header);
    m_subtitle = styledLabel(qualificationStageSubtitle(m_stage), u"color: @mutedText; font-size: 12px;", m_header);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_arrow = styledLabel(QStringLiteral("▸"), u"color: @mutedText; font-size: 16px;", m_header);
    headerRow->addLayout(texts, 1);
    headerRow->addWidget(m_arrow);
    m_column->addWidget(m_header);
}

void QualificationStageRowView::setExpanded(bool expanded)
{
    // This return also covers closing a row that was never opened; without it, m_details would
    // still be null below.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    if (expanded && !m_details)
        buildDetails();
    m_details->setVisible(expanded);
    m_arrow->setText(expanded ? QStringLiteral("▾") : QStringLiteral("▸"));
}

void QualificationStageRowView::buildDetails()
{
    m_details = new QWidget(this);
    auto *column = new QVBoxLayout(m_details);
    column->setContentsMargins(8, 0, 8, 4);
    column->setSpacing(6);

    auto *instruction = styledLabel(m_stage.instruction, u"color: @softText;", m_details);
    instruction->setWordWrap(true);
    column->addWidget(instruction);

    m_picture = new QualificationStagePictureView(m_stage.shots, m_details);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);

    if (m_stage.shots.empty()) {
        auto *none = new TrText(QStringLiteral("Brak strzałów w tej serii."), m_details);
        none->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
        column->addWidget(none);
    }
    for (const ArenaShot &shot : m_stage.shots) {
        // Shots numbered past the stage's rounds are extra: with 6 rounds, shot 6 is drawn in the
        // normal colour and shot 7 in the caution colour.
        const bool extra = shot.number > m_stage.rounds;
        column->addWidget(shotLineView(qualificationShotLine(shot, m_stage.rounds), extra, m_details));
    }
    m_column->addWidget(m_details);
}

} // namespace velkor
