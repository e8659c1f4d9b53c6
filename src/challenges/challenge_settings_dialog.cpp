/*
 * Builds the settings column for one challenge kind and opens it over a screen. The constructor
 * gives the base dialog the whole record as JSON and then adds controls by key, so those keys must
 * match the ones ChallengeSettings writes. openChallengeSettings() wraps showChallengeSettings()
 * in a callable for the shared opening flow, which later passes the result to the caller's
 * `replace`.
 */
#include "challenges/challenge_settings_dialog.h"

#include "l10n/translated_literals.h"
#include "scene_kit/scene_settings_dialog_flow.h"

#include <QSlider>

namespace velkor {

namespace {

// Sliders keep a usable length although the column does not stretch its controls.
constexpr int sliderWidth = 400;

// The range comes from the settings table, so just the label and the number of divisions are
// chosen here. The counts suit the ranges: limit spans 170 s in 34 parts of 5 s, transition 4 s in
// 8 parts of 0.5 s, and length 3 in 3 parts of one light.
SceneSliderSpec slider(const char *key, const QString &label, int divisions, bool integer = false)
{
    return tableSlider("challenge", challengeNumberField(key), label, divisions, integer);
}

} // namespace

ChallengeSettingsDialog::ChallengeSettingsDialog(ChallengeKind kind, const ChallengeSettings &settings,
                                                 QWidget *parent)
    : SceneSettingsDialog(challengeKindTitle(kind) + QStringLiteral(" — ustawienia"), settings.toJson(), columnWidth,
                          parent)
{
    setObjectName(QStringLiteral("challengeSettingsDialog"));
    setStretchesControls(false);
    const bool field = kind == ChallengeKind::field;
    const bool cascade = kind == ChallengeKind::cascade;
    const bool memory = kind == ChallengeKind::memory;

    std::vector<QSlider *> sliders;
    sliders.push_back(addSlider(slider("limit",
                                       field ? QStringLiteral("Czas na stanowisko (s)")
                                             : QStringLiteral("Czas na trafienia (s)"),
                                       34)));
    sliders.push_back(addSlider(slider("size", QStringLiteral("Wielkość celów (×)"), 15)));
    if (field) {
        sliders.push_back(addSlider(slider("transition", QStringLiteral("Przejście między stanowiskami (s)"), 8)));
        sliders.push_back(addSlider(slider("speed", QStringLiteral("Tempo ruchomych celów (×)"), 15)));
    }
    if (cascade)
        sliders.push_back(addSlider(slider("release", QStringLiteral("Opóźnienie kolejnego celu (s)"), 28)));
    if (memory) {
        sliders.push_back(addSlider(slider("length", QStringLiteral("Długość sekwencji"), 3, true)));
        sliders.push_back(addSlider(slider("cue", QStringLiteral("Czas podświetlenia (s)"), 16)));
    }
    // The sliders were collected so that the width is set in one place, whichever of them the kind
    // has. At 400 they fit the column of 450.
    for (QSlider *control : sliders)
        control->setFixedWidth(sliderWidth);
    // The field course has no order to choose, so it gets neither the switch nor the note.
    if (cascade || memory) {
        addSwitch(QStringLiteral("random"), localizedLiteral(QStringLiteral("Losowa kolejność")));
        // The subtitle is composed text: no catalogue row, so it shows as written.
        addNote(cascade ? QStringLiteral("Wyłącz, aby przechodzić od lewej do prawej.")
                        : QStringLiteral("Po pokazie wszystkie cele wyglądają tak samo."));
    }
    finishColumn(QStringLiteral("Zapis przygotowuje nową serię. START uruchomi wspólny głos i sygnał timera."));
}

QCoro::Task<std::optional<ChallengeSettings>> showChallengeSettings(OverlayHost &host, ChallengeKind kind,
                                                                    const ChallengeSettings &settings,
                                                                    const ChallengeStore &store)
{
    return showSceneSettingsDialog<ChallengeSettings>(host, new ChallengeSettingsDialog(kind, settings), store);
}

QFuture<std::function<void()>> openChallengeSettings(QWidget *screen, ChallengeKind kind,
                                                     const ChallengeSettings &present, const ChallengeStore &store,
                                                     std::function<void(const ChallengeSettings &)> replace)
{
    // Kind, settings and store are captured by value, as the dialog may be shown after this
    // function has returned and the caller's references have gone. `present` is therefore a
    // snapshot: later changes to the model do not reach the dialog.
    const std::function<QCoro::Task<std::optional<ChallengeSettings>>(OverlayHost &)> show =
        [kind, present, store](OverlayHost &host) { return showChallengeSettings(host, kind, present, store); };
    return openSceneSettings<ChallengeSettings>(screen, show, std::move(replace));
}

} // namespace velkor
