/*
 * Push buttons that keep their Polish literal and look up the shown label from it, once when built
 * and again each time the application language changes. The stored callback decides whether a
 * button is enabled, and a click runs whichever callback is stored at that moment. Painting
 * shortens only a copy of the label, so the widget's own text stays complete.
 */
#include "home_panel/settings_card_parts.h"

#include "l10n/app_language.h"
#include "l10n/translated_literals.h"
#include "platform/app_style.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <utility>

namespace velkor {

TranslatedButton::TranslatedButton(const QString &literal, const QIcon &icon, std::function<void()> onPressed,
                                   QWidget *parent)
    : QPushButton(icon, QString(), parent), m_literal(literal)
{
    setCursor(Qt::PointingHandCursor);
    // A copy is called: what the press changes may hand the button a new action while it runs.
    connect(this, &QPushButton::clicked, this, [this] {
        if (const std::function<void()> press = m_onPressed)
            press();
    });
    // Going through setAction rather than the member alone gives a button built with an empty
    // callback its disabled state from the start.
    setAction(std::move(onPressed));
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &TranslatedButton::retranslate);
    retranslate();
}

void TranslatedButton::setAction(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    setEnabled(static_cast<bool>(m_onPressed));
}

void TranslatedButton::retranslate()
{
    setText(localizedLiteral(m_literal));
}

void TranslatedButton::paintEvent(QPaintEvent *)
{
    // The label is cut with an ellipsis where the button is narrower than it.
    QStylePainter painter(this);
    // initStyleOption copies the button's state, icon and full text. Only this copy is shortened,
    // so a wider button shows more of the label at its next paint.
    QStyleOptionButton option;
    initStyleOption(&option);
    const int iconRoom = option.icon.isNull() ? 0 : option.iconSize.width() + 6;
    // Leaves 16 pixels for the side padding and 6 between icon and label. With a 16 pixel icon and
    // a contents width of 200, the label gets 200 - 22 - 16 = 162. The lower bound of 0 keeps a
    // very narrow button from asking for a negative width.
    const int room = std::max(0, contentsRect().width() - iconRoom - 16);
    option.text = fontMetrics().elidedText(text(), Qt::ElideRight, room);
    painter.drawControl(QStyle::CE_PushButton, option);
}

SmallConfigButton::SmallConfigButton(const QString &literal, const QIcon &icon, std::function<void()> onPressed,
                                     QWidget *parent)
    : TranslatedButton(literal, icon, std::move(onPressed), parent)
{
    setFixedHeight(36);
    setIconSize(QSize(16, 16));
    setMinimumWidth(60);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(AppStyle::sheet(u"QPushButton { color: @accent; background: transparent; font-weight: bold;"
                                  " border: 1px solid @accent; border-radius: 8px; padding: 0 8px; }"
                                  " QPushButton:hover { background: @accent/28; }"
                                  " QPushButton:disabled { color: @accentMuted; border-color: @accentMuted; }"));
}

} // namespace velkor
