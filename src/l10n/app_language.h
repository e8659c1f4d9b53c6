#pragma once

// The user-interface language: English or Polish, chosen once per process at start (stored choice, else the
// system's language) and changed by the user on the language card. Every translated view listens to
// AppLanguage::selected() and re-reads its texts when it changes.

#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>

namespace velkor {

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

    // Makes the locale's language current at once (Polish for "pl", English for anything else).
    static void choose(const QLocale &locale);

    // Tests pretend to run on a system with another locale; nullopt returns to the real one.
    static void setSystemLocaleForTesting(std::optional<QLocale> locale);
};

// Polish for a Polish locale, English for every other one, without region or script.
QLocale languageOnly(const QLocale &locale);

} // namespace velkor
