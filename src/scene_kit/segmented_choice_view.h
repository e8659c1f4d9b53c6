#pragma once

// A row of two or more joined segments of which exactly one is selected, for a setting with a few named values
// (a session's limit kind). The selected segment is filled gold; a click on another one selects it and says so.
// Segment captions are Polish literals shown in the current language.

#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QPushButton;

namespace velkor {

struct SceneChoiceItem {
    QString literal; // Polish, shown through the literal translation
    QString value;   // what choosing it stores
};

class SegmentedChoiceView : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedChoiceView(std::vector<SceneChoiceItem> items, QWidget *parent = nullptr);

    // Marks the segment of `value`; none for a value no segment has.
    void setValue(const QString &value);
    // The value of the selected segment; empty when none is.
    QString value() const;
    // The captions again, in the current language.
    void retranslate();

    QPushButton *segment(int index) const { return m_segments.at(std::size_t(index)); }
    int count() const { return int(m_segments.size()); }

signals:
    // A segment was chosen by the user (not by setValue).
    void chosen(const QString &value);

private:
    std::vector<SceneChoiceItem> m_items;
    std::vector<QPushButton *> m_segments;
    QButtonGroup *m_group;
};

} // namespace velkor
