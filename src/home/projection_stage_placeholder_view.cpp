/*
 * Shows a plain projection stage: a row with the stage's name, status, time and score, the panel
 * in the middle, and the start/stop controls with the panel button at the bottom. All widgets are
 * made once in the constructor and placed by nested layouts, so showing or hiding one is enough to
 * rearrange the rest. refresh() copies the data, sets texts and visibility, and leaves the
 * language-dependent texts to retranslate(), which a change of language also calls. Presses go
 * straight to the callbacks, and the view changes only when it is refreshed again.
 */
#include "home/projection_stage_placeholder_view.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

// The menu lists the sections in this order. It has to match the enum's values from 0 up, because
// sectionButton() turns a section into an index into the buttons.
constexpr PanelSectionId allSections[] = {PanelSectionId::settings, PanelSectionId::builder,
                                          PanelSectionId::savedStages, PanelSectionId::manual,
                                          PanelSectionId::contact, PanelSectionId::history};

QPushButton *actionButton(const QString &name, const std::function<void()> &onPressed, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumHeight(42);
    // A button without a callback is disabled and left unconnected, since calling an empty
    // std::function throws.
    button->setEnabled(static_cast<bool>(onPressed));
    if (onPressed)
        QObject::connect(button, &QPushButton::clicked, parent, [onPressed] { onPressed(); });
    return button;
}

QWidget *frame(const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    // The `#%1` selector takes the object name, giving "#panelMenu" for the menu, and so keeps the
    // frame off the child widgets. A box renamed later would lose its frame.
    box->setStyleSheet(QStringLiteral("#%1 { background: rgba(16, 22, 26, 230); border: 1px solid #4f4539; "
                                      "border-radius: 10px; }")
                           .arg(name));
    return box;
}

} // namespace

ProjectionStagePlaceholderView::ProjectionStagePlaceholderView(Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("projectionStagePlaceholder"));
    m_stageName = new QLabel(this);
    m_stageName->setObjectName(QStringLiteral("stageName"));
    QFont nameFont = m_stageName->font();
    nameFont.setPointSize(18);
    nameFont.setBold(true);
    m_stageName->setFont(nameFont);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("stageStatus"));
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("stageTime"));
    m_score = new QLabel(this);
    m_score->setObjectName(QStringLiteral("stageScore"));

    // START and STOP share one widget. refresh() shows one of them at a time, and a hidden widget
    // takes no room in a layout, so they appear in the same place.
    m_controlArea = new QWidget(this);
    m_controlArea->setObjectName(QStringLiteral("stageControls"));
    m_start = actionButton(QStringLiteral("startButton"), m_callbacks.onStartTraining, m_controlArea);
    m_stop = actionButton(QStringLiteral("stopButton"), m_callbacks.onStopTraining, m_controlArea);
    m_start->setText(QStringLiteral("START"));
    m_stop->setText(QStringLiteral("STOP"));
    auto *controls = new QHBoxLayout(m_controlArea);
    // Without this the area's own margins would add to those of the outer layout and push the
    // buttons inwards.
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_start);
    controls->addWidget(m_stop);
    m_openPanel = actionButton(QStringLiteral("openPanelButton"), m_callbacks.onOpenProjectionPanel, this);

    m_menu = frame(QStringLiteral("panelMenu"), this);
    m_closePanel = actionButton(QStringLiteral("closePanelButton"), m_callbacks.onCloseProjectionPanel, m_menu);
    auto *menuLayout = new QVBoxLayout(m_menu);
    menuLayout->addWidget(m_closePanel);
    for (PanelSectionId section : allSections) {
        std::function<void()> open;
        // `open` stays empty when the host gave no callback, so that actionButton() disables the
        // section's button. `section` is captured by value, as the loop variable changes with each
        // pass.
        if (m_callbacks.onOpenProjectionPanelSection)
            open = [this, section] { m_callbacks.onOpenProjectionPanelSection(section); };
        QPushButton *button = actionButton(QStringLiteral("section_") + sectionName(section), open, m_menu);
        button->setText(sectionName(section));
        menuLayout->addWidget(button);
        m_sections.push_back(button);
    }
    menuLayout->addStretch(1);
    // The fixed width leaves the rest of the row to the section window, which is added with
    // stretch 1.
    m_menu->setFixedWidth(245);

    m_window = frame(QStringLiteral("sectionWindow"), this);
    m_sectionTitle = new QLabel(m_window);
    m_sectionTitle->setObjectName(QStringLiteral("sectionTitle"));
    m_sectionTitle->setFont(nameFont);
    m_hide = actionButton(QStringLiteral("hideButton"), m_callbacks.onHideProjectionSectionWindow, m_window);
    m_back = actionButton(QStringLiteral("backButton"), m_callbacks.onBackToProjectionPanelMenu, m_window);
    auto *windowLayout = new QHBoxLayout(m_window);
    windowLayout->addWidget(m_sectionTitle, 1, Qt::AlignTop);
    windowLayout->addWidget(m_hide, 0, Qt::AlignTop);
    windowLayout->addWidget(m_back, 0, Qt::AlignTop);

    m_marker = actionButton(QStringLiteral("markerButton"), m_callbacks.onShowProjectionSectionWindow, this);

    // The inner layouts are made without a parent; addLayout() below hands them to the outer
    // layout, which then owns them.
    auto *top = new QHBoxLayout;
    top->addWidget(m_stageName, 1);
    top->addWidget(m_status);
    top->addSpacing(18);
    top->addWidget(m_time);
    top->addSpacing(18);
    top->addWidget(m_score);
    auto *panel = new QHBoxLayout;
    panel->addWidget(m_menu);
    panel->addWidget(m_window, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_controlArea);
    bottom->addStretch(1);
    bottom->addWidget(m_openPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addLayout(top);
    layout->addWidget(m_marker, 0, Qt::AlignHCenter);
    layout->addLayout(panel, 1);
    layout->addLayout(bottom);

    // Fills the labels from the default data, so the view is consistent before the host's first
    // refresh().
    refresh(m_data);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { retranslate(); });
}

