/*
 * Builds every widget of the panel once and afterwards only shows, hides, labels and moves them.
 * refresh() stores the data, sets what is visible, then calls retranslate() before place(),
 * because the sizes of the open button and the marker depend on their text. A resize of the parent
 * or a change of language also ends in place(). Presses only go out through the callbacks; the
 * form on show changes with the next refresh().
 */
#include "home/projection_panel_placeholder_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace {

// sectionButton() uses the enum value as an index into the buttons made in this order, so the
// array has to follow the enum's values from 0 up.
constexpr PanelSectionId allSections[] = {PanelSectionId::settings, PanelSectionId::builder,
                                          PanelSectionId::savedStages, PanelSectionId::manual,
                                          PanelSectionId::contact, PanelSectionId::history};

QPushButton *actionButton(const QString &name, const std::function<void()> &onPressed, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumHeight(42);
    button->setEnabled(static_cast<bool>(onPressed));
    // The lambda keeps its own copy of the callback, since the reference may be to a local, as
    // with `open` in the constructor's loop.
    if (onPressed)
        QObject::connect(button, &QPushButton::clicked, parent, [onPressed] { onPressed(); });
    return button;
}

QWidget *frame(const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    // The rule is bound to the object name set above, so the border and background stay on the
    // box; without a selector the labels and buttons inside would take them too.
    box->setStyleSheet(QStringLiteral("#%1 { background: rgba(16, 22, 26, 230); border: 1px solid #4f4539; "
                                      "border-radius: 10px; }")
                           .arg(name));
    return box;
}

} // namespace

ProjectionPanelPlaceholderView::ProjectionPanelPlaceholderView(Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("projectionPanelPlaceholder"));
    m_openPanel = actionButton(QStringLiteral("openPanelButton"), m_callbacks.onOpenProjectionPanel, this);

    m_menu = frame(QStringLiteral("panelMenu"), this);
    m_closePanel = actionButton(QStringLiteral("closePanelButton"), m_callbacks.onCloseProjectionPanel, m_menu);
    auto *menuLayout = new QVBoxLayout(m_menu);
    menuLayout->addWidget(m_closePanel);
    for (PanelSectionId section : allSections) {
        std::function<void()> open;
        // Wrapped only when the host gave a callback: a lambda around an empty one would count as
        // set and leave the button enabled.
        if (m_callbacks.onOpenProjectionPanelSection)
            open = [this, section] { m_callbacks.onOpenProjectionPanelSection(section); };
        QPushButton *button = actionButton(QStringLiteral("section_") + sectionName(section), open, m_menu);
        button->setText(sectionName(section));
        menuLayout->addWidget(button);
        m_sections.push_back(button);
    }
    menuLayout->addStretch(1);

    m_window = frame(QStringLiteral("sectionWindow"), this);
    m_sectionTitle = new QLabel(m_window);
    m_sectionTitle->setObjectName(QStringLiteral("sectionTitle"));
    QFont titleFont = m_sectionTitle->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    m_sectionTitle->setFont(titleFont);
    m_hide = actionButton(QStringLiteral("hideButton"), m_callbacks.onHideProjectionSectionWindow, m_window);
    m_back = actionButton(QStringLiteral("backButton"), m_callbacks.onBackToProjectionPanelMenu, m_window);
    auto *windowLayout = new QHBoxLayout(m_window);
    windowLayout->addWidget(m_sectionTitle, 1, Qt::AlignTop);
    windowLayout->addWidget(m_hide, 0, Qt::AlignTop);
    windowLayout->addWidget(m_back, 0, Qt::AlignTop);

    m_marker = actionButton(QStringLiteral("markerButton"), m_callbacks.onShowProjectionSectionWindow, this);

    // It follows the size of the stage it lies over.
    if (parent)
        parent->installEventFilter(this);
    // m_data still has its defaults here, so the first form is the closed panel: just the open
    // button.
    refresh(m_data);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] {
        retranslate();
        place();
    });
}

// Only listens: the result comes from the base class, so the stage still handles its own resize.
bool ProjectionPanelPlaceholderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

