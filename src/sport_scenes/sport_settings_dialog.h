#pragma once

// The sport settings dialog of one kind: time limit, target size and tempo for every kind; the release delays for
// the pendulum; the exposure slot, the random-order switch and the order field for the mechanical range; the
// rival's level for the duel. The order field takes 1-based numbers separated by commas, semicolons or blanks;
// it is read on "ZAPISZ", and any text or record that does not pass, or a failed write, keeps the dialog open
// with one message.

#include "scene_kit/scene_settings_dialog.h"
#include "sport_scenes/sport_kind.h"
#include "sport_scenes/sport_settings.h"
#include "sport_scenes/sport_settings_store.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <optional>

class QLineEdit;

namespace velkor {

class OverlayHost;

class SportSettingsDialog : public SceneSettingsDialog {
    Q_OBJECT

public:
    static constexpr int columnWidth = 460;
    static constexpr auto failureMessage = "Sprawdź zakres opóźnień i kolejność (liczby 1–6, każda raz).";

    SportSettingsDialog(SportKind kind, const SportSettings &settings, QWidget *parent = nullptr);

    SportKind kind() const { return m_kind; }
    // The order field ("sport-order"); only the mechanical range shows one.
    QLineEdit *orderField() const { return m_order; }

    // "3;1 5,,2 6 4" → [2, 0, 4, 1, 5, 3]: pieces between runs of commas, semicolons and blanks, each a whole
    // number made 0-based. Nothing when a piece is not a whole number.
    static std::optional<Json> orderFromText(const QString &text);
    // "1, 2, 3, 4, 5, 6".
    static QString orderText(const std::array<int, 6> &order);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts the order field's list into the data; the failure message when it or the record does not pass.
    std::optional<QString> readOrder();

    SportKind m_kind;
    QLineEdit *m_order = nullptr;
};

// Completes with the saved settings, or with nothing.
QCoro::Task<std::optional<SportSettings>> showSportSettings(OverlayHost &host, SportKind kind,
                                                            const SportSettings &settings,
                                                            const SportSettingsStore &store);

// A sport scene's openSettings: the dialog over `screen` with the model's present settings; the apply callback
// hands the saved ones to `replace`.
QFuture<std::function<void()>> openSportSettings(QWidget *screen, SportKind kind, const SportSettings &present,
                                                 const SportSettingsStore &store,
                                                 std::function<void(const SportSettings &)> replace);

} // namespace velkor
