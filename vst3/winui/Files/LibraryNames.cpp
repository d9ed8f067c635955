/*
 * Converts between display names and the names stored on disk, and supplies the ordering, size
 * text, byte cutting and trimming that the file listings use. unescapeFileName undoes whatever
 * escapeFileName produces, because every byte that stays as it is differs from '%'. Case folding
 * touches only ASCII letters.
 */
#include "vst3/winui/Files/LibraryNames.h"

#include <algorithm>
#include <cstdio>

#include "platform/Text.h"

namespace kep::vst3::winui {

namespace {

unsigned char foldAscii(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool keptAsIs(unsigned char c) {
    constexpr std::string_view kept = " -_()[]{}.,;!'&+=@#$^~";
    // Bytes from 0x80 stay, so multi-byte UTF-8 characters pass through whole. '%' is not in the
    // list, so a literal percent sign is escaped and comes back on unescaping.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80 ||
           kept.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

std::string escapeFileName(std::string_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptAsIs(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // Example: ':' (0x3A) becomes "%3A" and '/' (0x2F) becomes "%2F".
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 0xF]);
        }
    }
    // This is done after the loop because '.' itself is kept. ".hidden" becomes "%2Ehidden", so no
    // stored name starts with a dot.
    if (!out.empty() && out.front() == '.') out.replace(0, 1, "%2E");
    return out;
}

std::string unescapeFileName(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        // Two characters must follow the '%'. A '%' near the end, or one before a non-hexadecimal
        // character, is copied literally, so "50%" stays "50%".
        if (stored[i] == '%' && i + 2 < stored.size()) {
            const int high = platform::hexDigitValue(stored[i + 1]);
            const int low = platform::hexDigitValue(stored[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(stored[i]);
    }
    return out;
}

std::string formatFileSize(uint64_t bytes) {
    char buffer[32];
    // %.0f rounds, so 1500 bytes print as "1 KB" and 1048575 bytes as "1024 KB". 1572864 bytes
    // give "1.5 MB".
    if (bytes >= 1048576) {
        std::snprintf(buffer, sizeof buffer, "%.1f MB", static_cast<double>(bytes) / 1048576.0);
    } else if (bytes >= 1024) {
        std::snprintf(buffer, sizeof buffer, "%.0f KB", static_cast<double>(bytes) / 1024.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%llu B", static_cast<unsigned long long>(bytes));
    }
    return buffer;
}

bool lessIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // foldAscii yields unsigned bytes, so a byte from 0x80 sorts after every ASCII byte at the
    // same position, and "Kick" orders the same as "kick".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return foldAscii(x) < foldAscii(y); });
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldAscii(x) == foldAscii(y); });
}

bool CompareFileNames(const std::filesystem::path& a, const std::filesystem::path& b) {
    return lessIgnoringAsciiCase(a.filename().string(), b.filename().string());
}

std::string cutToBytes(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    return platform::truncateUtf8Bytes(text, maxBytes);
}

std::string_view trimAsciiSpace(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace kep::vst3::winui
