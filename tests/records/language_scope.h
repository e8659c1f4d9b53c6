#pragma once

#include "l10n/app_language.h"

namespace velkor::test {

// Sets the interface language for one test and puts the one before back.
class LanguageScope {
public:
    explicit LanguageScope(QLocale::Language language) : m_before(AppLanguage::selected().value())
    {
        AppLanguage::selected().setValue(QLocale(language));
    }
    ~LanguageScope() { AppLanguage::selected().setValue(m_before); }
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

private:
    QLocale m_before;
};

} // namespace velkor::test
