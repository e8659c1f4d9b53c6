/*
 * Adds the failed command's error and a retry button to the shared scene status box. The model's
 * change signal and the language signal both lead to refreshError, which reads the error afresh
 * and shows or hides the two widgets together; a click on the button goes back to the model as
 * retryCommand.
 */
#include "animated_drills/drill_status_box_view.h"

#include "animated_drills/drill_model.h"
#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

namespace {

SceneStatusLook drillLook()
{
    SceneStatusLook look;
    // The retry button must take its click.
    look.passesPointer = false;
    return look;
}

} // namespace

DrillStatusBoxView::DrillStatusBoxView(DrillModel &model, QWidget *parent)
    : SceneStatusBoxView(model, {.stageText = [&model] { return model.stageLabel(); }, .goal = {}}, drillLook(),
                         parent),
      m_model(&model), m_error(new QLabel), m_retry(new QPushButton)
{
    setObjectName(QStringLiteral("drillStatusBox"));
    m_error->setObjectName(QStringLiteral("drillCommandError"));
    m_error->setWordWrap(true);
    QFont font = m_error->font();
    font.setPixelSize(16);
    font.setBold(true);
    m_error->setFont(font);
    m_error->setStyleSheet(AppStyle::sheet(u"color: @sceneError; background: transparent;"));
    m_retry->setObjectName(QStringLiteral("drillRetryCommand"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFlat(true);
    m_retry->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; "
                                          "font-weight: bold; font-size: 15px; text-align: left; padding: 2px 0; }"));
    rows()->addWidget(m_error);
    rows()->addWidget(m_retry, 0, Qt::AlignLeft);
    // m_model is a QPointer and turns null when the model is destroyed, so a late click does
    // nothing.
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->retryCommand();
    });
    connect(&model, &ArenaModel::changed, this, &DrillStatusBoxView::refreshError);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &DrillStatusBoxView::refreshError);
    // Sets the first state, since neither signal need have fired yet; without it the empty error
    // row would start out visible.
    refreshError();
}

void DrillStatusBoxView::refreshError()
{
    // A destroyed model counts as no error, which hides both rows.
    const std::optional<QString> error = m_model ? m_model->commandError() : std::nullopt;
    m_error->setVisible(error.has_value());
    m_retry->setVisible(error.has_value());
    if (error) {
        // Translated at each refresh from the model's literal, so a language change replaces a
        // text already on screen.
        m_error->setText(localizedLiteral(*error));
        m_retry->setText(localizedLiteral(QStringLiteral("PONÓW KOMENDĘ")));
    }
}

} // namespace velkor
