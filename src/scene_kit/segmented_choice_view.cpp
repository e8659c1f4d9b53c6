/*
 * Shows one checkable button per item in a row and keeps the choice only as the buttons' check
 * marks. Items and buttons share one index, by which clicks, setValue, value and retranslate find
 * their way between a button, its stored value and its caption, so the two lists must stay the
 * same length and order.
 */
#include "scene_kit/segmented_choice_view.h"

#include "l10n/translated_literals.h"
#include "platform/app_style.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace velkor {

// No segment is checked here, so value() stays empty until setValue or a click selects one.
SegmentedChoiceView::SegmentedChoiceView(std::vector<SceneChoiceItem> items, QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_group(new QButtonGroup(this))
{
    // The segments share their inner edges: only the outer corners are round, and each segment after the first
    // draws no left edge of its own.
    setStyleSheet(AppStyle::sheet(
        u"QPushButton { padding: 7px 12px; border: 1px solid @controlLine; border-radius: 0;"
        " font-weight: bold; }"
        "QPushButton[place=\"first\"] { border-top-left-radius: 8px;"
        " border-bottom-left-radius: 8px; }"
        "QPushButton[place=\"last\"] { border-top-right-radius: 8px;"
        " border-bottom-right-radius: 8px; border-left: none; }"
        "QPushButton[place=\"middle\"] { border-left: none; }"
        "QPushButton:checked { background: @accent; color: @onAccent; }"
        "QPushButton:checked:disabled { background: @accentMuted; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("segment-") + m_items[i].value);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // The style sheet picks corners and edges by this property: three items give first,
        // middle, last. It is set before the button is first shown, because a later change would
        // not restyle it by itself.
        button->setProperty("place", i == 0                      ? QStringLiteral("first")
                                     : i + 1 == m_items.size() ? QStringLiteral("last")
                                                               : QStringLiteral("middle"));
        m_group->addButton(button);
        row->addWidget(button, 1);
        m_segments.push_back(button);
        // clicked, unlike toggled, does not fire on setChecked, which keeps setValue silent. A
        // click on the segment already selected still emits its value.
        connect(button, &QPushButton::clicked, this, [this, i] { emit chosen(m_items[i].value); });
    }
    retranslate();
}

void SegmentedChoiceView::setValue(const QString &value)
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop; otherwise an unknown value would leave the old segment selected.
    m_group->setExclusive(false);
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_segments[i]->setChecked(m_items[i].value == value);
    m_group->setExclusive(true);
}

QString SegmentedChoiceView::value() const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_segments[i]->isChecked())
            return m_items[i].value;
    }
    return {};
}

void SegmentedChoiceView::retranslate()
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_segments[i]->setText(localizedLiteral(m_items[i].literal));
}

} // namespace velkor
