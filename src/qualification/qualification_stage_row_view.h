#pragma once

#include "qualification/qualification_course_map.h"

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace velkor {

class QualificationStagePictureView;

// One stage of the summary: a header with the stage's score and counts that opens and closes the stage's
// details (its instruction, the board with its holes and one line per shot). The details are built when the row
// is first opened, so a summary of many stages opens at once.
class QualificationStageRowView : public QFrame {
    Q_OBJECT

public:
    explicit QualificationStageRowView(QualificationStageSummary stage, QWidget *parent = nullptr);

    const QualificationStageSummary &stage() const { return m_stage; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);

    QWidget *header() const { return m_header; }
    QLabel *title() const { return m_title; }
    QLabel *subtitle() const { return m_subtitle; }
    // Nothing until the row is first opened.
    QWidget *details() const { return m_details; }
    QualificationStagePictureView *picture() const { return m_picture; }

private:
    void buildDetails();

    QualificationStageSummary m_stage;
    bool m_expanded = false;
    QWidget *m_header;
    QLabel *m_arrow;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_details = nullptr;
    QualificationStagePictureView *m_picture = nullptr;
    QVBoxLayout *m_column;
};

} // namespace velkor
