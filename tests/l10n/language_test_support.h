#pragma once

#include "l10n/app_language.h"
#include "platform/write_chain.h"
#include "support/wait_limits.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velkor::test {

// Every test starts in Polish and leaves no language file write running into the next test's folders.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguage::selected().setValue(QLocale(QLocale::Polish)); }
    void TearDown() override
    {
        EXPECT_TRUE(test::waitFor([] { return LanguageStore().writeChain().isIdle(); }));
        AppLanguage::selected().setValue(QLocale(QLocale::Polish));
        AppLanguage::setSystemLocaleForTesting(std::nullopt);
    }
};

} // namespace velkor::test
