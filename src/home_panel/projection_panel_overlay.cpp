/*
 * Lays the projection panel over the stage in one of three forms: a side menu, a section window
 * above that menu, or a small marker for a collapsed window. The state comes in through refresh,
 * which sets what is visible, updates or rebuilds the section's cards, renews the texts and then
 * calls place for the geometry. Buttons and Escape change no state here; they call callbacks, and
 * the panel moves on when the next refresh brings new data. Resizes of the stage, staying messages
 * and language changes also lead to place, with the cards rebuilt where their width or language
 * requires it.
 */
#include "home_panel/projection_panel_overlay.h"

#include "home_model/stage_tap_rules.h"
#include "home_panel/calibration_setup_card.h"
#include "home_panel/frosted_panel.h"
#include "home_panel/panel_section_cards.h"
#include "l10n/app_language.h"
#include "l10n/app_version.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/message_bar_clearance.h"
#include "platform/wrap_row_layout.h"
#include "records/hud_button.h"
#include "records/records_card_parts.h"
#include "records/session_history_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// The menu buttons are created in this order and later found by the section's enum value, so the
// order here has to match the enum's values.
constexpr PanelSectionId allSections[] = {PanelSectionId::settings, PanelSectionId::builder,
                                          PanelSectionId::savedStages, PanelSectionId::manual,
                                          PanelSectionId::contact, PanelSectionId::history};

constexpr int menuLeft = 18;
constexpr int menuTopGap = 10;
constexpr int menuBottomGap = 24;
constexpr int markerTopGap = 10;
constexpr int cardGap = 14;

struct SectionTexts {
    const char16_t *menuPl;
    const char16_t *menuEn;
    const char16_t *titlePl;
    const char16_t *titleEn;
    const char16_t *markerPl;
    const char16_t *markerEn;
    const char16_t *icon;
};

// The section's enum value is the row index, so a new section needs its row at the same position
// as in the enum.
const SectionTexts &textsOf(PanelSectionId section)
{
    static const SectionTexts texts[] = {
        {u"USTAWIENIA", u"SETTINGS", u"Ustawienia", u"Settings", u"USTAWIENIA", u"SETTINGS", u"⚙"},
        {u"BUDOWANIE", u"BUILD", u"Budowanie scenariuszy", u"Build scenarios", u"BUDOWANIE", u"BUILD", u"▦"},
        {u"MOJE STAGE", u"MY STAGES", u"Zapisane konfiguracje", u"Saved configurations", u"STAGE", u"STAGE", u"▣"},
        {u"INSTRUKCJA", u"INSTRUCTIONS", u"Instrukcja", u"Instructions", u"INSTRUKCJA", u"INSTRUCTIONS", u"≡"},
        {u"KONTAKT", u"CONTACT", u"Kontakt", u"Contact", u"KONTAKT", u"CONTACT", u"☎"},
        {u"HISTORIA", u"HISTORY", u"Historia treningów", u"Training history", u"HISTORIA", u"HISTORY", u"◷"},
    };
    return texts[static_cast<int>(section)];
}

bool polish()
{
    return AppLanguage::selected().isPolish();
}

// The language is read at the moment of the call, so a text already set on a widget stays as it is
// until retranslate sets it again.
QString pick(const char16_t *pl, const char16_t *en)
{
    return QString::fromUtf16(polish() ? pl : en);
}

} // namespace

PanelMenuButton::PanelMenuButton(const QString &label, const QString &icon, std::function<void()> onPressed,
                                 QWidget *parent)
    : QPushButton(label, parent), m_label(label), m_icon(icon)
{
    setFixedHeight(44);
    setCursor(Qt::PointingHandCursor);
    // Whether the button is enabled is settled here from the presence of a handler; the handler
    // cannot be replaced later.
    setEnabled(static_cast<bool>(onPressed));
    connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed)
            onPressed();
    });
}

// The label is held twice: paintEvent draws m_label, while the base button's own text feeds what
// QPushButton derives from it, such as its size hint.
void PanelMenuButton::setLabel(const QString &label)
{
    m_label = label;
    setText(label);
    update();
}

