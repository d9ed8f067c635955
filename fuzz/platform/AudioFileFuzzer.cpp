// Arbitrary bytes as an audio file under each extension the reader treats specially; the reader
// must return sane data or a typed error.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/AudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id in the path keeps parallel fuzzing processes from overwriting each other's
    // file.
    static const std::string base = "/tmp/kep-fuzz-audio-" + std::to_string(::getpid());
    for (const char* extension : {".wav", ".m4a"}) {
        const std::string path = base + extension;
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                       static_cast<std::streamsize>(size));
        try {
            // The limit is 65536 frames; every channel must have the first channel's length and
            // stay within it.
            const auto audio = kep::platform::readAudioFile(path, 1 << 16);
            if (!(audio.sampleRate > 0)) std::abort();
            for (const auto& channel : audio.channels) {
                if (channel.size() != audio.channels[0].size() || channel.size() > (1u << 16)) std::abort();
                for (float v : channel) {
                    if (!std::isfinite(v)) std::abort();
                }
            }
        } catch (const kep::platform::AudioFileError&) {
        }
        ::unlink(path.c_str());
    }
    return 0;
}
