/*
 * Builds the guide once as a centred column and fills its texts from the state's scene definition.
 * The constructor ends with refresh(), which can run again to pick up another language without
 * rebuilding the widgets. Closing goes through the state: the button calls closeGuide(), and the
 * overlay does not hide itself.
 */
#include "scene_framework/reactive_host_guide_overlay.h"

#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "scene_framework/arena_display_texts.h"
#include "scene_framework/reactive_host_controls_bar.h"
#include "scene_framework/reactive_host_state.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velkor {

ReactiveHostGuideOverlay::ReactiveHostGuideOverlay(ReactiveHostState &state, QWidget *parent)
    : QWidget(parent), m_state(state), m_title(new QLabel), m_body(new QLabel), m_back(new QPushButton)
{
    setObjectName(QStringLiteral("reactiveHostGuide"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 90, 24, 40);
    auto *column = new QWidget;
    column->setMaximumWidth(480);
    auto *inner = new QVBoxLayout(column);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(16);
    m_title->setStyleSheet(AppStyle::sheet(u"color: @accent; font-size: 30px; font-weight: 800; letter-spacing: 2px;"));
    m_title->setWordWrap(true);
    m_body->setStyleSheet(AppStyle::sheet(u"color: @text; font-size: 14px;"));
    m_body->setWordWrap(true);
    // With the default format, guide text that looks like HTML would be rendered as markup.
    m_body->setTextFormat(Qt::PlainText);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_body);
    // The label follows the viewport's width, so its words wrap there and a long guide scrolls by
    // height.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() turns this flag on for the label, so clearing it has an effect only after that
    // call.
    m_body->setAutoFillBackground(false);
    m_back->setObjectName(QStringLiteral("reactiveHostGuideBack"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setStyleSheet(host_style::startButton());
    connect(m_back, &QPushButton::clicked, this, [this] { m_state.closeGuide(); });
    // The layouts give the widgets made without a parent to the column and the overlay, which then
    // delete them.
    inner->addWidget(m_title);
    inner->addWidget(scroll, 1);
    inner->addWidget(m_back, 0, Qt::AlignLeft);
    outer->addWidget(column, 1, Qt::AlignHCenter);
    refresh();
}

void ReactiveHostGuideOverlay::refresh()
{
    m_title->setText(localizedLiteral(m_state.definition().title));
    m_body->setText(displayedReactiveGuide(m_state.definition()));
    m_back->setText(localizedLiteral(QStringLiteral("WRÓĆ DO ARENY")));
}

void ReactiveHostGuideOverlay::paintEvent(QPaintEvent *)
{
    // 225 of 255 is about 88% opaque, so the scene stays faintly visible.
    QPainter(this).fillRect(rect(), AppPalette::withAlpha(AppPalette::themePage, 225));
}

void ReactiveHostGuideOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // nothing beneath the veil takes the press
}

} // namespace velkor
