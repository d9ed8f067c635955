#include "platform/Base64.h"

#include <gtest/gtest.h>

namespace kep::platform {
namespace {

std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesAndDecodesRfcVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(bytes(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), bytes(plain)) << encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    const auto text = base64Encode(all);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(base64Decode(text), all);
}

TEST(Base64, RefusesMalformedText) {
    for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm9v!", "Zm-v", "Zm_v", "Zm9v\n", "Z=g="}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
}

TEST(Base64, SkipsWhitespaceOnlyWhenAsked) {
    EXPECT_FALSE(base64Decode("Zm9v\r\nYmFy"));
    EXPECT_EQ(base64Decode("Zm9v\r\nYm Fy\t", true), bytes("foobar"));
    EXPECT_FALSE(base64Decode("Zm9v*YmFy", true));
}

} // namespace
} // namespace kep::platform
