// The block scans against a plain reference, with every set the machine can run: every byte value
// at every position of texts that span several blocks, so that block ends, the blocks' tails and
// the scalar ends all meet each kind of character.

#include "platform/TextScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kep::platform {
namespace {

// The 64 Base64 characters in value order, so a character's index is its 6-bit value.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool inAlphabet(unsigned char c) {
    // Zero is refused by an explicit test before the search.
    return c != 0 && std::string_view(kAlphabet).find(static_cast<char>(c)) != std::string_view::npos;
}

// Returns the index of the first quote or backslash, or the size if there is none. It clears
// `printable` for any byte outside 0x20..0x7E met before that stop. Bytes after the stop are never
// looked at, so "a\x01\"b" gives 2 with printable false, while "a\"\x01" gives 1 and leaves it
// true.
size_t referenceStringRun(const std::string& text, bool& printable) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') return i;
        if (c < 0x20 || c > 0x7E) printable = false;
    }
    return text.size();
}

// Returns the length of the leading run of alphabet bytes, so "AB=C" gives 2.
size_t referenceAlphabetRun(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!inAlphabet(static_cast<unsigned char>(text[i]))) return i;
    }
    return text.size();
}

// Alphabet text of the given length, every character of the alphabet in turn.
std::string alphabetText(size_t length) {
    std::string text;
    // 7 and 64 share no factor, so any 64 consecutive positions use each character exactly once.
    // Position 0 is index 3 ('D') and position 1 is index 10 ('K').
    for (size_t i = 0; i < length; ++i) text += kAlphabet[(i * 7 + 3) % 64];
    return text;
}

// Lengths around each block size (16, 32, 64) and their multiples, and a long one.
const std::vector<size_t> kLengths = {0,  1,  2,  3,  4,  5,  15, 16,  17,  31,  32,  33,
                                      47, 48, 63, 64, 65, 95, 96, 97, 127, 128, 129, 200};

TEST(TextScan, StringRunsStopAtQuotesAndBackslashesAndTellPrintableRunsWhateverTheByteAndPlace) {
    for (const TextScanKernels& kernels : availableTextScanKernels()) {
        SCOPED_TRACE(kernels.name);
        for (const size_t length : kLengths) {
            const std::string plain = alphabetText(length);
            bool printable = true;
            // Unaltered alphabet text must run to its end and stay printable before any byte is
            // planted.
            ASSERT_EQ(kernels.jsonStringRun(plain.data(), plain.size(), printable), length);
            ASSERT_TRUE(printable);
            for (size_t at = 0; at < length; ++at) {
                // All 256 values go into each position in turn: quote, backslash, control bytes,
                // 0x7F and high bytes included.
                for (int byte = 0; byte < 256; ++byte) {
                    std::string text = plain;
                    text[at] = static_cast<char>(byte);
                    bool expectedPrintable = true;
                    const size_t expected = referenceStringRun(text, expectedPrintable);
                    bool gotPrintable = true;
                    const size_t got = kernels.jsonStringRun(text.data(), text.size(), gotPrintable);
                    ASSERT_EQ(got, expected) << "length " << length << " byte " << byte << " at " << at;
                    ASSERT_EQ(gotPrintable, expectedPrintable)
                        << "length " << length << " byte " << byte << " at " << at;
                }
            }
        }
    }
}

TEST(TextScan, AStopAfterAnOutsideCharacterStillTellsItAndOneAfterTheStopDoesNot) {
    for (const TextScanKernels& kernels : availableTextScanKernels()) {
        SCOPED_TRACE(kernels.name);
        for (const size_t length : {20u, 40u, 70u, 140u}) {
            for (size_t stop = 1; stop < length; ++stop) {
                // The character outside the printable range goes at the start, just before the
                // stop, just after it, and at the last byte.
                for (const size_t outside : {size_t{0}, stop - 1, stop + 1, length - 1}) {
                    // Skips picks that land on the stop or fall off the end. With length 20 and
                    // stop 19, both stop + 1 and length - 1 are dropped.
                    if (outside == stop || outside >= length) continue;
                    std::string text = alphabetText(length);
                    // Even stops get a quote and odd stops a backslash, so both stop characters
                    // meet every offset.
                    text[stop] = stop % 2 == 0 ? '"' : '\\';
                    text[outside] = '\x7F';
                    bool printable = true;
                    ASSERT_EQ(kernels.jsonStringRun(text.data(), text.size(), printable), stop);
                    // 0x7F before the stop must clear printable. 0x7F after it lies beyond the
                    // scan and must leave printable true.
                    ASSERT_EQ(printable, outside > stop)
                        << "length " << length << " stop " << stop << " outside " << outside;
                }
            }
        }
    }
}