// Draws the whole button without the base class, so hover, press and disabled states have to be
// painted here. Only the label fades when disabled; the icon keeps the accent colour.
void PanelMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, isDown() ? 34 : 18));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    QFont iconFont = font();
    iconFont.setPixelSize(20);
    painter.setFont(iconFont);
    painter.setPen(AppPalette::accent);
    painter.drawText(QRect(8, 0, 28, height()), Qt::AlignCenter, m_icon);
    QFont labelFont = font();
    labelFont.setPixelSize(15);
    labelFont.setBold(true);
    painter.setFont(labelFont);
    painter.setPen(isEnabled() ? QColor(Qt::white) : QColor(255, 255, 255, 110));
    // The label starts at 46, right of the icon's box, and stops 8 pixels before the edge: a
    // button 200 wide leaves 146 pixels, and longer text is elided.
    const QRect labelBox(46, 0, width() - 54, height());
    painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(m_label, Qt::ElideRight, labelBox.width()));
}

// The body reads m_callbacks because the parameter has already been moved from. Which buttons are
// enabled is decided here once, from the callbacks given at construction.
ProjectionPanelOverlay::ProjectionPanelOverlay(Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("projectionPanelOverlay"));

    // The side menu.
    auto *menuColumn = new QWidget;
    auto *menuLayout = new QVBoxLayout(menuColumn);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(6);
    m_closePanel = new QPushButton(menuColumn);
    m_closePanel->setObjectName(QStringLiteral("closePanelButton"));
    m_closePanel->setCursor(Qt::PointingHandCursor);
    m_closePanel->setEnabled(static_cast<bool>(m_callbacks.onCloseProjectionPanel));
    m_closePanel->setStyleSheet(AppStyle::sheet(u"QPushButton { color: @accent; background: transparent; border: none;"
                                                " text-align: left; font-size: 24px; font-weight: 900;"
                                                " padding: 4px 8px; } QPushButton:hover { color: @accentLight; }"));
    connect(m_closePanel, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onCloseProjectionPanel)
            m_callbacks.onCloseProjectionPanel();
    });
    menuLayout->addWidget(m_closePanel);
    for (PanelSectionId section : allSections) {
        std::function<void()> open;
        // An empty function is passed on when there is no callback, which leaves the menu button
        // disabled.
        if (m_callbacks.onOpenProjectionPanelSection)
            open = [this, section] { m_callbacks.onOpenProjectionPanelSection(section); };
        auto *button = new PanelMenuButton(menuLabel(section), QString::fromUtf16(textsOf(section).icon),
                                           std::move(open), menuColumn);
        menuLayout->addWidget(button);
        m_sections.push_back(button);
    }
    menuLayout->addStretch(1);
    m_menu = new FrostedPanel(menuWidth, menuColumn, this);
    m_menu->setObjectName(QStringLiteral("projectionSideMenu"));

    // The section window: a scrolling column of the header, the version and the cards.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("sectionContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_title = new ElidedLabel({}, m_content);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: 900;"));
    m_hide = hudButton(QStringLiteral("⊘"), QStringLiteral("UKRYJ"), m_callbacks.onHideProjectionSectionWindow,
                       m_content);
    m_back = hudButton(QStringLiteral("←"), QStringLiteral("WYJDŹ"), m_callbacks.onBackToProjectionPanelMenu,
                       m_content);
    header->addWidget(m_title, 1);
    header->addWidget(m_hide);
    header->addWidget(m_back);
    column->addLayout(header);
    m_version = new QLabel(m_content);
    m_version->setObjectName(QStringLiteral("panelVersion"));
    m_version->setStyleSheet(AppStyle::sheet(u"color: @faintText; font-size: 11px;"));
    column->addWidget(m_version);
    // The column now holds the header at index 0, the version at 1 and this stretch at 2.
    // buildSectionCards inserts the cards at index 2, so the stretch stays below them; another row
    // added here would shift that index.
    column->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("sectionScroll"));
    // The content takes the viewport's width, so the cards wrap into rows instead of needing a
    // horizontal scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, #sectionContent { background: transparent; }"
                                           " QScrollBar:vertical { background: transparent; width: 8px; }"
                                           " QScrollBar::handle:vertical { background: rgba(255,255,255,60);"
                                           " border-radius: 4px; min-height: 30px; }"
                                           " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                                           " { height: 0; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_content);
    // An invalid QSize falls to the lower limit, 320 wide. This is only a starting width, which
    // place replaces with one taken from the real window.
    auto *window = new FrostedPanel(sectionWindowMaximum(QSize()).width(), m_scroll, this);
    window->setObjectName(QStringLiteral("projectionSectionWindow"));
    // The window is drawn over the side menu, which it overlaps in all but the widest windows.
    window->setOpaque(true);
    m_window = window;

    // The collapsed window's marker.
    m_marker = new QPushButton(this);
    m_marker->setObjectName(QStringLiteral("collapsedSectionMarker"));
    m_marker->setFixedHeight(42);
    m_marker->setCursor(Qt::PointingHandCursor);
    m_marker->setEnabled(static_cast<bool>(m_callbacks.onShowProjectionSectionWindow));
    m_marker->setStyleSheet(AppStyle::sheet(u"QPushButton { background: @shade/235; color: @accent;"
                                            " border: 1px solid @accent; border-radius: 8px; padding: 0 18px;"
                                            " font-weight: 900; font-size: 14px; }"));
    {
        QPixmap eye(18, 18);
        eye.fill(Qt::transparent);
        QPainter painter(&eye);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppPalette::accent, 1.6));
        QPainterPath lid;
        // Two quadratic curves join the same end points at y = 9; their control points at y = 1
        // and y = 17 make them bow to y = 5 and y = 13, half the distance.
        lid.moveTo(1.5, 9);
        lid.quadTo(9, 1, 16.5, 9);
        lid.quadTo(9, 17, 1.5, 9);
        painter.drawPath(lid);
        painter.setBrush(AppPalette::accent);
        painter.drawEllipse(QPointF(9, 9), 2.6, 2.6);
        m_marker->setIcon(QIcon(eye));
        m_marker->setIconSize(QSize(18, 18));
    }
    connect(m_marker, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onShowProjectionSectionWindow)
            m_callbacks.onShowProjectionSectionWindow();
    });

    // place derives the overlay's geometry from the parent's size, so the parent's resizes have to
    // be seen here, along with its key presses.
    if (parent)
        parent->installEventFilter(this);
    // The section window ends above a message that stays, whose buttons would otherwise lie over its last cards.
    followStayingMessages(this, [this] { place(); });
    // retranslate covers the overlay's own labels; the cards of a shown window are built again,
    // and place follows because text lengths and heights may have changed.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        retranslate();
        if (m_window->isVisibleTo(this))
            buildSectionCards();
        place();
    });
    // Runs after every child widget exists, since refresh touches the menu, the window and the
    // marker.
    refresh(m_data);
}

