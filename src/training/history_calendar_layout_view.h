#pragma once

#include <QString>
#include <QWidget>

class QScrollArea;
class QToolButton;

namespace velkor {

class HistoryCalendarFilter;

// Places a history calendar beside its owner's session list when the area is wide (850 pixels or more), or in a
// collapsible tile above the list when it is narrow; the tile's box shows the whole calendar wherever the list
// keeps a row below it.
class HistoryCalendarLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideFrom = 850;

    // Takes ownership of `calendar` and `child`. `title` is a Polish literal or a text the owner composed.
    HistoryCalendarLayout(HistoryCalendarFilter *calendar, QWidget *child, QString title, QWidget *parent = nullptr);

    void setTitle(QString title);
    const QString &title() const { return m_title; }

    bool wide() const;
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    HistoryCalendarFilter *calendar() const { return m_calendar; }
    QWidget *child() const { return m_child; }
    QToolButton *tileHeader() const { return m_tile; }
    // The scrolling box that holds the calendar, in either arrangement.
    QScrollArea *calendarBox() const { return m_box; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange();
    void refreshTitle();

    HistoryCalendarFilter *m_calendar;
    QWidget *m_child;
    QString m_title;
    QScrollArea *m_box;
    QWidget *m_divider;
    QToolButton *m_tile;
    bool m_expanded = false;
};

} // namespace velkor
