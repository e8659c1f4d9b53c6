/*
 * Builds the clay session form on the settings' JSON record and turns it back into a record the
 * strict reader accepts. Choices and switches store their values in the dialog's data themselves,
 * while the five text fields reach it only through readFields, the dialog's check. updateFields
 * shows just the fields that the stored mode and rhythm need, and both methods ask showsField, so
 * what is visible and what is read stay in step. The two functions at the end open the dialog over
 * a scene.
 */
#include "clay_range/clay_settings_dialog.h"

#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "l10n/translated_literals.h"
#include "platform/number_format.h"
#include "scene_kit/scene_settings_dialog_flow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

namespace velkor {

namespace {

QString percent(double value)
{
    // Rounding is needed because a share times 100 can miss the whole number: 0.55 * 100 gives
    // 55.00000000000001 in doubles and has to show as 55%.
    return QString::number(roundToInteger(value * 100)) + u'%';
}

// A slider of a share of the usual size or speed, captioned with its name in the chosen language and the share in
// percent.
SceneSliderSpec shareSlider(const char *key, double minimum, double maximum, int divisions, QString polishName,
                            QString englishName)
{
    SceneSliderSpec spec;
    spec.key = QString::fromLatin1(key);
    spec.minimum = minimum;
    spec.maximum = maximum;
    spec.divisions = divisions;
    spec.viewKey = QStringLiteral("clay-") + spec.key;
    // Both names are kept and one is picked on each call, so a caption asked for after a language
    // change comes out in the new language.
    spec.caption = [polishName = std::move(polishName), englishName = std::move(englishName)](double value) {
        return (AppLanguage::selected().isEnglish() ? englishName : polishName) + QStringLiteral(": ") + percent(value);
    };
    return spec;
}

// The field's first text: whole numbers without a decimal part, reals in their shortest form, with a comma.
QString fieldText(const Json &value)
{
    if (isJsonInteger(value))
        return QString::number(value.get<std::int64_t>());
    return formatShortestReal(value.get<double>()).replace(u'.', u',');
}

// The field's number for the record: null when the text is not one, which the reader refuses.
Json fieldValue(const QString &key, const QString &text)
{
    // A typed comma becomes the point that Qt's conversions expect, so "2,5" reads as 2.5. The
    // count has to be whole: "25,0" fails toLongLong and gives null, as an empty field does.
    const QString number = text.trimmed().replace(u',', u'.');
    bool ok = false;
    if (key == QLatin1String("count")) {
        const qlonglong whole = number.toLongLong(&ok);
        return ok ? Json(static_cast<std::int64_t>(whole)) : Json(nullptr);
    }
    const double real = number.toDouble(&ok);
    return ok ? Json(real) : Json(nullptr);
}

} // namespace

// m_start keeps the record as it was at opening, because the base's data changes while the user
// works.
ClaySettingsDialog::ClaySettingsDialog(const QString &title, const ClaySettings &settings, QWidget *parent)
    : SceneSettingsDialog(title, settings.toJson(), columnWidth, parent), m_start(settings.toJson())
{
    setObjectName(QStringLiteral("claySettingsDialog"));
    setSavingCaption(QStringLiteral("ZAPISYWANIE…"));

    addChoice(QStringLiteral("mode"), QStringLiteral("Koniec sesji"),
              {{QStringLiteral("Liczba rzutek"), QStringLiteral("targets")},
               {QStringLiteral("Liczba strzałów"), QStringLiteral("shots")},
               {QStringLiteral("Limit czasu"), QStringLiteral("time")}});
    // The first argument is the slot in m_fields, not the place on screen: minutes is slot 1 yet
    // stands above count in slot 0. All five slots must be filled before updateFields runs, since
    // it uses each field's edit.
    addNumberField(1, QStringLiteral("Czas sesji (minuty)"), QStringLiteral("Np. 2,5 = 2 min 30 s"),
                   m_start["minutes"]);
    addNumberField(0, QStringLiteral("Liczba rzutek"), QStringLiteral("Sesja kończy się po rozstrzygnięciu ostatniego lotu."),
                   m_start["count"]);
    addSwitch(QStringLiteral("randomDelay"), localizedLiteral(QStringLiteral("Losowy odstęp wyrzutów")));
    addNumberField(3, QStringLiteral("Minimalny odstęp (s)"), QStringLiteral("0,4–30 s"), m_start["minInterval"]);
    addNumberField(4, QStringLiteral("Maksymalny odstęp (s)"), QStringLiteral("Co najmniej tyle, co minimum"),
                   m_start["maxInterval"]);
    addNumberField(2, QStringLiteral("Odstęp między wyrzutami (s)"), QStringLiteral("0,4–30 s"), m_start["interval"]);
    addChoice(QStringLiteral("direction"), QStringLiteral("Kierunek lotu"),
              {{QStringLiteral("Losowy — lewo / prawo / w głąb"), QStringLiteral("random")},
               {QStringLiteral("W lewo"), QStringLiteral("left")},
               {QStringLiteral("W prawo"), QStringLiteral("right")},
               {QStringLiteral("W głąb strzelnicy"), QStringLiteral("away")}});

    // 30 divisions over 0.5 to 2.0 make steps of 0.05, or 5% in the caption; the speed slider's 10
    // divisions over 0.6 to 1.6 make steps of 10%.
    addSlider(shareSlider("clayScale", 0.5, 2.0, 30, QStringLiteral("Wielkość rzutek"), QStringLiteral("Clay size")));
    addNote(QStringLiteral("Zmienia wielkość celu i jego obszar trafienia."));
    addSlider(shareSlider("speed", 0.6, 1.6, 10, QStringLiteral("Prędkość lotu"), QStringLiteral("Flight speed")));
    addSwitch(QStringLiteral("pairs"), localizedLiteral(QStringLiteral("Dublet — dwie rzutki naraz")));
    finishColumn(QStringLiteral("Timer, komendę Tovana i sygnał startu ustawisz w „Timer i widok”. Zapis kończy obecną "
                                "serię. Nową uruchamiasz przyciskiem START."));

    setCheck([this] { return readFields(); });
    // The controls store their choice before these run: the fields follow the mode and the rhythm.
    for (QComboBox *choice : findChildren<QComboBox *>())
        connect(choice, &QComboBox::activated, this, &ClaySettingsDialog::updateFields);
    // findChildren sees only the boxes that already exist, so a switch added below this loop would
    // not refresh the fields.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::toggled, this, &ClaySettingsDialog::updateFields);
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &ClaySettingsDialog::updateFields);
    // The controls got their opening values before the signals were connected, so the first
    // visibility and count wording are set here.
    updateFields();
}

