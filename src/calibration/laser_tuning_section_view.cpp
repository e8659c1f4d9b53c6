/*
 * Builds a title row over a body that starts hidden, and swaps one content widget in and out of
 * that body. The arrow button and a click on the title both end in setExpanded, the one place that
 * changes m_expanded, so the body, the arrow and expandedChanged stay in step.
 */
#include "calibration/laser_tuning_section_view.h"

#include "l10n/tr_text_view.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace velkor {

LaserTuningSection::LaserTuningSection(const QString &titleLiteral, QWidget *parent)
    : QWidget(parent), m_header(new QToolButton(this)), m_title(new TrText(titleLiteral, this)),
      m_body(new QWidget(this)), m_bodyLayout(new QVBoxLayout(m_body))
{
    setObjectName(QStringLiteral("laserTuningSection"));
    m_header->setObjectName(QStringLiteral("laserTuningSectionHeader"));
    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_header->setFixedSize(22, 22);
    m_header->setFocusPolicy(Qt::StrongFocus);
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // The whole title row toggles, not only the arrow.
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->installEventFilter(this);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_header);
    row->addWidget(m_title, 1);

    m_bodyLayout->setContentsMargins(8, 2, 0, 6);
    m_bodyLayout->setSpacing(4);
    m_body->setVisible(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    column->addLayout(row);
    column->addWidget(m_body);

    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    refreshArrow();
}

void LaserTuningSection::setExpanded(bool expanded)
{
    // Setting the present state again emits nothing, so listeners hear only real changes.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_body->setVisible(expanded);
    refreshArrow();
    // Emitted last, so a listener that sets or clears the content finds the new state already in
    // place.
    emit expandedChanged(expanded);
}

void LaserTuningSection::setContent(QWidget *content)
{
    // The old content goes first, so the body holds at most one widget; a null argument just
    // leaves it empty.
    clearContent();
    m_content = content;
    if (content)
        m_bodyLayout->addWidget(content);
}

void LaserTuningSection::clearContent()
{
    if (!m_content)
        return;
    m_bodyLayout->removeWidget(m_content);
    m_content->hide();
    // Deleted later through the event loop, so the content may cause its own removal from one of
    // its handlers. Until then it is still a child of the body, hence the hide.
    m_content->deleteLater();
    m_content = nullptr;
}

bool LaserTuningSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        setExpanded(!m_expanded);
        // Returning true ends the release here, so the title does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LaserTuningSection::refreshArrow()
{
    m_header->setArrowType(m_expanded ? Qt::DownArrow : Qt::RightArrow);
}

} // namespace velkor
