#include "platform/Base64.h"

#include <array>

#include "platform/TextScan.h"

namespace kep::platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto kDecode = makeDecodeTable();

// A character's six bits already in place for each position of a group of four; a character
// outside the alphabet sets a bit that no decoded group reaches.
constexpr uint32_t kBadBit = 1u << 24;

constexpr std::array<uint32_t, 256> makeShiftedTable(int shift) {
    std::array<uint32_t, 256> table{};
    for (size_t c = 0; c < 256; ++c) {
        table[c] = kDecode[c] < 0 ? kBadBit : static_cast<uint32_t>(kDecode[c]) << shift;
    }
    return table;
}

constexpr auto kDecode0 = makeShiftedTable(18);
constexpr auto kDecode1 = makeShiftedTable(12);
constexpr auto kDecode2 = makeShiftedTable(6);
constexpr auto kDecode3 = makeShiftedTable(0);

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
    // Whole groups first, a block at a time; the last group, which may be padded, on its own. Its
    // table entries are OR-ed together: an entry with kBadBit marks a character outside the alphabet.
    const size_t whole = text.size() / 4 - 1;
    if (!decodeBase64Groups(text.data(), whole, out.data())) return std::nullopt;
    const auto* t = reinterpret_cast<const uint8_t*>(text.data()) + 4 * whole;
    uint8_t* o = out.data() + 3 * whole;
    uint32_t v = kDecode0[t[0]] | kDecode1[t[1]];
    if (*padding < 2) v |= kDecode2[t[2]];
    if (*padding < 1) v |= kDecode3[t[3]];
    if ((v & kBadBit) != 0) return std::nullopt;
    o[0] = static_cast<uint8_t>(v >> 16);
    if (*padding < 2) o[1] = static_cast<uint8_t>(v >> 8);
    if (*padding < 1) o[2] = static_cast<uint8_t>(v);
    return size;
}

} // namespace kep::platform
