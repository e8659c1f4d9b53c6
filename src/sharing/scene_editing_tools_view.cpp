#include "sharing/scene_editing_tools_view.h"

#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/app_palette.h"
#include "platform/line_icon_painter.h"
#include "platform/wrap_row_layout.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace velkor {

SceneEditingTools::SceneEditingTools(std::optional<TargetKind> selectedKind, std::function<void()> editScene,
                                     std::function<void()> editCustomTarget, QWidget *parent)
    : QWidget(parent), m_editScene(new QPushButton(localizedLiteral(QStringLiteral("EDYTUJ SCENĘ I OPIS")), this)),
      m_hint(new TrText(QStringLiteral("Przesuwaj cele na scenie. Shift + przeciągnięcie góra/dół zmienia dystans. "
                                       "Zmiany zapisz jako nową scenę."),
                        this))
{
    m_editScene->setIcon(line_icons::sliders(AppPalette::text));
    m_editScene->setCursor(Qt::PointingHandCursor);
    m_editScene->setEnabled(static_cast<bool>(editScene));
    connect(m_editScene, &QPushButton::clicked, this, [editScene] {
        if (editScene)
            editScene();
    });

    // The buttons go onto a further line when the builder panel is narrow (it may be 320 wide).
    auto *buttonRow = new QWidget(this);
    auto *buttons = new WrapRowLayout(8, buttonRow);
    buttons->addWidget(m_editScene);
    if (selectedKind == TargetKind::customImage) {
        m_customZones = new QPushButton(localizedLiteral(QStringLiteral("STREFY WŁASNEJ TARCZY")), buttonRow);
        m_customZones->setIcon(line_icons::target(AppPalette::text));
        m_customZones->setCursor(Qt::PointingHandCursor);
        m_customZones->setEnabled(static_cast<bool>(editCustomTarget));
        connect(m_customZones, &QPushButton::clicked, this, [editCustomTarget] {
            if (editCustomTarget)
                editCustomTarget();
        });
        buttons->addWidget(m_customZones);
    }

    m_hint->setWordWrap(true);
    QFont font = m_hint->font();
    font.setPixelSize(hintFontPixels);
    m_hint->setFont(font);
    m_hint->setStyleSheet(QStringLiteral("color: #%1;").arg(hintColour & 0xFFFFFF, 6, 16, QLatin1Char('0')));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(buttonRow);
    column->addWidget(m_hint);
}

} // namespace velkor
