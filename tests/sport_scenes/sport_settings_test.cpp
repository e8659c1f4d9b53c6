/*
 * Checks the JSON form of the sport settings: what is written, what is accepted and which of two
 * messages a refusal carries. Most cases start from the default object and change one key, so a
 * refusal can be traced to that key. Reading is lenient about integers for real values and about
 * unknown keys, but strict about the order list, and writing always returns to the one fixed form.
 */
#include "sport_scenes/sport_settings.h"
#include "support/format_refusal.h"
#include "support/json_record_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velkor {
namespace {

const QString general = QStringLiteral("Nieprawidłowe ustawienia");
// Used only when `order` is a list with wrong contents; a missing or non-list `order` gets the
// general message.
const QString orderRule = QStringLiteral("Kolejność: każda liczba 1–6 dokładnie raz");

QString refusal(const Json &object)
{
    return test::formatRefusal([&] { SportSettings::fromJson(object); });
}

TEST(SportSettings, defaultsWriteTheNineKeysInOrderAsReals)
{
    EXPECT_EQ(toCompactJson(SportSettings{}.toJson()),
              R"({"speed":1.0,"size":1.0,"limit":60.0,"delayMin":0.4,"delayMax":1.2,"exposure":2.5,)"
              R"("randomOrder":false,"order":[0,1,2,3,4,5],"difficulty":"adaptive"})");

    SportSettings changed;
    // Speed 2 and limit 600 are the highest accepted values, and delayMin meets the default
    // delayMax at 1.2, so the round trip covers the edges.
    changed.speed = 2;
    changed.limit = 600;
    changed.delayMin = 1.2;
    changed.randomOrder = true;
    changed.order = {2, 0, 4, 1, 5, 3};
    changed.difficulty = SportDifficulty::hard;
    EXPECT_EQ(SportSettings::fromJson(changed.toJson()), changed);
}

TEST(SportSettings, readerChecksEveryKeyAndNamesTheOrderRuleOnlyForTheList)
{
    struct Case {
        const char *name;
        const char *key;
        Json value; // null: the key is removed
        // A reference, so the strings named in the table must outlive it; `accepted` is therefore
        // declared before the cases.
        const QString &refusal;
    };
    const QString accepted;
    // Numeric rows sit on or just beyond a bound. The delay rows rely on the default maximum of
    // 1.2: a minimum of 1.2 passes and 1.3 does not. In the list, even 2.0 is refused, unlike an
    // integer given for a real setting. The huge integer is the largest unsigned 64-bit value,
    // which would become -1 if it were narrowed before the range check.
    const Case cases[] = {
        {"limit as the integer 60", "limit", 60, accepted},
        {"limit 600", "limit", 600.0, accepted},
        {"limit 600.5", "limit", 600.5, general},
        {"limit 9.99", "limit", 9.99, general},
        {"limit not a number", "limit", std::nan(""), general},
        {"limit infinite", "limit", std::numeric_limits<double>::infinity(), general},
        {"limit as text", "limit", "60", general},
        {"speed 0.5", "speed", 0.5, accepted},
        {"speed 2.01", "speed", 2.01, general},
        {"size 0.49", "size", 0.49, general},
        {"exposure 8", "exposure", 8, accepted},
        {"exposure 0.4", "exposure", 0.4, general},
        {"delays equal", "delayMin", 1.2, accepted},
        {"delay minimum above maximum", "delayMin", 1.3, general},
        {"delay maximum 5.1", "delayMax", 5.1, general},
        {"speed missing", "speed", nullptr, general},
        {"random order as a number", "randomOrder", 0, general},
        {"unknown difficulty", "difficulty", "expert", general},
        {"each difficulty word", "difficulty", "medium", accepted},
        {"order missing", "order", nullptr, general},
        {"order not a list", "order", "1,2,3,4,5,6", general},
        {"order of five", "order", Json::array({0, 1, 2, 3, 4}), orderRule},
        {"order of seven", "order", Json::array({0, 1, 2, 3, 4, 5, 0}), orderRule},
        {"order with a repeat", "order", Json::array({0, 1, 1, 3, 4, 5}), orderRule},
        {"order with a 6", "order", Json::array({1, 2, 3, 4, 5, 6}), orderRule},
        {"order with a negative", "order", Json::array({-1, 1, 2, 3, 4, 5}), orderRule},
        {"order with a real", "order", Json::array({0, 1, 2.0, 3, 4, 5}), orderRule},
        {"order with text", "order", Json::array({0, 1, "2", 3, 4, 5}), orderRule},
        {"order with null", "order", Json::array({0, 1, nullptr, 3, 4, 5}), orderRule},
        {"order with a huge integer", "order", Json::array({0, 1, 18446744073709551615ULL, 3, 4, 5}), orderRule},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Everything but the one key stays valid, so no other rule can cause the result.
        EXPECT_EQ(refusal(test::withValue(SportSettings{}.toJson(), c.key, c.value)), c.refusal);
    }

    // The numbers are checked before the list, so a file bad in both reads as bad settings.
    Json both = SportSettings{}.toJson();
    both["limit"] = 9;
    both["order"] = Json::array({0, 0});
    EXPECT_EQ(refusal(both), general);
    // A top-level value that is not an object is refused with the general message.
    EXPECT_EQ(refusal(Json::array()), general);
}

TEST(SportSettings, integersWidenAndUnknownKeysAreIgnored)
{
    Json object = SportSettings{}.toJson();
    object["limit"] = 60;
    object["speed"] = 2;
    object["extra"] = "kept out";
    object["order"] = Json::array({5, 4, 3, 2, 1, 0});
    const SportSettings read = SportSettings::fromJson(object);
    EXPECT_EQ(read.limit, 60.0);
    EXPECT_EQ(read.speed, 2.0);
    EXPECT_EQ(read.order, (std::array<int, 6>{5, 4, 3, 2, 1, 0}));
    // An unknown key is dropped on reading, so writing the settings back loses it.
    EXPECT_EQ(toCompactJson(read.toJson()).find("extra"), std::string::npos);
    // The limit came in as the integer 60 and goes out as 60.0.
    EXPECT_NE(toCompactJson(read.toJson()).find(R"("limit":60.0)"), std::string::npos);
}

} // namespace
} // namespace velkor
