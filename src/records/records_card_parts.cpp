/*
 * Gives the cards a common look: a frame with its title, outlined buttons and label/value rows,
 * styled through Qt style sheets. A card passes itself to frame once and then adds its content to
 * the column layout installed there. The widgets made here have the card or row as their parent,
 * which deletes them with itself.
 */
#include "records/records_card_parts.h"

#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velkor {

namespace records_card {

TrText *frame(QFrame &card, const QString &titleLiteral)
{
    card.setAutoFillBackground(true);
    // The object name is read here and again for the title, so the card must be named beforehand;
    // a name set later reaches neither.
    card.setStyleSheet(AppStyle::cardFrame(card.objectName()) + AppStyle::sheet(u" QLabel { color: @text; }"));
    // Constructing the layout on the card installs it, so callers can reach it through layout().
    // The card must not have a layout yet, as Qt does not replace an existing one.
    auto *column = new QVBoxLayout(&card);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);
    auto *title = new TrText(titleLiteral, &card);
    title->setObjectName(card.objectName() + QStringLiteral("Title"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    column->addWidget(title);
    return title;
}

QIcon standardIcon(QStyle::StandardPixmap icon)
{
    return QApplication::style()->standardIcon(icon);
}

void styleOutlined(QPushButton &button)
{
    button.setCursor(Qt::PointingHandCursor);
    button.setStyleSheet(AppStyle::sheet(u"QPushButton { color: @text; background: transparent;"
                                         " border: 1px solid @controlLine; border-radius: 8px; padding: 0 12px; }"
                                         " QPushButton:hover { background: rgba(255,255,255,14); }"));
}

} // namespace records_card

InfoRow::InfoRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), m_label(new TrText(label, this)), m_value(new TrText(value, this))
{
    m_label->setStyleSheet(AppStyle::textColour(AppPalette::mutedText));
    m_value->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->addWidget(m_label, 1);
    row->addWidget(m_value);
}

SmallActionButton::SmallActionButton(const QString &label, const QIcon &icon, std::function<void()> onPressed,
                                     QWidget *parent)
    : QPushButton(icon, label, parent)
{
    setFixedHeight(36);
    setIconSize(QSize(16, 16));
    records_card::styleOutlined(*this);
    // Added to the sheet just set, because setStyleSheet replaces the whole text and the outline
    // would otherwise be lost.
    setStyleSheet(styleSheet() + QStringLiteral(" QPushButton { font-size: 11px; font-weight: bold; }"));
    connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
        // An empty callback is allowed: the button then does nothing when clicked.
        if (onPressed)
            onPressed();
    });
}

} // namespace velkor
