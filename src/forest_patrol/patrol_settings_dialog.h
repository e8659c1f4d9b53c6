#pragma once

// The settings dialog of the forest patrol and of the journey routes: the limit kind with one text field for the
// chosen kind, five sliders and the sway switch. Both fields keep their text when the kind changes; on "ZAPISZ"
// only the chosen one is read, and the other limit is saved as the dialog was opened with it. A value out of
// range (or a shortest gap above the longest) shows the range message in the error place and saves nothing.

#include "forest_patrol/patrol_settings.h"
#include "forest_patrol/patrol_store.h"
#include "scene_kit/scene_settings_dialog.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace velkor {

class OverlayHost;

class PatrolSettingsDialog : public SceneSettingsDialog {
    Q_OBJECT

public:
    static constexpr auto patrolSceneName = "Leśny patrol";
    static constexpr auto rangeMessage =
        "Podaj czas 0,1–60 min lub 1–500 strzałów. Minimalna przerwa nie może być większa od maksymalnej.";

    // `rangeRoute`: the journeys' range route, whose reaction slider is the exposure time of a target.
    // `sceneName` is shown in the title as written.
    PatrolSettingsDialog(const PatrolSettings &settings, bool rangeRoute = false,
                         const QString &sceneName = QString::fromUtf8(patrolSceneName), QWidget *parent = nullptr);

    SegmentedChoiceView *modeChoice() const { return m_mode; }
    QLineEdit *minutesField() const { return m_minutes; }
    QLineEdit *shotsField() const { return m_shots; }
    QCheckBox *swaySwitch() const { return m_sway; }

private:
    PatrolLimit selectedMode() const;
    void updateFields();
    // Puts the opening limits back, then the chosen field's number; the range message when the record that makes
    // does not pass the reader.
    std::optional<QString> readFields();

    PatrolSettings m_start;
    SegmentedChoiceView *m_mode = nullptr;
    QLineEdit *m_minutes = nullptr;
    QLineEdit *m_shots = nullptr;
    QCheckBox *m_sway = nullptr;
};

// Completes with the saved settings, or with nothing.
QCoro::Task<std::optional<PatrolSettings>> showPatrolSettings(
    OverlayHost &host, const PatrolSettings &settings, const PatrolStore &store, bool rangeRoute = false,
    const QString &sceneName = QString::fromUtf8(PatrolSettingsDialog::patrolSceneName));

// A patrol or journey scene's openSettings: the dialog over `screen` with the model's present settings; the apply
// callback hands the saved ones to `replace`.
QFuture<std::function<void()>> openPatrolSettings(QWidget *screen, const PatrolSettings &present,
                                                  const PatrolStore &store,
                                                  std::function<void(const PatrolSettings &)> replace,
                                                  bool rangeRoute = false,
                                                  const QString &sceneName =
                                                      QString::fromUtf8(PatrolSettingsDialog::patrolSceneName));

} // namespace velkor
