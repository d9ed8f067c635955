/*
 * Checks the json helpers against exact texts and against nlohmann::json::parse itself: the
 * writer's styles and escapes, formatDouble's number text, parse refusing bad or overly deep text
 * by returning an empty optional instead of throwing, parseLeavingLongStringsInText with
 * stringText reading strings left in the source text, and the typed readers that take members of
 * one kind only. Refused and accepted cases sit side by side, so a reader grown too strict or too
 * loose fails either way.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace kep::platform {
namespace {

const char* kDocument = R"({"b":"a/b","a":{"z":[1,2.5,{},true,null],"\u00e9":"\u00fc\u6f22"},"c":[],"d":-7})";

TEST(JsonWriter, FoundationPrettyMatchesExactText) {
    auto doc = json::parse(kDocument);
    ASSERT_TRUE(doc);
    // foundationPretty sorts keys, separates with " : ", indents by two spaces, writes an empty
    // object or array as its brackets around a blank line, and escapes "/" as "\/".
    const std::string expected =
        "{\n"
        "  \"a\" : {\n"
        "    \"z\" : [\n"
        "      1,\n"
        "      2.5,\n"
        "      {\n"
        "\n"
        "      },\n"
        "      true,\n"
        "      null\n"
        "    ],\n"
        "    \"\xC3\xA9\" : \"\xC3\xBC\xE6\xBC\xA2\"\n"
        "  },\n"
        "  \"b\" : \"a\\/b\",\n"
        "  \"c\" : [\n"
        "\n"
        "  ],\n"
        "  \"d\" : -7\n"
        "}";
    EXPECT_EQ(json::write(*doc, json::WriteStyle::foundationPretty()), expected);
}

TEST(JsonWriter, CompactAndIndentedForms) {
    auto doc = json::parse(kDocument);
    ASSERT_TRUE(doc);
    EXPECT_EQ(json::write(*doc, json::WriteStyle::compactSorted()),
              "{\"a\":{\"z\":[1,2.5,{},true,null],\"\xC3\xA9\":\"\xC3\xBC\xE6\xBC\xA2\"},\"b\":\"a/b\",\"c\":[],\"d\":-7}");
    nlohmann::json small = {{"k", {1, 2}}, {"e", nlohmann::json::object()}};
    // indented(4) uses ": " and writes an empty object as "{}", unlike foundationPretty.
    EXPECT_EQ(json::write(small, json::WriteStyle::indented(4)),
              "{\n    \"e\": {},\n    \"k\": [\n        1,\n        2\n    ]\n}");
    auto style = json::WriteStyle::compactSorted();
    style.escapeSlashes = true;
    EXPECT_EQ(json::write(nlohmann::json("/x/"), style), "\"\\/x\\/\"");
}

TEST(JsonWriter, EscapesControlCharactersAndQuotes) {
    nlohmann::json v = std::string("q\"b\\n\n\t\x01\x7f", 9);
    EXPECT_EQ(json::write(v, json::WriteStyle::compactSorted()), "\"q\\\"b\\\\n\\n\\t\\u0001\x7f\"");
}

TEST(JsonWriter, LongStringsWithScatteredEscapesReadBack) {
    std::string text;
    // Every 97th step, from i = 0, puts in a slash, quote, newline and backslash, so the text
    // begins with "/" and, with the slash added after the loop, ends with one too.
    for (int i = 0; i < 5000; ++i) text += (i % 97 == 0) ? "/\"\n\\" : "abcdefgh";
    text += '/';
    auto style = json::WriteStyle::foundationPretty();
    const std::string written = json::write(nlohmann::json(text), style);
    // Since the text starts with "/", an unescaped slash would follow the opening quote directly.
    EXPECT_EQ(written.find("\"/"), std::string::npos);
    EXPECT_EQ(written.find(" /"), std::string::npos);
    const auto back = json::parse(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get<std::string>(), text);
}

TEST(JsonWriter, ReplacesInvalidUtf8InsteadOfThrowing) {
    nlohmann::json v;
    // The key holds a lone 0xFF; the value holds 0xC3 cut short by "(" and a UTF-8 encoded
    // surrogate, ED A0 80.
    v[std::string("k\xFF")] = std::string("a\xC3(b\xED\xA0\x80");
    std::string out;
    ASSERT_NO_THROW(out = json::write(v, json::WriteStyle::compactSorted()));
    // Each bad byte becomes U+FFFD, EF BF BD: one for 0xFF, one for the cut-short 0xC3 while "("
    // stays, and three for the surrogate's three bytes.
    EXPECT_EQ(out, "{\"k\xEF\xBF\xBD\":\"a\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}");
    // The output is valid JSON again.
    EXPECT_TRUE(json::parse(out));
}

TEST(JsonWriter, DoublesInShortestRoundTripForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},       {1.0, "1.0"},         {-2.5, "-2.5"},       {0.0, "0.0"},
        {1e16, "1e+16"},    {1e15, "1e+15"}, {1e14, "100000000000000.0"},               {123.456, "123.456"},
        {0.0001, "0.0001"}, {0.00001, "1e-05"},   {1.5e-7, "1.5e-07"},  {1.0 / 3.0, "0.3333333333333333"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "null"}, {INFINITY, "null"},
    };
    // The cases mark where formatDouble switches form: 1e14 stays fixed with ".0" while 1e15 takes
    // an exponent, and 0.0001 stays fixed while 0.00001 becomes 1e-05 with a two-digit exponent.
    for (const auto& c : cases) {
        EXPECT_EQ(json::formatDouble(c.value), c.text) << c.value;
        // NaN and infinity are written as null, which reads back as no double, so only finite
        // values go round.
        if (std::isfinite(c.value)) {
            auto back = json::parse(c.text);
            ASSERT_TRUE(back) << c.text;
            EXPECT_EQ(back->get<double>(), c.value);
        }
    }
}

TEST(JsonParse, RefusesInvalidTextWithoutThrowing) {
    // Each is refused for its own reason: empty, unclosed, a trailing comma, a missing value, a
    // non-JSON literal, a leading zero, an invalid UTF-8 byte, text after the value, and single
    // quotes.
    for (const char* text : {"", "{", "[1,]", "{\"a\":}", "nan", "01", "\"\xFF\"", "{} x", "'a'"}) {
        EXPECT_FALSE(json::parse(text)) << text;
    }
    EXPECT_TRUE(json::parse(" {\"a\": [1, 2]} \n"));
    // Nesting too deep to copy or write safely is refused; ordinary depth is fine.
    EXPECT_FALSE(json::parse(std::string(100000, '[') + std::string(100000, ']')));
    EXPECT_TRUE(json::parse(std::string(100, '[') + std::string(100, ']')));
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(json::parse("\"" + std::string(1000, '[') + "\""));
}

// Long string values (the Base64 of samples) take a faster road through the reader; whatever the
// text, the reader must still answer exactly what the JSON library answers.
TEST(JsonParse, LongStringsReadExactlyAsTheLibraryReadsThem) {
    const std::string base64 = [] {
        std::string text;
        // Since 7 and 64 share no factor, i * 7 % 64 visits all 64 characters in every run of 64
        // steps, so "+" and "/" appear: i = 9 gives 63, the last character, "/".
        for (int i = 0; i < 9000; ++i) text += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i * 7 % 64];
        return text;
    }();
    std::string slashed;  // as the pretty writer puts "/"
    for (char c : base64) slashed += c == '/' ? std::string("\\/") : std::string(1, c);
    const std::string quoted = "\"" + base64 + "\"";
    const std::string cases[] = {
        "{\"sample_data\":" + quoted + ",\"n\":1}",
        "{\n  \"sample_data\" : \"" + slashed + "\"\n}",
        "[" + quoted + "," + quoted + ",{\"a\":[" + quoted + "]}]",
        "{" + quoted + ":1}",                                       // a long key
        "{" + quoted + " \n : 2, \"b\": " + quoted + "}",
        "[\"" + base64 + "\\n" + base64 + "\"]",                    // another escape
        "[\"" + base64 + "\\u00e9\"]",
        "[\"" + base64 + "\\\"" + base64 + "\"]",                   // an escaped quote inside
        "[\"" + base64 + "\xC3\xA9\"]",                              // UTF-8 inside
        "[\"\\u0001\", " + quoted + "]",                              // the reader's own mark, written by a document
        "{\"a\":" + quoted + ",\"a\":2}",                              // a duplicate key
        quoted,
        // Text the library refuses stays refused.
        "[" + quoted,
        "[\"" + base64,
        "{\"a\" " + quoted + "}",
        "[" + quoted + " " + quoted + "]",
        "[\"" + base64 + "\xFF\"]",
        "[\"" + base64 + "\x01\"]",
        "[\"" + base64 + "\\",                                     // ends on a backslash
        "[" + quoted + "] x",
    };
    for (const std::string& text : cases) {
        // The library's own answer, with exceptions off, is the reference; a refusal comes back as
        // a discarded value.
        const nlohmann::json expected = nlohmann::json::parse(text, nullptr, false);
        const std::optional<nlohmann::json> read = json::parse(text);
        ASSERT_EQ(read.has_value(), !expected.is_discarded()) << text.substr(0, 80);
        if (read) {
            EXPECT_TRUE(*read == expected) << text.substr(0, 80);
        }

        // Leaving the long strings of "sample_data" in the text changes nothing that stringText reads.
        const std::optional<nlohmann::json> left = json::parseLeavingLongStringsInText(text, "sample_data");
        // parseLeavingLongStringsInText must refuse exactly the texts the library refuses.
        ASSERT_EQ(left.has_value(), !expected.is_discarded()) << text.substr(0, 80);
        if (!left) continue;
        nlohmann::json resolved = *left;
        // An explicit stack walks every value; each binary value is a string left in the text, and
        // it is replaced by what stringText reads for it.
        std::vector<nlohmann::json*> pending{&resolved};
        while (!pending.empty()) {
            nlohmann::json* value = pending.back();
            pending.pop_back();
            if (value->is_structured()) {
                for (auto& child : *value) pending.push_back(&child);
            } else if (value->is_binary()) {
                const std::optional<std::string_view> kept = json::stringText(*value);
                ASSERT_TRUE(kept);
                // The view must lie within text itself, so text has to outlive the document for
                // its left strings to be read.
                EXPECT_GE(kept->data(), text.data());
                EXPECT_LE(kept->data() + kept->size(), text.data() + text.size()) << "read from the text itself";
                *value = std::string(*kept);
            }
        }
        EXPECT_TRUE(resolved == expected) << text.substr(0, 80);
    }
}

TEST(JsonParse, OnlyLongPlainStringsOfTheNamedMemberStayInTheText) {
    // 5000 characters is long enough that the named member's value is left in the text.
    const std::string base64(5000, 'Q');
    const std::string text = "{\"sample_data\":\"" + base64 + "\",\"other\":\"" + base64 +
                             "\",\"slots\":[{\"sample_data\":\"short\"},{\"sample_data\":\"" + base64 +
                             "\\/\"},{\"sample_data\":\"\\u0002" + base64 + "\"}]}";
    const std::optional<nlohmann::json> document = json::parseLeavingLongStringsInText(text, "sample_data");
    ASSERT_TRUE(document);
    EXPECT_TRUE((*document)["sample_data"].is_binary());
    EXPECT_EQ(json::stringText((*document)["sample_data"]), base64);
    EXPECT_TRUE((*document)["other"].is_string());
    const nlohmann::json& slots = (*document)["slots"];
    EXPECT_EQ(json::stringText(slots[0]["sample_data"]), "short");
    EXPECT_EQ(json::stringText(slots[1]["sample_data"]), base64 + "/") << "unescaped, so a string of its own";
    EXPECT_TRUE(slots[1]["sample_data"].is_string());
    // Text that spells control characters is a string like any other, never a reference.
    EXPECT_EQ(json::stringText(slots[2]["sample_data"]), "\x02" + base64);
    // stringText answers nothing for a number, nor for a binary value the parse did not make.
    EXPECT_FALSE(json::stringText(nlohmann::json(12)));
    EXPECT_FALSE(json::stringText(nlohmann::json::binary({1, 2, 3})));
}

TEST(JsonReaders, TellKindsApart) {
    auto doc = json::parse(
        R"({"i":3,"neg":-4,"f":3.0,"b":true,"s":"3","o":{},"a":[],"n":null,"big":18446744073709551615})");
    ASSERT_TRUE(doc);
    const auto& d = *doc;
    EXPECT_EQ(json::integer(d, "i"), 3);
    EXPECT_EQ(json::integer(d, "neg"), -4);
    // integer refuses 3.0 although it has no fraction; wholeInteger, tested below, accepts it.
    EXPECT_FALSE(json::integer(d, "f"));
    EXPECT_FALSE(json::integer(d, "b"));
    EXPECT_FALSE(json::integer(d, "s"));
    EXPECT_FALSE(json::integer(d, "big"));  // beyond int64
    EXPECT_EQ(json::floating(d, "f"), 3.0);
    EXPECT_FALSE(json::floating(d, "i"));
    EXPECT_EQ(json::number(d, "i"), 3.0);
    EXPECT_EQ(json::number(d, "f"), 3.0);
    EXPECT_FALSE(json::number(d, "s"));
    EXPECT_EQ(json::boolean(d, "b"), true);
    EXPECT_FALSE(json::boolean(d, "i"));
    EXPECT_EQ(json::string(d, "s"), "3");
    EXPECT_FALSE(json::string(d, "i"));
    EXPECT_NE(json::object(d, "o"), nullptr);
    EXPECT_EQ(json::object(d, "a"), nullptr);
    EXPECT_NE(json::array(d, "a"), nullptr);
    EXPECT_EQ(json::array(d, "o"), nullptr);
    for (const char* key : {"n", "missing"}) {
        EXPECT_FALSE(json::integer(d, key));
        EXPECT_FALSE(json::string(d, key));
        EXPECT_FALSE(json::boolean(d, key));
        EXPECT_EQ(json::object(d, key), nullptr);
    }
    // A non-object holds no members.
    EXPECT_FALSE(json::integer(nlohmann::json::array({1}), "0"));
    EXPECT_EQ(json::asInteger(nlohmann::json(7)), 7);
    EXPECT_FALSE(json::asInteger(nlohmann::json(7.5)));
    // Infinities are no JSON numbers and never reach a caller.
    EXPECT_FALSE(json::asFloating(nlohmann::json(INFINITY)));
    EXPECT_FALSE(json::asNumber(nlohmann::json(-INFINITY)));
}

// Integers as other JSON writers write them: a float with no fraction within 64 bits is the integer.
TEST(JsonReaders, WholeIntegersAreIntegersAndFloatsNamingOne) {
    // -9223372036854775808.0 is -2^63, exactly a double and int64's minimum, so it converts; its
    // positive twin is one past int64's maximum; -0.0 reads as 0 and 1e3 as 1000.
    const struct {
        const char* value;
        std::optional<int64_t> whole;
    } cases[] = {
        {"33", 33},
        {"-4", -4},
        {"33.0", 33},
        {"1e3", 1000},
        {"-0.0", 0},
        {"-9223372036854775808.0", std::numeric_limits<int64_t>::min()},
        {"33.5", std::nullopt},
        {"1e-3", std::nullopt},
        {"9223372036854775808.0", std::nullopt},  // one past the largest
        {"18446744073709551615", std::nullopt},
        {"\"33\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each value is wrapped as member v so both asWholeInteger on the value and wholeInteger
        // on the object are checked.
        const auto document = json::parse(std::string(R"({"v":)") + c.value + "}");
        ASSERT_TRUE(document);
        EXPECT_EQ(json::asWholeInteger((*document)["v"]), c.whole);
        EXPECT_EQ(json::wholeInteger(*document, "v"), c.whole);
    }
    EXPECT_FALSE(json::wholeInteger(nlohmann::json::array({1}), "0"));
    EXPECT_FALSE(json::asWholeInteger(nlohmann::json(INFINITY)));
    EXPECT_FALSE(json::asWholeInteger(nlohmann::json(NAN)));
}

} // namespace
} // namespace kep::platform
