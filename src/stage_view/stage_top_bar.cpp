/*
 * Arranges and paints the band over the stage, and opens the stage list from its selector button.
 * New inputs and a change of language both work out the selector's face again and end in
 * arrange(), which sets the children's geometry by hand because their widths compete for one row.
 * The buttons are wired once, in the constructor, to the callbacks in m_actions. The open list is
 * held by a QPointer, so it reads as null once the list has been destroyed elsewhere.
 */
#include "stage_view/stage_top_bar.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/app_shell.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "platform/overlay_host.h"
#include "records/hud_button.h"
#include "stage_view/calibration_status_badge_view.h"
#include "stage_view/stage_logo_view.h"
#include "stage_view/stage_selector_menu_view.h"
#include "targets/displayed_stage_text.h"

#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace velkor {

namespace {

constexpr int sideMargin = 18;
constexpr int controlHeight = 42;
constexpr int buttonGap = 6;

// Of five stages, index 7 gives 4 and -1 gives 0. An empty list also gives 0, which points at
// nothing, so callers test for emptiness before they use it to look up a stage.
int clampedStageIndex(int index, qsizetype count)
{
    return count < 1 ? 0 : std::clamp(index, 0, static_cast<int>(count) - 1);
}

QToolButton *iconButton(const QIcon &icon, const QString &tooltipLiteral, std::function<void()> action,
                        QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(icon);
    button->setIconSize({20, 20});
    button->setFixedSize(controlHeight, controlHeight);
    button->setCursor(Qt::PointingHandCursor);
    // The untranslated text is kept on the button; retranslate() reads it back and sets the tool
    // tip in the current language.
    button->setProperty("tooltipLiteral", tooltipLiteral);
    button->setStyleSheet(AppStyle::hudButton(u"QToolButton")
                          + AppStyle::sheet(u" QToolButton:disabled { background: @page/90; }"));
    // Must come before the connect below, which moves `action` away and leaves nothing reliable to
    // test.
    button->setEnabled(static_cast<bool>(action));
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

} // namespace

QString stageSelectorFace(const QString &stageName, int selectedIndex, const QList<StageConfiguration> &stages)
{
    const QString label = AppLanguage::selected().isPolish() ? QStringLiteral("SCENARIUSZ")
                                                             : QStringLiteral("SCENARIO");
    // The index is clamped, so one that lies past the end of a shortened library shows the last
    // stage.
    const QString name = stages.isEmpty() ? stageName
                                          : displayedStageName(stages.at(clampedStageIndex(selectedIndex,
                                                                                           stages.size())));
    return label + QStringLiteral(": ") + name.toUpper();
}

StageSelectorButton::StageSelectorButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("stageSelector"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(controlHeight);
}

// The face is painted by hand and is not the button's text, so screen readers get it through the
// accessible name. The width wanted changes with it, and the caller has to arrange the bar again.
void StageSelectorButton::setFace(const QString &face)
{
    if (face == m_face)
        return;
    m_face = face;
    setAccessibleName(face);
    update();
}

namespace {

constexpr int faceArrowWidth = 14;
constexpr int faceArrowGap = 6;
// Both sides together, 8 pixels each.
constexpr int facePadding = 16;

// Measuring, eliding and painting all use this font; a different one in any of them would cut a
// face that fits or leave it off centre.
QFont selectorFaceFont(QFont font)
{
    font.setPixelSize(15);
    font.setWeight(QFont::Black);
    return font;
}

} // namespace

int StageSelectorButton::faceWidth() const
{
    // One pixel over the advance: the eliding measures the laid-out line, which rounds up.
    return QFontMetrics(selectorFaceFont(font())).horizontalAdvance(m_face) + 1 + facePadding + faceArrowWidth +
           faceArrowGap;
}

// The reverse of faceWidth(): an advance of 200 asks for 200 + 1 + 16 + 14 + 6 = 237 pixels, and
// at 237 the room here is 201, so the face stays whole.
QString StageSelectorButton::shownFace() const
{
    const int room = std::max(0, width() - facePadding - faceArrowWidth - faceArrowGap);
    return QFontMetrics(selectorFaceFont(font())).elidedText(m_face, Qt::ElideRight, room);
}

void StageSelectorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, isDown() ? 30 : 16));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QFont faceFont = selectorFaceFont(font());
    painter.setFont(faceFont);
    const QFontMetrics metrics(faceFont);
    const QString shown = shownFace();
    const int textWidth = metrics.horizontalAdvance(shown);
    // Text, gap and arrow are centred as one block: at width 237 with a text of 200 it starts at
    // (237 - 200 - 6 - 14) / 2 = 8.
    const int left = (width() - textWidth - faceArrowGap - faceArrowWidth) / 2;
    painter.setPen(AppPalette::accent);
    painter.drawText(QRect(left, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    const double ax = left + textWidth + faceArrowGap;
    const double ay = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::accent);
    painter.drawPolygon(QPolygonF({QPointF(ax, ay - 3), QPointF(ax + 10, ay - 3), QPointF(ax + 5, ay + 3)}));
}

