/*
 * Checks stage background records and the decoding of their pictures. A background is read from
 * and written to JSON, then judged by isUsable from its name, its source and the flag that tells
 * an asset key from a file path. decodeStagePicture takes the same source and flag and returns a
 * null image when it refuses. Tests that need files create them under testHome first.
 */
#include "targets/record_json.h"
#include "targets/stage_background.h"
#include "targets/stage_picture_source.h"

#include "record_fixtures.h"
#include "support/test_environment.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace velkor;
using velkor::test::json;

TEST(StageBackground, readsDefaultsAndWritesFieldsInOrder)
{
    // The source is trimmed. The number 1 is not a JSON boolean, so isAsset falls back to false
    // without an error, while a number as the source throws.
    const StageBackground background = StageBackground::fromJson(json(R"({"source": " a.png ", "isAsset": 1})"));
    EXPECT_EQ(background.name, "Tło importowane");
    EXPECT_EQ(background.description, "tło importowane");
    EXPECT_EQ(background.source, "a.png");
    EXPECT_FALSE(background.isAsset);
    EXPECT_EQ(toCompactJson(background.toJson()),
              R"({"name":"Tło importowane","description":"tło importowane","source":"a.png","isAsset":false})");
    EXPECT_THROW(StageBackground::fromJson(json(R"({"source": 1})")), RecordTypeError);
}

TEST(StageBackground, usableNeedsNameAndAWellFormedAssetKeyOrARegularFile)
{
    const QString file = velkor::test::testHome() + QStringLiteral("/tlo.jpg");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // One byte is no picture, yet the file counts as usable below: isUsable looks at the kind of
    // file and not at its content.
    out.write("x");
    out.close();

    struct Case {
        QString name;
        QString source;
        bool isAsset;
        bool usable;
    };
    // The asset rows show that "..", ".", an empty segment, backslashes and an absolute path each
    // spoil a key. The folder and /dev/zero do exist, but neither is a regular file.
    const Case cases[] = {
        {"Las", "assets/images/las.png", true, true},
        {"Las", "assets/../../etc/passwd", true, false},
        {"Las", "assets/images/./las.png", true, false},
        {"Las", "assets//las.png", true, false},
        {"Las", "assets\\images\\las.png", true, false},
        {"Las", "/etc/passwd", true, false},
        {"Las", file, false, true},
        {"Las", file + ".missing", false, false},
        {"Las", velkor::test::testHome(), false, false},
        {"Las", "/dev/zero", false, false},
        {"  ", "assets/images/las.png", true, false},
        {"Las", "  ", true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ((StageBackground{c.name, {}, c.source, c.isAsset}.isUsable()), c.usable) << c.source.toStdString();
}

TEST(StagePictureSource, decodesRegularFilesAndRefusesOversizedPictures)
{
    const QString small = velkor::test::testHome() + QStringLiteral("/maly.png");
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(small));
    EXPECT_EQ(decodeStagePicture(small, false).size(), QSize(4, 3));
    EXPECT_TRUE(decodeStagePicture(small, true).isNull()); // not an asset key
    // /dev/zero never reaches an end, so it has to be turned down before anything tries to read it
    // whole.
    EXPECT_TRUE(decodeStagePicture(QStringLiteral("/dev/zero"), false).isNull());

    // A 1000 × 1000 picture needs about 4 MB decoded: refused under a 1 MB limit, read under the default one.
    const QString large = velkor::test::testHome() + QStringLiteral("/duzy.png");
    QImage big(1000, 1000, QImage::Format_ARGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(large));
    EXPECT_TRUE(decodeStagePicture(large, false, 1).isNull());
    EXPECT_EQ(decodeStagePicture(large, false).size(), QSize(1000, 1000));
}

TEST(StagePictureSource, assetKeysReadOnlyFromTheBundle)
{
    EXPECT_FALSE(decodeStagePicture(QStringLiteral("assets/images/targets/car-side.png"), true).isNull());
    // With the ".." resolved this key would name the same bundled picture as above, so the null
    // result comes from the form of the key and not from a missing picture.
    EXPECT_TRUE(decodeStagePicture(QStringLiteral("assets/images/../images/targets/car-side.png"), true).isNull());
    // Without the asset flag the same text is a plain file path and is not looked up in the
    // bundle.
    EXPECT_TRUE(decodeStagePicture(QStringLiteral("assets/images/targets/car-side.png"), false).isNull());
    EXPECT_EQ(bundledAssetPath(QStringLiteral("assets/images/targets/car-side.png")),
              QStringLiteral(":/assets/images/targets/car-side.png"));
}