// Leaves 48 pixels on each side, within fixed limits: 1280 x 800 gives 1184 x 704, and 1920 x 1080
// is capped at 1240 x 720. Below 416 wide the minimum of 320 applies.
QSize ProjectionPanelOverlay::sectionWindowMaximum(QSize window)
{
    return {std::clamp(window.width() - 96, 320, 1240), std::clamp(window.height() - 96, 420, 720)};
}

QString ProjectionPanelOverlay::menuLabel(PanelSectionId section)
{
    return pick(textsOf(section).menuPl, textsOf(section).menuEn);
}

QString ProjectionPanelOverlay::windowTitle(PanelSectionId section)
{
    return pick(textsOf(section).titlePl, textsOf(section).titleEn);
}

QString ProjectionPanelOverlay::markerLabel(PanelSectionId section)
{
    return pick(textsOf(section).markerPl, textsOf(section).markerEn);
}

QString ProjectionPanelOverlay::markerText(PanelSectionId section)
{
    return (polish() ? QStringLiteral("POKAŻ ") : QStringLiteral("SHOW ")) + markerLabel(section);
}

// Valid once the constructor has filled m_sections, and correct as long as the buttons were added
// in the order of the enum's values.
PanelMenuButton *ProjectionPanelOverlay::sectionButton(PanelSectionId section) const
{
    return m_sections.at(static_cast<std::size_t>(section));
}

// True only while a section window is shown; the menu alone and the collapsed marker leave the
// projection undimmed.
bool ProjectionPanelOverlay::dimsProjection() const
{
    return m_data.panelOpen && m_data.panelSection && !m_data.sectionWindowHidden;
}

// The width is that of the top-level window, while the height runs from its top to the stage's
// bottom edge, less the reach of a staying message. With the bottom edge at 760 and a reach of 60
// the height is 700. Without a parent, or as a top-level window itself, the overlay uses its own
// size.
QSize ProjectionPanelOverlay::windowSize() const
{
    const QWidget *top = window();
    const QWidget *stage = parentWidget();
    if (!stage || top == this)
        return size();
    return {top->width(), stage->mapTo(top, QPoint(0, stage->height())).y() - stayingMessageReach(stage)};
}

