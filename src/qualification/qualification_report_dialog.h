#pragma once

// The summary of one qualification run, built only from the stored session, so it serves the run that has just
// ended and any run picked from the history alike. Shown as an in-window modal at most 850 pixels wide, 20 pixels
// clear of the window's edges.

#include "qualification/qualification_course_map.h"
#include "scene_framework/arena_session.h"

#include <QCoroTask>
#include <QFrame>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QToolButton;

namespace velkor {

class OverlayHost;
class QualificationStageRowView;
class TrText;

class QualificationReport : public QFrame {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 850;
    static constexpr int windowMargin = 20;

    // `onConfirm` gets each new value of the procedures' confirmation; without it the box cannot be changed.
    QualificationReport(ArenaSession session, std::function<void(bool)> onConfirm = {}, QWidget *parent = nullptr);

    // Shows the summary as a modal over the window's pages; completes when it closes.
    static QCoro::Task<> open(OverlayHost &overlays, ArenaSession session, std::function<void(bool)> onConfirm = {});

    const ArenaSession &session() const { return m_session; }
    const QualificationCourseMap &course() const { return m_course; }
    bool confirmed() const { return m_confirmed; }

    QSize sizeHint() const override;

    TrText *title() const { return m_title; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *verdictLabel() const { return m_verdict; }
    QLabel *shotLineLabel() const { return m_shotLine; }
    QLabel *setupLabel() const { return m_setup; }
    QLabel *sourceLabel() const { return m_source; }
    // Shown for a complete standard course only.
    QCheckBox *confirmBox() const { return m_confirmBox; }
    TrText *unconfirmedLine() const { return m_unconfirmed; }
    const std::vector<QualificationStageRowView *> &stageRows() const { return m_rows; }

signals:
    void closeRequested();

private:
    void setConfirmed(bool confirmed);
    void refreshTexts();
    void refreshConfirmation();

    ArenaSession m_session;
    QualificationCourseMap m_course;
    std::function<void(bool)> m_onConfirm;
    bool m_confirmed;

    TrText *m_title;
    QToolButton *m_close;
    QLabel *m_total;
    QLabel *m_verdict;
    QLabel *m_shotLine;
    QLabel *m_setup;
    QLabel *m_source;
    QCheckBox *m_confirmBox = nullptr;
    TrText *m_confirmNote = nullptr;
    TrText *m_unconfirmed = nullptr;
    std::vector<QualificationStageRowView *> m_rows;
};

} // namespace velkor
