/*
 * Keeps two labels in step with the clay model. Changes of the model and of the language both lead
 * to the same refresh, which rewrites both lines from the model's current counts. The text lives
 * only in the labels, so the two line getters return exactly what is on screen.
 */
#include "clay_range/clay_counter_box_view.h"

#include "clay_range/clay_model.h"
#include "l10n/app_language.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace velkor {

namespace {

// Shared by the box's look and the two labels. At 11 pixels a line is ceil(17.6) = 18 pixels high.
constexpr int fontPixels = 11;

SceneStatusLook counterLook()
{
    SceneStatusLook look;
    look.background = QColor(12, 36, 20, 0xb8);
    look.border = QColor(0x33ffffff);
    look.text = QColor(0xffeef6ea);
    look.fontPixelSize = fontPixels;
    look.bold = false;
    look.radius = 8;
    look.padding = QMargins(10, 10, 10, 10);
    look.minimumHeight = 0;
    look.showsStatusLine = false;
    look.fitsContent = true;
    return look;
}

QLabel *counterLine(QWidget *parent)
{
    auto *line = new QLabel(parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(fontPixels);
    line->setFont(font);
    // A line height of 1.6 times the type.
    line->setFixedHeight(static_cast<int>(std::ceil(1.6 * fontPixels)));
    line->setStyleSheet(QStringLiteral("color: #eef6ea; background: transparent;"));
    return line;
}

} // namespace

// The base class must be built first, since box() supplies the labels' parent, which then owns
// them.
ClayCounterBoxView::ClayCounterBoxView(ClayModel &model, QWidget *parent)
    : SceneStatusBoxView(model, {}, counterLook(), parent), m_model(&model), m_launched(counterLine(box())),
      m_escaped(counterLine(box()))
{
    setObjectName(QStringLiteral("clayCounterBox"));
    rows()->setSpacing(0);
    rows()->addWidget(m_launched);
    rows()->addWidget(m_escaped);
    connect(&model, &ArenaModel::changed, this, &ClayCounterBoxView::refreshCounts);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &ClayCounterBoxView::refreshCounts);
    // The signals report later changes only, so the first texts are set here.
    refreshCounts();
}

QString ClayCounterBoxView::launchedLine() const
{
    return m_launched->text();
}

QString ClayCounterBoxView::escapedLine() const
{
    return m_escaped->text();
}

void ClayCounterBoxView::refreshCounts()
{
    // The QPointer turns null when the model is destroyed; a language change can still arrive
    // after that, and the last texts then stay.
    if (!m_model)
        return;
    const bool english = AppLanguage::selected().isEnglish();
    m_launched->setText((english ? QStringLiteral("LAUNCHED ") : QStringLiteral("WYRZUCONE "))
                        + QString::number(m_model->launched()) + QStringLiteral("   •   ")
                        + (english ? QStringLiteral("HIT ") : QStringLiteral("TRAFIONE "))
                        + QString::number(m_model->cleared()));
    m_escaped->setText((english ? QStringLiteral("ESCAPED ") : QStringLiteral("ODLECIAŁY "))
                       + QString::number(m_model->escaped()));
}

} // namespace velkor
