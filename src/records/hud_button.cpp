/*
 * Builds a styled push button from a glyph, a Polish label and a callback, and keeps glyph and
 * label on the button so that its text can be composed again in another language.
 */
#include "records/hud_button.h"

#include "l10n/translated_literals.h"
#include "platform/app_style.h"

#include <QPushButton>
#include <QVariant>

namespace velkor {

namespace {

QString hudButtonText(const QString &icon, const QString &label)
{
    return icon.isEmpty() ? localizedLiteral(label) : icon + QStringLiteral("  ") + localizedLiteral(label);
}

} // namespace

QPushButton *hudButton(const QString &icon, const QString &label, std::function<void()> action, QWidget *parent)
{
    auto *button = new QPushButton(hudButtonText(icon, label), parent);
    button->setObjectName(label);
    button->setProperty("hudIcon", icon);
    // Kept untranslated, as the lookup needs the Polish literal and not the text on show.
    button->setProperty("hudLabel", label);
    button->setFixedHeight(42);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        AppStyle::hudButton(u"QPushButton", u"color: white; padding: 0 14px; font-weight: 900; font-size: 13px;"));
    // Must come before the connection below, which moves `action` into the handler.
    button->setEnabled(static_cast<bool>(action));
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

void retranslateHudButton(QPushButton *button)
{
    button->setText(hudButtonText(button->property("hudIcon").toString(), button->property("hudLabel").toString()));
}

} // namespace velkor
