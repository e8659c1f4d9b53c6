// Weighing a package's texts before it is parsed: which texts count as pictures, and bytes counted as the parse
// reads them, escapes and all.

#include "sharing/scene_package_text_weights.h"

#include "platform/json_io.h"

#include <gtest/gtest.h>

#include <string>

namespace velkor {
namespace {

// 32 bytes once read: two values' weight.
const std::string a32(32, 'A');

TEST(ScenePackageTextWeights, onlyTheRootsPicturesCountAsPictures)
{
    const struct {
        const char *name;
        std::string text;
        std::size_t pictures;
        std::size_t pictureBytes;
        std::size_t longest;
        std::size_t others;
    } rows[] = {
        {"pictures", R"({"format":"x","images":[")" + a32 + R"(",")" + a32 + a32 + R"("]})", 6, 96, 64, 0},
        {"otherTexts", R"({"name":")" + a32 + R"(",")" + a32 + R"(":1,"images":[]})", 0, 0, 0, 4},
        {"escapedKey", R"({"\u0069mages":[")" + a32 + R"("]})", 2, 32, 32, 0},
        {"nestedImages", R"({"scene":{"images":[")" + a32 + R"("]}})", 0, 0, 0, 2},
        {"listInPictures", R"({"images":[[")" + a32 + R"("]]})", 0, 0, 0, 2},
        {"imagesAsAValue", R"({"name":"images","x":[")" + a32 + R"("]})", 0, 0, 0, 2},
        {"objectNamedImages", R"({"images":{"a":")" + a32 + R"("}})", 0, 0, 0, 2},
        {"rootArray", R"(["images",[")" + a32 + R"("]])", 0, 0, 0, 2},
        {"afterPictures", R"({"images":["AAAA"],"junk":")" + a32 + R"("})", 0, 4, 4, 2},
        // Escapes: a quote and a backslash inside, two-byte and three-byte letters, and a pair for four bytes.
        {"escapes", R"({"images":[")" + std::string(30, 'A') + R"(\"\\"],"x":")" + std::string(16, 'a') +
                        R"(\u00e9\u0119\u20ac\ud83d\ude00"})",
         2, 32, 32, 1},
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(parseJson(row.text).ok()) << row.name;
        const scene_package::TextWeights weights = scene_package::weighTexts(row.text);
        EXPECT_EQ(weights.pictures, row.pictures) << row.name;
        EXPECT_EQ(weights.pictureBytes, row.pictureBytes) << row.name;
        EXPECT_EQ(weights.longestPictureBytes, row.longest) << row.name;
        EXPECT_EQ(weights.others, row.others) << row.name;
    }
}

// What the walk weighs is what the parse counts: a text parses within one value for each value it holds and the
// weights, and not within one value less.
TEST(ScenePackageTextWeights, theWeightsAreWhatTheParseCounts)
{
    const std::string text = R"({"images":[")" + std::string(4000, 'A') + R"("],"scene":{"name":")" +
                             std::string(100, 'x') + R"(\u00e9","targets":[1,2,3]}})";
    const scene_package::TextWeights weights = scene_package::weighTexts(text);
    const std::size_t values = 1 + 1 + 1 + 1 + 1 + 1 + 3; // root, images, picture, scene, name, targets, 1 2 3
    const std::size_t keys = jsonTextWeight(6) + jsonTextWeight(5) + jsonTextWeight(4) + jsonTextWeight(7);
    EXPECT_EQ(weights.others, jsonTextWeight(102) + keys);
    const std::size_t counted = values + weights.pictures + weights.others;
    EXPECT_TRUE(parseJson(text, counted).ok());
    EXPECT_TRUE(parseJson(text, counted - 1).tooLarge);
}

} // namespace
} // namespace velkor
