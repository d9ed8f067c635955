#pragma once
// State blocks store their words little-endian whatever the machine.

#include <cstdint>

namespace kep {

inline uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace kep
