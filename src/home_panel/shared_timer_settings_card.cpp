/*
 * A card of fixed width that turns the shared timer settings into six text lines above three
 * action buttons. The widgets are built once; later data only replaces the button actions and,
 * when the settings differ, the label texts. The lines are composed by a static function from the
 * settings and the language, so a language change just composes them again from the stored
 * settings. Settings that are not given fall back to the defaults both at construction and on
 * update.
 */
#include "home_panel/shared_timer_settings_card.h"

#include "home_panel/settings_card_parts.h"
#include "l10n/app_language.h"
#include "l10n/tr_text_view.h"
#include "platform/app_palette.h"
#include "platform/app_style.h"
#include "platform/line_icon_painter.h"
#include "platform/number_format.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velkor {

namespace {

QString percent(double value)
{
    // Rounds the scaled value because a product such as 0.29 * 100 falls just below 29 in floating
    // point, and cutting off the fraction would show 28%.
    return QString::number(roundToInteger(value * 100)) + QStringLiteral("%");
}

QString hudText(TrainingHudLayout hud, bool english)
{
    switch (hud) {
    case TrainingHudLayout::overlay:
        return english ? QStringLiteral("overlay") : QStringLiteral("nakładka");
    case TrainingHudLayout::bottom:
        return english ? QStringLiteral("bottom of screen") : QStringLiteral("dół ekranu");
    case TrainingHudLayout::hidden:
        // Leaves the switch for the shared return below, which also gives a value outside the
        // enumeration a text. With no default label, the compiler can still warn about a newly
        // added layout.
        break;
    }
    return english ? QStringLiteral("hidden") : QStringLiteral("ukryte");
}

} // namespace

