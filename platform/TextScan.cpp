#include "platform/TextScan.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstring>

namespace kep::platform {

namespace {

// ---- One character at a time: the ends of texts, and the reference the blocks must agree with.

size_t jsonStringRunScalar(const char* text, size_t size, bool& printableAscii) {
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') return i;
        if (c < 0x20 || c > 0x7E) printableAscii = false;
    }
    return size;
}

size_t base64AlphabetRunScalar(const char* text, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (!isBase64Character(static_cast<unsigned char>(text[i]))) return i;
    }
    return size;
}

// A character's six bits in place for each position of a group of four; a character outside the
// alphabet sets a bit that no decoded group reaches.
constexpr uint32_t kBadBit = 1u << 24;

constexpr std::array<uint32_t, 256> makeShiftedTable(int shift) {
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<uint32_t, 256> table{};
    for (auto& entry : table) entry = kBadBit;
    for (uint32_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i << shift;
    return table;
}

constexpr auto kDecode0 = makeShiftedTable(18);
constexpr auto kDecode1 = makeShiftedTable(12);
constexpr auto kDecode2 = makeShiftedTable(6);
constexpr auto kDecode3 = makeShiftedTable(0);

bool decodeBase64GroupsScalar(const char* text, size_t groups, uint8_t* out) {
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    uint32_t bad = 0;
    for (size_t g = 0; g < groups; ++g, t += 4, out += 3) {
        const uint32_t v = kDecode0[t[0]] | kDecode1[t[1]] | kDecode2[t[2]] | kDecode3[t[3]];
        bad |= v;
        out[0] = static_cast<uint8_t>(v >> 16);
        out[1] = static_cast<uint8_t>(v >> 8);
        out[2] = static_cast<uint8_t>(v);
    }
    return (bad & kBadBit) == 0;
}

// ---- SSE2: 16 characters at a time, on every x86-64.

__m128i load16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Printable ASCII is 0x20..0x7E: a character minus 0x20, as an unsigned byte, is then at most 0x5E.
constexpr char kPrintableSpan = 0x5E;

bool anyAbove16(__m128i values, __m128i limit) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(values, limit), limit)) != 0xFFFF;
}

size_t jsonStringRunSse2(const char* text, size_t size, bool& printableAscii) {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i base = _mm_set1_epi8(0x20);
    const __m128i limit = _mm_set1_epi8(kPrintableSpan);
    // The largest distance above 0x20 over the blocks passed: one test at the end tells them all.
    __m128i highest = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i x = load16(text + i);
        const __m128i shifted = _mm_sub_epi8(x, base);
        const auto stop = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash))));
        if (stop != 0) {
            const int at = std::countr_zero(stop);
            const auto inside = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(shifted, limit), limit)));
            if ((~inside & ((1u << at) - 1)) != 0 || anyAbove16(highest, limit)) printableAscii = false;
            return i + static_cast<size_t>(at);
        }
        highest = _mm_max_epu8(highest, shifted);
    }
    if (anyAbove16(highest, limit)) printableAscii = false;
    return i + jsonStringRunScalar(text + i, size - i, printableAscii);
}

// 0xFF where low <= x <= high: x moved so that low lands on -128, then one signed compare.
__m128i inRange16(__m128i x, char low, char high) {
    const __m128i moved = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - low)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + (high - low) + 1)));
}

// 0xFF for each character of the alphabet; x | 0x20 folds 'A'..'Z' onto 'a'..'z' and nothing else
// onto them.
__m128i base64Characters16(__m128i x) {
    const __m128i letters = inRange16(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i slashAndDigits = inRange16(x, '/', '9');
    const __m128i plus = _mm_cmpeq_epi8(x, _mm_set1_epi8('+'));
    return _mm_or_si128(_mm_or_si128(letters, slashAndDigits), plus);
}

size_t base64AlphabetRunSse2(const char* text, size_t size) {
    size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m128i a = base64Characters16(load16(text + i));
        const __m128i b = base64Characters16(load16(text + i + 16));
        if (_mm_movemask_epi8(_mm_and_si128(a, b)) != 0xFFFF) {
            const auto mask = static_cast<uint32_t>(_mm_movemask_epi8(a)) |
                              static_cast<uint32_t>(_mm_movemask_epi8(b)) << 16;
            return i + static_cast<size_t>(std::countr_zero(~mask));
        }
    }
    return i + base64AlphabetRunScalar(text + i, size - i);
}

// Twelve bytes from four 32-bit lanes holding 24 bits each, most significant byte first.
void storeGroups16(__m128i values, uint8_t* out) {
    // Byte-swap each lane shifted up by 8: its three bytes then stand in memory order, and a zero.
    __m128i s = _mm_slli_epi32(values, 8);
    s = _mm_or_si128(_mm_slli_epi16(s, 8), _mm_srli_epi16(s, 8));
    s = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xB1), 0xB1);
    // Drop each lane's zero: three bytes of two lanes per 64-bit half, then the halves side by side.
    const __m128i low3 = _mm_and_si128(s, _mm_set1_epi64x(0x0000000000FFFFFF));
    const __m128i high3 = _mm_and_si128(_mm_srli_epi64(s, 8), _mm_set1_epi64x(0x0000FFFFFF000000));
    const __m128i halves = _mm_or_si128(low3, high3);
    const __m128i packed = _mm_or_si128(_mm_move_epi64(halves), _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    const int last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
    std::memcpy(out + 8, &last, 4);
}

