// Feeds arbitrary bytes to kep-host's score reader: it refuses them with its own error or returns
// a score whose values are all inside their ranges.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/HostError.h"
#include "tools/Score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kep::Score score;
    try {
        score = kep::Score::parse(text);
    } catch (const kep::HostError&) {
        return 0;
    }
    if (!std::isfinite(score.end()) || score.end() < 0 || score.end() > 7200) std::abort();
    for (const auto& note : score.notes) {
        if (note.pitch < 0 || note.pitch > 127 || note.channel < 0 || note.channel > 15) std::abort();
        if (!(note.velocity >= 0 && note.velocity <= 1)) std::abort();
    }
    for (const auto& param : score.params) {
        if (!(param.value >= 0 && param.value <= 1)) std::abort();
    }
    return 0;
}
