#include <gtest/gtest.h>

#include "vst3/support/StringConvert.h"

using namespace kep::vst3;

TEST(StringConvert, RoundTripsAcrossPlanes) {
    for (const char* text : {"", "Slot 1 LPF", "Grüße", "日本語", "🎹 keys", "a\u00A0b"}) {
        EXPECT_EQ(toUtf8(toUtf16(text)), text);
    }
    EXPECT_EQ(toUtf16("🎹").size(), 2u);
}

TEST(StringConvert, InvalidInputIsReplaced) {
    EXPECT_EQ(toUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(toUtf16("\xC0\x80"), u"\uFFFD");          // overlong
    EXPECT_EQ(toUtf16("\xED\xA0\x80"), u"\uFFFD");      // encoded surrogate
    EXPECT_EQ(toUtf16("\xE6\x97"), u"\uFFFD");          // cut short
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(StringConvert, FixedBuffersAreTerminatedAndNeverSplitACharacter) {
    String128 text;
    copyToString128(std::string(300, 'x'), text);
    EXPECT_EQ(toUtf8(text).size(), 127u);

    int16 small[4];
    copyToUtf16("ab🎹", small, 4);  // the pair does not fit after "ab": it is dropped whole
    EXPECT_EQ(toUtf8(small, 4), "ab");

    char ascii[5];
    copyToAscii("abcé", ascii, sizeof ascii);  // é is two bytes; only one would fit
    EXPECT_STREQ(ascii, "abc");
    copyToAscii("Kep", ascii, sizeof ascii);
    EXPECT_STREQ(ascii, "Kep");
}
