#pragma once
// 22 MB of Base64 made from noise: six 30-second samples' worth of sample text, as a large state
// carries it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Base64.h"

namespace kep::bench {

inline constexpr size_t kSampleTextBytes = 22u << 20;

inline const std::string& sampleText() {
    static const std::string text = [] {
        std::vector<uint8_t> bytes(kSampleTextBytes / 4 * 3);
        uint32_t noise = 12345;
        for (uint8_t& byte : bytes) {
            noise = noise * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(noise >> 24);
        }
        return platform::base64Encode(bytes);
    }();
    return text;
}

} // namespace kep::bench
