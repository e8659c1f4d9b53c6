/*
 * Builds the settings dialog of one sport kind and checks what was entered. The constructor hands
 * the whole record to the base dialog as JSON and adds the controls that suit the kind. The check
 * given to the base first puts the order text into the data as a list and then lets
 * SportSettings::fromJson judge the whole record, so the rules for a valid record stay in one
 * place. The free functions at the end connect the dialog with the store and the scene.
 */
#include "sport_scenes/sport_settings_dialog.h"

#include "l10n/translated_literals.h"
#include "scene_kit/scene_settings_dialog_flow.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

namespace velkor {

namespace {

// The bounds repeat those SportSettings::fromJson accepts; a wider slider would offer values that
// cannot be saved. The divisions go evenly into the range: (600 − 10) / 59 = 10 s for the limit,
// (8 − 0.5) / 30 = 0.25 s for the exposure.
struct SliderRow {
    const char *key;
    const char *caption;
    double minimum;
    double maximum;
    int divisions;
};

constexpr SliderRow limitRow{"limit", "Limit sesji (s)", 10, 600, 59};
constexpr SliderRow sizeRow{"size", "Wielkość celów (×)", 0.5, 2, 15};
constexpr SliderRow speedRow{"speed", "Tempo mechanizmów (×)", 0.5, 2, 15};
constexpr SliderRow delayMinRow{"delayMin", "Minimalne opóźnienie zwolnienia (s)", 0, 5, 50};
constexpr SliderRow delayMaxRow{"delayMax", "Maksymalne opóźnienie zwolnienia (s)", 0, 5, 50};
constexpr SliderRow exposureRow{"exposure", "Czas jednego okna (s)", 0.5, 8, 30};

SceneSliderSpec sliderSpec(const SliderRow &row)
{
    SceneSliderSpec spec;
    spec.key = QLatin1String(row.key);
    spec.label = QString::fromUtf8(row.caption);
    spec.minimum = row.minimum;
    spec.maximum = row.maximum;
    spec.divisions = row.divisions;
    spec.viewKey = QStringLiteral("sport-") + QLatin1String(row.key);
    return spec;
}

QString failure()
{
    return QString::fromUtf8(SportSettingsDialog::failureMessage);
}

} // namespace

SportSettingsDialog::SportSettingsDialog(SportKind kind, const SportSettings &settings, QWidget *parent)
    : SceneSettingsDialog(sportSceneName(kind) + QStringLiteral(" — ustawienia"), settings.toJson(), columnWidth,
                          parent),
      m_kind(kind)
{
    setObjectName(QStringLiteral("sportSettingsDialog"));
    for (const SliderRow &row : {limitRow, sizeRow, speedRow})
        addSlider(sliderSpec(row));
    if (kind == SportKind::pendulum) {
        addSlider(sliderSpec(delayMinRow));
        addSlider(sliderSpec(delayMaxRow));
    }
    if (kind == SportKind::mechanical) {
        addSlider(sliderSpec(exposureRow));
        QCheckBox *random =
            addSwitch(QStringLiteral("randomOrder"), localizedLiteral(QStringLiteral("Losowa kolejność")));
        m_order = addTextField(QStringLiteral("Kolejność celów 1–6"),
                               QStringLiteral("Np. 3, 1, 5, 2, 6, 4. Cykl powtarza się."), orderText(settings.order));
        m_order->setObjectName(QStringLiteral("sport-order"));
        // The dialog enables its controls as a whole; a random order leaves nothing to type.
        m_order->installEventFilter(this);
        // The toggled signal comes only with a change, so the starting state is set by hand.
        m_order->setEnabled(!settings.randomOrder);
        // Switching the random order off during a save must not unlock the field.
        connect(random, &QCheckBox::toggled, this, [this](bool on) { m_order->setEnabled(!on && !isSaving()); });
    }
    if (kind == SportKind::duel) {
        // The second word of each pair goes into the record and must be one that
        // sportDifficultyName gives, or the reader refuses it.
        addChoice(QStringLiteral("difficulty"), QStringLiteral("Poziom rywala"),
                  {{QStringLiteral("Dopasowany do historii"), QStringLiteral("adaptive")},
                   {QStringLiteral("Spokojny"), QStringLiteral("easy")},
                   {QStringLiteral("Średni"), QStringLiteral("medium")},
                   {QStringLiteral("Szybki"), QStringLiteral("hard")}});
    }
    finishColumn(QStringLiteral("Głos, sygnał i opóźnienie START ustawisz we wspólnym timerze. Zapis przygotuje "
                                "nową serię."));
    setCheck([this] { return readOrder(); });
}

bool SportSettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Undoes an enabling of the field while the record asks for a random order. Disabling it sends
    // the same event again, but isEnabled() is then false, so this does not recurse.
    if (watched == m_order && event->type() == QEvent::EnabledChange && m_order->isEnabled()
        && readBool(data(), "randomOrder", false))
        m_order->setEnabled(false);
    return SceneSettingsDialog::eventFilter(watched, event);
}

// Only the form is checked here. An empty text gives an empty list and "0" gives −1; both are left
// for SportSettings::fromJson to refuse.
std::optional<Json> SportSettingsDialog::orderFromText(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    Json list = Json::array();
    for (const QString &piece : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong number = piece.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        list.push_back(static_cast<std::int64_t>(number) - 1);
    }
    return list;
}

QString SportSettingsDialog::orderText(const std::array<int, 6> &order)
{
    QStringList numbers;
    for (const int index : order)
        numbers << QString::number(index + 1);
    return numbers.join(QStringLiteral(", "));
}

std::optional<QString> SportSettingsDialog::readOrder()
{
    if (m_order) {
        const std::optional<Json> order = orderFromText(m_order->text());
        if (!order)
            return failure();
        setValue(QStringLiteral("order"), *order);
    }
    try {
        // Only the exception matters; the record read is dropped. This catches what single
        // controls cannot, such as a shortest delay of 2 s with a longest of 1 s.
        SportSettings::fromJson(data());
    } catch (const FormatError &) {
        return failure();
    }
    return std::nullopt;
}

QCoro::Task<std::optional<SportSettings>> showSportSettings(OverlayHost &host, SportKind kind,
                                                            const SportSettings &settings,
                                                            const SportSettingsStore &store)
{
    return showSceneSettingsDialog<SportSettings>(host, new SportSettingsDialog(kind, settings), store, failure());
}

QFuture<std::function<void()>> openSportSettings(QWidget *screen, SportKind kind, const SportSettings &present,
                                                 const SportSettingsStore &store,
                                                 std::function<void(const SportSettings &)> replace)
{
    // Captured by value, because the result comes through a future and the caller's references may
    // be gone before the dialog is done.
    const std::function<QCoro::Task<std::optional<SportSettings>>(OverlayHost &)> show =
        [kind, present, store](OverlayHost &host) { return showSportSettings(host, kind, present, store); };
    return openSceneSettings<SportSettings>(screen, show, std::move(replace));
}

} // namespace velkor
