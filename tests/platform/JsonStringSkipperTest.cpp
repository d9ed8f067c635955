// The skipper against json::parse on the whole text: the same refusals, the same values, and for
// every string value of "sample_data" the same Base64 judgement as the parsed string's, whatever
// pieces the text comes in.

#include "platform/JsonStringSkipper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/Json.h"
#include "tests/support/JudgedSampleTexts.h"

namespace kep::platform {
namespace {

// Feeds the text in consecutive pieces of piece bytes, the last one shorter when the size is no
// multiple, then lets finish decide; a text of 10 bytes with piece 3 goes in as 3, 3, 3 and 1, and
// an empty text is never fed at all. piece has to be at least one, since at only advances by it.
std::optional<nlohmann::json> skipped(const std::string& text, size_t piece) {
    JsonStringSkipper skipper("sample_data");
    for (size_t at = 0; at < text.size(); at += piece) skipper.feed(std::string_view(text).substr(at, piece));
    return skipper.finish();
}

// Fills bytes with i * 37 + 11 cut to eight bits, so the data varies from byte to byte: i = 0
// gives 11, i = 1 gives 48, and i = 7 gives 270, kept as 14. Sizes of 4 and 5 leave one and two
// bytes past a multiple of three.
std::string base64Of(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    return base64Encode(data);
}

// Writes each "/" as the JSON escape "\/", which reads back as the same character, so the parsed
// string is unchanged while its text holds escapes throughout.
std::string withSlashesEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '/' ? std::string("\\/") : std::string(1, c);
    return out;
}

// The sample text goes in verbatim, so any escape it spells is a JSON escape of the slot; the
// trailing root_key member makes the reader carry on past the string.
std::string slot(const std::string& sampleText) { return R"({"sample_data":")" + sampleText + R"(","root_key":60})"; }

TEST(JsonStringSkipper, RefusesAndReadsAsTheParserDoesWhateverThePieces) {
    const std::string long64 = base64Of(6000);  // has "/" and "+", ends without padding
    // Built as a one-character string because a "\0" literal added to a std::string would stop at
    // the zero and add nothing.
    const std::string kZero(1, '\0');
    const std::string texts[] = {
        // Sample texts the parser takes, Base64 or not.
        "{\"slots\":[" + slot(long64) + "," + slot(base64Of(4)) + "," + slot(base64Of(5)) + "," + slot("") + "]}",
        "{\"slots\":[" + slot(withSlashesEscaped(long64)) + "]}",
        "{\"slots\":[" + slot(long64.substr(0, 4000) + "\\u0041\\u002b\\u002F" + long64.substr(4003)) + "]}",
        "{\"slots\":[" + slot("QUJD\\u0044\\u003d") + "," + slot("QUI\\u003D") + "]}",  // "=" written as escapes
        "{\"slots\":[" + slot("QUI=") + "," + slot("QQ==") + "," + slot("Q===") + "," + slot("====") + "]}",
        "{\"slots\":[" + slot("QQ==QQ==") + "," + slot("QUJ") + "," + slot("Q=I=") + "," + slot("QQ=\\u003d") + "]}",
        "{\"slots\":[" + slot(long64 + "!") + "," + slot("QUJD\\n") + "," + slot("QU\\\"D") + "]}",
        "{\"slots\":[" + slot("QU\\\\D") + "]}",
        "{\"slots\":[" + slot("QUJD\\u0000") + "," + slot("QUJD\x7F") + "," + slot("QUJD\\b\\f\\r\\t") + "]}",
        "{\"slots\":[" + slot(long64 + "\xC3\xA9") + "," + slot("\xE2\x82\xAC\xF0\x9F\x8E\xB9QUJD") + "]}",
        "{\"slots\":[" + slot("QUJD\\u00e9") + "," + slot("\\ud83c\\udfb9QUJD") + "," + slot("\\uD83C\\uDFB9") + "]}",
        "{\"slots\":[" + slot("\\u0002B") + "," + slot("\\u0002N") + "],\"other\":\"\\u0002B\"}",
        // Sample texts the parser refuses.
        "{\"slots\":[" + slot(long64 + "\x01") + "]}",
        "{\"slots\":[" + slot(long64.substr(0, 3000) + "\xC3\x28" + long64.substr(3000)) + "]}",
        "{\"slots\":[" + slot("QUJD\xED\xA0\x80") + "]}",   // a surrogate in UTF-8
        "{\"slots\":[" + slot("QUJD\xC0\xAF") + "]}",       // an overlong form
        "{\"slots\":[" + slot("QUJD\xE0\x80\x80") + "]}",
        "{\"slots\":[" + slot("QUJD\xF4\x90\x80\x80") + "]}",
        "{\"slots\":[" + slot("QUJD\xF0\x9F\x8E") + "]}",   // cut short by the quote
        "{\"slots\":[" + slot("QUJD\xFF") + "]}",
        "{\"slots\":[" + slot("QUJD\\x") + "]}",
        "{\"slots\":[" + slot("QUJD\\u12G4") + "]}",
        "{\"slots\":[" + slot("QUJD\\ud800") + "]}",
        "{\"slots\":[" + slot("QUJD\\ud800\\u0041") + "]}",
        "{\"slots\":[" + slot("QUJD\\ud800x") + "]}",
        "{\"slots\":[" + slot("QUJD\\udc00") + "]}",
        "{\"slots\":[{\"sample_data\":\"" + long64,
        "{\"slots\":[{\"sample_data\":\"" + long64 + "\\",
        // Members of that name that hold no string, or stand elsewhere, and keys that spell it.
        R"({"slots":[{"sample_data":12},{"sample_data":null},{"sample_data":["QUJD"]}]})",
        R"({"slots":[{"sample_data":{"sample_data":"QUJD"}}]})",
        R"({"sample_data":"QUJD","kep_steps":{"tracks":[{"sample_data":"!!"}]}})",
        R"({"list":[["sample_data","QUJD"]],"a":"sample_data"})",
        R"({"sample\u005fdata":"!!","sample_dat\u0061":"QUJD","Sample_data":"!!"})",
        R"({"sample_data ":"!!","sample_data\u0000":"!"})",
        R"({"sample_data":"QUJD","sample_data":"!!"})",
        R"({ "sample_data"  :  "QUJD" , "x" : "sample_data" , "y" : [ "sample_data" , "!!" ] })",
        "{\"other\":\"" + long64 + "\",\"" + long64 + "\":\"!!\"}",
        // Structure the parser refuses.
        R"({"sample_data" "QUJD"})",
        R"({"sample_data":"QUJD")",
        R"({"sample_data":"QUJD"}})",
        R"(]{"sample_data":"QUJD"})",
        R"({"sample_data":"QUJD"} x)",
        R"({"sample_data":"QUJD",})",
        "",
        // The parser stops at a zero byte between tokens, whatever follows; one inside a token is
        // an error.
        "2" + kZero + "x \"d:]]} \"sample_data\":\"!",
        "{\"sample_data\":\"QUJD\"} " + kZero + std::string(600, '[') + "\"",
        "{\"sample_data\":\"QUJD\"}" + kZero + std::string(600, '['),
        "[1," + kZero + "2]",
        "{\"sample_data\":" + kZero + "\"QUJD\"}",
        "{\"sample_data\":\"QU" + kZero + "JD\"}",
        "\xEF\xBB\xBF{\"sample_data\":\"QUJD\"}",
        "\xEF\xBB{\"sample_data\":\"QUJD\"}",
        // Depth: the parser's limit, one beyond it, and far beyond.
        std::string(511, '[') + "{\"sample_data\":\"QUJD\"}" + std::string(511, ']'),
        std::string(512, '[') + "{\"sample_data\":\"QUJD\"}" + std::string(512, ']'),
        std::string(100000, '[') + std::string(100000, ']'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 120));
        const std::optional<nlohmann::json> expected = json::parse(text);
        // Small pieces cut quotes, escapes and multi-byte sequences at every place; text.size() +
        // 1 feeds the whole text in one piece.
        for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, text.size() + 1}) {
            const std::optional<nlohmann::json> got = skipped(text, piece);
            // An assertion, so a mismatch ends the test before *got or *expected is read.
            ASSERT_EQ(got.has_value(), expected.has_value()) << "pieces of " << piece;
            if (got) {
                // The documents are compared through their judged sample texts, since the
                // skipper's document holds a judgement in place of each skipped string, as the
                // second test shows.
                EXPECT_EQ(test::judgedSampleTexts(*got), test::judgedSampleTexts(*expected)) << "pieces of " << piece;
            }
        }
    }
}

