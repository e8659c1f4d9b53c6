#pragma once

// Pieces the settings cards share: a push button whose label is a Polish literal shown in the current language
// (shown again when the language changes), and the cards' small outlined gold button.

#include <QIcon>
#include <QPushButton>
#include <QString>

#include <functional>

namespace velkor {

// A push button labelled `literal` in the current language, following language changes. Pressing it calls
// `onPressed`; an empty callback leaves it disabled.
class TranslatedButton : public QPushButton {
    Q_OBJECT

public:
    TranslatedButton(const QString &literal, const QIcon &icon, std::function<void()> onPressed,
                     QWidget *parent = nullptr);

    const QString &literal() const { return m_literal; }
    // A press calls `onPressed` from now on; an empty one disables the button.
    void setAction(std::function<void()> onPressed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QString m_literal;
    std::function<void()> m_onPressed;
};

// 36 pixels high, outlined in gold, a small icon and the label on one line cut with an ellipsis.
class SmallConfigButton : public TranslatedButton {
    Q_OBJECT

public:
    SmallConfigButton(const QString &literal, const QIcon &icon, std::function<void()> onPressed,
                      QWidget *parent = nullptr);
};

} // namespace velkor
