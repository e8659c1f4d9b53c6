#pragma once

// A collapsible section of the tuning panel: a header row with an arrow and the title, and below it a content
// widget that shows only while the section is expanded. The owner decides what the content is and whether it
// outlives a collapse (expandedChanged tells it when).

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace velkor {

class TrText;

class LaserTuningSection : public QWidget {
    Q_OBJECT

public:
    explicit LaserTuningSection(const QString &titleLiteral, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    // Takes ownership; deletes the content held before.
    void setContent(QWidget *content);
    void clearContent();
    QWidget *content() const { return m_content; }
    QToolButton *header() const { return m_header; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshArrow();

    QToolButton *m_header;
    TrText *m_title;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_content = nullptr;
    bool m_expanded = false;
};

} // namespace velkor
