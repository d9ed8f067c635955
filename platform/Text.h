#pragma once
// Text rules that users see: characters are user-perceived characters (grapheme clusters), case
// rules are Unicode's, and lists sort the way a file manager does. All text is UTF-8; invalid
// bytes are read as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Utf8.h"

namespace kep::platform {

size_t graphemeCount(std::string_view text);
// The first n user-perceived characters.
std::string prefixGraphemes(std::string_view text, size_t n);
// The longest prefix of at most maxBytes bytes that ends on a character boundary, so that neither
// a multi-byte sequence nor a character with its combining marks or emoji modifiers is split.
std::string truncateUtf8Bytes(std::string_view text, size_t maxBytes);

// Equal under full case folding and canonical equivalence ("STRASSE" equals "straße").
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// File-manager order: case-insensitive, digit runs compared by value ("a2" < "a10"), in the
// user's locale. <0, 0 or >0.
int finderCompare(std::string_view a, std::string_view b);
// Case-insensitive order in the user's locale, without the numeric rule.
int caseInsensitiveCompare(std::string_view a, std::string_view b);

// White space and line breaks removed at both ends.
std::string trimmed(std::string_view text);
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);
// Only A-Z lowered: for keys and version tags that are ASCII by definition.
std::string asciiLowercased(std::string_view text);
// 0-15 for a hexadecimal digit of either case, -1 for anything else.
int hexDigitValue(char c);

} // namespace kep::platform
