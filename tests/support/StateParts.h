#pragma once
// The parts of a processor state as the tests read and make them: the preset blob after the
// 12-byte header, then the sequencer block with its length, then the editor size.

#include <cstdint>
#include <string>
#include <vector>

namespace kep::test {

inline uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The preset blob; empty when the state is too short to hold the length it gives.
inline std::string blobOf(const std::vector<uint8_t>& state) {
    if (state.size() < 12) return {};
    const uint32_t length = le32(state, 8);
    if (state.size() < 12 + static_cast<size_t>(length)) return {};
    return std::string(state.begin() + 12, state.begin() + 12 + length);
}

// The sequencer block; empty when there is none.
inline std::vector<uint8_t> sequencerBlockOf(const std::vector<uint8_t>& state) {
    if (state.size() < 12) return {};
    const size_t at = 12 + static_cast<size_t>(le32(state, 8));
    if (state.size() < at + 4) return {};
    const size_t m = le32(state, at);
    if (state.size() < at + 4 + m) return {};
    return std::vector<uint8_t>(state.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                state.begin() + static_cast<std::ptrdiff_t>(at + 4 + m));
}

// The state with another preset blob in place of its own; the rest as it was.
inline std::vector<uint8_t> withBlob(const std::vector<uint8_t>& state, const std::string& blob) {
    const size_t end = 12 + le32(state, 8);
    std::vector<uint8_t> out(state.begin(), state.begin() + 8);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(blob.size() >> (8 * i)));
    out.insert(out.end(), blob.begin(), blob.end());
    out.insert(out.end(), state.begin() + static_cast<std::ptrdiff_t>(end), state.end());
    return out;
}

} // namespace kep::test
