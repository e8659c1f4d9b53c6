/*
 * Checks DecodedClipCache by pointer identity: which clip object a key returns, and which entry
 * makes room for a new one.
 */
#include "runner/sound_service_state.h"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// The sample count only tells clips apart when reading; the tests compare pointers.
std::shared_ptr<const PcmClip> clipOfSamples(size_t samples)
{
    return std::make_shared<const PcmClip>(PcmClip{std::vector<qint16>(samples, 1)});
}

TEST(DecodedClipCache, findsByContentKeepsTheFirstOfTheSameBytesAndDropsTheOldestOverCapacity)
{
    DecodedClipCache cache(2);
    EXPECT_EQ(cache.find("A"), nullptr);
    const auto a = clipOfSamples(1);
    cache.keep("A", a);
    cache.keep("A", clipOfSamples(2)); // a second decode of the same bytes while the first was under way
    EXPECT_EQ(cache.find(QByteArray("A")), a);

    const auto b = clipOfSamples(3);
    const auto c = clipOfSamples(4);
    // A and B fill the two places, so keeping C pushes A out.
    cache.keep("B", b);
    cache.keep("C", c);
    EXPECT_EQ(cache.find("A"), nullptr) << "the oldest goes";
    EXPECT_EQ(cache.find("B"), b);
    EXPECT_EQ(cache.find("C"), c);
}

} // namespace
} // namespace velkor