bool ProjectionPanelOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Escape backs out one step, as WYJDŹ and PANEL do. Watched on the stage, it is taken wherever on the stage the
    // focus is (the panel's cards, the top bar), once no control there has used it.
    if (watched == parentWidget() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored, but Escape with any other modifier passes through. While the
        // panel is open the key is consumed even if the matching callback is empty.
        if (key->key() == Qt::Key_Escape && !(key->modifiers() & ~Qt::KeypadModifier) && m_data.panelOpen) {
            const std::function<void()> &step =
                m_data.panelSection ? m_callbacks.onBackToProjectionPanelMenu : m_callbacks.onCloseProjectionPanel;
            if (step)
                step();
            return true;
        }
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The cards' widths follow the application window.
        if (m_window->isVisibleTo(this) && windowSize().width() != m_builtWindowWidth)
            buildSectionCards();
        place();
    }
    // A resize is observed and not consumed, so the stage still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void ProjectionPanelOverlay::paintEvent(QPaintEvent *)
{
    if (!dimsProjection())
        return;
    QPainter painter(this);
    // Black with alpha 0x66, 102 of 255, which darkens the projection by 40 percent.
    painter.fillRect(rect(), QColor::fromRgba(0x66000000));
}

void ProjectionPanelOverlay::refresh(const Data &data)
{
    // Taken before m_data is replaced, because dimsProjection reads m_data and the comparison at
    // the end needs the old answer.
    const bool dimmed = dimsProjection();
    m_data = data;
    const bool collapsed = data.panelSection && data.sectionWindowHidden;
    const bool windowShown = data.panelOpen && data.panelSection && !collapsed;
    setVisible(data.panelOpen);
    m_menu->setVisible(data.panelOpen && !collapsed);
    m_window->setVisible(windowShown);
    m_marker->setVisible(data.panelOpen && collapsed);
    if (windowShown) {
        // Updating the existing cards is tried first; a rebuild follows only if they belong to
        // another section or width, or cannot take the new data.
        if (!updateSectionCards())
            buildSectionCards();
    } else if (!data.panelOpen || !data.panelSection) {
        // Nothing to come back to: the cards go (a collapsed window keeps its cards for when it shows again).
        if (m_cardBox) {
            m_cardBox->hide();
            m_cardBox->deleteLater();
            m_cardBox = nullptr;
        }
        // The cards are children of the box that is about to be deleted, so these pointers must
        // not outlive it.
        m_cards.clear();
        m_builtSection.reset();
    }
    // The texts come before the placement because the marker's width is taken from its size hint,
    // which depends on its label.
    retranslate();
    place();
    // The overlay paints the dimming alone; its children repaint what changed in them.
    if (dimsProjection() != dimmed)
        update();
}

// Needs a section to be set, as it dereferences it unchecked. False means that nothing usable is
// there and the caller has to build the cards.
bool ProjectionPanelOverlay::updateSectionCards()
{
    const PanelSectionId section = *m_data.panelSection;
    if (!m_cardBox || m_builtSection != section || m_builtWindowWidth != windowSize().width())
        return false;
    if (!updatePanelSectionCards(section, m_data.cards, m_cards, m_cardBox))
        return false;
    // A card that grew or shrank (a row more) is laid out before the window takes its height.
    m_content->layout()->activate();
    return true;
}

