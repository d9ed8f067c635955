/*
 * Writes and reads 32-bit float WAV files with one fixed 44-byte layout: a RIFF header, a 16-byte
 * fmt chunk of format 3 and a data chunk of interleaved samples. writeFloatWav builds the whole
 * file in memory with the little-endian put helpers and writes it in one call. readFloatWav loads
 * the whole file, checks the fields at those fixed offsets with the get helpers, and splits the
 * interleaved data back into one vector per channel. A file with another chunk before the data
 * fails that check, so only files laid out as writeFloatWav writes them are read back.
 */
#include "tools/WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/HostError.h"

namespace kep {

namespace {
// Low byte first: the WAV fields are little-endian whatever the host's byte order.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
} // namespace

void writeFloatWav(const std::filesystem::path& file, const WavAudio& audio) {
    const auto channels = static_cast<uint16_t>(audio.channels.size());
    // Frames are counted from the first channel; a shorter channel is padded with zeros below and
    // a longer one is cut.
    const size_t frames = audio.channels.empty() ? 0 : audio.channels[0].size();
    const uint64_t dataBytes = uint64_t(frames) * channels * 4;
    // The cap keeps 36 + dataBytes, the RIFF size, within 32 bits; for example 2 channels of 48000
    // frames give 384000 data bytes and a RIFF size of 384036.
    if (channels == 0 || dataBytes > 0xFFFFFF00u) throw HostError("cannot write " + file.string() + ": too long or no channels");
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, static_cast<uint32_t>(36 + dataBytes));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    // Format 3 is IEEE float; the fields after the channel count are the byte rate (rate ×
    // channels × 4) and the block align (channels × 4).
    put16(out, 3);
    put16(out, channels);
    put32(out, static_cast<uint32_t>(audio.sampleRate));
    put32(out, static_cast<uint32_t>(audio.sampleRate) * channels * 4);
    put16(out, static_cast<uint16_t>(channels * 4));
    put16(out, 32);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, static_cast<uint32_t>(dataBytes));
    for (size_t f = 0; f < frames; ++f) {
        for (const auto& channel : audio.channels) {
            uint32_t bits = 0;
            const float sample = f < channel.size() ? channel[f] : 0.0f;
            std::memcpy(&bits, &sample, 4);
            put32(out, bits);
        }
    }
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!stream) throw HostError("cannot write " + file.string());
}

WavAudio readFloatWav(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw HostError("cannot read " + file.string());
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0 ||
        std::memcmp(bytes.data() + 12, "fmt ", 4) != 0 || get16(bytes.data() + 20) != 3 || get16(bytes.data() + 34) != 32 ||
        std::memcmp(bytes.data() + 36, "data", 4) != 0) {
        throw HostError(file.string() + " is not a 32-bit float WAV file of kep-host");
    }
    WavAudio audio;
    const uint16_t channels = get16(bytes.data() + 22);
    audio.sampleRate = static_cast<int>(get32(bytes.data() + 24));
    const uint32_t dataBytes = get32(bytes.data() + 40);
    if (channels == 0 || 44 + uint64_t(dataBytes) > bytes.size()) throw HostError(file.string() + " is damaged");
    // A trailing partial frame is dropped: 10 data bytes over 2 channels give 1 frame.
    const size_t frames = dataBytes / (4u * channels);
    audio.channels.assign(channels, std::vector<float>(frames));
    for (size_t f = 0; f < frames; ++f) {
        for (uint16_t c = 0; c < channels; ++c) {
            const uint32_t bits = get32(bytes.data() + 44 + (f * channels + c) * 4);
            std::memcpy(&audio.channels[c][f], &bits, 4);
        }
    }
    return audio;
}

} // namespace kep
