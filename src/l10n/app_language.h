#pragma once

// The user-interface language: English or Polish, chosen once per process at start (stored choice, else the
// system's language) and changed by the user on the language card. Every translated view listens to
// AppLanguage::selected() and re-reads its texts when it changes.

#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace velkor {

class WriteChain;
struct WriteResult;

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

    // The language file: ".velkor/language.txt" in the language folder (APPDATA, else USERPROFILE, …),
    // recomputed on every call. It holds the bare code "pl" or "en".
    static QString file();

    // Reads the language file and makes its language current: "pl" or "en" after trimming white space, the
    // system default (initialLocale) for anything else, including a missing or unreadable file.
    static void load();

    // Makes the locale's language current at once (Polish for "pl", English for anything else), then writes its
    // code to the language file in the background. Writes run one after another, so the last choice is the one
    // the file keeps. `done` gets the write's outcome; a failed write changes nothing but the file.
    static void choose(const QLocale &locale, std::function<void(const WriteResult &)> done = {});

    // The queue of language file writes (tests wait for it to become idle).
    static WriteChain &writes();

    // Tests pretend to run on a system with another locale; nullopt returns to the real one.
    static void setSystemLocaleForTesting(std::optional<QLocale> locale);
};

// Polish for a Polish locale, English for every other one, without region or script.
QLocale languageOnly(const QLocale &locale);

} // namespace velkor
