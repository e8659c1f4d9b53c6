/*
 * Builds the button row and hint under the stage builder's title and keeps them in step with the
 * selected target. The constructor makes the permanent widgets and layouts, then ends in
 * setInputs, which also serves later updates. The button handlers hold no action of their own:
 * they read the stored member at each press, so replacing an action needs no reconnecting.
 */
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
                        this)),
      m_buttonRow(new QWidget(this))
{
    m_editScene->setIcon(line_icons::sliders(AppPalette::text));
    m_editScene->setCursor(Qt::PointingHandCursor);
    // A copy is called: the action may hand the row new actions while it runs.
    connect(m_editScene, &QPushButton::clicked, this, [this] {
        if (const std::function<void()> edit = m_editSceneAction)
            edit();
    });

    // The buttons go onto a further line when the builder panel is narrow (it may be 320 wide).
    auto *buttons = new WrapRowLayout(8, m_buttonRow);
    buttons->addWidget(m_editScene);

    m_hint->setWordWrap(true);
    QFont font = m_hint->font();
    font.setPixelSize(hintFontPixels);
    m_hint->setFont(font);
    // The mask drops the alpha byte and the padding keeps six digits: 0xFFB9C7CE becomes
    // "#b9c7ce".
    m_hint->setStyleSheet(QStringLiteral("color: #%1;").arg(hintColour & 0xFFFFFF, 6, 16, QLatin1Char('0')));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_buttonRow);
    column->addWidget(m_hint);
    // Comes last because setInputs adds to the layout of m_buttonRow, which must exist by then.
    setInputs(selectedKind, std::move(editScene), std::move(editCustomTarget));
}

void SceneEditingTools::setInputs(std::optional<TargetKind> selectedKind, std::function<void()> editScene,
                                  std::function<void()> editCustomTarget)
{
    m_editSceneAction = std::move(editScene);
    m_editCustomTarget = std::move(editCustomTarget);
    m_editScene->setEnabled(static_cast<bool>(m_editSceneAction));
    const bool customPicture = selectedKind == TargetKind::customImage;
    // Built only on the change to a custom picture. While the kind stays the same the existing
    // button is kept, so repeated updates neither duplicate it nor connect it twice.
    if (customPicture && !m_customZones) {
        m_customZones = new QPushButton(localizedLiteral(QStringLiteral("STREFY WŁASNEJ TARCZY")), m_buttonRow);
        m_customZones->setIcon(line_icons::target(AppPalette::text));
        m_customZones->setCursor(Qt::PointingHandCursor);
        connect(m_customZones, &QPushButton::clicked, this, [this] {
            if (const std::function<void()> edit = m_editCustomTarget)
                edit();
        });
        m_buttonRow->layout()->addWidget(m_customZones);
    } else if (!customPicture && m_customZones) {
        // Its own press may have led here: it goes once the press has been handled.
        m_customZones->hide();
        m_customZones->deleteLater();
        // Cleared at once, though the widget lives a little longer: customZonesButton() then gives
        // null, and a return to a custom picture builds a fresh button.
        m_customZones = nullptr;
    }
    if (m_customZones)
        m_customZones->setEnabled(static_cast<bool>(m_editCustomTarget));
}

} // namespace velkor
