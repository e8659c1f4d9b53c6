// Numbers, stamps and JSON must come out byte for byte the same whatever the user's locale: Polish uses a decimal
// comma, which would corrupt files and texts if any of them went through the C or Qt locale.
#include "platform/json_io.h"
#include "platform/number_format.h"
#include "platform/time_format.h"
#include "support/wait_limits.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

using namespace velkor;

namespace {

constexpr const char *childMarker = "VELKOR_LOCALE_CHILD";

void expectLocaleFreeTexts()
{
    EXPECT_EQ(formatFixed(1234.5, 2), "1234.50");
    EXPECT_EQ(formatFixed(72.5, 0), "73");
    EXPECT_EQ(formatFixed(-0.125, 2), "-0.13");
    EXPECT_EQ(formatShortestReal(0.1), "0.1");
    EXPECT_EQ(formatShortestReal(3.0), "3.0");
    EXPECT_EQ(formatShortestReal(1.5e-7), "1.5e-7");
    EXPECT_EQ(formatIsoUtc(1'797'233'415'123'456), "2026-12-14T07:30:15.123456Z");

    Json value;
    value["a"] = 2.5;
    value["b"] = 4.0;
    value["c"] = 1234567.125;
    EXPECT_EQ(toCompactJson(value), R"({"a":2.5,"b":4.0,"c":1234567.125})");
    const std::optional<Json> parsed = tryParseJson(R"({"r":0.75,"e":1.5e2})");
    ASSERT_TRUE(parsed);
    EXPECT_DOUBLE_EQ(readDouble(*parsed, "r", 0), 0.75);
    EXPECT_DOUBLE_EQ(readDouble(*parsed, "e", 0), 150);

    const std::optional<Timestamp> stamp = parseIsoTimestamp(u"2026-12-14T07:30:15.5Z");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->microsecondsSinceEpoch, 1'797'233'415'500'000);
}

std::string cFormatted(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

} // namespace

// Runs in every test run, and again in a child process started under LC_ALL=pl_PL.UTF-8 (below).
TEST(LocaleIndependence, formattingGivesFixedBytes)
{
    if (qEnvironmentVariableIsSet(childMarker)) {
        // Prove that the child really runs under the Polish locale: the C library and Qt both use a comma.
        ASSERT_EQ(cFormatted(2.5), "2,5");
        ASSERT_EQ(QLocale().toString(2.5), QStringLiteral("2,5"));
    }
    expectLocaleFreeTexts();
}

TEST(LocaleIndependence, sameBytesInAProcessStartedUnderPolishLocale)
{
    if (qEnvironmentVariableIsSet(childMarker))
        GTEST_SKIP() << "this is the child";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8"));
    environment.insert(QString::fromLatin1(childMarker), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LocaleIndependence.formattingGivesFixedBytes")});
    ASSERT_TRUE(child.waitForFinished(test::waitLimit(120'000)));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(LocaleIndependence, sameBytesAfterSwitchingThisProcessToPolish)
{
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    const QLocale previousQt;
    ASSERT_NE(std::setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr) << "the pl_PL.UTF-8 locale is not installed";
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));

    EXPECT_EQ(cFormatted(2.5), "2,5");
    EXPECT_EQ(QLocale().toString(2.5), QStringLiteral("2,5"));
    expectLocaleFreeTexts();

    std::setlocale(LC_ALL, previousC.c_str());
    QLocale::setDefault(previousQt);
}
