#pragma once

// The brand tile of the top bars: a 42 × 42 rounded tile holding the sight logo, then the program's title and
// subtitle, each cut with an ellipsis when the slot is too narrow.

#include <QWidget>

namespace velkor {

class TrText;

class StageLogoView : public QWidget {
    Q_OBJECT

public:
    explicit StageLogoView(QWidget *parent = nullptr);

    TrText *title() const { return m_title; }
    TrText *subtitle() const { return m_subtitle; }

private:
    TrText *m_title;
    TrText *m_subtitle;
};

} // namespace velkor
