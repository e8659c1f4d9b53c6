#pragma once

// The page a training centre entry opens while its scene is not part of the program yet: the entry's name, a line
// saying the module is not available yet and a way back to the centre. It follows the language while shown.

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace velkor {

class TrText;

class SceneUnavailablePageView : public QWidget {
    Q_OBJECT

public:
    static const QString unavailableText; // Polish literal
    static const QString backText;        // Polish literal

    // `sceneName` is shown as given; `onBack` runs on the back button and on Escape.
    SceneUnavailablePageView(QString sceneName, std::function<void()> onBack, QWidget *parent = nullptr);

    TrText *message() const { return m_message; }
    QPushButton *backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void retranslate();

    std::function<void()> m_onBack;
    TrText *m_message;
    QPushButton *m_back;
};

} // namespace velkor
