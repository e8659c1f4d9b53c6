#pragma once

// The simple cards of the projection panel: a titled card of label/value rows (PanelMenuCard), a single
// label/value line used inside other cards (MenuCardInfoRow), and a titled card of numbered instruction lines
// (InstructionCard). Their widths follow the application window: a narrow window shrinks them down to 280 px.
// Labels and titles are Polish literals shown in the current language.

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;

namespace velkor {

class ElidedLabel;
class TrText;

struct MenuCardRow {
    QString label; // a Polish literal
    QString value; // shown as given, in every language
};

// The dark translucent frame the panel's own cards share; `card` needs an object name.
void stylePanelCard(QFrame &card);

class PanelMenuCard : public QFrame {
    Q_OBJECT

public:
    PanelMenuCard(double preferredWidth, const QString &title, QColor accent, QList<MenuCardRow> rows,
                  int windowWidth, QWidget *parent = nullptr);

    // The smaller of the preferred width and the window's width less 144 (but at least 280).
    static int widthFor(double preferredWidth, int windowWidth);

    // Writes the rows' texts into the lines the card has; lines are added or taken away only when the count differs.
    void setRows(const QList<MenuCardRow> &rows);

    TrText *titleText() const { return m_title; }
    // The rows as shown: label in the current language, value as given.
    const QList<TrText *> &rowLabels() const { return m_labels; }
    const QList<ElidedLabel *> &rowValues() const { return m_values; }

private:
    TrText *m_title;
    QList<TrText *> m_labels;
    QList<ElidedLabel *> m_values;
    QList<QLayout *> m_lines;
};

// One small-type line: the translated label, and the value in the current language (the version literal is
// shown as the displayed application version).
class MenuCardInfoRow : public QWidget {
    Q_OBJECT

public:
    MenuCardInfoRow(const QString &label, const QString &value, QWidget *parent = nullptr);
    void setValue(const QString &value);

    TrText *labelText() const { return m_label; }
    ElidedLabel *valueText() const { return m_value; }

private:
    void retranslate();

    QString m_valueLiteral;
    TrText *m_label;
    ElidedLabel *m_value;
};

class InstructionCard : public QFrame {
    Q_OBJECT

public:
    static constexpr double preferredWidth = 520;
    static constexpr int lineGap = 9;

    InstructionCard(const QString &title, const QStringList &lines, int windowWidth, QWidget *parent = nullptr);

    // The window's width less 144, within 280..520.
    static int widthFor(int windowWidth);

    // As high as the wrapped lines need at the card's own width (a word-wrapped label's plain size hint guesses a
    // width of its own, and the card would cut or pad its rows).
    QSize sizeHint() const override;

    TrText *titleText() const { return m_title; }
    // "1.", "2.", ... beside each line.
    const QList<QLabel *> &numbers() const { return m_numbers; }
    const QList<TrText *> &lineTexts() const { return m_lines; }

private:
    TrText *m_title;
    QList<QLabel *> m_numbers;
    QList<TrText *> m_lines;
};

} // namespace velkor
