#pragma once
// A JSON text read piece by piece, kept whole except the string values of the members of one name
// (a state's samples: megabytes of Base64). Those are checked as the JSON parser checks strings and
// judged as Base64 on their unescaped characters, and only that judgement stays. The text kept is
// then parsed as json::parse parses the whole text, so every other value and every refusal is the
// parser's own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kep::platform {

class JsonStringSkipper {
public:
    explicit JsonStringSkipper(std::string member);

    // The next piece of the text; pieces may split the text anywhere, inside escapes and UTF-8
    // sequences too.
    void feed(std::string_view piece);
    // Nothing exactly when json::parse refuses the whole text; otherwise its value, with each left
    // out string standing as a skippedString (stringIsBase64 answers for it).
    std::optional<nlohmann::json> finish();

    // The text kept so far: the whole text but the skipped strings' characters.
    size_t keptSize() const { return kept_.size(); }

private:
    // afterEnd: past a zero byte between tokens, where the parser stops reading; the rest is not kept.
    enum class Place : uint8_t { between, key, string, skipped, afterEnd };
    // Where a skipped string's reading stands, byte by byte, as the JSON lexer reads it.
    enum class Lexing : uint8_t { plain, escape, hexDigits, pairBackslash, pairU, utf8 };

    void between(char c);
    const char* copyString(const char* p, const char* end);
    const char* skipString(const char* p, const char* end);
    void skipByte(unsigned char c);
    void base64Character(unsigned char c);
    void endSkipped();
    void refuse() { refused_ = true; }
    bool keyNamesMember() const;

    std::string member_;
    std::string kept_;
    bool refused_ = false;
    Place place_ = Place::between;

    // Between tokens: the open containers, and what a string met now would be.
    std::string open_;
    bool keyNext_ = false;
    bool memberKey_ = false;  // the last key read names the member
    bool memberValueNext_ = false;

    // Inside a key or another string.
    bool escaped_ = false;
    std::string key_;  // a key's characters as written, while short enough to name the member
    bool keyTooLong_ = false;

    // Inside a skipped string.
    Lexing lexing_ = Lexing::plain;
    int hexDigits_ = 0;
    uint32_t codepoint_ = 0;
    bool secondOfPair_ = false;
    int utf8Left_ = 0;
    unsigned char utf8Low_ = 0;
    unsigned char utf8High_ = 0;
    uint64_t base64Length_ = 0;
    int base64Padding_ = 0;
    bool notBase64_ = false;
};

} // namespace kep::platform
