#pragma once
// kep-host's renders: 32-bit float WAV files, written whole and read back by tests.

#include <filesystem>
#include <vector>

namespace kep {

struct WavAudio {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;
};

// Throws HostError when the file cannot be written.
void writeFloatWav(const std::filesystem::path& file, const WavAudio& audio);
// Reads what writeFloatWav writes (format 3, 32 bits); throws HostError on anything else.
WavAudio readFloatWav(const std::filesystem::path& file);

} // namespace kep