// at() throws std::out_of_range for a value that has no button.
QPushButton *ProjectionStagePlaceholderView::sectionButton(PanelSectionId section) const
{
    return m_sections.at(static_cast<std::size_t>(section));
}

QString ProjectionStagePlaceholderView::sectionName(PanelSectionId section)
{
    switch (section) {
    case PanelSectionId::settings: return QStringLiteral("settings");
    case PanelSectionId::builder: return QStringLiteral("builder");
    case PanelSectionId::savedStages: return QStringLiteral("savedStages");
    case PanelSectionId::manual: return QStringLiteral("manual");
    case PanelSectionId::contact: return QStringLiteral("contact");
    case PanelSectionId::history: return QStringLiteral("history");
    }
    return {};
}

void ProjectionStagePlaceholderView::refresh(const Data &data)
{
    // Stored first because retranslate() reads the section and the status from m_data, both at the
    // end of this method and later, when the language changes.
    m_data = data;
    m_stageName->setText(data.stageName);
    // Two decimals with a dot in any language: 7.5 gives "7.50 s".
    m_time->setText(QString::number(data.elapsedSeconds, 'f', 2) + QStringLiteral(" s"));
    m_score->setText(QString::number(data.score));
    m_start->setVisible(!data.running);
    m_stop->setVisible(data.running);
    m_openPanel->setVisible(!data.panelOpen);

    // An open panel with a section chosen and its window hidden leaves only the marker. Without a
    // section the hidden flag is ignored and the menu shows alone; with a closed panel none of the
    // three is visible.
    const bool collapsed = data.panelOpen && data.panelSection && data.sectionWindowHidden;
    m_menu->setVisible(data.panelOpen && !collapsed);
    m_window->setVisible(data.panelOpen && data.panelSection && !collapsed);
    m_marker->setVisible(collapsed);
    m_sectionTitle->setText(data.panelSection ? sectionName(*data.panelSection) : QString());
    retranslate();
}

void ProjectionStagePlaceholderView::retranslate()
{
    m_openPanel->setText(localizedLiteral(QStringLiteral("PANEL")));
    m_closePanel->setText(localizedLiteral(QStringLiteral("PANEL")));
    m_hide->setText(localizedLiteral(QStringLiteral("UKRYJ")));
    m_back->setText(localizedLiteral(QStringLiteral("WYJDŹ")));
    // The section's name is the same in both languages, so only the prefix is chosen here. Without
    // a section the marker is hidden and its text empty.
    const QString show = AppLanguage::selected().isPolish() ? QStringLiteral("POKAŻ ") : QStringLiteral("SHOW ");
    m_marker->setText(m_data.panelSection ? show + sectionName(*m_data.panelSection) : QString());
    // Translated from the stored status each time, not from the label's text, so that switching
    // languages back and forth starts from the same source.
    m_status->setText(localizedLiteral(m_data.status));
}

} // namespace velkor