bool decodeBase64GroupsSse2(const char* text, size_t groups, uint8_t* out) {
    size_t g = 0;
    for (; g + 4 <= groups; g += 4, text += 16, out += 12) {
        const __m128i x = load16(text);
        const __m128i upper = inRange16(x, 'A', 'Z');
        const __m128i lower = inRange16(x, 'a', 'z');
        const __m128i digit = inRange16(x, '0', '9');
        const __m128i plus = _mm_cmpeq_epi8(x, _mm_set1_epi8('+'));
        const __m128i slash = _mm_cmpeq_epi8(x, _mm_set1_epi8('/'));
        const __m128i valid = _mm_or_si128(_mm_or_si128(_mm_or_si128(upper, lower), _mm_or_si128(digit, plus)), slash);
        if (_mm_movemask_epi8(valid) != 0xFFFF) return false;
        // Each class's distance to its six-bit values: A 0, a 26, 0 52, + 62, / 63.
        const __m128i offset = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(upper, _mm_set1_epi8(-65)), _mm_and_si128(lower, _mm_set1_epi8(-71))),
            _mm_or_si128(_mm_or_si128(_mm_and_si128(digit, _mm_set1_epi8(4)), _mm_and_si128(plus, _mm_set1_epi8(19))),
                         _mm_and_si128(slash, _mm_set1_epi8(16))));
        const __m128i sixBits = _mm_add_epi8(x, offset);
        // Pairs into twelve bits (first character high), then pairs of those into 24.
        const __m128i twelve = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(sixBits, _mm_set1_epi16(0x00FF)), 6),
                                            _mm_srli_epi16(sixBits, 8));
        storeGroups16(_mm_madd_epi16(twelve, _mm_set1_epi32(0x00011000)), out);
    }
    return decodeBase64GroupsScalar(text, groups - g, out);
}

// ---- AVX2: 32 characters at a time, where the processor has it.

#define KEP_AVX2 __attribute__((target("avx2")))
// The AVX2 scans clear the upper halves of the vector registers before the SSE2 code that ends a
// text: SSE2 code run with them set is slowed on many processors, up to the next such clearing.

KEP_AVX2 __m256i load32(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }

KEP_AVX2 bool anySet(__m256i x) { return _mm256_testz_si256(x, x) == 0; }

KEP_AVX2 bool anyAbove32(__m256i values, __m256i limit) {
    return anySet(_mm256_xor_si256(_mm256_max_epu8(values, limit), limit));
}

KEP_AVX2 size_t jsonStringRunAvx2(const char* text, size_t size, bool& printableAscii) {
    // '"' and '\\' are the only characters equal to the table entry of their low four bits (a byte
    // from 0x80 up looks up zero).
    const __m256i stops = _mm256_setr_epi8(-1, -1, '"', -1, -1, -1, -1, -1, -1, -1, -1, -1, '\\', -1, -1, -1, -1, -1,
                                           '"', -1, -1, -1, -1, -1, -1, -1, -1, -1, '\\', -1, -1, -1);
    const __m256i base = _mm256_set1_epi8(0x20);
    const __m256i limit = _mm256_set1_epi8(kPrintableSpan);
    __m256i highest = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m256i a = load32(text + i);
        const __m256i b = load32(text + i + 32);
        const __m256i stopA = _mm256_cmpeq_epi8(a, _mm256_shuffle_epi8(stops, a));
        const __m256i stopB = _mm256_cmpeq_epi8(b, _mm256_shuffle_epi8(stops, b));
        const __m256i shiftedA = _mm256_sub_epi8(a, base);
        const __m256i shiftedB = _mm256_sub_epi8(b, base);
        if (anySet(_mm256_or_si256(stopA, stopB))) {
            const uint64_t stop = static_cast<uint32_t>(_mm256_movemask_epi8(stopA)) |
                                  static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(stopB))) << 32;
            const auto insideA = static_cast<uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(shiftedA, limit), limit)));
            const auto insideB = static_cast<uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(shiftedB, limit), limit)));
            const uint64_t outside = ~(insideA | static_cast<uint64_t>(insideB) << 32);
            const int at = std::countr_zero(stop);
            if ((outside & ((uint64_t{1} << at) - 1)) != 0 || anyAbove32(highest, limit)) printableAscii = false;
            return i + static_cast<size_t>(at);
        }
        highest = _mm256_max_epu8(highest, _mm256_max_epu8(shiftedA, shiftedB));
    }
    if (anyAbove32(highest, limit)) printableAscii = false;
    _mm256_zeroupper();
    return i + jsonStringRunSse2(text + i, size - i, printableAscii);
}

