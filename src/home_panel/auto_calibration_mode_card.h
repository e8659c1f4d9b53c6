#pragma once

// The settings card that switches the calibration reminder on and off: a two-segment switch and two lines that
// say what the reminder does now.

#include <QFrame>

#include <functional>

namespace velkor {

class MenuCardInfoRow;
class TranslatedButton;

class AutoCalibrationModeCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int cardWidth = 520;

    // Choosing the segment that is not selected calls `onSetAutoCalibrationEnabled` with its value; an empty
    // callback leaves the switch disabled.
    AutoCalibrationModeCard(bool calibrationPromptEnabled,
                            std::function<void(bool enabled)> onSetAutoCalibrationEnabled, QWidget *parent = nullptr);

    // Shows the state and calls the callback given now.
    void setState(bool calibrationPromptEnabled, std::function<void(bool enabled)> onSetAutoCalibrationEnabled);

    TranslatedButton *offSegment() const { return m_off; }
    TranslatedButton *onSegment() const { return m_on; }
    MenuCardInfoRow *reminderRow() const { return m_reminder; }
    MenuCardInfoRow *startRow() const { return m_start; }

private:
    bool m_enabled = false;
    std::function<void(bool enabled)> m_onSetEnabled;
    TranslatedButton *m_off;
    TranslatedButton *m_on;
    MenuCardInfoRow *m_reminder;
    MenuCardInfoRow *m_start;
};

} // namespace velkor
