#pragma once

// The clay session dialog: how the session ends (with the count or the minutes it needs), the launch rhythm
// (a fixed interval or a random one between two bounds), direction, clay size, speed and pairs. Number fields
// take a comma or a point; fields hidden by the current choices keep the values the dialog was opened with.

#include "clay_range/clay_settings.h"
#include "clay_range/clay_settings_store.h"
#include "scene_kit/scene_settings_dialog.h"

#include <QCoroTask>
#include <QFuture>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;

namespace velkor {

class OverlayHost;

class ClaySettingsDialog : public SceneSettingsDialog {
    Q_OBJECT

public:
    static constexpr int columnWidth = 460;
    static constexpr auto numberCheckMessage = "Sprawdź liczby: 1–1000 celów/strzałów, 0,1–180 min, odstępy 0,4–30 s; "
                                               "minimum nie może przekraczać maksimum.";

    ClaySettingsDialog(const QString &title, const ClaySettings &settings, QWidget *parent = nullptr);

    // "count", "minutes", "interval", "minInterval" or "maxInterval"; the field's object name is "clay-" and the key.
    QLineEdit *numberField(const QString &key) const;
    // Whether the current choices show the field.
    bool showsField(const QString &key) const;

private:
    struct NumberField {
        const char *key;
        QLineEdit *edit = nullptr;
    };

    void addNumberField(std::size_t slot, const QString &label, const QString &help, const Json &value);
    void updateFields();
    // Puts the shown fields' numbers into the data; a message when the record they make is refused.
    std::optional<QString> readFields();

    Json m_start;
    std::array<NumberField, 5> m_fields{
        {{"count"}, {"minutes"}, {"interval"}, {"minInterval"}, {"maxInterval"}}};
};

// Completes with the saved settings, or with nothing.
QCoro::Task<std::optional<ClaySettings>> showClaySettings(OverlayHost &host, const QString &title,
                                                          const ClaySettings &settings, const ClaySettingsStore &store);

// A clay scene's openSettings: the dialog over `screen` with the model's present settings; the apply callback
// hands the saved ones to `replace`.
QFuture<std::function<void()>> openClaySettings(QWidget *screen, const QString &title, const ClaySettings &present,
                                                const ClaySettingsStore &store,
                                                std::function<void(const ClaySettings &)> replace);

} // namespace velkor
