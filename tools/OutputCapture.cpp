/*
 * Collects, for each chosen output bus, every block the processor writes into per-channel float
 * vectors, then writes each bus as a WAV file. The constructor sizes the channels from the process
 * data, append copies one block, and write runs last over all that was gathered, logging length
 * and peak level.
 */
#include "tools/OutputCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace kep {

namespace {

std::string busFileName(const std::string& out, int bus, bool several) {
    // Example: out "mix.wav" for bus 2 among several buses gives "mix-bus2.wav" in the same
    // directory.
    if (!several) return out;
    const std::filesystem::path path(out);
    return (path.parent_path() / (path.stem().string() + "-bus" + std::to_string(bus) + path.extension().string()))
        .string();
}

std::string sixDigits(double value) {
    char text[64];
    // %.6g gives six significant digits, such as 1.5 or -6.0206.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

OutputCapture::OutputCapture(vst3::HostProcessData& process, std::vector<int> buses, int sampleRate,
                             int64_t reserveFrames)
    : buses_(std::move(buses)), audio_(buses_.size()), sampleRate_(sampleRate) {
    for (size_t i = 0; i < buses_.size(); ++i) {
        audio_[i].sampleRate = sampleRate;
        // A bus without channels still makes a file the reader accepts.
        audio_[i].channels.resize(static_cast<size_t>(std::max(process.channelCount(vst3::kOutput, buses_[i]), 1)));
        for (auto& channel : audio_[i].channels) channel.reserve(static_cast<size_t>(std::max<int64_t>(reserveFrames, 0)));
    }
}

void OutputCapture::append(vst3::HostProcessData& process, int32_t frames) {
    for (size_t i = 0; i < buses_.size(); ++i) {
        for (size_t c = 0; c < audio_[i].channels.size(); ++c) {
            std::vector<float>& channel = audio_[i].channels[c];
            const float* samples = process.channel(vst3::kOutput, buses_[i], static_cast<vst3::int32>(c));
            // A channel with no buffer gets silence, so every channel grows by the same frames
            // that frames_ counts.
            if (samples == nullptr) channel.insert(channel.end(), static_cast<size_t>(frames), 0.0f);
            else channel.insert(channel.end(), samples, samples + frames);
        }
    }
    // frames_ counts once for all buses, so every file logs the same length in seconds.
    frames_ += frames;
}

void OutputCapture::write(const std::string& out, std::ostream& log) const {
    for (size_t i = 0; i < buses_.size(); ++i) {
        const std::string file = busFileName(out, buses_[i], buses_.size() > 1);
        writeFloatWav(file, audio_[i]);
        // The peak is the largest absolute sample over all channels. A peak of 0.5 gives about
        // -6.0206 dBFS, and a silent bus logs -inf instead of taking log10 of 0.
        float peak = 0;
        for (const auto& channel : audio_[i].channels) {
            for (const float sample : channel) peak = std::max(peak, std::abs(sample));
        }
        log << "kep-host: wrote " << file << " (" << sixDigits(static_cast<double>(frames_) / sampleRate_) << " s, peak "
            << (peak > 0 ? sixDigits(20.0 * std::log10(static_cast<double>(peak))) : std::string("-inf")) << " dBFS)"
            << std::endl;
    }
}

} // namespace kep
