/*
 * Converts between UTF-8 and the ABI's 16-bit strings. decodeUtf8 reads one code point at a time;
 * toUtf16 splits code points above U+FFFF into surrogate pairs, and toUtf8 joins valid pairs
 * before handing each code point to platform::appendUtf8. The fixed-buffer copies keep at most
 * capacity minus one units, always write a terminating zero, and back off so that no surrogate
 * pair or UTF-8 sequence is cut.
 */
#include "vst3/support/StringConvert.h"

#include "platform/Utf8.h"

namespace kep::vst3 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; malformed sequences give U+FFFD.
char32_t decodeUtf8(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    // Bytes below 0x80 are ASCII and are their own code point; only the lead byte has been
    // consumed at this point.
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead's high bits give the sequence length: 110xxxxx is two bytes, 1110xxxx three,
    // 11110xxx four. A stray continuation byte or a byte of 0xF8 and up is replaced, and only that
    // one byte is consumed.
    if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; minimum = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; minimum = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; minimum = 0x10000; }
    else return kReplacement;
    for (int k = 0; k < extra; ++k) {
        // A missing or non-continuation byte ends the sequence with i left on it, so the next call
        // decodes that byte afresh instead of swallowing it.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    // Overlong forms (C0 80 gives 0, below the two-byte minimum 0x80), values past U+10FFFF and
    // encoded surrogates all become U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

} // namespace

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    // Each UTF-8 byte yields at most one unit, because a four-byte sequence becomes two units, so
    // this reserve is never exceeded.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D, giving 0xD83D, and
            // 0xF600 & 0x3FF is 0x200, giving 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        // Only a high surrogate directly followed by a low one is joined; a lone half of either
        // kind becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = kReplacement;
        }
        platform::appendUtf8(out, unit);
    }
    return out;
}

std::string toUtf8(const int16* text, size_t maxChars) {
    if (text == nullptr) return {};
    size_t n = 0;
    while (n < maxChars && text[n] != 0) ++n;
    std::u16string units(n, u'\0');
    for (size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(text[i]);
    return toUtf8(units);
}

std::string toUtf8(const String128 text) { return toUtf8(text, 128); }

void copyToUtf16(std::string_view utf8, int16* out, size_t capacity) {
    if (out == nullptr || capacity == 0) return;
    const std::u16string units = toUtf16(utf8);
    // One unit is kept for the terminator: a capacity of 128 holds at most 127 units.
    size_t n = units.size() < capacity - 1 ? units.size() : capacity - 1;
    // Do not leave half of a surrogate pair at the end.
    if (n > 0 && n < units.size() && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16>(units[i]);
    out[n] = 0;
}

void copyToString128(std::string_view utf8, String128 out) { copyToUtf16(utf8, out, 128); }

void copyToAscii(std::string_view text, char* out, size_t capacity) {
    if (out == nullptr || capacity == 0) return;
    size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    // Backing up is needed only when the text was cut; text that fits whole is copied as it is.
    if (n < text.size()) {
        // Back up to the start of a UTF-8 sequence so that no character is cut in half.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    for (size_t i = 0; i < n; ++i) out[i] = text[i];
    out[n] = 0;
}

} // namespace kep::vst3