StageTopBar::StageTopBar(Actions actions, QWidget *parent, CameraCalibration *calibration)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("stageTopBar"));
    m_logo = new StageLogoView(this);
    m_selector = new StageSelectorButton(this);
    connect(m_selector, &QPushButton::clicked, this, &StageTopBar::openSelectorMenu);
    // The body reads m_actions, as the parameter was emptied by the move. Each button keeps its
    // own copy of its callback.
    m_zoom = iconButton(line_icons::zoom(Qt::white), QStringLiteral("Przybliż / oddal cele"),
                        m_actions.openTargetZoom, this);
    m_timer = iconButton(line_icons::timer(Qt::white), QStringLiteral("Timer i widok"), m_actions.openTimerSettings,
                         this);
    m_laserIcon = iconButton(line_icons::laser(AppPalette::accent), QStringLiteral("LASER — strojenie detekcji"),
                             m_actions.toggleLaserTuning, this);
    m_laserText = hudButton(QString(), QStringLiteral("LASER"), m_actions.toggleLaserTuning, this);
    m_laserText->setIcon(line_icons::laser(AppPalette::accent));
    m_laserText->setIconSize({18, 18});
    m_history = iconButton(line_icons::history(Qt::white), QStringLiteral("Historia tej sceny"),
                           m_actions.openResults, this);
    m_info = hudButton(QString(), QStringLiteral("INFO"), m_actions.onShowInfo, this);
    m_info->setIcon(line_icons::help(Qt::white));
    m_info->setIconSize({18, 18});
    m_scenes = hudButton(QStringLiteral("▦"), QStringLiteral("SCENY"), m_actions.onOpenScenes, this);
    m_panel = hudButton(QStringLiteral("☰"), QStringLiteral("PANEL"), m_actions.onTogglePanel, this);
    m_badge = new CalibrationStatusBadge(this, calibration);

    // Last, because retranslate() touches every button and, through arrange(), the badge.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &StageTopBar::retranslate);
    retranslate();
}

int StageTopBar::selectedIndex() const
{
    return clampedStageIndex(m_inputs.selectedStageIndex, m_inputs.stages.size());
}

void StageTopBar::setInputs(const Inputs &inputs)
{
    // Compares the whole library by value, so a refresh with equal inputs costs no layout.
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    m_selector->setFace(stageSelectorFace(m_inputs.stageName, m_inputs.selectedStageIndex, m_inputs.stages));
    arrange(); // a longer name takes room from the logo
}

void StageTopBar::retranslate()
{
    for (QToolButton *button : {m_zoom, m_timer, m_laserIcon, m_history})
        button->setToolTip(localizedLiteral(button->property("tooltipLiteral").toString()));
    for (QPushButton *button : {m_laserText, m_info, m_scenes, m_panel})
        retranslateHudButton(button);
    m_selector->setToolTip(localizedLiteral(QStringLiteral("Wybierz scenariusz")));
    // The label and perhaps the stage's name change with the language, so the face is built again
    // from the stored inputs; the new widths then need arrange().
    m_selector->setFace(stageSelectorFace(m_inputs.stageName, m_inputs.selectedStageIndex, m_inputs.stages));
    arrange();
}

StageSelectorMenu *StageTopBar::selectorMenu() const
{
    return m_menu;
}

void StageTopBar::openSelectorMenu()
{
    OverlayHost *overlays = overlayHostOf(this);
    if (!overlays)
        return;
    if (m_menu)
        m_menu->dismiss();
    // selectedIndex() gives 0 for an empty library, but the menu wants -1 for no mark.
    const int selected = m_inputs.stages.isEmpty() ? -1 : selectedIndex();
    // The menu calls this after it has closed, so the bar is checked at the time of the call and
    // not assumed to exist still.
    m_menu = new StageSelectorMenu(m_inputs.stages, selected, m_selector,
                                   [bar = QPointer<StageTopBar>(this)](int index) {
                                       if (bar && bar->m_actions.onSelectStage)
                                           bar->m_actions.onSelectStage(index);
                                   });
    ModalOptions options;
    options.scrimColor = Qt::transparent;
    overlays->showModal(m_menu, options);
    // The layer gives the keys to its frame; the list moves its highlight with them.
    m_menu->setFocus();
}

void StageTopBar::resizeEvent(QResizeEvent *)
{
    arrange();
}

