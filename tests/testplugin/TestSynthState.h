#pragma once
// The test instrument's state block. The payload is fixed filler that makes the block longer than
// one 4096-byte read, so that hosts' and helpers' read loops are exercised.

#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

struct TestSynthState {
    double level = 0.5;

    std::vector<uint8_t> write() const;
    // Nullopt for anything but a complete, well-formed block.
    static std::optional<TestSynthState> read(const std::vector<uint8_t>& bytes);
};

} // namespace kep