// Alphabet test by the two halves of each byte: a bit per group of high halves that share their
// valid low halves; a byte is outside the alphabet when its low half's entry has its group's bit.
// Groups: high half 0, 1, 8..F (none valid); 2 ('+' B, '/' F); 3 (digits 0..9); 4 and 6 (1..F);
// 5 and 7 (0..A).
KEP_AVX2 __m256i base64HighHalfGroups() {
    return _mm256_setr_epi8(0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x10, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                            0x01, 0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x08, 0x10, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                            0x01, 0x01);
}

KEP_AVX2 __m256i base64LowHalfRefusals() {
    return _mm256_setr_epi8(0x0B, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x15, 0x17, 0x17, 0x17,
                            0x15, 0x0B, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03, 0x07, 0x15, 0x17, 0x17,
                            0x17, 0x15);
}

// Non-zero bytes where a character is outside the alphabet.
KEP_AVX2 __m256i base64Refusals32(__m256i x, __m256i highGroups, __m256i lowRefusals, __m256i& high) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    high = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
    return _mm256_and_si256(_mm256_shuffle_epi8(highGroups, high),
                            _mm256_shuffle_epi8(lowRefusals, _mm256_and_si256(x, nibble)));
}

KEP_AVX2 uint32_t refusedMask32(__m256i refusals) {
    return ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(refusals, _mm256_setzero_si256())));
}

KEP_AVX2 size_t base64AlphabetRunAvx2(const char* text, size_t size) {
    const __m256i highGroups = base64HighHalfGroups();
    const __m256i lowRefusals = base64LowHalfRefusals();
    __m256i high;
    size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m256i a = base64Refusals32(load32(text + i), highGroups, lowRefusals, high);
        const __m256i b = base64Refusals32(load32(text + i + 32), highGroups, lowRefusals, high);
        if (anySet(_mm256_or_si256(a, b))) {
            const uint64_t refused = refusedMask32(a) | static_cast<uint64_t>(refusedMask32(b)) << 32;
            return i + static_cast<size_t>(std::countr_zero(refused));
        }
    }
    _mm256_zeroupper();
    return i + base64AlphabetRunSse2(text + i, size - i);
}

KEP_AVX2 bool decodeBase64GroupsAvx2(const char* text, size_t groups, uint8_t* out) {
    const __m256i highGroups = base64HighHalfGroups();
    const __m256i lowRefusals = base64LowHalfRefusals();
    // Distance to the six-bit value by high half, '/' looked up one entry lower: + 62, / 63,
    // digits 52.., 'A'.. 0.., 'a'.. 26...
    const __m256i shifts = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                                            -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i slash = _mm256_set1_epi8('/');
    // Each lane's three bytes, most significant first, then the lanes' bytes side by side.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                           9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    size_t g = 0;
    for (; g + 8 <= groups; g += 8, text += 32, out += 24) {
        const __m256i x = load32(text);
        __m256i high;
        if (anySet(base64Refusals32(x, highGroups, lowRefusals, high))) return false;
        const __m256i index = _mm256_add_epi8(high, _mm256_cmpeq_epi8(x, slash));
        const __m256i sixBits = _mm256_add_epi8(x, _mm256_shuffle_epi8(shifts, index));
        const __m256i twelve = _mm256_maddubs_epi16(sixBits, _mm256_set1_epi32(0x01400140));
        const __m256i values = _mm256_madd_epi16(twelve, _mm256_set1_epi32(0x00011000));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(values, order), lanes);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(bytes, 1));
    }
    _mm256_zeroupper();
    return decodeBase64GroupsSse2(text, groups - g, out);
}

#undef KEP_AVX2

bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

constexpr TextScanKernels kSse2{"SSE2", jsonStringRunSse2, base64AlphabetRunSse2, decodeBase64GroupsSse2};
constexpr TextScanKernels kAvx2{"AVX2", jsonStringRunAvx2, base64AlphabetRunAvx2, decodeBase64GroupsAvx2};

const TextScanKernels& kernels() {
    static const TextScanKernels& chosen = hasAvx2() ? kAvx2 : kSse2;
    return chosen;
}

} // namespace

size_t jsonStringRun(const char* text, size_t size, bool& printableAscii) {
    return kernels().jsonStringRun(text, size, printableAscii);
}

size_t base64AlphabetRun(const char* text, size_t size) { return kernels().base64AlphabetRun(text, size); }

bool decodeBase64Groups(const char* text, size_t groups, uint8_t* out) {
    return kernels().decodeBase64Groups(text, groups, out);
}

std::vector<TextScanKernels> availableTextScanKernels() {
    std::vector<TextScanKernels> all{kSse2};
    if (hasAvx2()) all.push_back(kAvx2);
    return all;
}

} // namespace kep::platform
