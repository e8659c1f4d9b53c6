#pragma once

// Named detection profiles as starting points for tuning: the three built-in presets and those the user saved.
// Choosing one makes it the live profile at once; saving stores the live profile under a new name in the preset
// file. Neither stores anything for the current scene: that is the tuning panel's "ZAPISZ DLA SCENY".
//
// The picker loads the preset file when it is created and merges the stored presets into the built-in ones by
// exact name.

#include "calibration/laser_preset_store.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace velkor {

class LaserDetectionRuntime;

class LaserPresetPicker : public QWidget {
    Q_OBJECT

public:
    // Asks the user for a preset name: the trimmed name, or nothing when cancelled.
    using NameRequest = std::function<QCoro::Task<std::optional<QString>>()>;

    // Without `askName` the name dialog opens in the overlay host that holds the picker.
    explicit LaserPresetPicker(LaserDetectionRuntime &runtime, NameRequest askName = {}, QWidget *parent = nullptr);

    const LaserPresetList &presets() const { return m_presets; }
    const std::optional<QString> &message() const { return m_message; }
    bool isBusy() const { return m_busy; }

    QComboBox *presetBox() const { return m_box; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *messageLabel() const { return m_messageLabel; }

    // Makes the preset at `index` the live profile (the very instance, so choosing it again notifies nobody).
    void choose(int index);
    QCoro::Task<> loadProfiles();
    QCoro::Task<> savePreset();

signals:
    // A load or a save has finished (tests wait for it).
    void settled();

private:
    QCoro::Task<std::optional<QString>> askForName();
    void refresh();
    void refillBox();

    LaserDetectionRuntime &m_runtime;
    NameRequest m_askName;
    LaserPresetList m_presets;
    std::optional<QString> m_message;
    bool m_busy = false;

    QLabel *m_hint;
    QLabel *m_boxLabel;
    QComboBox *m_box;
    QPushButton *m_save;
    QLabel *m_messageLabel;
};

} // namespace velkor
