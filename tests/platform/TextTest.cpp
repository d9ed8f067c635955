/*
 * Checks the Unicode text helpers against characters built from several code points: family and
 * skin-tone emoji, flags, combining accents and CRLF. Grapheme counting and prefixes must keep
 * such characters whole, and byte truncation must cut only between them and yield valid UTF-8.
 * Case-insensitive equality uses full folding, while Finder order compares digit runs by value and
 * plain case-insensitive order does not. Trimming, case mapping, validation and repair are checked
 * last.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kep::platform {
namespace {

// Characters made of several code points.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 18 bytes
// A thumb followed by a skin-tone modifier counts as one character.
const std::string kThumbTone = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";                                     // 8 bytes
// Two regional indicators make one flag, so kThumbTone + kFlag counts 2.
const std::string kFlag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";                                          // 8 bytes
// A plain 'e' and a combining acute accent together are one character.
const std::string kEAcuteCombining = "e\xCC\x81";                                                      // 3 bytes
// CR LF counts as a single character, so "a" + kCrLf + "b" counts 3.
const std::string kCrLf = "\r\n";

TEST(Text, CountsUserPerceivedCharacters) {
    const struct {
        std::string text;
        size_t count;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9t\xC3\xA9", 3},
        {kEAcuteCombining + "x", 2},
        {"a" + kFamily + "b", 3},
        {kThumbTone + kFlag, 2},
        {"a" + kCrLf + "b", 3},
        {"\xE6\xBC\xA2\xE5\xAD\x97", 2},
        {"a\xFF" "b", 3},  // an invalid byte counts as one replacement character
    };
    // The message prints the input so a failing case can be found.
    for (const auto& c : cases) EXPECT_EQ(graphemeCount(c.text), c.count) << c.text;
}

TEST(Text, PrefixKeepsWholeCharacters) {
    // Five characters: a, b, the accented e, the family and z. That is why 5 and 99 both give the
    // whole name.
    const std::string name = "ab" + kEAcuteCombining + kFamily + "z";
    EXPECT_EQ(prefixGraphemes(name, 0), "");
    EXPECT_EQ(prefixGraphemes(name, 2), "ab");
    EXPECT_EQ(prefixGraphemes(name, 3), "ab" + kEAcuteCombining);
    EXPECT_EQ(prefixGraphemes(name, 4), "ab" + kEAcuteCombining + kFamily);
    EXPECT_EQ(prefixGraphemes(name, 5), name);
    EXPECT_EQ(prefixGraphemes(name, 99), name);
    // With ASCII only, one byte is one character.
    EXPECT_EQ(prefixGraphemes(std::string(100, 'x'), 30), std::string(30, 'x'));
}

TEST(Text, ByteCutsNeverSplitACharacter) {
    // Character ends fall at byte offsets 1, 4, 22, 30 and 33.
    const std::string text = "a" + kEAcuteCombining + kFamily + kFlag + "\xE2\x82\xAC";  // 1+3+18+8+3 bytes
    const std::vector<std::pair<size_t, std::string>> cases = {
        {0, ""},
        {1, "a"},
        {2, "a"},  // inside the combining sequence
        {3, "a"},
        {4, "a" + kEAcuteCombining},
        {21, "a" + kEAcuteCombining},  // one byte short of the whole family
        {22, "a" + kEAcuteCombining + kFamily},
        {26, "a" + kEAcuteCombining + kFamily},  // half a flag
        {30, "a" + kEAcuteCombining + kFamily + kFlag},
        {32, "a" + kEAcuteCombining + kFamily + kFlag},
        {33, text},
        {1000, text},
    };
    for (const auto& [limit, expected] : cases) {
        const auto cut = truncateUtf8Bytes(text, limit);
        EXPECT_EQ(cut, expected) << "limit " << limit;
        // Every cut must also stay within the limit and remain valid UTF-8.
        EXPECT_LE(cut.size(), limit);
        EXPECT_TRUE(isValidUtf8(cut));
    }
    // Invalid input comes back valid.
    EXPECT_TRUE(isValidUtf8(truncateUtf8Bytes("ab\xC3", 10)));
}

// Full folding maps ß to "ss" and both sigma forms to one, which simple one-to-one folding cannot
// do.
TEST(Text, CaseInsensitiveEqualityUsesFullFolding) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Kick", "kICK", true},
        {"Stra\xC3\x9F" "e", "STRASSE", true},
        {"\xCE\xA3\xCE\xB1\xCF\x82", "\xCF\x83\xCE\xB1\xCF\x83", true},  // final sigma
        {"\xC3\xA9", "E\xCC\x81", true},                                  // composed and decomposed
        {"Home", "Home ", false},
        {"\xC3\xA9", "e", false},
        {"", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(equalsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Text, FinderOrderComparesNumbersByValueIgnoringCase) {
    std::vector<std::string> names = {"kick 10", "Kick 2", "snare", "kick 1", "Ambient", "hat", "kick 02b"};
    // stable_sort keeps the input order of names the comparison calls equal.
    std::stable_sort(names.begin(), names.end(), [](auto& a, auto& b) { return finderCompare(a, b) < 0; });
    // Digit runs compare by value, so 1 < 2 < 10, and case is ignored, so "Ambient" precedes
    // "hat".
    EXPECT_EQ(names, (std::vector<std::string>{"Ambient", "hat", "kick 1", "Kick 2", "kick 02b", "kick 10", "snare"}));
    EXPECT_EQ(finderCompare("ABC", "abc"), 0);
    EXPECT_LT(finderCompare("a9", "a10"), 0);
    EXPECT_GT(finderCompare("b", "A"), 0);
    // Without the numeric rule, digits compare one by one.
    EXPECT_GT(caseInsensitiveCompare("a9", "a10"), 0);
    EXPECT_EQ(caseInsensitiveCompare("Preset", "preset"), 0);
    EXPECT_LT(caseInsensitiveCompare("apple", "Banana"), 0);
}

TEST(Text, TrimsWhitespaceAndLineBreaks) {
    const std::pair<std::string, std::string> cases[] = {
        {"  name  ", "name"},
        {"\t\r\n name\n", "name"},
        {"\xC2\xA0\xE3\x80\x80name\xE2\x80\xA8", "name"},  // no-break space, ideographic space, line separator
        {"in side", "in side"},
        {" \n\t ", ""},
        {"", ""},
        {" " + kEAcuteCombining + " ", kEAcuteCombining},
    };
    // Unicode spaces and line separators are trimmed like ASCII ones, but inner spaces stay.
    for (const auto& [in, out] : cases) EXPECT_EQ(trimmed(in), out) << in;
}

TEST(Text, CaseMappingAndUtf8Repair) {
    EXPECT_EQ(lowercased("Kick DRUM \xC3\x89"), "kick drum \xC3\xA9");
    EXPECT_EQ(uppercased("stra\xC3\x9F" "e"), "STRASSE");
    // Mapping is fixed and ignores the process locale, so 'I' lowers to plain 'i'.
    EXPECT_EQ(lowercased("I"), "i");  // not the Turkish rule, whatever the locale
    EXPECT_TRUE(isValidUtf8("plain \xE2\x82\xAC"));
    // In turn: an overlong form, a surrogate, a value past U+10FFFF, a sequence cut short, and a
    // lone continuation byte.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"}) {
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
        EXPECT_TRUE(isValidUtf8(sanitizeUtf8(bad)));
    }
    EXPECT_EQ(sanitizeUtf8("a\xE2\x82" "b"), "a\xEF\xBF\xBD" "b");  // one replacement for the cut sequence
}

} // namespace
} // namespace kep::platform