// The settings are resolved before the body runs, so the first showLines already has values to
// show. Each child widget gets the card as parent, which deletes it with the card.
SharedTimerSettingsCard::SharedTimerSettingsCard(Data data, Callbacks callbacks, QWidget *parent)
    : QFrame(parent), m_settings(data.settings.value_or(defaultTrainingTimerSettings))
{
    // The same name is passed to AppStyle::cardFrame below, so the two must be changed together.
    setObjectName(QStringLiteral("sharedTimerSettingsCard"));
    setFixedWidth(cardWidth);
    setAutoFillBackground(true);
    setStyleSheet(AppStyle::cardFrame(u"sharedTimerSettingsCard") + AppStyle::sheet(u" QLabel { color: @text; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(8);

    auto *title = new TrText(QStringLiteral("Timer i widok"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 18px;"));
    column->addWidget(title);
    // One empty label for each pair that summaryLines returns, matched by position. showLines
    // stops at the shorter list, so a seventh pair would stay invisible until this count is raised
    // too.
    for (int i = 0; i < 6; ++i) {
        auto *line = new QLabel(this);
        line->setWordWrap(true);
        // Keeps QLabel from guessing the format and reading a text that looks like markup as rich
        // text.
        line->setTextFormat(Qt::PlainText);
        m_lines.append(line);
        column->addWidget(line);
    }

    // Each callback is moved straight into its button and not kept by the card. An empty one
    // leaves that button disabled.
    m_zoom = new TranslatedButton(QStringLiteral("PRZYBLIŻ / ODDAL CELE"), line_icons::zoom(AppPalette::text),
                                  std::move(callbacks.onOpenTargetZoom), this);
    m_timer = new TranslatedButton(QStringLiteral("USTAWIENIA TIMERA I WIDOKU"),
                                   line_icons::sliders(AppPalette::onAccent),
                                   std::move(callbacks.onOpenTimerSettings), this);
    m_laser = new TranslatedButton(QStringLiteral("STROJENIE LASERA NA SCENIE"), line_icons::laser(AppPalette::text),
                                   std::move(callbacks.onToggleLaserTuning), this);
    // Shared by the two secondary buttons, while the timer button gets the main action style. The
    // disabled rule matters here because a missing callback shows up as a disabled button.
    const QString outlined = AppStyle::sheet(
        u"QPushButton { color: @text; background: transparent; border: 1px solid @controlLine; border-radius: 8px;"
        " padding: 0 12px; font-weight: bold; } QPushButton:hover { background: rgba(255,255,255,14); }"
        " QPushButton:disabled { color: @disabledText; border-color: @gridLine; }");
    m_zoom->setStyleSheet(outlined);
    m_laser->setStyleSheet(outlined);
    m_timer->setStyleSheet(AppStyle::mainActionButton(8, u"0 12px"));
    for (TranslatedButton *button : {m_zoom, m_timer, m_laser}) {
        button->setFixedHeight(40);
        button->setIconSize(QSize(18, 18));
        button->setMinimumWidth(80);
        column->addWidget(button);
    }

    auto *note = new TrText(QStringLiteral("Wspólne ustawienia dla wszystkich scen."), this);
    note->setWordWrap(true);
    note->setStyleSheet(AppStyle::sheet(u"color: @mutedText; font-size: 11px;"));
    column->addWidget(note);

    // Connected once the labels exist, since showLines writes into them. The buttons follow the
    // language through their own connection, so only the summary lines need renewing here.
    connect(&AppLanguage::selected(), &LanguageNotifier::changed, this, &SharedTimerSettingsCard::showLines);
    showLines();
}

void SharedTimerSettingsCard::setData(Data data, Callbacks callbacks)
{
    // Actions are replaced before the comparison below: std::function objects cannot be compared
    // with each other, and new callbacks may arrive with unchanged settings.
    m_zoom->setAction(std::move(callbacks.onOpenTargetZoom));
    m_timer->setAction(std::move(callbacks.onOpenTimerSettings));
    m_laser->setAction(std::move(callbacks.onToggleLaserTuning));
    const TrainingTimerSettings settings = data.settings.value_or(defaultTrainingTimerSettings);
    // Equal settings give the same texts in the current language, so the labels are left alone.
    if (settings == m_settings)
        return;
    m_settings = settings;
    showLines();
}

// Depends only on its arguments and touches no widget. The order of the pairs is the order of the
// labels on the card.
QList<std::pair<QString, QString>> SharedTimerSettingsCard::summaryLines(const TrainingTimerSettings &s, bool english)
{
    const auto pick = [english](const char16_t *polish, const char16_t *inEnglish) {
        return QString::fromUtf16(english ? inEnglish : polish);
    };
    // A random delay shows the range from minimum to maximum and ignores the fixed value; a fixed
    // delay shows that value alone.
    const QString delay = s.randomDelay ? pick(u"Losowo", u"Random") + QLatin1Char(' ') +
                                              formatFixed(s.minimumDelay, 1) + QStringLiteral("–") +
                                              formatFixed(s.maximumDelay, 1) + QStringLiteral(" s")
                                        : pick(u"Stałe", u"Fixed") + QLatin1Char(' ') + formatFixed(s.fixedDelay, 1) +
                                              QStringLiteral(" s");
    // The shot volume appears only while the shot sound is on: a volume of 0.5 reads "realistic •
    // 50%" in English, and a switched-off sound reads "muted" whatever its volume. The beep volume
    // is always listed.
    return {
        {pick(u"Komenda", u"Voice command"),
         s.voice ? pick(u"Tovan • Strzelec gotów?", u"Shooter ready?") : pick(u"wyłączona", u"off")},
        {pick(u"Opóźnienie", u"Delay"), delay},
        {pick(u"Głośność bipu", u"Beep volume"), percent(s.volume)},
        {pick(u"Strzał", u"Shot sound"),
         s.shotSound ? pick(u"realistyczny", u"realistic") + QStringLiteral(" • ") + percent(s.shotVolume)
                     : pick(u"wyciszony", u"muted")},
        {pick(u"Splity", u"Splits"), s.recentShots ? pick(u"pełna lista", u"full list") : pick(u"lista ukryta", u"list hidden")},
        {pick(u"Wyniki", u"Results"), hudText(s.hud, english)},
    };
}

// Reads the texts back from the labels instead of composing them again, so the result is what the
// card really displays.
QStringList SharedTimerSettingsCard::shownLines() const
{
    QStringList lines;
    for (const QLabel *line : m_lines)
        lines.append(line->text());
    return lines;
}

void SharedTimerSettingsCard::showLines()
{
    const QList<std::pair<QString, QString>> lines = summaryLines(m_settings, AppLanguage::selected().isEnglish());
    // Both lengths are checked, so neither list is read past its end if they ever differ.
    for (qsizetype i = 0; i < lines.size() && i < m_lines.size(); ++i)
        m_lines.at(i)->setText(lines.at(i).first + QStringLiteral(": ") + lines.at(i).second);
}

} // namespace velkor
