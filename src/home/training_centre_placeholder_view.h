#pragma once

// Stands in for the training centre until its catalogue exists: the centre's title, the selected stage and the
// top bar's buttons that open the projection panel (its menu, the builder, the settings with the calibration, the
// history). It is refreshed from the home state, never rebuilt.

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace velkor {

class TrText;

class TrainingCentrePlaceholderView : public QWidget {
    Q_OBJECT

public:
    // A button whose callback is empty is disabled.
    struct Callbacks {
        std::function<void()> onOpenPanel;       // "PANEL"
        std::function<void()> onOpenBuilder;     // "BUDOWANIE"
        std::function<void()> onOpenCalibration; // "KALIBRACJA"
        std::function<void()> onOpenHistory;     // "HISTORIA"
    };

    explicit TrainingCentrePlaceholderView(Callbacks callbacks, QWidget *parent = nullptr);

    void refresh(const QString &selectedStageName);

    TrText *title() const { return m_title; }
    QLabel *selectedStage() const { return m_selectedStage; }
    QPushButton *panelButton() const { return m_panel; }
    QPushButton *builderButton() const { return m_builder; }
    QPushButton *calibrationButton() const { return m_calibration; }
    QPushButton *historyButton() const { return m_history; }

private:
    void retranslate();

    Callbacks m_callbacks;
    TrText *m_title;
    QLabel *m_selectedStage;
    QPushButton *m_panel;
    QPushButton *m_builder;
    QPushButton *m_calibration;
    QPushButton *m_history;
};

} // namespace velkor
