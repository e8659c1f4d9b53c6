/*
 * Builds a framed panel with a heading, the scene's instruction and a closing note stacked in one
 * column inside a scroll area. The constructor lays everything out once; afterwards setText
 * changes only the instruction, keeping the given text and showing an escaped, marked-up copy in
 * the label.
 */
#include "training/scene_briefing_panel.h"

#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/app_theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velkor {

namespace {

// The instruction text as rich text only for its line height; the text itself is shown as written.
QString bodyMarkup(const QString &text)
{
    // Escaping must come before the line breaks are put in: the other way round the break tags
    // would be escaped too and shown as text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"line-height: 145%; margin: 0;\">") + escaped + QStringLiteral("</p>");
}

} // namespace

// The label and the scroll area start without a parent; the layouts and setWidget below put them
// under this panel, which then deletes them with itself.
SceneBriefing::SceneBriefing(const QString &text, QWidget *parent)
    : QFrame(parent)
    , m_body(new QLabel)
    , m_scroll(new QScrollArea)
{
    // The style sheet's selectors all begin with this name, so both must change together or the
    // panel loses its look.
    setObjectName(QStringLiteral("sceneBriefing"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(AppStyle::sheet(
        u"#sceneBriefing { background: @hudBackdrop/215; border: 1px solid rgba(255, 255, 255, 38);"
        " border-radius: 14px; }"
        "#sceneBriefing QScrollArea, #sceneBriefing QScrollArea > QWidget > QWidget { background: transparent; }"
        "#sceneBriefing QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
        "#sceneBriefing QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 3px;"
        " min-height: 20px; }"
        "#sceneBriefing QScrollBar::add-line:vertical, #sceneBriefing QScrollBar::sub-line:vertical { height: 0; }"
        "#sceneBriefing QScrollBar::add-page:vertical, #sceneBriefing QScrollBar::sub-page:vertical"
        " { background: transparent; }"));

    auto *heading = new TrText(QStringLiteral("INSTRUKCJA • START RĘCZNY"));
    heading->setFont(appFont(12, true));
    heading->setStyleSheet(AppStyle::textColour(AppPalette::accent));
    heading->setWordWrap(true);

    m_body->setFont(appFont(13, false));
    m_body->setStyleSheet(AppStyle::textColour(AppPalette::text));
    m_body->setTextFormat(Qt::RichText);
    m_body->setWordWrap(true);

    auto *manualStart = new TrText(QStringLiteral(
        "Gdy będziesz gotowy, kliknij START w scenie lub traf w niego skalibrowanym laserem. Komenda i bip pojawią się "
        "dopiero wtedy."));
    manualStart->setFont(appFont(12, false));
    manualStart->setStyleSheet(AppStyle::sheet(u"color: @text/180;"));
    manualStart->setWordWrap(true);

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(10);
    columnLayout->addWidget(heading);
    columnLayout->addWidget(m_body);
    columnLayout->addWidget(manualStart);
    // Takes up spare height, so a short text stays at the top.
    columnLayout->addStretch(1);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The column follows the viewport's width, so its labels wrap there; that is why the
    // horizontal bar can stay off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(column);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_scroll);

    setText(text);
}

void SceneBriefing::setText(const QString &text)
{
    m_text = text;
    m_body->setText(bodyMarkup(text));
}

} // namespace velkor