TEST(TextScan, AlphabetRunsEndAtTheFirstOtherByteWhateverTheByteAndPlace) {
    for (const TextScanKernels& kernels : availableTextScanKernels()) {
        SCOPED_TRACE(kernels.name);
        for (const size_t length : kLengths) {
            const std::string plain = alphabetText(length);
            ASSERT_EQ(kernels.base64AlphabetRun(plain.data(), plain.size()), length);
            for (size_t at = 0; at < length; ++at) {
                for (int byte = 0; byte < 256; ++byte) {
                    std::string text = plain;
                    text[at] = static_cast<char>(byte);
                    // Every byte value at every position must end the run exactly where the
                    // reference does.
                    ASSERT_EQ(kernels.base64AlphabetRun(text.data(), text.size()), referenceAlphabetRun(text))
                        << "length " << length << " byte " << byte << " at " << at;
                }
            }
        }
    }
}

TEST(TextScan, GroupsDecodeAsTheAlphabetSaysAndRefuseAnyOtherByteAnywhere) {
    // Every alphabet character at every position of every group (the decode of each group checked
    // byte for byte), then every other byte at every position.
    for (const TextScanKernels& kernels : availableTextScanKernels()) {
        SCOPED_TRACE(kernels.name);
        // Group counts chosen so that 4 * groups bytes falls below, on and past the block sizes.
        for (const size_t groups : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 16u, 17u, 25u}) {
            std::string text = alphabetText(4 * groups);
            for (size_t shift = 0; shift < 64; ++shift) {
                // Shifting the start index means that, over all 64 shifts, every alphabet
                // character lands at every position.
                for (size_t i = 0; i < text.size(); ++i) text[i] = kAlphabet[(i * 7 + shift) % 64];
                std::vector<uint8_t> expected(3 * groups);
                for (size_t g = 0; g < groups; ++g) {
                    uint32_t v = 0;
                    for (size_t k = 0; k < 4; ++k) {
                        // Four 6-bit indexes make 24 bits. For "TWFu" the indexes are 19, 22, 5
                        // and 46, which gives 0x4D616E.
                        v = v << 6 | static_cast<uint32_t>(std::string_view(kAlphabet).find(text[4 * g + k]));
                    }
                    // The bytes are taken high first, so 0x4D616E gives 0x4D, 0x61 and 0x6E.
                    expected[3 * g] = static_cast<uint8_t>(v >> 16);
                    expected[3 * g + 1] = static_cast<uint8_t>(v >> 8);
                    expected[3 * g + 2] = static_cast<uint8_t>(v);
                }
                // A byte past the output shows a write beyond it.
                std::vector<uint8_t> out(3 * groups + 1, 0xA5);
                // Success is required even for zero groups, where nothing may be written.
                ASSERT_TRUE(kernels.decodeBase64Groups(text.data(), groups, out.data())) << groups;
                EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), expected) << "groups " << groups;
                EXPECT_EQ(out.back(), 0xA5) << "written past the groups";
            }
            // Uses the text left by the last shift.
            for (size_t at = 0; at < text.size(); ++at) {
                for (int byte = 0; byte < 256; ++byte) {
                    // Alphabet bytes would still decode, so only the other 192 values, such as '='
                    // and zero, are planted.
                    if (inAlphabet(static_cast<unsigned char>(byte))) continue;
                    std::string bad = text;
                    bad[at] = static_cast<char>(byte);
                    std::vector<uint8_t> out(3 * groups + 1, 0xA5);
                    ASSERT_FALSE(kernels.decodeBase64Groups(bad.data(), groups, out.data()))
                        << "groups " << groups << " byte " << byte << " at " << at;
                    // A refused group must still not write past its output.
                    EXPECT_EQ(out.back(), 0xA5) << "written past the groups";
                }
            }
        }
    }
}

} // namespace
} // namespace kep::platform
