#pragma once

// The user-interface language: English or Polish, chosen once per process at start (stored choice, else the
// system's language) and changed by the user on the language card. Every translated view listens to
// AppLanguage::selected() and re-reads its texts when it changes. The choice is kept by LanguageStore.

#include "platform/atomic_file.h"
#include "platform/file_store.h"

#include <QCoroTask>
#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

class WriteChain;

// Holds the current language (English or Polish, language only) and tells its listeners when it changes.
class LanguageNotifier : public QObject {
    Q_OBJECT

public:
    explicit LanguageNotifier(const QLocale &initial, QObject *parent = nullptr);

    // QLocale(QLocale::English) or QLocale(QLocale::Polish).
    const QLocale &value() const { return m_value; }
    // "en" or "pl".
    QString languageCode() const;
    bool isPolish() const { return m_value.language() == QLocale::Polish; }
    bool isEnglish() const { return !isPolish(); }

    // Polish when the locale's language is Polish, English for any other. Listeners are told only when the
    // language actually changes.
    void setValue(const QLocale &locale);

signals:
    void changed(const QLocale &locale);

private:
    QLocale m_value;
};

class AppLanguage {
public:
    // The user's first preferred locale, read once on first use.
    static QLocale systemLocale();
    // Polish on a Polish system, English on any other.
    static QLocale initialLocale();
    // The process-wide language notifier, created on first use with initialLocale().
    static LanguageNotifier &selected();

    // Reads the language file at once, on this thread, and makes its language current (LanguageStore::load
    // tells what it reads as). The program's start calls it before any event loop runs, so that the saved
    // language is known before the first text is laid out.
    static void applyStoredChoice();

    // Makes the locale's language current at once (Polish for "pl", English for anything else), then saves it
    // through LanguageStore in the background. Saves run one after another, so the last choice is the one the
    // file keeps. `done` gets the write's outcome; a failed write changes nothing but the file.
    static void choose(const QLocale &locale, std::function<void(const WriteResult &)> done = {});

    // Tests pretend to run on a system with another locale; nullopt returns to the real one.
    static void setSystemLocaleForTesting(std::optional<QLocale> locale);
};

// Polish for a Polish locale, English for every other one, without region or script.
QLocale languageOnly(const QLocale &locale);

// The stored language choice: ".velkor/language.txt" in the language folder (APPDATA, else USERPROFILE, …), which
// holds the bare code "pl" or "en".
class LanguageStore {
public:
    // Polish or English, language only.
    using Value = QLocale;
    using Loaded = QLocale;

    // The file, recomputed on every call.
    static QString defaultFile();

    // Without a file the store uses the user's file, looked up afresh on every call.
    explicit LanguageStore(QString file = {});

    QString file() const;

    // The stored language once the saves queued before have run: "pl" or "en" after trimming white space; the
    // system default (AppLanguage::initialLocale) for anything else, including a missing or unreadable file.
    QCoro::Task<QLocale> load() const;
    // Writes the code of the locale's language ("pl" for Polish, "en" for any other) through a temporary sibling
    // and a rename; on failure the file keeps what it held.
    QCoro::Task<WriteResult> save(QLocale locale) const;

    // The file's write chain, shared by every store object on the file and living as long as the process.
    WriteChain &writeChain() const;

private:
    QString m_file;
};

static_assert(FileStore<LanguageStore>);

} // namespace velkor
