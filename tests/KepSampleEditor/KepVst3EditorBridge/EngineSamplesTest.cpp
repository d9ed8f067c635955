/*
 * Checks that a slot sample sent as Base64 text of a mono 16-bit WAV reaches the engine's
 * loadSlotSample hook as the same float words the plain WAV path produces. A recording hook table
 * turns each call's 32-bit words back into floats and appends them to one shared static list,
 * which each case clears before sending. Small builders lay out RIFF files chunk by chunk, so the
 * format and data chunks can come in either order, with extra chunks or an odd-sized data body. A
 * second test expects bad or stereo input to send nothing.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineSamples.h"
#include "platform/Base64.h"

namespace kep::testing {
namespace {

struct Sent {
    int slot = -1;
    std::vector<float> samples;
    double rate = 0;
};

// A function-local static lets the captureless hook lambda, which has no state of its own, reach
// the same list the tests read.
std::vector<Sent>& sent() {
    static std::vector<Sent> calls;
    return calls;
}

KepVst3EngineHooks recordingHooks() {
    KepVst3EngineHooks hooks{};
    hooks.loadSlotSample = [](void*, int32_t slot, const int32_t* words, int32_t count, double rate) {
        Sent call{slot, {}, rate};
        // The words carry float bits, and bit_cast reads them back unchanged, so the sample
        // comparisons below can be exact.
        for (int32_t i = 0; i < count; ++i) call.samples.push_back(std::bit_cast<float>(words[i]));
        sent().push_back(std::move(call));
    };
    return hooks;
}

void putLe32(std::vector<uint8_t>& out, uint32_t value) {
    // Lowest byte first: 44100 (0xAC44) appends 44, AC, 00, 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A RIFF file of the given chunks (id and body), padded as RIFF pads odd bodies.
std::vector<uint8_t> riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
    std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
    for (const auto& [id, bytes] : chunks) {
        body.insert(body.end(), id.begin(), id.end());
        putLe32(body, static_cast<uint32_t>(bytes.size()));
        body.insert(body.end(), bytes.begin(), bytes.end());
        // A 13-byte body gets one zero pad byte, while its size field still says 13.
        if (bytes.size() % 2 != 0) body.push_back(0);
    }
    std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
    // The RIFF size counts everything after the size field: "WAVE" plus each chunk's header, body
    // and pad.
    putLe32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> fmtChunk(uint32_t rate, uint16_t channels = 1) {
    // Format tag 1 (PCM), then the channel count, each as two little-endian bytes; the count's
    // high byte is always zero here.
    std::vector<uint8_t> fmt{1, 0, static_cast<uint8_t>(channels), 0};
    putLe32(fmt, rate);
    // Byte rate for 16-bit frames: 48000 Hz mono gives 96000.
    putLe32(fmt, rate * 2 * channels);
    fmt.insert(fmt.end(), {static_cast<uint8_t>(2 * channels), 0, 16, 0});
    return fmt;
}

std::vector<uint8_t> frameBytes(const std::vector<int16_t>& frames) {
    std::vector<uint8_t> bytes(frames.size() * 2);
    // Copies the frames in the machine's own byte order, which matches the WAV layout on a
    // little-endian host.
    std::memcpy(bytes.data(), frames.data(), bytes.size());
    return bytes;
}

std::vector<float> floatsOf(const std::vector<int16_t>& frames) {
    std::vector<float> out;
    // -32768 maps to exactly -1.0, and 32767 maps to just under 1.0.
    for (const int16_t f : frames) out.push_back(static_cast<float>(f) / 32768.0f);
    return out;
}

// The WAV is widened to the engine's words inside one scratch buffer; whatever the file's layout
// (chunks before or after the frames, an odd byte, one frame), the engine gets what the plain
// decoder makes, with the scratch reused from sample to sample, larger and smaller.
TEST(EngineSamples, Base64TextReachesTheEngineAsTheWavDecodes) {
    const std::vector<int16_t> extremes{-32768, 32767, 0, -1, 1, 12345};
    const std::vector<int16_t> ramp = rampFrames(50000, 3);
    std::vector<uint8_t> odd = frameBytes(extremes);
    odd.push_back(0x7F);  // a last byte that is no whole frame
    const std::vector<uint8_t> junk(1001, 0xAB);
    struct Case {
        const char* label;
        std::vector<uint8_t> wav;
        std::vector<int16_t> frames;
        uint32_t rate;
    };
    const std::vector<Case> cases{
        {"as the writer makes it", wavOf(ramp, 44100), ramp, 44100},
        {"one frame", wavOf({-32768}, 8000), {-32768}, 8000},
        {"a chunk after the frames",
         riff({{"fmt ", fmtChunk(48000)}, {"data", frameBytes(ramp)}, {"LIST", junk}}), ramp, 48000},
        {"a chunk before the frames", riff({{"fmt ", fmtChunk(22050)}, {"junk", junk}, {"data", frameBytes(extremes)}}),
         extremes, 22050},
        {"an odd data size", riff({{"fmt ", fmtChunk(96000)}, {"data", odd}}), extremes, 96000},
        {"the frames first, then the format", riff({{"data", frameBytes(extremes)}, {"fmt ", fmtChunk(32000)}}),
         extremes, 32000},
    };
    const KepVst3EngineHooks hooks = recordingHooks();
    // One buffer serves every case, so each decode must work with scratch left larger or smaller
    // by the case before it.
    platform::PageBuffer scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sent().clear();
        ASSERT_TRUE(sendSlotSampleTextToEngine(hooks, 4, platform::base64Encode(c.wav), scratch));
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].slot, 4);
        EXPECT_EQ(sent()[0].rate, c.rate);
        EXPECT_EQ(sent()[0].samples, floatsOf(c.frames));

        sent().clear();
        ASSERT_TRUE(sendSlotSampleToEngine(hooks, 4, c.wav));
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].samples, floatsOf(c.frames)) << "both roads give the same words";
    }
}

TEST(EngineSamples, TextThatIsNoMonoWavSendsNothing) {
    const KepVst3EngineHooks hooks = recordingHooks();
    platform::PageBuffer scratch;
    const std::string wav = platform::base64Encode(wavOf(rampFrames(100)));
    struct Case {
        const char* label;
        std::string text;
        bool accepted;
    };
    // An empty text is accepted as "no sample" but still makes no hook call; every other case must
    // be refused.
    const std::vector<Case> cases{
        {"no sample at all", "", true},
        {"not Base64", "!" + wav.substr(1), false},
        {"Base64 of no WAV", platform::base64Encode(std::vector<uint8_t>(300, 7)), false},
        {"a stereo WAV", platform::base64Encode(riff({{"fmt ", fmtChunk(48000, 2)}, {"data", frameBytes({1, 2})}})),
         false},
        {"a WAV cut short", wav.substr(0, wav.size() / 2 / 4 * 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sent().clear();
        EXPECT_EQ(sendSlotSampleTextToEngine(hooks, 0, c.text, scratch), c.accepted);
        EXPECT_TRUE(sent().empty());
    }
}

} // namespace
} // namespace kep::testing
