/*
 * Composes the status line of the sport scenes and shows it in a box that follows the model. The
 * two text functions read a model's counts; the view knows only the callback it was given, runs it
 * once when it is made and again at each changed signal, and puts the result in its label.
 */
#include "sport_scenes/sport_status_box_view.h"

#include "clay_range/clay_model.h"
#include "sport_scenes/sport_model.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velkor {

namespace {

SceneStatusLook sportLook()
{
    SceneStatusLook look;
    look.background = QColor::fromRgba(0xB012201F);
    look.border = Qt::transparent;
    look.text = QColor::fromRgba(0xFFE3DBBD);
    look.fontPixelSize = 11;
    look.bold = false;
    look.radius = 8;
    look.padding = QMargins(12, 8, 12, 8);
    look.minimumHeight = 0;
    look.passesPointer = true;
    look.showsStatusLine = false;
    look.fitsContent = true;
    return look;
}

} // namespace

QString sportStatusText(const SportModel &model)
{
    switch (model.kind()) {
    case SportKind::duel: {
        // Stays in place until the duel has one of the two outcomes tested below.
        QString state = QStringLiteral("ZŁOTY CEL NA KOŃCU");
        if (model.outcome() == QStringLiteral("duel_win"))
            state = QStringLiteral("WYGRANA");
        else if (model.outcome() == QStringLiteral("duel_loss"))
            state = QStringLiteral("RYWAL PIERWSZY");
        return QStringLiteral("TY %1 : %2 RYWAL  •  ").arg(model.cleared()).arg(model.rivalHits()) + state;
    }
    case SportKind::mechanical: {
        QStringList numbers;
        // The model's order is 0-based, the line counts from 1: 2, 0, 4 is shown as 3 → 1 → 5.
        for (const int index : model.order())
            numbers << QString::number(index + 1);
        return QStringLiteral("KOLEJNOŚĆ ") + numbers.join(QStringLiteral(" → "));
    }
    case SportKind::texas:
    case SportKind::pendulum:
    case SportKind::sporting:
        break;
    }
    return QStringLiteral("%1/%2 CELÓW").arg(model.cleared()).arg(model.goalCount());
}

QString sportingStatusText(const ClayModel &model)
{
    return QStringLiteral("WYRZUCONE %1  •  TRAFIONE %2  •  ODLECIAŁY %3")
        .arg(model.launched())
        .arg(model.cleared())
        .arg(model.escaped());
}

SportStatusBoxView::SportStatusBoxView(ArenaModel &model, std::function<QString()> line, QWidget *parent)
    : SceneStatusBoxView(model, {}, sportLook(), parent), m_model(&model), m_compose(std::move(line)), m_label(new QLabel)
{
    setObjectName(QStringLiteral("sportStatusBox"));
    const SceneStatusLook look = sportLook();
    m_label->setObjectName(QStringLiteral("sportStatusLine"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(look.fontPixelSize);
    m_label->setFont(font);
    // The same colour as look.text, written a second time: change both together.
    m_label->setStyleSheet(QStringLiteral("color: #e3dbbd; background: transparent;"));
    rows()->addWidget(m_label);
    connect(&model, &ArenaModel::changed, this, &SportStatusBoxView::refreshLine);
    refreshLine();
}

QString SportStatusBoxView::line() const
{
    return m_label->text();
}

// The callback reads the model, so it must not run once the model is destroyed; the guarded
// pointer is then null and the label keeps its last text.
void SportStatusBoxView::refreshLine()
{
    if (m_model)
        m_label->setText(m_compose());
}

} // namespace velkor
