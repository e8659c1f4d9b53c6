#include "l10n/app_language.h"

#include "platform/atomic_file.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"

#include <QStringDecoder>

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

QString AppLanguage::file()
{
    return StoragePaths::join(StoragePaths::languageFolder(), QStringLiteral("language.txt"));
}

void AppLanguage::load()
{
    // A temporary left by a write that was killed.
    removeLeftoverTemporaries(file());
    std::optional<QString> content;
    const FileReadResult read = readFile(file());
    if (read.ok()) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(read.bytes);
        // Bytes that are not UTF-8 count as no stored choice.
        if (!decoder.hasError())
            content = text.trimmed();
    }
    if (content == QLatin1String("pl"))
        selected().setValue(QLocale(QLocale::Polish));
    else if (content == QLatin1String("en"))
        selected().setValue(QLocale(QLocale::English));
    else
        selected().setValue(initialLocale());
}

void AppLanguage::choose(const QLocale &locale, std::function<void(const WriteResult &)> done)
{
    // The language switches before anything is written; nobody waits for the file.
    selected().setValue(locale);
    const QString path = file();
    const QByteArray code = selected().languageCode().toUtf8();
    writes().enqueue([path, code] { return writeFileAtomically(path, code); }, std::move(done));
}

WriteChain &AppLanguage::writes()
{
    // Lives as long as the process; the program's quit path lands what it still holds (WriteChain::finishAll).
    static WriteChain *chain = new WriteChain;
    return *chain;
}

void AppLanguage::setSystemLocaleForTesting(std::optional<QLocale> locale)
{
    systemLocaleOverride() = std::move(locale);
}

} // namespace velkor
