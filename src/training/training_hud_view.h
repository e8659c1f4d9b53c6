#pragma once

// The results display of a timed run: run time, first shot, shots against the result, last split, accuracy and,
// when given, every shot with its split. One persistent widget: callers hand it new values on every model
// notification (setValues) and it repaints, without making widgets per frame. Its size is its own (238 wide,
// 192 compact; as high as its content); the caller only places it.

#include "platform/outlined_panel.h"
#include "training/shadowed_text.h"
#include "training/training_hud_texts.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <array>

class QScrollArea;

namespace velkor {

class TrainingHudShotListView;

class TrainingHud : public QWidget {
    Q_OBJECT

public:
    enum class Row { firstShot, result, lastSplit, accuracy };

    explicit TrainingHud(TrainingHudValues values = {}, QWidget *parent = nullptr);

    const TrainingHudValues &values() const { return m_values; }
    void setValues(TrainingHudValues values);

    // The shown texts: the mode word ("TRENING" or "DEMO", translated), the run time, a row's label and value.
    QString modeText() const;
    QString elapsedText() const;
    QString rowLabel(Row row) const;
    QString rowValue(Row row) const;
    // The scrolling box of the shot list ("training-all-shots"); hidden while there are no shots.
    QScrollArea *shotList() const { return m_shotList; }
    // The screen height the list's budget falls back on: the height of the window the display is shown in.
    double screenHeight() const;
    // How many times a line was copied from its kept pictures instead of drawn, and how many times at another scale
    // its result kept over the same pixels was written again.
    int keptLinePaints() const;
    int laidLinePaints() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void watchWindow();
    // What `count` gives, summed over the lines.
    int linePaints(int (ShadowedText::*count)() const) const;
    // The band of the display the run time's line takes, with its shadows, across the whole width.
    QRect runTimeBand() const;

    TrainingHudValues m_values;
    QScrollArea *m_shotList;
    TrainingHudShotListView *m_shotRows;
    QPointer<QWidget> m_watchedWindow;
    // The fonts of the layout shown and what they measure, set at each layout rather than on every frame.
    struct Faces {
        QFont head;
        QFont mode;
        QFont time;
        QFont unit;
        QFont label;
        QFont value;
        double headAscent = 0;
        double headLine = 0;
        double timeAscent = 0;
        double timeLine = 0;
        double valueAscent = 0;
        double valueDescent = 0;
        double rowHeight = 0;
    };
    Faces m_faces;
    int m_runTimeTop = 0; // where the head line ends
    int m_rowsTop = 0;    // where the four rows start
    int m_dividerY = -1;  // the line above the list, when shown
    // Each shown text as shaped, and kept, for the last paint: the frames of a run change the run time and little
    // else.
    struct Texts {
        ShadowedText head;
        ShadowedText mode;
        ShadowedText elapsed;
        ShadowedText unit;
        std::array<ShadowedText, 4> values;
        std::array<ShadowedText, 4> labels;
    };
    Texts m_texts;
    // Widths and cut labels as measured for the last paint, measured again only when a text or its font changes.
    struct Measured {
        QString text;
        QFont font;
        double room = -1; // the width a cut label was cut to
        double advance = 0;
        QString cut;
    };
    struct Measures {
        Measured mode;
        Measured elapsed;
        std::array<Measured, 4> values;
        std::array<Measured, 4> labels;
    };
    Measures m_measures;
    OutlinedPanel m_panel;
};

} // namespace velkor