void ClaySettingsDialog::addNumberField(std::size_t slot, const QString &label, const QString &help,
                                        const Json &value)
{
    QLineEdit *edit = addTextField(label, help, fieldText(value));
    edit->setObjectName(QStringLiteral("clay-") + QLatin1String(m_fields[slot].key));
    // This is only a hint to input methods and keeps no text out, so fieldValue still has to cope
    // with letters.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_fields[slot].edit = edit;
}

// Gives null for a key outside m_fields, and for a slot that addNumberField has not filled yet.
QLineEdit *ClaySettingsDialog::numberField(const QString &key) const
{
    for (const NumberField &field : m_fields) {
        if (key == QLatin1String(field.key))
            return field.edit;
    }
    return nullptr;
}

// Goes by the stored data, not by the widgets' visibility. One of count and minutes shows, and
// either the fixed interval or both random bounds. The last return serves minInterval and
// maxInterval.
bool ClaySettingsDialog::showsField(const QString &key) const
{
    const bool time = readString(data(), "mode", QString()) == QLatin1String("time");
    const bool random = readBool(data(), "randomDelay", false);
    if (key == QLatin1String("count"))
        return !time;
    if (key == QLatin1String("minutes"))
        return time;
    if (key == QLatin1String("interval"))
        return !random;
    return random;
}

void ClaySettingsDialog::updateFields()
{
    for (const NumberField &field : m_fields) {
        const bool shown = showsField(QLatin1String(field.key));
        for (QWidget *row : textFieldRows(field.edit))
            row->setVisible(shown);
    }
    // One count field for both counting modes, named for the mode.
    const bool shots = readString(data(), "mode", QString()) == QLatin1String("shots");
    // Rows 0 and 2 are the label and the help text. Both are set on every run, because going from
    // shots back to targets has to restore the clay wording.
    const std::array<QWidget *, 3> count = textFieldRows(numberField(QStringLiteral("count")));
    if (auto *label = qobject_cast<TrText *>(count[0]))
        label->setLiteral(shots ? QStringLiteral("Liczba strzałów") : QStringLiteral("Liczba rzutek"));
    if (auto *help = qobject_cast<TrText *>(count[2]))
        help->setLiteral(shots ? QStringLiteral("Pudła również zużywają limit strzałów.")
                               : QStringLiteral("Sesja kończy się po rozstrzygnięciu ostatniego lotu."));
}

// A hidden field gets its opening value back, so leftover text in it cannot block saving: with
// "abc" in minutes and the mode switched to targets, the record takes the opening minutes. The
// random bounds show and hide together, so a typed bound is never paired with an opening one. A
// refused text stays in the data as null until the next run writes all five keys again.
std::optional<QString> ClaySettingsDialog::readFields()
{
    for (const NumberField &field : m_fields) {
        const QString key = QLatin1String(field.key);
        setValue(key, showsField(key) ? fieldValue(key, field.edit->text()) : m_start[field.key]);
    }
    // The reader is called for its checks alone and its result is dropped, so the ranges and the
    // order of the two bounds are not repeated here.
    try {
        ClaySettings::fromJson(data());
    } catch (const FormatError &) {
        return QString::fromUtf8(numberCheckMessage);
    }
    return std::nullopt;
}

QCoro::Task<std::optional<ClaySettings>> showClaySettings(OverlayHost &host, const QString &title,
                                                          const ClaySettings &settings, const ClaySettingsStore &store)
{
    // Not a coroutine itself: the dialog is built during this call, and the task comes from the
    // shared flow.
    return showSceneSettingsDialog<ClaySettings>(host, new ClaySettingsDialog(title, settings), store);
}

QFuture<std::function<void()>> openClaySettings(QWidget *screen, const QString &title, const ClaySettings &present,
                                                const ClaySettingsStore &store,
                                                std::function<void(const ClaySettings &)> replace)
{
    // title, present and store are captured by copy, so show does not depend on the caller's
    // references once this function has returned.
    const std::function<QCoro::Task<std::optional<ClaySettings>>(OverlayHost &)> show =
        [title, present, store](OverlayHost &host) { return showClaySettings(host, title, present, store); };
    return openSceneSettings<ClaySettings>(screen, show, std::move(replace));
}

} // namespace velkor
