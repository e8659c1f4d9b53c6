#pragma once

// The city walk's session dialog: the limit kind (a number of shots or a time) and one text field for the chosen
// kind. Both fields keep their text when the kind changes; only the chosen one is read and checked on "ZAPISZ",
// the other limit is saved as the dialog was opened with it.

#include "city_walk/city_settings.h"
#include "city_walk/city_settings_store.h"
#include "scene_kit/scene_settings_dialog.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <optional>

class QLineEdit;

namespace velkor {

class OverlayHost;

class CitySettingsDialog : public SceneSettingsDialog {
    Q_OBJECT

public:
    static constexpr int columnWidth = 390;
    static constexpr auto title = "City Walk — długość sesji";
    static constexpr auto shotsMessage = "Wpisz liczbę całkowitą od 1 do 1000.";
    static constexpr auto minutesMessage = "Wpisz czas od 0,1 do 180 minut.";
    static constexpr auto saveFailure = "Nie udało się zapisać ustawień. Spróbuj ponownie.";

    explicit CitySettingsDialog(const CitySessionSettings &settings, QWidget *parent = nullptr);

    SegmentedChoiceView *modeChoice() const { return m_mode; }
    QLineEdit *shotsField() const { return m_shots; }
    QLineEdit *minutesField() const { return m_minutes; }

private:
    CitySessionMode selectedMode() const;
    void updateFields();
    // Puts the chosen field's number into the data; the field's message when it is not one in range.
    std::optional<QString> readFields();

    CitySessionSettings m_start;
    SegmentedChoiceView *m_mode = nullptr;
    QLineEdit *m_shots = nullptr;
    QLineEdit *m_minutes = nullptr;
};

// Completes with the saved settings, or with nothing.
QCoro::Task<std::optional<CitySessionSettings>> showCitySettings(OverlayHost &host, const CitySessionSettings &settings,
                                                                 const CitySettingsStore &store);

// The city scene's openSettings: the dialog over `screen` with the model's present settings; the apply callback
// hands the saved ones to `replace`.
QFuture<std::function<void()>> openCitySettings(QWidget *screen, const CitySessionSettings &present,
                                                const CitySettingsStore &store,
                                                std::function<void(const CitySessionSettings &)> replace);

} // namespace velkor