QPushButton *ProjectionPanelPlaceholderView::sectionButton(PanelSectionId section) const
{
    return m_sections.at(static_cast<std::size_t>(section));
}

QString ProjectionPanelPlaceholderView::sectionName(PanelSectionId section)
{
    switch (section) {
    case PanelSectionId::settings: return QStringLiteral("settings");
    case PanelSectionId::builder: return QStringLiteral("builder");
    case PanelSectionId::savedStages: return QStringLiteral("savedStages");
    case PanelSectionId::manual: return QStringLiteral("manual");
    case PanelSectionId::contact: return QStringLiteral("contact");
    case PanelSectionId::history: return QStringLiteral("history");
    }
    // Reached only by a value outside the enumerators above. With no default case, compilers can
    // warn when a new section is not handled.
    return {};
}

void ProjectionPanelPlaceholderView::refresh(const Data &data)
{
    m_data = data;
    m_openPanel->setVisible(!data.panelOpen);
    // With a section chosen and its window hidden, only the marker shows; with the window not
    // hidden, menu and window show together. The hidden flag without a section has no effect: the
    // menu stays.
    const bool collapsed = data.panelOpen && data.panelSection && data.sectionWindowHidden;
    m_menu->setVisible(data.panelOpen && !collapsed);
    m_window->setVisible(data.panelOpen && data.panelSection && !collapsed);
    m_marker->setVisible(collapsed);
    m_sectionTitle->setText(data.panelSection ? sectionName(*data.panelSection) : QString());
    retranslate();
    place();
}

void ProjectionPanelPlaceholderView::place()
{
    const QSize stage = parentWidget() ? parentWidget()->size() : QSize();
    const int w = stage.width();
    const int h = stage.height();
    // isVisibleTo() goes by what refresh() set even while this view itself is not on screen;
    // isVisible() would then be false for every child.
    if (m_openPanel->isVisibleTo(this)) {
        // Where the top bar's panel button will be: in the top band, which never takes shots.
        const QSize button = m_openPanel->sizeHint().expandedTo(QSize(120, 42));
        // On a stage 1280 wide, a button of 120 by 42 starts at x = 1280 - 24 - 120 = 1136 and
        // ends at y = 64, above panelTop.
        setGeometry(std::max(0, w - 24 - button.width()), 22, button.width(), button.height());
        m_openPanel->setGeometry(QRect(QPoint(), button));
        return;
    }
    if (m_marker->isVisibleTo(this)) {
        const QSize marker = m_marker->sizeHint().expandedTo(QSize(160, 42));
        setGeometry((w - marker.width()) / 2, panelTop + 8, marker.width(), marker.height());
        m_marker->setGeometry(QRect(QPoint(), marker));
        return;
    }
    // A stage of 1280 by 720 leaves a band 634 high. The children are placed relative to the band,
    // not the stage: the menu is 598 high, and the window starts at x = 281 and is 975 wide.
    const int bandHeight = std::max(0, h - panelTop);
    setGeometry(0, panelTop, w, bandHeight);
    constexpr int margin = 18;
    constexpr int menuWidth = 245;
    m_menu->setGeometry(24, margin, menuWidth, std::max(0, bandHeight - 2 * margin));
    const int windowLeft = 24 + menuWidth + 12;
    m_window->setGeometry(windowLeft, margin, std::max(0, w - windowLeft - 24), std::max(0, bandHeight - 2 * margin));
}

void ProjectionPanelPlaceholderView::retranslate()
{
    m_openPanel->setText(localizedLiteral(QStringLiteral("PANEL")));
    m_closePanel->setText(localizedLiteral(QStringLiteral("PANEL")));
    m_hide->setText(localizedLiteral(QStringLiteral("UKRYJ")));
    m_back->setText(localizedLiteral(QStringLiteral("WYJDŹ")));
    // Only the verb changes with the language; the section keeps its member name, as in "SHOW
    // history".
    const QString show = AppLanguage::selected().isPolish() ? QStringLiteral("POKAŻ ") : QStringLiteral("SHOW ");
    m_marker->setText(m_data.panelSection ? show + sectionName(*m_data.panelSection) : QString());
}

} // namespace velkor
