/*
 * Shows a scene's state as one line of text in a styled box laid over the scene. A change of the
 * model or the language rebuilds the line from the model and the source's callbacks. Unless the
 * look lets the pointer through, a mask cut to the box follows every layout change.
 */
#include "scene_kit/scene_status_box_view.h"

#include "l10n/app_language.h"
#include "l10n/reactive_status.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QRegion>
#include <QVBoxLayout>

namespace velkor {

namespace {

// Alpha goes in as 0 to 255, as Qt style sheets accept it: black at alpha 128 gives "rgba(0, 0, 0,
// 128)".
QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace

// The order decides: waiting for the signal hides any other state, and the stage text shows only
// until completion. With 7 cleared of a goal of 10 the end reads "KONIEC • 7/10 CELÓW".
QString sceneStatusText(const ArenaModel &model, const SceneStatusSource &source)
{
    if (model.awaitSignal())
        return QStringLiteral("START, GDY JESTEŚ GOTOWY");
    if (!model.completedAt())
        return source.stageText ? source.stageText() : QString();
    const int goal = source.goal ? source.goal() : model.goalCount();
    return QStringLiteral("KONIEC • %1/%2 CELÓW").arg(model.cleared()).arg(goal);
}

SceneStatusBoxView::SceneStatusBoxView(ArenaModel &model, SceneStatusSource source, SceneStatusLook look,
                                       QWidget *parent)
    : QWidget(parent), m_model(&model), m_source(std::move(source)), m_look(look), m_box(new QFrame(this)),
      m_line(new QLabel(m_box)), m_rows(new QVBoxLayout)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_look.passesPointer)
        setAttribute(Qt::WA_TransparentForMouseEvents);

    // The style sheet's selector must match this name; it keeps the border off the label inside,
    // which is a QFrame too.
    m_box->setObjectName(QStringLiteral("sceneStatusBox"));
    m_box->setStyleSheet(QStringLiteral("#sceneStatusBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
                             .arg(cssColor(m_look.background), cssColor(m_look.border))
                             .arg(m_look.radius));
    m_box->setMinimumHeight(m_look.minimumHeight);
    m_line->setObjectName(QStringLiteral("sceneStatusLine"));
    m_line->setWordWrap(true);
    m_line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = m_line->font();
    font.setPixelSize(m_look.fontPixelSize);
    font.setBold(m_look.bold);
    m_line->setFont(font);
    m_line->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(m_look.text)));

    auto *inner = new QVBoxLayout(m_box);
    inner->setContentsMargins(m_look.padding);
    inner->setSpacing(6);
    inner->addWidget(m_line, 1);
    inner->addLayout(m_rows);
    m_line->setVisible(m_look.showsStatusLine);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(leftInset, topInset, rightInset, 0);
    // Without the left alignment the box stretches to the full width between the insets.
    outer->addWidget(m_box, 0, m_look.fitsContent ? Qt::AlignTop | Qt::AlignLeft : Qt::AlignTop);
    outer->addStretch(1);

    connect(&model, &ArenaModel::changed, this, &SceneStatusBoxView::refresh);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &SceneStatusBoxView::refresh);
    refresh();
}

QString SceneStatusBoxView::text() const
{
    return m_line->text();
}

void SceneStatusBoxView::refresh()
{
    if (!m_model)
        return;
    m_line->setText(displayedReactiveStatus(sceneStatusText(*m_model, m_source)));
}

void SceneStatusBoxView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

bool SceneStatusBoxView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // New text can change the box's height while this widget keeps its size, so no resize event
    // would update the mask.
    if (event->type() == QEvent::LayoutRequest)
        updateMask();
    return handled;
}

void SceneStatusBoxView::updateMask()
{
    // Only the box takes clicks; the scene around it stays shootable.
    if (!m_look.passesPointer)
        setMask(QRegion(m_box->geometry()));
}

} // namespace velkor
