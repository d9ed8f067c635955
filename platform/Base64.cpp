#include "platform/Base64.h"

#include <algorithm>
#include <cstring>

#include "platform/TextScan.h"

namespace kep::platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// How many "=" end the text: none, one or two, and only in the last group of four. Nullopt for a
// length that is no multiple of four.
std::optional<size_t> paddingOf(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.empty() || text.back() != '=') return 0;
    return text[text.size() - 2] == '=' ? 2 : 1;
}

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
    // Written through a pointer into a pre-sized string: samples make megabytes of text.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        if (rest == 2) *o = kAlphabet[(v >> 6) & 63];  // otherwise both remaining characters stay "="
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text, bool ignoreWhitespace) {
    std::string compacted;
    if (ignoreWhitespace) {
        compacted.reserve(text.size());
        for (char c : text) {
            if (!isWhitespace(c)) compacted += c;
        }
        text = compacted;
    }
    const std::optional<size_t> padding = paddingOf(text);
    if (!padding) return std::nullopt;
    std::vector<uint8_t> out(text.size() / 4 * 3 - *padding);
    if (!base64DecodeInto(text, out)) return std::nullopt;
    return out;
}

std::optional<size_t> base64DecodedSize(std::string_view text) {
    const std::optional<size_t> padding = paddingOf(text);
    if (!padding) return std::nullopt;
    // Every character before the padding must be of the alphabet.
    const size_t body = text.size() - *padding;
    if (base64AlphabetRun(text.data(), body) != body) return std::nullopt;
    return text.size() / 4 * 3 - *padding;
}

std::optional<size_t> base64SizeFromLength(std::string_view text) {
    const std::optional<size_t> padding = paddingOf(text);
    if (!padding) return std::nullopt;
    return text.size() / 4 * 3 - *padding;
}

std::optional<size_t> base64DecodeInto(std::string_view text, std::span<uint8_t> out) {
    const std::optional<size_t> padding = paddingOf(text);
    if (!padding) return std::nullopt;
    if (text.empty()) return 0;
    const size_t size = text.size() / 4 * 3 - *padding;
    if (out.size() < size) return std::nullopt;
    // Whole groups first, a block at a time; then the last group, which may be padded, by the same
    // decoding with its "=" read as 'A' (no bits), keeping only the bytes before the padding.
    const size_t whole = text.size() / 4 - 1;
    if (!decodeBase64Groups(text.data(), whole, out.data())) return std::nullopt;
    char last[4];
    std::memcpy(last, text.data() + 4 * whole, 4);
    std::fill(last + 4 - *padding, last + 4, 'A');
    uint8_t bytes[3];
    if (!decodeBase64Groups(last, 1, bytes)) return std::nullopt;
    std::memcpy(out.data() + 3 * whole, bytes, 3 - *padding);
    return size;
}

} // namespace kep::platform
