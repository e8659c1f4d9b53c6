// What a picked picture becomes in the library: the proposed names and the new entries.

#include "qstring_print.h"

#include "stages/library_image_import.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

namespace li = library_image;

// Both functions run on each path. They reduce the name in the same way and differ here only in
// the fallback for a name with nothing left: "__.png" gives "Mój cel" for a target and "Moje tło"
// for a background.
TEST(LibraryImageNames, proposalsComeFromTheFileName)
{
    struct Case {
        QString path;
        QString target;
        QString background;
    };
    // The folder goes with either kind of slash, then the last extension; underscores, hyphens and
    // runs of spaces become one space, and words get a capital. So "--łoś_--_biegnący.jpeg" ends
    // as "Łoś Biegnący", with no space left in front. A dot does not start a word, which is why
    // "nowa" keeps its small letter.
    const Case cases[] = {
        {QStringLiteral("C:\\Obrazy\\club_range-2024.png"), QStringLiteral("Club Range 2024"),
         QStringLiteral("Club Range 2024")},
        // Only the last extension goes.
        {QStringLiteral("stara_tarcza.nowa.jpg"), QStringLiteral("Stara Tarcza.nowa"),
         QStringLiteral("Stara Tarcza.nowa")},
        {QStringLiteral("__.png"), QStringLiteral("Mój cel"), QStringLiteral("Moje tło")},
        // A dot in first place starts no extension.
        {QStringLiteral(".png"), QStringLiteral(".png"), QStringLiteral(".png")},
        {QStringLiteral("dzik  duży.webp"), QStringLiteral("Dzik Duży"), QStringLiteral("Dzik Duży")},
        {QStringLiteral("/home/user/Obrazy/--łoś_--_biegnący.jpeg"), QStringLiteral("Łoś Biegnący"),
         QStringLiteral("Łoś Biegnący")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(li::suggestTargetName(c.path), c.target) << c.path.toStdString();
        EXPECT_EQ(li::suggestBackgroundName(c.path), c.background) << c.path.toStdString();
    }
}

TEST(LibraryImageEntries, aNewTargetTypeIsAPictureWithoutZoneRules)
{
    const TargetTypeDefinition type = li::importedTargetType(QStringLiteral("  Dzik własny "), QStringLiteral("/b/img"));
    EXPECT_EQ(type.name, "Dzik własny");
    EXPECT_EQ(type.description, "cel importowany z pliku");
    EXPECT_EQ(type.kind, TargetKind::customImage);
    EXPECT_EQ(type.dimensions, "PNG/JPG/WebP / skala wg dystansu");
    EXPECT_EQ(type.scoringModel, "hit / miss według obrysu obrazu");
    // Lists compare in order, so the hit area has to come first and the miss area second.
    EXPECT_EQ(type.hitboxes,
              (QList<TargetHitboxDefinition>{
                  {QStringLiteral("obszar"), QStringLiteral("widoczny obszar celu"), QStringLiteral("hit")},
                  {QStringLiteral("poza"), QStringLiteral("obszar poza celem"), QStringLiteral("miss")}}));
    EXPECT_EQ(type.imageSource, "/b/img");
    EXPECT_FALSE(type.isAsset);
    EXPECT_FALSE(type.customRules);

    // The name is trimmed as for a target type, " Klub " to "Klub", while the path is taken
    // unchanged.
    const StageBackground background = li::importedBackground(QStringLiteral(" Klub "), QStringLiteral("/b/tlo"));
    EXPECT_EQ(background, (StageBackground{QStringLiteral("Klub"), QStringLiteral("tło importowane"),
                                           QStringLiteral("/b/tlo"), false}));
}

} // namespace
} // namespace velkor
