#pragma once

// The settings card on which the user switches between Polish and English: a title and a two-segment switch in
// one row. Choosing a segment changes the language at once; the choice is stored in the background.

#include <QFrame>
#include <QPointer>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace velkor {

class LanguageSettingsCard : public QFrame {
    Q_OBJECT

public:
    explicit LanguageSettingsCard(QWidget *parent = nullptr);

    // The card's width for a window of this width: 144 pixels narrower, at most 520.
    static int widthFor(int windowWidth);

    QLabel *title() const { return m_title; }
    QPushButton *polishSegment() const { return m_polish; }
    QPushButton *englishSegment() const { return m_english; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void followWindowWidth();

    QLabel *m_title;
    QPushButton *m_polish;
    QPushButton *m_english;
    QButtonGroup *m_segments;
    QPointer<QWidget> m_watchedWindow;
};

} // namespace velkor
