// Steps land on the same frame whatever block sizes the host renders with. The host here keeps
// its position the way hosts do, by adding up each block's length in beats, so positions carry
// rounding; it changes tempo between blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sequencer.h"
#include "engine/SequencerConfig.h"

using namespace kep;

// A namespace of its own: the suite's sources are compiled together.
namespace sequencer_block_size {
namespace {

struct TempoChange {
    int64_t frame;
    double bpm;
};

// Frames where the tempo changes divide by every fixed block size of the table.
const std::vector<TempoChange> kTempi = {{0, 120.0}, {98304, 150.0}, {122880, 90.0}};
constexpr int64_t kFrames = 172032;

struct Played {
    int64_t frame;
    int kind, channel, key, value;
    bool operator==(const Played&) const = default;
};

// Track 0: fixed note 60 on every beat; track 1: fixed note 62 on every sixteenth at 37 % length.
SequencerConfig kickAndHat() {
    SequencerConfig config = defaultSequencerConfig();
    config.trackCount = 2;
    for (int t = 0; t < 2; ++t) {
        SequencerTrackConfig& track = config.tracks[static_cast<size_t>(t)];
        track.resolution = t == 0 ? 4 : 16;
        track.channel = static_cast<uint8_t>(t);
        track.laneLengths.fill(1);
        track.gate[0] = track.fix[0] = 1;
        track.velocity[0] = 100;
        track.length[0] = t == 0 ? 50 : 37;
        track.chordCounts[0] = 1;
        track.notes[0] = 2 * t;
        track.chordValues[0].fill(2 * t);
    }
    return config;
}

// Renders kFrames frames; blockSize(i) gives the i-th block's size, cut where the tempo changes.
std::vector<Played> render(double sampleRate, const std::function<int32_t(int)>& blockSize) {
    auto sequencer = std::make_unique<Sequencer>();
    const SequencerConfigBuffer buffer = encodeConfigBuffer(kickAndHat());
    sequencer->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    vst3::ProcessContext context{};
    context.state = vst3::kPlaying | vst3::kProjectTimeMusicValid | vst3::kTempoValid;
    vst3::ProcessData data{};
    data.ctx = &context;
    std::vector<EngineEvent> events;
    events.reserve(kMaxEngineEvents);
    std::array<uint16_t, 16> masks{};
    std::vector<Played> played;
    int64_t frame = 0;
    size_t tempo = 0;
    for (int i = 0; frame < kFrames; ++i) {
        if (tempo < kTempi.size() && kTempi[tempo].frame == frame) context.bpm = kTempi[tempo++].bpm;
        int64_t n = std::min<int64_t>(blockSize(i), kFrames - frame);
        if (tempo < kTempi.size()) n = std::min(n, kTempi[tempo].frame - frame);
        events.clear();
        sequencer->processBlock(data, static_cast<int32_t>(n), sampleRate, events, masks);
        for (const EngineEvent& e : events)
            played.push_back({frame + e.offset, e.kind, e.channel, e.key, static_cast<int>(std::lround(e.value * 127))});
        frame += n;
        context.project_time_quarters += n / sampleRate * context.bpm / 60.0;
    }
    // In the order the engine applies them: by frame, and at one frame in the order made.
    std::stable_sort(played.begin(), played.end(), [](const Played& a, const Played& b) { return a.frame < b.frame; });
    return played;
}

std::vector<int64_t> noteOnFrames(const std::vector<Played>& played, int key, size_t count) {
    std::vector<int64_t> frames;
    for (const Played& p : played)
        if (p.kind == 0 && p.key == key && frames.size() < count) frames.push_back(p.frame);
    return frames;
}

} // namespace

TEST(SequencerBlockSizeTest, EveryBlockSizePlaysTheSameFrames) {
    const std::vector<int32_t> varying = {1, 700, 3, 4096, 64, 2, 8192, 333, 512, 5, 1000, 256};
    for (const double rate : {48000.0, 44100.0}) {
        const std::vector<Played> reference = render(rate, [](int) { return 8192; });
        for (const int32_t size : {1, 2, 3, 64, 256, 512, 4096, 0}) {
            SCOPED_TRACE("rate " + std::to_string(rate) + ", block " + (size > 0 ? std::to_string(size) : "varying"));
            const std::vector<Played> played =
                render(rate, [&](int i) { return size > 0 ? size : varying[static_cast<size_t>(i) % varying.size()]; });
            ASSERT_EQ(played.size(), reference.size());
            for (size_t i = 0; i < played.size(); ++i) {
                const Played& p = played[i];
                ASSERT_EQ(p, reference[i]) << "event " << i << ": frame " << p.frame << " kind " << p.kind << " key "
                                           << p.key << ", the largest blocks give frame " << reference[i].frame;
            }
        }
        // Each step sounds on its nearest frame, a half frame rounding up: beats at 48 kHz and
        // 120 BPM are 24000 frames apart, sixteenths at 44.1 kHz 5512.5 frames.
        if (rate == 48000.0) {
            EXPECT_EQ(noteOnFrames(reference, 60, 5), (std::vector<int64_t>{0, 24000, 48000, 72000, 96000}));
        } else {
            EXPECT_EQ(noteOnFrames(reference, 62, 4), (std::vector<int64_t>{0, 5513, 11025, 16538}));
        }
    }
}

} // namespace sequencer_block_size
