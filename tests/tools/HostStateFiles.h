#pragma once
// What the host tests read back from kep-host: a saved state's bytes, the preset blob inside a
// processor state, and the folder where screenshots stay for people to look at.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace kep::test {

inline std::vector<uint8_t> readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The preset blob of a processor state: magic, version, then the blob with its length.
inline std::string blobOf(const std::vector<uint8_t>& state) {
    if (state.size() < 12) return {};
    const uint32_t length = le32(state, 8);
    if (state.size() < 12 + static_cast<size_t>(length)) return {};
    return std::string(state.begin() + 12, state.begin() + 12 + length);
}

// A file in the build folder's test-artefacts/host, which the run leaves behind.
inline std::string artefact(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(buildDir()) / "test-artefacts" / "host";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

} // namespace kep::test
