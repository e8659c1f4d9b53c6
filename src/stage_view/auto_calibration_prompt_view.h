#pragma once

// The reminder to calibrate the camera before training: the whole stage dimmed, and in its middle a frosted panel
// with the title, a hint and START / ANULUJ. START needs camera permission and a detected camera; ANULUJ always
// dismisses the reminder. The title, the hint and START read the same in both languages.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace velkor {

class FrostedPanel;

class AutoCalibrationPrompt : public QWidget {
    Q_OBJECT

public:
    AutoCalibrationPrompt(std::function<void()> onStart, std::function<void()> onCancel, QWidget *parent = nullptr);

    void setCanStart(bool canStart);

    QLabel *hint() const { return m_hint; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *cancelButton() const { return m_cancel; }
    FrostedPanel *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QLabel *m_hint;
    QPushButton *m_start;
    QPushButton *m_cancel;
    FrostedPanel *m_panel;
};

} // namespace velkor