void ProjectionPanelOverlay::buildSectionCards()
{
    const PanelSectionId section = *m_data.panelSection;
    const bool sameSection = m_builtSection == section;
    // The scroll offset survives a rebuild of the same section, while another section starts at
    // the top. It is read before the old cards are hidden, which changes the column's height.
    const int scrolled = sameSection ? m_scroll->verticalScrollBar()->value() : 0;
    // A card's own button may have led here (a favourite, a chosen profile): the old cards go once its click has
    // been handled.
    if (m_cardBox) {
        m_cardBox->hide();
        m_cardBox->deleteLater();
    }
    m_cardBox = new QWidget(m_content);
    m_cardBox->setObjectName(QStringLiteral("sectionCards"));
    auto *row = new WrapRowLayout(cardGap, m_cardBox);
    row->setContentsMargins(0, 0, 0, 0);
    const int windowWidth = windowSize().width();
    // An earlier history or calibration card is offered to the new build. deleteLater has only
    // scheduled the old box's deletion, so cards inside it still exist at this point.
    KeptSectionCards kept;
    if (section == PanelSectionId::history)
        kept.history = m_history.data();
    if (section == PanelSectionId::settings)
        kept.calibration = m_calibration.data();
    m_cards = panelSectionCards(section, m_data.cards, windowWidth, m_cardBox, kept);
    for (QWidget *card : m_cards) {
        row->addWidget(card);
        if (auto *history = qobject_cast<SessionHistoryCard *>(card))
            m_history = history;
        if (auto *calibration = qobject_cast<CalibrationSetupCard *>(card))
            m_calibration = calibration;
    }
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    // Goes between the version and the stretch. An old box awaiting deletion is pushed down but is
    // hidden, so it takes no room.
    column->insertWidget(2, m_cardBox);
    // A widget added to a shown parent would only show after the event loop turns; the window's height needs the
    // cards now.
    m_cardBox->show();
    m_builtSection = section;
    // Together with the section, this width decides whether a later refresh may keep the cards.
    m_builtWindowWidth = windowWidth;
    m_title->setText(windowTitle(section));
    column->activate();
    // The scroll bar limits the value to its range at that moment, so the offset is restored after
    // the layout pass.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// A top bar taller than panelTop pushes the panel down, so the two do not overlap.
int ProjectionPanelOverlay::topOnStage(int stageWidth)
{
    return std::max(panelTop, static_cast<int>(stageTopBarHeight(stageWidth)));
}

// Works from what refresh has made visible, so visibility has to be set first. Coordinates of the
// overlay are the stage's, those of the children are the overlay's.
void ProjectionPanelOverlay::place()
{
    const QSize stage = parentWidget() ? parentWidget()->size() : size();
    const int w = stage.width();
    const int top = topOnStage(w);
    if (m_marker->isVisibleTo(this)) {
        const QSize marker = m_marker->sizeHint().expandedTo(QSize(160, 42));
        // The overlay shrinks to the marker itself, leaving the rest of the stage free for the
        // mouse. On a stage 1000 wide, a marker of the minimum width 160 sits at x = 420.
        setGeometry((w - marker.width()) / 2, top + markerTopGap, marker.width(), marker.height());
        m_marker->setGeometry(QRect(QPoint(), marker));
        return;
    }
    const int height = std::max(0, stage.height() - top);
    setGeometry(0, top, w, height);
    m_menu->setGeometry(menuLeft, menuTopGap, menuWidth, std::max(0, height - menuTopGap - menuBottomGap));
    if (!m_window->isVisibleTo(this))
        return;
    const QSize maximum = sectionWindowMaximum(windowSize());
    m_window->setFixedWidth(maximum.width());
    // As high as the column needs, up to the maximum and to the overlay's own height (below a top bar of two rows
    // the maximum can be more); the column scrolls beyond it.
    const int inner = maximum.width() - 32;
    QLayout *column = m_content->layout();
    const int needed = (column->hasHeightForWidth() ? column->heightForWidth(inner) : column->sizeHint().height()) + 32;
    const int windowHeight = std::min({maximum.height(), needed, height});
    m_window->setFixedHeight(windowHeight);
    // The window is centred in the space above a staying message: an overlay height of 740, a
    // reach of 60 and a window of 532 put it at y = 74. If the space is too small, it starts at 0.
    const int aboveMessage = height - stayingMessageReach(parentWidget() ? parentWidget() : this);
    m_window->setGeometry((w - maximum.width()) / 2, std::max(0, (aboveMessage - windowHeight) / 2), maximum.width(),
                          windowHeight);
    m_window->raise();
}

// Called on each refresh as well as on a language change. Without a section the title and the
// marker keep their previous texts, as both are hidden then.
void ProjectionPanelOverlay::retranslate()
{
    m_closePanel->setText(QStringLiteral("☰  ") + localizedLiteral(QStringLiteral("PANEL")));
    for (PanelSectionId section : allSections)
        sectionButton(section)->setLabel(menuLabel(section));
    retranslateHudButton(m_hide);
    retranslateHudButton(m_back);
    m_version->setText(displayedAppVersion());
    if (m_data.panelSection) {
        m_title->setText(windowTitle(*m_data.panelSection));
        m_marker->setText(markerText(*m_data.panelSection));
    }
}

} // namespace velkor
