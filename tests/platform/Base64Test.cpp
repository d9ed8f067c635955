#include "platform/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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

// A plain reading of the rules: a length that is a multiple of four, at most two "=" and only at
// the end, every other character of the alphabet.
std::optional<std::vector<uint8_t>> referenceDecode(std::string_view text) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return std::nullopt;
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < text.size() - padding; ++i) {
        const size_t value = alphabet.find(text[i]);
        if (value == std::string_view::npos) return std::nullopt;
        bits = bits << 6 | static_cast<uint32_t>(value);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 2) out.push_back(static_cast<uint8_t>(bits >> 4));
    if (count == 3) {
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return out;
}

// Sizing and decoding, which run a block at a time, against the plain reading: every length up to
// 100 with and without padding, each with a byte next to every range of the alphabet (and "=")
// at every place. Every byte value at every place of a block is the block scans' own test.
TEST(Base64, BlockReadersAgreeWithAPlainReadingForEveryBadByteAnywhere) {
    constexpr char kBesideTheAlphabet[] = {'=', '\0', ' ', '*', ',', '.', ':', '@', '[', '`', '{', '\x7F', '\x80', '\xFF'};
    std::vector<uint8_t> buffer(100);
    const auto check = [&buffer](const std::string& text) {
        const std::optional<std::vector<uint8_t>> expected = referenceDecode(text);
        const std::optional<size_t> size = base64DecodedSize(text);
        ASSERT_EQ(size.has_value(), expected.has_value()) << text;
        const std::optional<size_t> written = base64DecodeInto(text, buffer);
        ASSERT_EQ(written.has_value(), expected.has_value()) << text;
        if (!expected) return;
        ASSERT_EQ(*size, expected->size());
        ASSERT_EQ(*written, expected->size());
        ASSERT_TRUE(std::equal(expected->begin(), expected->end(), buffer.begin())) << text;
    };
    for (size_t length = 0; length <= 100; ++length) {
        for (const size_t padding : {0u, 1u, 2u, 3u}) {
            if (padding > length) continue;
            std::string text;
            for (size_t i = 0; i < length; ++i) text += "Kep+/Sample09az"[i % 15];
            text.replace(length - padding, padding, padding, '=');
            check(text);
            for (size_t at = 0; at < length; ++at) {
                for (const char byte : kBesideTheAlphabet) {
                    std::string bad = text;
                    bad[at] = byte;
                    check(bad);
                }
            }
        }
    }
}

TEST(Base64, SkipsWhitespaceOnlyWhenAsked) {
    EXPECT_FALSE(base64Decode("Zm9v\r\nYmFy"));
    EXPECT_EQ(base64Decode("Zm9v\r\nYm Fy\t", true), bytes("foobar"));
    EXPECT_FALSE(base64Decode("Zm9v*YmFy", true));
}

} // namespace
} // namespace kep::platform
