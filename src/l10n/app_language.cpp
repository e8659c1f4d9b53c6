#include "l10n/app_language.h"

#include "platform/async_flow.h"
#include "platform/chain_read.h"
#include "platform/file_write_chain.h"
#include "platform/storage_paths.h"
#include "platform/write_chain.h"

#include <QStringDecoder>

#include <memory>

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

// The file work of a load: the stored language, or `fallback` (the system default, taken on the window thread).
QLocale readLanguageChoice(const QString &file, const QLocale &fallback)
{
    // A temporary left by a write that was killed.
    removeLeftoverTemporaries(file);
    std::optional<QString> content;
    const FileReadResult read = readFile(file);
    if (read.ok()) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(read.bytes);
        // Bytes that are not UTF-8 count as no stored choice.
        if (!decoder.hasError())
            content = text.trimmed();
    }
    if (content == QLatin1String("pl"))
        return QLocale(QLocale::Polish);
    if (content == QLatin1String("en"))
        return QLocale(QLocale::English);
    return fallback;
}

// Hands a save's outcome to whoever asked for it.
QCoro::Task<> reportWrite(QCoro::Task<WriteResult> writing, std::function<void(const WriteResult &)> done)
{
    const WriteResult written = co_await writing;
    if (done)
        done(written);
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

void AppLanguage::applyStoredChoice()
{
    // Read here, not by a job of the chain: no event loop runs yet to deliver a load's outcome.
    selected().setValue(readLanguageChoice(LanguageStore::defaultFile(), initialLocale()));
}

void AppLanguage::choose(const QLocale &locale, std::function<void(const WriteResult &)> done)
{
    // The language switches before anything is written; nobody waits for the file.
    selected().setValue(locale);
    runDetached(reportWrite(LanguageStore().save(locale), std::move(done)), QStringLiteral("language choice"));
}

void AppLanguage::setSystemLocaleForTesting(std::optional<QLocale> locale)
{
    systemLocaleOverride() = std::move(locale);
}

QString LanguageStore::defaultFile()
{
    return StoragePaths::join(StoragePaths::languageFolder(), QStringLiteral("language.txt"));
}

LanguageStore::LanguageStore(QString file) : m_file(std::move(file)) {}

QString LanguageStore::file() const
{
    return m_file.isEmpty() ? defaultFile() : m_file;
}

WriteChain &LanguageStore::writeChain() const
{
    return writeChainForFile(file());
}

QCoro::Task<QLocale> LanguageStore::load() const
{
    // The store itself is not used after the wait, as it may be destroyed meanwhile.
    QCoro::Task<ChainRead<QLocale>> reading = readOnChain<QLocale>(
        writeChain(), [path = file(), fallback = AppLanguage::initialLocale()] {
            return readLanguageChoice(path, fallback);
        });
    const ChainRead<QLocale> read = co_await reading;
    co_return read.value.value_or(QLocale());
}

QCoro::Task<WriteResult> LanguageStore::save(QLocale locale) const
{
    const QByteArray code = languageOnly(locale).language() == QLocale::Polish ? "pl" : "en";
    return writeChain().run([path = file(), code] { return writeFileAtomically(path, code); });
}

} // namespace velkor
