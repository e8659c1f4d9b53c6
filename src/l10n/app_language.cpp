#include "l10n/app_language.h"

namespace velkor {

namespace {

std::optional<QLocale> &systemLocaleOverride()
{
    static std::optional<QLocale> locale;
    return locale;
}

QLocale realSystemLocale()
{
    static const QLocale locale = [] {
        const QStringList preferred = QLocale::system().uiLanguages();
        return preferred.isEmpty() ? QLocale::system() : QLocale(preferred.first());
    }();
    return locale;
}

} // namespace

QLocale languageOnly(const QLocale &locale)
{
    return locale.language() == QLocale::Polish ? QLocale(QLocale::Polish) : QLocale(QLocale::English);
}

LanguageNotifier::LanguageNotifier(const QLocale &initial, QObject *parent)
    : QObject(parent), m_value(languageOnly(initial))
{
}

QString LanguageNotifier::languageCode() const
{
    return isPolish() ? QStringLiteral("pl") : QStringLiteral("en");
}

void LanguageNotifier::setValue(const QLocale &locale)
{
    const QLocale next = languageOnly(locale);
    if (next.language() == m_value.language())
        return;
    m_value = next;
    emit changed(m_value);
}

QLocale AppLanguage::systemLocale()
{
    if (const std::optional<QLocale> &forced = systemLocaleOverride())
        return *forced;
    return realSystemLocale();
}

QLocale AppLanguage::initialLocale()
{
    return languageOnly(systemLocale());
}

LanguageNotifier &AppLanguage::selected()
{
    // Never destroyed: views may still disconnect from it while the process shuts down.
    static LanguageNotifier *notifier = new LanguageNotifier(initialLocale());
    return *notifier;
}

void AppLanguage::choose(const QLocale &locale)
{
    selected().setValue(locale);
}

void AppLanguage::setSystemLocaleForTesting(std::optional<QLocale> locale)
{
    systemLocaleOverride() = std::move(locale);
}

} // namespace velkor
