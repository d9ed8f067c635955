/*
 * Checks the library's name rules. These cover percent-escaping names for the file system and
 * decoding them back, sanitising typed names, and cutting names to storage length. They also cover
 * building path keys for preset items and formatting sizes and audition levels as text. Each test
 * runs a table of inputs through the functions and compares exact strings.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "Shared/Library/LibraryNames.h"

namespace kep {
namespace {

TEST(LibraryNames, EscapesForTheFileSystemAndDecodesBack) {
    const struct {
        std::string name;
        std::string stored;
    } cases[] = {
        {"Kick- 50% - Loop?", "Kick- 50%25 - Loop%3F"},
        {"a/b:c", "a%2Fb%3Ac"},
        {"\"*<>\\`|", "%22%2A%3C%3E%5C%60%7C"},
        {std::string("tab\tnul\0del\x7f", 12), "tab%09nul%00del%7F"},
        {" -_()[]{}.,;!'&+=@#$^~", " -_()[]{}.,;!'&+=@#$^~"},
        {".hidden", "%2Ehidden"},
        {"..", "%2E."},
        {"Größe", "Größe"},
        {"音色", "音色"},
        {"Kit 🥁", "Kit 🥁"},
        {"e\u0301te\u0301", "e\u0301te\u0301"},
    };
    // In these cases '%', file-system specials, control bytes and a leading dot are escaped, while
    // UTF-8 text passes through byte for byte. The case with NUL is built with an explicit length
    // of 12 so the bytes after the NUL are kept.
    for (const auto& c : cases) {
        EXPECT_EQ(encodePresetFileName(c.name), c.stored) << c.name;
        EXPECT_EQ(decodedLibraryName(c.stored), c.name) << c.stored;
    }
}

TEST(LibraryNames, StoredNamesThatDoNotDecodeAreTakenAsTheyAre) {
    // A lone '%', bad hex, a short escape, or an escape that decodes to a lone UTF-8 lead byte all
    // leave the stored name as it is.
    for (const std::string raw : {"100%", "50%zz", "%c3", "%4", "plain"}) {
        EXPECT_EQ(decodedLibraryName(raw), raw);
    }
    EXPECT_FALSE(percentDecoded("%c3").has_value());
    EXPECT_EQ(percentDecoded("%2f%2F"), "//");
}

TEST(LibraryNames, SanitisesTypedNames) {
    const struct {
        std::string typed;
        std::string sanitised;
    } cases[] = {
        {"Kick: 50% / Loop?", "Kick- 50% - Loop?"},
        {".hidden", "-hidden"},
        {"  .dot  ", "-dot"},
        {" \n\t  \r\n", ""},
        {"///", "---"},
        {"::", "--"},
        {"  🥁 Kit\n", "🥁 Kit"},
        {"Cafe\u0301", "Cafe\u0301"},
        {"a..b", "a..b"},
    };
    // Slashes and colons become dashes. Outer whitespace, including newlines, is trimmed before a
    // leading dot becomes a dash, and inner dots stay.
    for (const auto& c : cases) EXPECT_EQ(sanitizedLibraryName(c.typed), c.sanitised) << c.typed;
}

TEST(LibraryNames, NamesForStorageKeepThirtyCharactersAndFitAFileName) {
    EXPECT_EQ(libraryNameForStorage(std::string(40, 'a')), std::string(30, 'a'));
    // Combining marks stay with their letter: 30 characters, not 30 code points.
    std::string accented;
    for (int i = 0; i < 35; ++i) accented += "e\u0301";
    EXPECT_EQ(platform::graphemeCount(libraryNameForStorage(accented)), 30u);

    // A family emoji is 25 bytes: thirty of them would need 750, so whole ones are dropped.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    std::string families;
    for (int i = 0; i < 30; ++i) families += family;
    const std::string cut = libraryNameForStorage(families);
    EXPECT_EQ(platform::graphemeCount(cut), 10u);
    EXPECT_EQ(cut.size(), 250u);
    EXPECT_TRUE(libraryNameFitsFileSystem(cut));
    EXPECT_FALSE(libraryNameFitsFileSystem(families));

    // Escaped ASCII counts three bytes a character; thirty of them still fit.
    EXPECT_EQ(libraryNameForStorage(std::string(30, '?')), std::string(30, '?'));

    // One character too long for any file name leaves nothing, which the dialogs refuse.
    std::string stacked = "e";
    // One e followed by 200 acute marks is a single grapheme of 401 bytes.
    for (int i = 0; i < 200; ++i) stacked += "\u0301";
    EXPECT_EQ(libraryNameForStorage(stacked), "");
    // The name is sanitised first: it trims to '/', which then becomes a dash.
    EXPECT_EQ(libraryNameForStorage(" / "), "-");
}

TEST(LibraryNames, PresetItemPathKeysEscapeSlashesAndPercents) {
    const std::vector<std::string> components{"My/Kit", "100%", "snare.wav"};
    // Each component has '/' and '%' escaped before the components are joined with '/'. This way a
    // literal '%2F' in a name comes back intact instead of turning into a slash.
    EXPECT_EQ(presetItemPathKey(components), "My%2FKit/100%25/snare.wav");
    EXPECT_EQ(presetItemPathComponents("My%2FKit/100%25/snare.wav"), components);
    EXPECT_EQ(presetItemPathKey({"a%2Fb"}), "a%252Fb");
    EXPECT_EQ(presetItemPathComponents("a%252Fb"), std::vector<std::string>{"a%2Fb"});
    // Empty segments from doubled, leading or trailing slashes are dropped.
    EXPECT_EQ(presetItemPathComponents("//Home//Kit/"), (std::vector<std::string>{"Home", "Kit"}));
    EXPECT_EQ(presetItemPathKey({}), "");
}

TEST(LibraryNames, SizeAndLevelTexts) {
    const struct {
        std::optional<int64_t> bytes;
        std::optional<std::string> text;
    } sizes[] = {
        {std::nullopt, std::nullopt}, {0, "0 KB"},           {-5, "0 KB"},          {1, "1 KB"},
        {1024, "1 KB"},               {1025, "2 KB"},        {1024000, "1000 KB"},  {1024001, "1.0 MB"},
        {1536000, "1.5 MB"},          {INT64_MAX, "8796093022208.0 MB"},
    };
    // Sizes up to 1,024,000 bytes round up to whole KB, so 1025 bytes is 2 KB. Larger sizes show
    // megabytes of 1,048,576 bytes to one decimal: 1,536,000 bytes is 1.46, shown as 1.5, and
    // INT64_MAX is 2^43.
    for (const auto& c : sizes) EXPECT_EQ(fileSizeText(c.bytes), c.text) << c.bytes.value_or(-1);

    const struct {
        int64_t level;
        std::string text;
    } levels[] = {{-3, "-inf dB"}, {0, "-inf dB"}, {1, "-40.0 dB"}, {50, "-6.0 dB"}, {99, "-0.1 dB"}, {100, "0.0 dB"}, {150, "0.0 dB"}};
    // The expected texts match 20·log10(level/100) with the level clamped to 100. So 50 gives -6.0
    // dB and 1 gives -40.0, while 0 or below is shown as -inf.
    for (const auto& c : levels) EXPECT_EQ(auditionLevelText(c.level), c.text) << c.level;

    EXPECT_EQ(megabytesText(524288), "0.5 MB");
    EXPECT_EQ(megabytesText(-1), "0.0 MB");
}

} // namespace
} // namespace kep
