/*
 * Lays out a title and four buttons in one row above the selected stage's name, and keeps these
 * widgets for the view's lifetime. Presses leave through the callbacks given at construction, and
 * the stage name comes in through refresh(). A language change runs retranslate(), which rewrites
 * the button captions only.
 */
#include "home/training_centre_placeholder_view.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Returns the button without a caption; retranslate() supplies it.
QPushButton *topBarButton(const char *name, const std::function<void()> &onPressed, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(42);
    button->setEnabled(static_cast<bool>(onPressed));
    // Calling an empty std::function throws, so only a filled one is connected. The lambda holds
    // its own copy, since `onPressed` is just a reference here.
    if (onPressed)
        QObject::connect(button, &QPushButton::clicked, parent, [onPressed] { onPressed(); });
    return button;
}

} // namespace

// The body reads m_callbacks, because the parameter has been moved from by then.
TrainingCentrePlaceholderView::TrainingCentrePlaceholderView(Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("trainingCentrePlaceholder"));
    m_title = new TrText(QStringLiteral("Centrum treningu"), this);
    m_title->setObjectName(QStringLiteral("centreTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSize(22);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_selectedStage = new QLabel(this);
    m_selectedStage->setObjectName(QStringLiteral("selectedStage"));

    m_panel = topBarButton("panelButton", m_callbacks.onOpenPanel, this);
    m_builder = topBarButton("builderButton", m_callbacks.onOpenBuilder, this);
    m_calibration = topBarButton("calibrationButton", m_callbacks.onOpenCalibration, this);
    m_history = topBarButton("historyButton", m_callbacks.onOpenHistory, this);

    auto *bar = new QHBoxLayout;
    // The stretch of 1 gives the title the row's spare width and pushes the buttons to the far
    // end.
    bar->addWidget(m_title, 1);
    for (QPushButton *button : {m_panel, m_builder, m_calibration, m_history})
        bar->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addLayout(bar);
    layout->addSpacing(24);
    layout->addWidget(m_selectedStage);
    layout->addStretch(1);

    // Runs after all four buttons exist, since it dereferences each of them.
    retranslate();
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, [this] { retranslate(); });
}

// The name is shown as passed, without translation, and stays until the next call.
void TrainingCentrePlaceholderView::refresh(const QString &selectedStageName)
{
    m_selectedStage->setText(selectedStageName);
}

void TrainingCentrePlaceholderView::retranslate()
{
    m_panel->setText(localizedLiteral(QStringLiteral("PANEL")));
    m_builder->setText(localizedLiteral(QStringLiteral("BUDOWANIE")));
    m_calibration->setText(localizedLiteral(QStringLiteral("KALIBRACJA")));
    m_history->setText(localizedLiteral(QStringLiteral("HISTORIA")));
}

} // namespace velkor