TEST(JsonStringSkipper, KeepsNoneOfTheSkippedTextAndNoOtherStringIsTakenForOne) {
    // 30000 bytes give 40000 Base64 characters, long enough to be skipped.
    const std::string sample = base64Of(30000);
    // The same text appears twice, once as a sample_data value to be dropped and once as the value
    // of "name", which has to survive whole.
    const std::string text = "{\"slots\":[" + slot(sample) + "],\"name\":\"" + sample + "\"}";
    JsonStringSkipper skipper("sample_data");
    skipper.feed(text);
    // The bound allows the text minus one copy of the sample, plus 64 bytes of slack: with a
    // 40000-character sample the kept size must stay below the text size less 39936, so the "name"
    // copy may be kept but the skipped one may not.
    EXPECT_LT(skipper.keptSize(), text.size() - sample.size() + 64);
    const std::optional<nlohmann::json> document = skipper.finish();
    ASSERT_TRUE(document);
    const nlohmann::json& skippedText = (*document)["slots"][0]["sample_data"];
    EXPECT_EQ(json::stringIsBase64(skippedText), true);
    EXPECT_FALSE(json::stringText(skippedText)) << "only the judgement stays";
    EXPECT_EQ((*document)["name"], sample);
}

} // namespace
} // namespace kep::platform
