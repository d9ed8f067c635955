/*
 * Builds a random version 4 UUID string. It fills 16 bytes from getrandom, retrying on EINTR and
 * short reads, and falls back to std::random_device if that stops short. It then sets the version
 * and variant bits and writes the bytes as upper-case hex.
 */
#include "platform/Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <random>

namespace kep::platform {

std::string newUuidString() {
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n > 0) filled += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR) break;
    }
    if (filled < sizeof bytes) {
        // getrandom can only fail on very old kernels; random_device still draws from the system.
        std::random_device device;
        // The fallback overwrites all 16 bytes, not just the ones getrandom left unfilled.
        for (auto& b : bytes) b = static_cast<uint8_t>(device());
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 groups: 32 digits plus 4 dashes,
        // the 36 reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0xF];
    }
    return out;
}

} // namespace kep::platform
