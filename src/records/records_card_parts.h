#pragma once

// Building blocks of the history section's cards: the card frame and title, the label/value line and the small
// outlined action button.

#include "platform/elided_label_view.h"
#include "platform/wrap_row_layout.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStyle>

#include <functional>


namespace velkor {

class TrText;

namespace records_card {

// Gives `card` the panel cards' dark rounded frame (it needs an object name) and a column layout with the card's
// translated title on top; returns the title.
TrText *frame(QFrame &card, const QString &titleLiteral);

// The style's standard icon `icon`, for the cards' buttons.
QIcon standardIcon(QStyle::StandardPixmap icon);
// The outlined button of the cards (the history card's exports).
void styleOutlined(QPushButton &button);

} // namespace records_card

// A label on the left and a bold value on the right, both shown through the literal table, so a value equal to a
// catalogue literal (the default profile name "Strzelec") is translated too.
class InfoRow : public QWidget {
    Q_OBJECT

public:
    InfoRow(const QString &label, const QString &value, QWidget *parent = nullptr);

    TrText *labelText() const { return m_label; }
    TrText *valueText() const { return m_value; }

private:
    TrText *m_label;
    TrText *m_value;
};

// An outlined button 36 pixels high with a 16-pixel icon and a bold 11-pixel label shown verbatim.
class SmallActionButton : public QPushButton {
    Q_OBJECT

public:
    SmallActionButton(const QString &label, const QIcon &icon, std::function<void()> onPressed,
                      QWidget *parent = nullptr);
};

} // namespace velkor
