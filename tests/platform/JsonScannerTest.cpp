// The token reader that finds values where they stand: it takes and refuses what the JSON parser
// takes and refuses, tells each token's place, reads keys with their escapes and passes over
// containers whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        const bool parsed = !nlohmann::json::parse(text, nullptr, false).is_discarded();
        // Nesting deeper than any document of ours is refused, though the parser would go on.
        EXPECT_EQ(scansWhole(text), parsed && text != deep + std::string(600, ']'));
    }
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
