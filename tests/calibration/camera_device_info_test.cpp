/*
 * Pins how channel maps turn into camera and display descriptions. Missing keys get defaults and a
 * format entry that is not a map is dropped, but a present value of the wrong kind ends the whole
 * reading with CameraReplyError, even deep inside one format. The display's primary flag is the
 * exception: a wrong kind there reads as false.
 */
#include <gtest/gtest.h>

#include "calibration/camera_device_info.h"

namespace velkor {
namespace {

TEST(CameraDeviceInfo, readsTheServiceReplyAndFillsDefaults)
{
    const CameraDeviceInfo full = CameraDeviceInfo::fromPlatformMap(ChannelMap{
        {"id", "Cam (1)"},
        {"name", "Cam (1)"},
        {"index", 0},
        {"deviceType", "kamera Windows"},
        {"position", "external"},
        {"modelId", "Cam (1)"},
        {"formats", ChannelList{ChannelMap{{"width", 640}, {"height", 480.9}, {"maxFps", 30}, {"label", "640×480 @ 30 fps"}},
                                "not a map",
                                ChannelMap{{"width", 1280}, {"height", 720}, {"maxFps", 29.97}}}}});
    EXPECT_EQ(full.id, "Cam (1)");
    EXPECT_EQ(full.deviceType, "kamera Windows");
    ASSERT_EQ(full.formats.size(), 2);
    // The fraction is cut off, not rounded: 480.9 gives 480, and 29.97 below gives 29.
    EXPECT_EQ(full.formats[0].height, 480);
    EXPECT_EQ(full.formats[0].label, "640×480 @ 30 fps");
    EXPECT_EQ(full.formats[1].maxFps, 29);
    // No label was sent, so one is built from the already truncated numbers; the label sent above
    // is kept as it came, with its own multiplication sign.
    EXPECT_EQ(full.formats[1].label, "1280x720 @ 29 fps");

    const CameraDeviceInfo bare = CameraDeviceInfo::fromPlatformMap(ChannelMap{{"index", 2}});
    EXPECT_EQ(bare.id, "");
    EXPECT_EQ(bare.name, "Kamera 2");
    EXPECT_EQ(bare.deviceType, "nieznany typ");
    EXPECT_EQ(bare.position, "unknown");
    EXPECT_EQ(bare.modelId, "unknown");
    EXPECT_TRUE(bare.formats.isEmpty());
    // Without an index nothing follows the word, so the default name ends in a space.
    EXPECT_EQ(CameraDeviceInfo::fromPlatformMap({}).name, "Kamera ");
    EXPECT_EQ(CameraFormatInfo::fromPlatformMap({}).label, "0x0 @ 0 fps");
}

TEST(CameraDeviceInfo, valueOfTheWrongKindFailsTheReading)
{
    const ChannelMap bad[] = {
        {{"id", 5}},
        {{"name", true}},
        {{"formats", ChannelMap{}}},
        {{"formats", ChannelList{ChannelMap{{"width", "640"}}}}},
    };
    for (const ChannelMap &map : bad) {
        SCOPED_TRACE(ChannelValue(map).debugText().toStdString());
        EXPECT_THROW(CameraDeviceInfo::fromPlatformMap(map), CameraReplyError);
    }
    EXPECT_THROW(DisplayDeviceInfo::fromPlatformMap(ChannelMap{{"scale", "2"}}), CameraReplyError);
}

TEST(DisplayDeviceInfo, primaryOnlyWhenTrue)
{
    // Whole reals and integers stand in for each other here: 1.0 is read as index 1 and the
    // integer 2 as scale 2.0.
    const DisplayDeviceInfo display = DisplayDeviceInfo::fromPlatformMap(
        ChannelMap{{"index", 1.0}, {"width", 1920}, {"height", 1080}, {"scale", 2}, {"primary", "yes"}});
    EXPECT_EQ(display.index, 1);
    EXPECT_EQ(display.width, 1920);
    EXPECT_DOUBLE_EQ(display.scale, 2.0);
    EXPECT_FALSE(display.primary);
    EXPECT_TRUE(DisplayDeviceInfo::fromPlatformMap(ChannelMap{{"primary", true}}).primary);
    EXPECT_DOUBLE_EQ(DisplayDeviceInfo::fromPlatformMap({}).scale, 1.0);
}

} // namespace
} // namespace velkor
