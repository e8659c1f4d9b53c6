#pragma once

// Building blocks shared by the training dialogs: the card they sit on, their text styles and their percent
// values.

#include <QScrollArea>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace velkor {

class TrText;

namespace dialog_parts {

// Gives `card` the dialogs' rounded panel look (it must be a QFrame with an object name).
void styleCard(QFrame &card);

// A bold title line.
TrText *title(const QString &literal, QWidget *parent);
// A small section heading ("START TRENINGU").
TrText *sectionTitle(const QString &literal, QWidget *parent);
// A wrapped note in the muted colour; `small` uses a smaller type.
TrText *note(const QString &literal, QWidget *parent, bool small = false);
// A wrapped line in the error colour, hidden until it is given a text.
TrText *errorLine(QWidget *parent);
// The highlighted main action.
QPushButton *primaryButton(QWidget *parent);
// A flat text action.
QPushButton *textButton(QWidget *parent);

// A fraction as whole percent: "75%".
QString percentText(double fraction);

// A scroll area that asks for the height of its whole content at a given width, so that a dialog is as tall as
// its content and scrolls only when the window is too low for it. It follows changes of the content.
class FittingScrollArea : public QScrollArea {
public:
    FittingScrollArea(QWidget *content, int contentWidth, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_contentWidth;
};

} // namespace dialog_parts
} // namespace velkor
