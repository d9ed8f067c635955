#pragma once
// What chosen output buses of a processor played, block after block, and the 32-bit float WAV
// files kep-host writes of it: one file, or one per bus when there are several.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/WavFile.h"
#include "vst3/support/HostProcessData.h"

namespace kep {

class OutputCapture {
public:
    // reserveFrames is room taken at once, for a length known in advance.
    OutputCapture(vst3::HostProcessData& process, std::vector<int> buses, int sampleRate, int64_t reserveFrames = 0);

    // Appends the block the processor has just written.
    void append(vst3::HostProcessData& process, int32_t frames);
    int64_t frames() const { return frames_; }

    // Writes OUT, or OUT-busN.wav beside it for each bus when there are several, and logs
    // "kep-host: wrote FILE (SECONDS s, peak DB dBFS)" for each. Throws HostError.
    void write(const std::string& out, std::ostream& log) const;

private:
    std::vector<int> buses_;
    std::vector<WavAudio> audio_;
    int sampleRate_;
    int64_t frames_ = 0;
};

} // namespace kep
