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

// Sizing and decoding into a caller's buffer agree with base64Decode on every text, good or bad.
TEST(Base64, SizesAndDecodesIntoABufferAsDecodeDoes) {
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    const std::string long256 = base64Encode(all);
    std::vector<uint8_t> buffer(300, 0xEE);
    for (const std::string& text : {std::string(""), std::string("Zg=="), std::string("Zm8="), std::string("Zm9v"),
                                   std::string("Zm9vYmFy"), long256, std::string("Zg"), std::string("Z==="),
                                   std::string("===="), std::string("Zg==Zg=="), std::string("Zm9v!"),
                                   std::string("Z=g="), long256.substr(0, 200) + "*" + long256.substr(201)}) {
        SCOPED_TRACE(text);
        const std::optional<std::vector<uint8_t>> expected = base64Decode(text);
        const std::optional<size_t> size = base64DecodedSize(text);
        const std::optional<size_t> written = base64DecodeInto(text, buffer);
        ASSERT_EQ(size.has_value(), expected.has_value());
        ASSERT_EQ(written.has_value(), expected.has_value());
        if (!expected) continue;
        EXPECT_EQ(*size, expected->size());
        EXPECT_EQ(base64SizeFromLength(text), expected->size());
        ASSERT_EQ(*written, expected->size());
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(*written)), *expected);
    }
    // A buffer too small for the text is refused, and nothing beyond it is written.
    std::vector<uint8_t> small(5, 0xEE);
    EXPECT_FALSE(base64DecodeInto("Zm9vYmFy", std::span<uint8_t>(small).first(5)));
    EXPECT_EQ(base64DecodeInto("Zm9vYmFy", std::span<uint8_t>(buffer).first(6)), 6u);
}

TEST(Base64, SkipsWhitespaceOnlyWhenAsked) {
    EXPECT_FALSE(base64Decode("Zm9v\r\nYmFy"));
    EXPECT_EQ(base64Decode("Zm9v\r\nYm Fy\t", true), bytes("foobar"));
    EXPECT_FALSE(base64Decode("Zm9v*YmFy", true));
}

} // namespace
} // namespace kep::platform
