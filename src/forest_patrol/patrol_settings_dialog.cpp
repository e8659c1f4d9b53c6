/*
 * Lets the user edit a patrol settings record held as JSON by the base dialog. Sliders, switch and
 * limit choice are tied to the record by key, while the two text fields are copied into it only by
 * the check. That check puts the result through the same strict reader that loads settings, so the
 * dialog has no range rules of its own. The free functions at the end wrap the dialog for a host
 * or for a scene's screen.
 */
#include "forest_patrol/patrol_settings_dialog.h"

#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "scene_kit/scene_settings_dialog_flow.h"

#include <QCheckBox>
#include <QLineEdit>

#include <array>

namespace velkor {

namespace {

// Blanks around the number are accepted, so " 30 " gives 30. Text such as "2,5", an empty field or
// a number too large for 64 bits gives nothing. The range is not tested here: 0 comes back as 0
// and is refused later by the reader.
std::optional<std::int64_t> wholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// Takes range and number kind from the reader's table. The key must be spelled as there, since an
// unknown one would get the minutes range.
SceneSliderSpec slider(const char *key, const QString &label, int divisions)
{
    const PatrolNumberField &field = patrolNumberField(key);
    return tableSlider("patrol", field, label, divisions, field.integer);
}

} // namespace

PatrolSettingsDialog::PatrolSettingsDialog(const PatrolSettings &settings, bool rangeRoute, const QString &sceneName,
                                           QWidget *parent)
    : SceneSettingsDialog(sceneName + QStringLiteral(" — ustawienia"), settings.toJson(), defaultColumnWidth, parent),
      m_start(settings)
{
    setObjectName(QStringLiteral("patrolSettingsDialog"));

    // The second string of each pair is what the record stores, so it must be a word the reader
    // accepts; another one would make the check fail whatever the fields hold.
    m_mode = addSegments(QStringLiteral("mode"), {{QStringLiteral("Czas"), QStringLiteral("time")},
                                                  {QStringLiteral("Liczba strzałów"), QStringLiteral("shots")}});
    m_mode->setObjectName(QStringLiteral("patrol-mode"));
    addGap(14);

    // The number is shown with a decimal comma, as in the hint beside it: 2.5 appears as 2,5.
    m_minutes = addTextField(QStringLiteral("Czas sesji (min)"), QStringLiteral("0,1–60 min, np. 2,5"),
                             formatShortestReal(settings.minutes).replace(u'.', u','));
    m_minutes->setObjectName(QStringLiteral("patrol-minutes"));
    m_minutes->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_shots = addTextField(QStringLiteral("Limit strzałów"), QStringLiteral("1–500; pudła też zużywają limit"),
                           QString::number(settings.shots));
    m_shots->setObjectName(QStringLiteral("patrol-shots"));
    m_shots->setInputMethodHints(Qt::ImhDigitsOnly);
    addGap(18);

    // The division counts follow from the table's ranges: 0.5 to 2 in 15 parts is 0.1 a step, 1 to
    // 12 in 22 parts and 4 to 12 in 16 parts are 0.5. A changed range needs a new count to keep
    // round steps.
    addSlider(slider("speed", QStringLiteral("Tempo spaceru (×)"), 15));
    addSlider(slider("gapMin", QStringLiteral("Najkrótsza przerwa między pojawieniami (s)"), 22));
    addSlider(slider("gapMax", QStringLiteral("Najdłuższa przerwa między pojawieniami (s)"), 22));
    addSlider(slider("reaction",
                     rangeRoute ? QStringLiteral("Czas ekspozycji tarczy (s)")
                                : QStringLiteral("Czas dotarcia przeciwnika (s)"),
                     16));
    addSlider(slider("opponents", QStringLiteral("Maksymalnie jednocześnie"), 1));
    m_sway = addSwitch(QStringLiteral("sway"), localizedLiteral(QStringLiteral("Delikatne kołysanie podczas spaceru")));
    m_sway->setObjectName(QStringLiteral("patrol-sway"));
    finishColumn(rangeRoute
                     ? QStringLiteral("Ruch odbywa się na ekranie. Czas ekspozycji dotyczy pojedynczej tarczy; sesja "
                                      "trwa do limitu czasu lub strzałów. Zapis przygotowuje nową serię uruchamianą "
                                      "przyciskiem START.")
                     : QStringLiteral("Ruch odbywa się na ekranie — nie musisz chodzić przed projektorem. Osłony "
                                      "blokują trafienia. Dotarcie przeciwnika kończy sesję wcześniej. Zapis "
                                      "przygotowuje nową sesję, uruchamianą przyciskiem START."));

    setCheck([this] { return readFields(); });
    // The choice is stored before this runs: the shown field follows the mode.
    connect(m_mode, &SegmentedChoiceView::chosen, this, [this] { updateFields(); });
    // The signal comes only with a choice, so the first state has to be set by hand.
    updateFields();
}

// Read from the record and not from the control; anything but "shots" counts as time.
PatrolLimit PatrolSettingsDialog::selectedMode() const
{
    return readString(data(), "mode", QString()) == QLatin1String("shots") ? PatrolLimit::shots : PatrolLimit::time;
}

void PatrolSettingsDialog::updateFields()
{
    const bool time = selectedMode() == PatrolLimit::time;
    for (QWidget *row : textFieldRows(m_minutes))
        row->setVisible(time);
    for (QWidget *row : textFieldRows(m_shots))
        row->setVisible(!time);
}

std::optional<QString> PatrolSettingsDialog::readFields()
{
    const QString problem = QString::fromUtf8(rangeMessage);
    // The field of the other mode is not read: an edit there is dropped.
    setValue(QStringLiteral("shots"), static_cast<std::int64_t>(m_start.shots));
    // Both limits are reset on every call, so a refused attempt leaves nothing behind. If 900
    // shots were refused and the user then switches to time, the opening shot limit is back and
    // the save can pass.
    setValue(QStringLiteral("minutes"), m_start.minutes);
    if (selectedMode() == PatrolLimit::time) {
        const std::optional<double> minutes = typedRealNumber(m_minutes->text());
        if (!minutes)
            return problem;
        setValue(QStringLiteral("minutes"), *minutes);
    } else {
        const std::optional<std::int64_t> shots = wholeNumber(m_shots->text());
        if (!shots)
            return problem;
        setValue(QStringLiteral("shots"), *shots);
    }
    // The result is dropped; the call is made for its exception alone. It catches what parsing
    // lets through, such as 900 shots, and also a shortest gap slider set above the longest.
    try {
        PatrolSettings::fromJson(data());
    } catch (const FormatError &) {
        return problem;
    }
    // Takes down the message of an earlier refused attempt; returning nothing means the record is
    // valid.
    clearError();
    return std::nullopt;
}

QCoro::Task<std::optional<PatrolSettings>> showPatrolSettings(OverlayHost &host, const PatrolSettings &settings,
                                                              const PatrolStore &store, bool rangeRoute,
                                                              const QString &sceneName)
{
    return showSceneSettingsDialog<PatrolSettings>(host, new PatrolSettingsDialog(settings, rangeRoute, sceneName),
                                                   store);
}

QFuture<std::function<void()>> openPatrolSettings(QWidget *screen, const PatrolSettings &present,
                                                  const PatrolStore &store,
                                                  std::function<void(const PatrolSettings &)> replace, bool rangeRoute,
                                                  const QString &sceneName)
{
    // The settings, store and name are captured by copy, so the function does not depend on the
    // caller's references when it runs.
    const std::function<QCoro::Task<std::optional<PatrolSettings>>(OverlayHost &)> show =
        [present, store, rangeRoute, sceneName](OverlayHost &host) {
            return showPatrolSettings(host, present, store, rangeRoute, sceneName);
        };
    return openSceneSettings<PatrolSettings>(screen, show, std::move(replace));
}

} // namespace velkor
