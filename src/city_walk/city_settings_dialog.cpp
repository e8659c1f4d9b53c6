/*
 * Builds the form for the session limit and turns what is typed into settings data. The base class
 * holds that data, which starts as the JSON of the given settings. updateFields reads the chosen
 * mode from it to show the matching field, and readFields, installed as the check, either writes
 * both limits into it or returns a message. The two free functions at the end join the dialog to
 * the store and to the screen that opens it.
 */
#include "city_walk/city_settings_dialog.h"

#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "scene_kit/scene_settings_dialog_flow.h"

#include <QLineEdit>

#include <cmath>

namespace velkor {

namespace {

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // toInt clears ok for empty text, for "2.5" and for a number too large for int, so all of
    // these come back as nothing; spaces around the digits are accepted.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

CitySettingsDialog::CitySettingsDialog(const CitySessionSettings &settings, QWidget *parent)
    : SceneSettingsDialog(localizedLiteral(QString::fromUtf8(title)), settings.toJson(), columnWidth, parent),
      m_start(settings)
{
    setObjectName(QStringLiteral("citySettingsDialog"));
    setSavingCaption(QStringLiteral("ZAPISYWANIE…"));

    m_mode = addSegments(QStringLiteral("mode"), {{QStringLiteral("Liczba strzałów"), QStringLiteral("shots")},
                                                  {QStringLiteral("Czas"), QStringLiteral("time")}});
    m_mode->setObjectName(QStringLiteral("city-session-mode"));
    addGap(20);

    m_shots = addTextField(QStringLiteral("Liczba strzałów"), QStringLiteral("1–1000; pudła i NO-SHOOT też się liczą."),
                           QString::number(settings.shots));
    m_shots->setObjectName(QStringLiteral("city-shot-limit"));
    m_shots->setInputMethodHints(Qt::ImhDigitsOnly);
    // The number is shown with a decimal comma, so 2.5 fills the field as "2,5".
    m_minutes = addTextField(QStringLiteral("Czas sesji w minutach"), QStringLiteral("0,1–180 min; np. 2,5 = 2 min 30 s."),
                             formatShortestReal(settings.minutes).replace(u'.', u','));
    m_minutes->setObjectName(QStringLiteral("city-minute-limit"));
    m_minutes->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addGap(6); // 18 with the column's own gap before the note
    finishColumn(QStringLiteral("Kolejne pary przeciwników pojawiają się do wybranego limitu. Dotarcie przeciwnika "
                                "kończy sesję wcześniej. Zapis kończy bieżącą serię i przygotowuje nową — START "
                                "pozostaje ręczny."));

    setCheck([this] { return readFields(); });
    // The choice is stored before this runs: the field follows the mode, and a new mode clears the error.
    connect(m_mode, &SegmentedChoiceView::chosen, this, [this] {
        clearError();
        updateFields();
    });
    // The handler above runs only on a later choice, so the field of the unused mode has to be
    // hidden here for the first showing.
    updateFields();
}

CitySessionMode CitySettingsDialog::selectedMode() const
{
    // Any word other than "time" counts as shots, so the result is one of the two modes whatever
    // the string holds.
    return readString(data(), "mode", QString()) == QLatin1String("time") ? CitySessionMode::time
                                                                          : CitySessionMode::shots;
}

void CitySettingsDialog::updateFields()
{
    const bool time = selectedMode() == CitySessionMode::time;
    for (QWidget *row : textFieldRows(m_shots))
        row->setVisible(!time);
    for (QWidget *row : textFieldRows(m_minutes))
        row->setVisible(time);
}

// Both branches return their message before the first setValue, so a refused entry leaves the
// numbers in the data as they were.
std::optional<QString> CitySettingsDialog::readFields()
{
    if (selectedMode() == CitySessionMode::shots) {
        const std::optional<int> shots = wholeNumber(m_shots->text());
        // The empty case is tested first because *shots may be read only when a number was parsed.
        if (!shots || *shots < CitySessionSettings::minimumShots || *shots > CitySessionSettings::maximumShots)
            return QString::fromUtf8(shotsMessage);
        setValue(QStringLiteral("shots"), static_cast<std::int64_t>(*shots));
        // The hidden field may hold unfinished text, so the opening value is written instead.
        // Opened with 30 shots and 3 minutes and saved with 50 shots, the data holds 50 and 3,
        // even if the minutes text was changed in between.
        setValue(QStringLiteral("minutes"), m_start.minutes);
        clearError();
        return std::nullopt;
    }
    const std::optional<double> minutes = typedRealNumber(m_minutes->text());
    // isfinite is needed for a NaN, which would slip through both range comparisons because each
    // is false for it.
    if (!minutes || !std::isfinite(*minutes) || *minutes < CitySessionSettings::minimumMinutes
        || *minutes > CitySessionSettings::maximumMinutes)
        return QString::fromUtf8(minutesMessage);
    setValue(QStringLiteral("shots"), static_cast<std::int64_t>(m_start.shots));
    setValue(QStringLiteral("minutes"), *minutes);
    clearError();
    return std::nullopt;
}

QCoro::Task<std::optional<CitySessionSettings>> showCitySettings(OverlayHost &host, const CitySessionSettings &settings,
                                                                 const CitySettingsStore &store)
{
    return showSceneSettingsDialog<CitySessionSettings>(host, new CitySettingsDialog(settings), store,
                                                        QString::fromUtf8(CitySettingsDialog::saveFailure));
}

QFuture<std::function<void()>> openCitySettings(QWidget *screen, const CitySessionSettings &present,
                                                const CitySettingsStore &store,
                                                std::function<void(const CitySessionSettings &)> replace)
{
    // The settings and the store are captured as copies, so show does not depend on the caller's
    // references after this function returns.
    const std::function<QCoro::Task<std::optional<CitySessionSettings>>(OverlayHost &)> show =
        [present, store](OverlayHost &host) { return showCitySettings(host, present, store); };
    return openSceneSettings<CitySessionSettings>(screen, show, std::move(replace));
}

} // namespace velkor
