#pragma once
// The scans every reader of a state makes over sample text (megabytes of Base64 in JSON strings),
// a block of characters at a time: SSE2 on every x86-64, AVX2 where the processor has it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kep::platform {

// The length of the run before the first '"' or '\\' (size when there is none). Clears
// printableAscii when a character of that run lies outside 0x20..0x7E.
size_t jsonStringRun(const char* text, size_t size, bool& printableAscii);

// The length of the run of Base64 alphabet characters (A-Z, a-z, 0-9, '+', '/') text starts with.
size_t base64AlphabetRun(const char* text, size_t size);
// One character of that alphabet, for readers that meet them one at a time.
inline bool isBase64Character(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Decodes `groups` groups of four alphabet characters into three bytes each, writing exactly
// 3 x groups bytes. False at a character outside the alphabet, with the output partly written.
bool decodeBase64Groups(const char* text, size_t groups, uint8_t* out);

// One set of the scans above, for tests that hold every set the machine can run against a plain
// reference.
struct TextScanKernels {
    const char* name;
    size_t (*jsonStringRun)(const char* text, size_t size, bool& printableAscii);
    size_t (*base64AlphabetRun)(const char* text, size_t size);
    bool (*decodeBase64Groups)(const char* text, size_t groups, uint8_t* out);
};
// The baseline set first; the one the functions above use last.
std::vector<TextScanKernels> availableTextScanKernels();

} // namespace kep::platform
