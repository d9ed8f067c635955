#pragma once
// What a processor plays when notes are struck, as a host drives it block by block: for tests that
// compare what an instance plays before and after something happened to its project.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/Engine.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/support/HostProcessData.h"

namespace kep::testing {

// The processor's main output, left then right, for notes struck at once on these channels with the
// transport standing still, over `blocks` blocks after one that lets the engine take what it was sent.
inline std::vector<float> strikeChannels(vst3::KepSampleProcessor& processor, std::initializer_list<int> channels,
                                         int blocks) {
    constexpr int32_t kFrames = 256;
    vst3::HostProcessData host({2}, {2, 2, 2, 2, 2, 2}, kFrames, 48000.0);
    host.setPlaying(false);
    Engine& engine = processor.engine();
    engine.setSampleRate(48000.0);
    engine.setMaxBlockSize(kFrames);
    engine.setActive(true);
    std::vector<float> left, right;
    for (int block = 0; block <= blocks; ++block) {
        if (block == 1) {
            for (int channel : channels) host.inputEvents().addNoteOn(0, static_cast<int16_t>(channel), 60, 0.8f);
        }
        host.beginBlock(kFrames);
        engine.process(host.data());
        host.endBlock();
        if (block == 0) continue;
        left.insert(left.end(), host.channel(vst3::kOutput, 0, 0), host.channel(vst3::kOutput, 0, 0) + kFrames);
        right.insert(right.end(), host.channel(vst3::kOutput, 0, 1), host.channel(vst3::kOutput, 0, 1) + kFrames);
    }
    engine.setActive(false);
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

} // namespace kep::testing
