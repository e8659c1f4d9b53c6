/*
 * Builds the settings dialog of a drill from its kind and wraps it in the calls that show it. The
 * constructor hands the whole record to the base class as JSON and adds the controls for the keys
 * this kind uses, with slider ranges taken from the shared drillNumberField table.
 * openDrillSettings leads to showDrillSettings, which creates the dialog and passes it on with the
 * store.
 */
#include "animated_drills/drill_settings_dialog.h"

#include "scene_kit/scene_settings_dialog_flow.h"

namespace velkor {

namespace {

SceneSliderSpec slider(const char *key, const QString &label, int divisions, bool integer = false)
{
    return tableSlider("drill", drillNumberField(key), label, divisions, integer);
}

} // namespace

DrillSettingsDialog::DrillSettingsDialog(DrillKind kind, const DrillSettings &settings, QWidget *parent)
    : SceneSettingsDialog(drillKindTitle(kind) + QStringLiteral(" — ustawienia"), settings.toJson(),
                          defaultColumnWidth, parent)
{
    setObjectName(QStringLiteral("drillSettingsDialog"));
    const bool biathlon = kind == DrillKind::biathlon;
    const bool tunnel = kind == DrillKind::tunnel;
    const bool command = kind == DrillKind::command;

    // The divisions set the step: 29 over 1..30 gives whole rounds, so a changed range in the
    // field table needs a new count here.
    addSlider(slider("rounds", QStringLiteral("Liczba rund"), 29, true));
    // 58 divisions over 2..60 s step by one second.
    if (biathlon || command)
        addSlider(slider("limit", QStringLiteral("Czas na rundę (s)"), 58));
    if (tunnel) {
        // Half-second steps: 14 divisions over 1..8 s here, 18 over 1..10 s for the hold.
        addSlider(slider("travel", QStringLiteral("Czas dojazdu i powrotu (s)"), 14));
        addSlider(slider("hold", QStringLiteral("Postój tarczy (s)"), 18));
    }
    // 20 divisions over 0.5..1.5 step by 0.05.
    addSlider(slider("size", QStringLiteral("Wielkość celów (×)"), 20));
    if (biathlon)
        addSwitch(QStringLiteral("snow"), QStringLiteral("Animowany śnieg"));
    if (tunnel || command)
        addSwitch(QStringLiteral("random"), QStringLiteral("Losowy układ / tor"));
    if (command) {
        // The first text of a pair is the label, the second the stored value, which must stay one
        // of drillCommandRuleName's names.
        addChoice(QStringLiteral("rule"), QStringLiteral("Rodzaj komendy"),
                  {{QStringLiteral("Kolory"), QStringLiteral("color")},
                   {QStringLiteral("Symbole"), QStringLiteral("symbol")},
                   {QStringLiteral("Naprzemiennie: kolor i symbol"), QStringLiteral("mixed")}});
        addSwitch(QStringLiteral("voice"), QStringLiteral("Tovan odczytuje komendy"));
        addSlider(slider("volume", QStringLiteral("Głośność komend"), 10));
        addNote(QStringLiteral("Czas na odpowiedź zaczyna się po zakończeniu komendy. Komenda jest też widoczna na "
                               "ekranie."));
    }
    finishColumn(QStringLiteral("Zapis przygotowuje nowy trening. Rozpocznij przyciskiem START."));
}

QCoro::Task<std::optional<DrillSettings>> showDrillSettings(OverlayHost &host, DrillKind kind,
                                                            const DrillSettings &settings, const DrillStore &store)
{
    return showSceneSettingsDialog<DrillSettings>(host, new DrillSettingsDialog(kind, settings), store);
}

QFuture<std::function<void()>> openDrillSettings(QWidget *screen, DrillKind kind, const DrillSettings &present,
                                                 const DrillStore &store,
                                                 std::function<void(const DrillSettings &)> replace)
{
    // Kind, settings and store are captured by value, because the function may run after
    // openDrillSettings has returned and its reference parameters are gone.
    const std::function<QCoro::Task<std::optional<DrillSettings>>(OverlayHost &)> show =
        [kind, present, store](OverlayHost &host) { return showDrillSettings(host, kind, present, store); };
    return openSceneSettings<DrillSettings>(screen, show, std::move(replace));
}

} // namespace velkor
