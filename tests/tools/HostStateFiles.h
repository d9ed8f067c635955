#pragma once
// What the host tests read back from kep-host: a saved state's bytes (and its parts), and the
// folder where screenshots stay for people to look at.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/StateParts.h"
#include "tests/support/TestPaths.h"

namespace kep::test {

inline std::vector<uint8_t> readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file in the build folder's test-artefacts/host, which the run leaves behind.
inline std::string artefact(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(buildDir()) / "test-artefacts" / "host";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

} // namespace kep::test
