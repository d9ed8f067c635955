#pragma once
// JSON reading and writing over nlohmann::json. The readers tell integers, floating-point numbers,
// booleans and strings apart (nlohmann converts between them freely); the writers produce exact,
// repeatable text: object keys are always sorted, because nlohmann::json keeps them in a std::map.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kep::platform::json {

// Deeper documents are refused: copying or writing them would recurse past the stack.
inline constexpr int kMaxDepth = 512;

// Never throws; nullopt for anything that is not one complete JSON text in valid UTF-8.
std::optional<nlohmann::json> parse(std::string_view text);
// As parse, but the long string values of the members named `member` stay where they are in
// `text` instead of being copied (a state's samples are megabytes of Base64): the document holds
// a reference in their place, which only stringText reads. `text` must outlive the document.
std::optional<nlohmann::json> parseLeavingLongStringsInText(std::string_view text, std::string_view member);
// A string value's characters, or those of a string left in its text; nullopt for any other value.
std::optional<std::string_view> stringText(const nlohmann::json& value);
// Whether a string value's characters are Base64 that base64DecodedSize accepts, for a plain
// string, a string left in its text and a string a JsonStringSkipper read without keeping it;
// nullopt for any other value.
std::optional<bool> stringIsBase64(const nlohmann::json& value);
// Stands for a string read and checked but not kept: only whether it is Base64 remains.
nlohmann::json skippedString(bool base64);

// Member readers: nullopt / nullptr when `object` is not an object, the member is missing,
// null, or of another kind.
std::optional<int64_t> integer(const nlohmann::json& object, std::string_view key);  // integers only
// Integers, and floating-point values that name one (5.0), as other JSON writers write integers.
std::optional<int64_t> wholeInteger(const nlohmann::json& object, std::string_view key);
std::optional<double> floating(const nlohmann::json& object, std::string_view key);  // floating-point only
std::optional<double> number(const nlohmann::json& object, std::string_view key);    // either kind
std::optional<bool> boolean(const nlohmann::json& object, std::string_view key);
std::optional<std::string> string(const nlohmann::json& object, std::string_view key);
const nlohmann::json* object(const nlohmann::json& object, std::string_view key);
const nlohmann::json* array(const nlohmann::json& object, std::string_view key);

// The same kind tests on a value itself, for array elements.
std::optional<int64_t> asInteger(const nlohmann::json& value);
// An integer, or a finite floating-point value with no fraction within 64 bits (5.0, 1e3, -0.0).
std::optional<int64_t> asWholeInteger(const nlohmann::json& value);
std::optional<double> asFloating(const nlohmann::json& value);
std::optional<double> asNumber(const nlohmann::json& value);

struct WriteStyle {
    int indent = -1;                          // spaces per level; negative writes everything on one line
    bool spaceBeforeColon = false;            // "key" : value
    bool spaceAfterColon = false;             // "key": value (compact output never has spaces)
    bool escapeSlashes = false;               // "/" written as "\/"
    bool blankLineInEmptyContainers = false;  // pretty "{\n\n}" rather than "{}"

    // Two-space indent, `"key" : value`, "\/" and "{\n\n}" for empty containers.
    static WriteStyle foundationPretty();
    // One line, no spaces.
    static WriteStyle compactSorted();
    // n spaces per level, `"key": value`.
    static WriteStyle indented(int n);
};

// Doubles are written in their shortest form that reads back to the same value, keeping ".0" on
// integral values so they stay floating-point; NaN and infinities (not JSON) are written as null.
// Invalid UTF-8 in strings becomes U+FFFD. Non-ASCII text is written as UTF-8, not escaped.
std::string write(const nlohmann::json& value, const WriteStyle& style);

// Shortest round-trip text of a double, as `write` uses it ("0.1", "1.0", "1e+16").
std::string formatDouble(double value);

} // namespace kep::platform::json
