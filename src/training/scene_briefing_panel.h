#pragma once

// The instruction panel shown while a run waits for the user to press START by hand: a heading, the scene's own
// instruction text and how the manual start works. The caller bounds its size; a longer text scrolls inside it.

#include <QFrame>
#include <QString>

class QLabel;
class QScrollArea;

namespace velkor {

class SceneBriefing : public QFrame {
    Q_OBJECT

public:
    // `text` is the scene's instruction text, already in the language to show.
    explicit SceneBriefing(const QString &text = {}, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    QScrollArea *scrollArea() const { return m_scroll; }

private:
    QString m_text;
    QLabel *m_body;
    QScrollArea *m_scroll;
};

} // namespace velkor
