/*
 * Checks that FUID lays its four 32-bit words out high byte first, as the ABI's IAudioProcessor id
 * does, that its hex text form round-trips, and that it converts to and from a raw TUID.
 */
#include <gtest/gtest.h>

#include "vst3/support/FUID.h"
#include "vst3/support/IAudioProcessor.h"

using namespace kep::vst3;

TEST(FUID, WordsAreStoredMostSignificantByteFirst) {
    constexpr FUID id(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    EXPECT_EQ(id, IAudioProcessor::iid);
    EXPECT_EQ(id.data()[0], 0x42);
    EXPECT_EQ(id.data()[3], 0x99);
    EXPECT_EQ(id.getLong(1), 0xB7DA453Cu);
    EXPECT_EQ(id.toString(), "42043F99B7DA453CA569E79D9AAEC33D");
}

TEST(FUID, TextFormRoundTripsAndRejectsMalformedText) {
    const FUID id(0x9DB38220, 0xFAADC05B, 0xB7D1EDD6, 0xAB580D8A);
    EXPECT_EQ(FUID::fromString(id.toString()), id);
    EXPECT_EQ(FUID::fromString("9db38220faadc05bb7d1edd6ab580d8a"), id);
    // Rejected: empty, 8 digits, 31, 33, a non-hex last digit, and the braced form with hyphens.
    for (const char* bad : {"", "9DB38220", "9DB38220FAADC05BB7D1EDD6AB580D8", "9DB38220FAADC05BB7D1EDD6AB580D8AA",
                            "9DB38220FAADC05BB7D1EDD6AB580D8G", "{9DB38220-FAAD-C05B-B7D1-EDD6AB580D8A}"}) {
        EXPECT_FALSE(FUID::fromString(bad).has_value()) << bad;
    }
}

TEST(FUID, AbiBytesAndValidity) {
    const FUID id(1, 2, 3, 4);
    TUID raw{};
    id.toTUID(raw);
    EXPECT_TRUE(id.matches(raw));
    EXPECT_EQ(FUID::fromTUID(raw), id);
    // A null TUID never matches and gives an invalid id rather than failing.
    EXPECT_FALSE(id.matches(nullptr));
    EXPECT_FALSE(FUID::fromTUID(nullptr).isValid());
    EXPECT_TRUE(id.isValid());
}