void StageTopBar::arrange()
{
    const int w = width();
    // Set before placeRightGroup() runs, which picks the laser button by it.
    m_narrow = w < narrowBelowWidth;
    m_laserIcon->setVisible(m_narrow);
    m_laserText->setVisible(!m_narrow);
    const QSize badge = m_badge->sizeHint();
    // The icon buttons have a fixed size of 42 that their size hint need not report; the minimum
    // width carries it.
    auto widthOf = [](QWidget *widget) { return std::max(widget->sizeHint().width(), widget->minimumWidth()); };

    // The short-cuts from the right edge leftwards: badge, 10 px, INFO, history, laser, timer, zoom.
    auto placeRightGroup = [&](int top) {
        int x = w - sideMargin - badge.width();
        m_badge->setGeometry(x, top + (controlHeight - badge.height()) / 2, badge.width(), badge.height());
        x -= 10;
        QWidget *laser = m_narrow ? static_cast<QWidget *>(m_laserIcon) : m_laserText;
        for (QWidget *widget : {static_cast<QWidget *>(m_info), static_cast<QWidget *>(m_history), laser,
                                static_cast<QWidget *>(m_timer), static_cast<QWidget *>(m_zoom)}) {
            const int bw = widthOf(widget);
            x -= bw;
            widget->setGeometry(x, top, bw, controlHeight);
            x -= buttonGap;
        }
        // Takes back the gap subtracted after the last button, so the result is the zoom button's
        // left edge: placed at 800, x is 794 and 800 is returned.
        return x + buttonGap;
    };

    if (m_narrow) {
        constexpr int firstTop = 10;
        constexpr int secondTop = 66;
        m_logo->setGeometry(sideMargin, firstTop - 4, 180, 50);
        placeRightGroup(firstTop);
        // The second row is filled from the right and the selector gets the rest. At 800 pixels
        // with both buttons 100 wide, PANEL starts at 682, SCENY at 572, and the selector is 572 -
        // 12 - 18 = 542 wide.
        int x = w - sideMargin - widthOf(m_panel);
        m_panel->setGeometry(x, secondTop, widthOf(m_panel), controlHeight);
        x -= 10 + widthOf(m_scenes);
        m_scenes->setGeometry(x, secondTop, widthOf(m_scenes), controlHeight);
        m_selector->setGeometry(sideMargin, secondTop, std::max(0, x - 12 - sideMargin), controlHeight);
        return;
    }

    // 17 above, 42 for the controls and 17 below make the row's 76 pixels.
    constexpr int top = 17;
    const int rightStart = placeRightGroup(top);
    // The logo gives up width (down to its tile) before the selector gets narrower than this, or than its face
    // needs: the stage's name matters more than the logo's subtitle.
    constexpr int selectorMinimum = 220;
    const int selectorWanted = std::max(selectorMinimum, m_selector->faceWidth());
    const int buttonsWidth = 14 + widthOf(m_scenes) + 10 + widthOf(m_panel);
    // With rightStart 900, a face of 237 and two buttons of 100: 900 - 12 - 237 - 12 - 224 - 18 =
    // 397, so the logo gets its full 250. With rightStart 700 it is 197, and the logo shrinks to
    // that.
    const int room = rightStart - 12 - selectorWanted - 12 - buttonsWidth - sideMargin;
    const int logoWidth = std::clamp(room, 42, 250);
    m_logo->setGeometry(sideMargin, top - 4, logoWidth, 50);
    int x = sideMargin + logoWidth + 14;
    m_scenes->setGeometry(x, top, widthOf(m_scenes), controlHeight);
    x += widthOf(m_scenes) + 10;
    m_panel->setGeometry(x, top, widthOf(m_panel), controlHeight);
    const int leftEnd = x + widthOf(m_panel);
    // Centred with 360 px free on both sides, further in where a button row reaches past that; where centring
    // would leave it too narrow, it takes the room between the rows.
    const int inset = std::max({360, leftEnd + 12, w - rightStart + 12});
    // Say the bar is 1280 wide, leftEnd 492 and rightStart 900: the inset is 504, which leaves
    // 272. A face of 237 is centred there; one of 300 takes the 384 pixels between the rows
    // instead, off centre.
    if (w - 2 * inset >= selectorWanted)
        m_selector->setGeometry(inset, top, w - 2 * inset, controlHeight);
    else
        m_selector->setGeometry(leftEnd + 12, top, std::max(0, rightStart - 12 - leftEnd - 12), controlHeight);
}

void StageTopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Alpha 0xCC is 80 percent, so what lies behind the bar shows through faintly. The accent line
    // goes over it on the last row.
    painter.fillRect(rect(), QColor::fromRgba(0xCC020608));
    painter.fillRect(QRect(0, height() - 1, width(), 1), AppPalette::accent);
}

} // namespace velkor
