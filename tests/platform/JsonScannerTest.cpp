// The token reader that finds values where they stand: it takes and refuses what the JSON parser
// takes and refuses (framing and every number form too), tells each token's place, reads keys with
// their escapes and passes over containers whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/JsonScanner.h"

namespace kep::platform {
namespace {

using Token = JsonScanner::Token;

// The tokens of text, each with its text; ends with end or error.
std::vector<std::pair<Token, std::string>> tokens(std::string_view text) {
    JsonScanner scanner(text);
    std::vector<std::pair<Token, std::string>> out;
    for (;;) {
        const Token token = scanner.next();
        out.emplace_back(token, std::string(scanner.tokenText()));
        if (token == Token::end || token == Token::error) return out;
    }
}

bool scansWhole(std::string_view text) { return tokens(text).back().first == Token::end; }

TEST(JsonScanner, TakesAndRefusesWhatTheParserDoes) {
    const std::string deep(600, '[');
    const std::string bom = "\xEF\xBB\xBF";
    const std::string zero(1, '\0');
    const std::string cases[] = {
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        R"(  [1, -0, 0.5, -2.5e-3, 1E+9, 12]  )",
        R"("caf\u00e9 \ud83d\ude00 \" \\ \/ \b\f\n\r\t")",
        "\"ünïcode ✓\"",
        "{}",
        "[]",
        "7",
        R"({"a": 1,})",
        R"([1, 2,])",
        R"({"a" 1})",
        R"({"a": 1 "b": 2})",
        R"({1: 2})",
        R"(["open)",
        R"(["bad \x escape"])",
        R"(["\u12G4"])",
        R"(["\ud800"])",
        R"(["\udc00\ud800"])",
        "[\"tab\tinside\"]",
        "[\"\xC3\x28\"]",
        "[01]",
        "[1.]",
        "[-]",
        "[.5]",
        "[1e]",
        "[tru]",
        "[nul]",
        R"({"a": [1, 2})",
        R"([1, 2]])",
        R"({"a": 1} {"b": 2})",
        "",
        "   ",
        deep + std::string(600, ']'),
        // Framing: a byte-order mark at the start only, and a zero byte ending the text where a
        // token could start.
        bom + R"({"a": 1})",
        bom + bom + R"({"a": 1})",
        "\xEF\xBB{}",
        " " + bom + "{}",
        R"({"a": 1})" + zero,
        R"({"a": 1})" + zero + R"(garbage {"[)",
        "7" + zero + "1",
        R"({"a": 1)" + zero + "}",
        "[1" + zero + "]",
        "\"a" + zero + "b\"",
        "tr" + zero + "ue",
        zero,
        bom + zero,
        "{}" + zero + deep,
        // Every number form: what overflows a double is refused, what underflows reads.
        "[1e400]",
        "[-1e400]",
        "[1e-400]",
        "[1.7976931348623157e308, 1.7976931348623159e308]",
        "[-9223372036854775809, 18446744073709551616, 9223372036854775808]",
        "[" + std::string(309, '9') + "]",
        "[" + std::string(308, '9') + ".5]",
        "[0.0000000000000000000000000000000001e-400, 1E+0, 0e99999]",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_EQ(scansWhole(text), json::parse(text).has_value());
    }
    // Nesting deeper than any document of ours is refused, though the parser underneath would go on.
    EXPECT_FALSE(json::parse(deep + std::string(600, ']')).has_value());
    EXPECT_TRUE(json::parse("{}" + zero + deep).has_value()) << "nesting past the end is never read";
    EXPECT_FALSE(scansWhole("[1e400]"));
    EXPECT_TRUE(scansWhole(bom + R"({"a": 1})" + zero + "{"));
}

// Where the parser passes over framing, the tokens keep their places in the text as given.
TEST(JsonScanner, TellsPlacesInTheTextAsGiven) {
    const std::string text = "\xEF\xBB\xBF{\"a\": 1}" + std::string(1, '\0') + "{";
    JsonScanner scanner(text);
    ASSERT_EQ(scanner.next(), Token::objectBegin);
    EXPECT_EQ(scanner.tokenBegin(), 3u);
    ASSERT_EQ(scanner.next(), Token::key);
    ASSERT_EQ(scanner.next(), Token::number);
    EXPECT_EQ(scanner.tokenText(), "1");
    ASSERT_EQ(scanner.next(), Token::objectEnd);
    ASSERT_EQ(scanner.next(), Token::end);
    EXPECT_EQ(scanner.tokenBegin(), 11u);
}

TEST(JsonScanner, TellsEachTokenAndItsPlace) {
    const std::string text = R"({"slots": [{"pan": 30}, "x"], "n": null})";
    const std::vector<std::pair<Token, std::string>> expected = {
        {Token::objectBegin, "{"}, {Token::key, R"("slots")"}, {Token::arrayBegin, "["},
        {Token::objectBegin, "{"}, {Token::key, R"("pan")"},   {Token::number, "30"},
        {Token::objectEnd, "}"},   {Token::string, R"("x")"},  {Token::arrayEnd, "]"},
        {Token::key, R"("n")"},    {Token::literal, "null"},   {Token::objectEnd, "}"},
        {Token::end, ""}};
    EXPECT_EQ(tokens(text), expected);

    JsonScanner scanner(text);
    ASSERT_EQ(scanner.next(), Token::objectBegin);
    ASSERT_EQ(scanner.next(), Token::key);
    EXPECT_EQ(scanner.tokenBegin(), 1u);
    ASSERT_EQ(scanner.next(), Token::arrayBegin);
    const size_t arrayAt = scanner.tokenBegin();
    // Passing over the array ends on its closing bracket.
    EXPECT_EQ(scanner.skipValue(Token::arrayBegin), Token::arrayEnd);
    EXPECT_EQ(text.substr(arrayAt, scanner.tokenEnd() - arrayAt), R"([{"pan": 30}, "x"])");
    EXPECT_EQ(scanner.depth(), 1u);
    EXPECT_EQ(scanner.next(), Token::key);
    EXPECT_EQ(scanner.decodedString(), "n");
}

TEST(JsonScanner, ReadsKeysWithTheirEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {R"("output_pan")", "output_pan"},
        {R"("output\u005fpan")", "output_pan"},
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [text, decoded] : cases) {
        const std::string object = "{" + text + ": 1}";
        JsonScanner scanner(object);
        ASSERT_EQ(scanner.next(), Token::objectBegin);
        ASSERT_EQ(scanner.next(), Token::key) << text;
        EXPECT_EQ(scanner.decodedString(), decoded) << text;
    }
    JsonScanner scanner(R"(["a long key"])");
    scanner.next();
    scanner.next();
    EXPECT_EQ(scanner.decodedString(4), std::nullopt);
}

} // namespace
} // namespace kep::platform
