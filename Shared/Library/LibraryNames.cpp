/*
 * Converts library names between typed text, stored file names and dialog keys. Preset names are
 * percent-encoded byte by byte into file names and decoded back, with the raw name used when
 * decoding fails. Typed names are sanitised, then shortened by whole graphemes until the encoded
 * file name fits. Keys escape components so that "/" can join them, and the remaining functions
 * format sizes and levels with snprintf.
 */
#include "Shared/Library/LibraryNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Text.h"
#include "platform/Utf8.h"

namespace kep {

namespace {

bool isAllowedAscii(unsigned char c) {
    static constexpr std::string_view kPunctuation = " -_()[]{}.,;!'&+=@#$^~";
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Skipping past the replacement keeps an inserted "%" from being matched again: "%"
        // becomes "%25" once, not "%2525".
        at += to.size();
    }
}

std::string formatted(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

std::string encodePresetFileName(std::string_view name) {
    const std::string text = platform::sanitizeUtf8(name);
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes of characters beyond ASCII are copied whole: the text is valid UTF-8.
        if (c > 127 || isAllowedAscii(c)) {
            out.push_back(ch);
        } else {
            char escaped[4];
            // Each escaped byte takes three characters plus the terminator, e.g. ":" becomes
            // "%3A".
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    // Only the first character changes: "..x" becomes "%2E.x".
    if (!out.empty() && out.front() == '.') out.replace(0, 1, "%2E");
    return out;
}

std::optional<std::string> percentDecoded(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] != '%') {
            out.push_back(stored[i]);
            continue;
        }
        // Both hex digits must lie inside the text: a "%4" at the end fails.
        if (i + 2 >= stored.size()) return std::nullopt;
        const int high = platform::hexDigitValue(stored[i + 1]), low = platform::hexDigitValue(stored[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // e.g. "%2F" gives 2·16 + 15 = 47, the byte "/".
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Decoded bytes can form invalid UTF-8, as "%FF" does, so the result is checked.
    if (!platform::isValidUtf8(out)) return std::nullopt;
    return out;
}

std::string decodedLibraryName(std::string_view stored) {
    if (auto decoded = percentDecoded(stored)) return *decoded;
    return std::string(stored);
}

std::string sanitizedLibraryName(std::string_view text) {
    std::string out = platform::sanitizeUtf8(text);
    std::replace(out.begin(), out.end(), '/', '-');
    std::replace(out.begin(), out.end(), ':', '-');
    out = platform::trimmed(out);
    // The leading-dot check runs after trimming, so " .x" also becomes "-x".
    if (!out.empty() && out.front() == '.') out.front() = '-';
    return out;
}

bool libraryNameFitsFileSystem(std::string_view name) {
    // Measured on the encoded form because escapes triple ASCII bytes: 30 "*" characters need 90
    // bytes plus 5.
    return encodePresetFileName(name).size() + kJsonExtension.size() <= kMaxFileNameBytes;
}

std::string libraryNameForStorage(std::string_view text) {
    std::string name = platform::prefixGraphemes(sanitizedLibraryName(text), kLibraryNameMaxCharacters);
    if (libraryNameFitsFileSystem(name)) return name;
    // Few characters are this long in bytes (long emoji sequences, stacks of combining marks):
    // drop whole characters from the end until the file name fits.
    for (size_t count = platform::graphemeCount(name); count > 0; --count) {
        std::string shorter = platform::prefixGraphemes(name, count - 1);
        if (libraryNameFitsFileSystem(shorter)) return shorter;
    }
    return {};
}

std::string presetItemPathKey(const std::vector<std::string>& components) {
    std::string key;
    for (size_t i = 0; i < components.size(); ++i) {
        // "%" is escaped first so the "%" of an inserted "%2F" is not escaped again: "a/b%"
        // becomes "a%2Fb%25".
        std::string piece = components[i];
        replaceAll(piece, "%", "%25");
        replaceAll(piece, "/", "%2F");
        if (i > 0) key.push_back('/');
        key += piece;
    }
    return key;
}

std::vector<std::string> presetItemPathComponents(std::string_view key) {
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= key.size()) {
        // Past the last slash find gives npos, clamped to the end, so the final piece is taken and
        // start then passes the size, ending the loop.
        const size_t slash = std::min(key.find('/', start), key.size());
        std::string piece(key.substr(start, slash - start));
        if (!piece.empty()) {
            // Reversing the escape order keeps a component "%2F", stored as "%252F", from turning
            // into "/".
            replaceAll(piece, "%2F", "/");
            replaceAll(piece, "%25", "%");
            components.push_back(std::move(piece));
        }
        start = slash + 1;
    }
    return components;
}

std::optional<std::string> fileSizeText(std::optional<int64_t> bytes) {
    if (!bytes) return std::nullopt;
    // Rounded up to whole kilobytes; the switch to megabytes is at 1001 KB.
    const int64_t kilobytes = *bytes <= 0 ? 0 : *bytes / 1024 + (*bytes % 1024 != 0 ? 1 : 0);
    if (kilobytes > 1000) return formatted("%.1f MB", static_cast<double>(kilobytes) / 1024.0);
    return std::to_string(kilobytes) + " KB";
}

std::string auditionLevelText(int64_t level) {
    if (level <= 0) return "-inf dB";
    // Every level above 99 reads 0.0 dB; 50 gives 20·log10(0.5), shown as "-6.0 dB".
    if (level > 99) return "0.0 dB";
    return formatted("%.1f dB", 20.0 * std::log10(static_cast<double>(level) / 100.0));
}

std::string megabytesText(int64_t bytes) {
    return formatted("%.1f MB", static_cast<double>(std::max<int64_t>(bytes, 0)) / 1048576.0);
}

} // namespace kep
