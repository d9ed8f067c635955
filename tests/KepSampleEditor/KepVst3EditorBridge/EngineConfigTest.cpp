/*
 * Checks the flat block of int32 words that encodeEngineConfig builds from a SamplePreset. The
 * block is two header words, the voice mode and the master output level in dB, followed by six
 * slots of 41 words each, giving 2 + 6 × 41 = 248 words. The tests compare against a hand-written
 * golden block, look up single words by their index, check that wide values saturate, and check
 * that the slot count is always six. The last test decodes the block with SamplerSettings, so the
 * bridge and the engine have to agree on this layout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/SamplerSettings.h"
#include "KepSampleEditor/KepVst3EditorBridge/EngineConfig.h"

namespace kep {
namespace {

// The 41 words of the default slot on this channel and key.
std::vector<int32_t> defaultSlotWords(int32_t channel, int32_t key) {
    // The order follows the slot word layout: 1000 is the end per-mille, the 60 at index 15 is the
    // root key, then the lfo rate, the release, the pan and the level, and channel and key sit at
    // indices 35 and 36.
    return {0, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 0, 0, 0, 18, 0,
            0, 0, 1, 0, 0, 100, 0, 0, 0, 0, 18, 0, 50, 100, channel, key, 100, 0, 0, 0};
}

// Slot 2 gets a distinct value in nearly every field, so a field that lands in the wrong word
// shows up as a mismatch in the golden block.
SamplePreset fixedPreset() {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.mode = PresetVoiceMode::single;
    preset.masterOutputDb = -6;
    SampleSlot& s = preset.slots[2];
    s.sampleLengthSmpl = 32000;
    s.sampleStartSmpl = 100;
    s.sampleEndSmpl = 31000;
    s.sampleStartPm = 10;
    s.sampleEndPm = 990;
    s.sampleLoopPm = 500;
    s.sampleStartOffsetSmpl = -7;
    s.sampleEndOffsetSmpl = 8;
    s.sampleLoopOffsetSmpl = -9;
    s.sampleGainDb = 3;
    s.loopMode = SlotLoopMode::alternate;
    s.loopCrossfadePerc = 25;
    s.randomStartPerc = 5;
    s.mute = true;
    s.solo = true;
    s.rootKey = 48;
    s.octave = -1;
    s.coarse = 7;
    s.fine = -20;
    s.lfoRate = 40;
    s.lfoDepth = 30;
    s.lfoDelay = 20;
    s.lfoTarget = LfoTarget::loop;
    s.lfoPhaseMode = LfoPhaseMode::trig;
    s.filterHpf = 11;
    s.filterGain = 12;
    s.filterLpf = 13;
    s.filterVelToLpf = 14;
    s.filterHpfReso = 15;
    s.filterLpfReso = 16;
    s.envAttack = 17;
    s.envRelease = 19;
    s.outputSpread = -30;
    s.outputPan = 70;
    s.outputLevel = 80;
    s.velToLevel = 90;
    s.synthVoiceMode = SynthVoiceMode::mono;
    s.portamentoTime = 33;
    s.output = SlotOutput::out5;
    s.channel = 10;
    s.key = 36;
    return preset;
}

// The other slots stay at their defaults, so slot i is encoded with channel i + 1 and key 60 + i.
TEST(EngineConfig, FixedPresetGivesTheGoldenBlock) {
    std::vector<int32_t> expected{1, -6};
    for (int32_t i = 0; i < 6; ++i) {
        if (i == 2) {
            // Enums are encoded as their numbers here: alternate loop mode is 2 at index 10, mono
            // is 1, and out5 is 5 at the last index. The tail order is channel 10, key 36,
            // velocity to level 90, voice mode and portamento, which differs from the field order
            // in fixedPreset.
            const std::vector<int32_t> slot{32000, 100, 31000, 10, 990, 500, -7, 8, -9, 3, 2, 25, 5, 1,
                                            1,     48,  -1,    7,  -20, 40, 30, 20, 2, 0, 11, 12, 13, 14,
                                            15,    16,  17,    19, -30, 70, 80, 10, 36, 90, 1, 33, 5};
            expected.insert(expected.end(), slot.begin(), slot.end());
        } else {
            const auto slot = defaultSlotWords(i + 1, 60 + i);
            expected.insert(expected.end(), slot.begin(), slot.end());
        }
    }
    // The 248 comes from 2 header words plus 6 × 41 slot words.
    ASSERT_EQ(expected.size(), 248u);
    EXPECT_EQ(encodeEngineConfig(fixedPreset()), expected);
}

// A word's index is 2 + slot × 41 + field. For example, slot 2's output is 2 + 82 + 40 = 124, and
// its loop mode is 2 + 82 + 10 = 94.
TEST(EngineConfig, WordPositionsOfTheSlotTail) {
    const auto words = encodeEngineConfig(fixedPreset());
    EXPECT_EQ(words[37], 1) << "slot 0 channel";
    EXPECT_EQ(words[38], 60) << "slot 0 key";
    EXPECT_EQ(words[39], 100) << "slot 0 velocity to level";
    EXPECT_EQ(words[42], 0) << "slot 0 output";
    EXPECT_EQ(words[124], 5) << "slot 2 output out5";
    EXPECT_EQ(words[94], 2) << "slot 2 loop mode alternate";
}

// A master level of 100 dB is passed through without clamping. Only values too wide for int32
// change, and they clamp to the int32 limits.
TEST(EngineConfig, SaturatesToInt32AndKeepsOutOfRangeValuesForTheEngine) {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.masterOutputDb = 100;
    preset.slots[0].sampleLengthSmpl = int64_t{1} << 40;
    preset.slots[0].sampleStartOffsetSmpl = -(int64_t{1} << 40);
    const auto words = encodeEngineConfig(preset);
    EXPECT_EQ(words[1], 100);
    EXPECT_EQ(words[2], INT32_MAX);
    // Index 8 is 2 + 6, the start offset of slot 0.
    EXPECT_EQ(words[2 + 6], INT32_MIN);
}

TEST(EngineConfig, AlwaysSixSlots) {
    SamplePreset seven = makeDefaultSamplePreset();
    seven.slots.push_back(makeDefaultSampleSlot(16, 1));
    seven.slots[5].filterLpf = 42;
    const auto fromSeven = encodeEngineConfig(seven);
    ASSERT_EQ(fromSeven.size(), 248u);
    // Word 26 of slot 5 is the low-pass filter. The seventh slot is dropped and does not shift
    // anything.
    EXPECT_EQ(fromSeven[2 + 5 * 41 + 26], 42);

    // A preset cut short still gives a block the engine takes: the default slots fill in.
    SamplePreset two = makeDefaultSamplePreset();
    // This fails if a short preset encodes to something other than the default preset's block.
    two.slots.resize(2);
    const auto fromTwo = encodeEngineConfig(two);
    ASSERT_EQ(fromTwo.size(), 248u);
    EXPECT_EQ(fromTwo, encodeEngineConfig(makeDefaultSamplePreset()));
}

TEST(EngineConfig, TheEngineReadsWhatTheBridgeWrites) {
    const SamplePreset preset = fixedPreset();
    const auto words = encodeEngineConfig(preset);
    SamplerSettings settings;
    ASSERT_TRUE(SamplerSettings::decode(words.data(), words.size(), settings));
    // clampAll runs before comparing, so these checks also confirm that the fixed values already
    // lie within the ranges the engine allows.
    settings.clampAll();
    EXPECT_EQ(settings.mode, 1);
    EXPECT_EQ(settings.masterOutputDb, -6);
    for (int i = 0; i < 6; ++i) {
        const SampleSlot& slot = preset.slots[static_cast<size_t>(i)];
        const SlotSettings& decoded = settings.slots[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded.sampleLengthSmpl, slot.sampleLengthSmpl);
        EXPECT_EQ(decoded.sampleStartSmpl, slot.sampleStartSmpl);
        EXPECT_EQ(decoded.sampleEndSmpl, slot.sampleEndSmpl);
        EXPECT_EQ(decoded.sampleLoopOffsetSmpl, slot.sampleLoopOffsetSmpl);
        EXPECT_EQ(decoded.loopMode, static_cast<int32_t>(slot.loopMode));
        EXPECT_EQ(decoded.mute != 0, slot.mute);
        EXPECT_EQ(decoded.solo != 0, slot.solo);
        EXPECT_EQ(decoded.lfoTarget, static_cast<int32_t>(slot.lfoTarget));
        EXPECT_EQ(decoded.lfoPhaseMode, static_cast<int32_t>(slot.lfoPhaseMode));
        EXPECT_EQ(decoded.filterLpfReso, slot.filterLpfReso);
        EXPECT_EQ(decoded.outputSpread, slot.outputSpread);
        EXPECT_EQ(decoded.velToLevel, slot.velToLevel);
        EXPECT_EQ(decoded.synthVoiceMode, static_cast<int32_t>(slot.synthVoiceMode));
        EXPECT_EQ(decoded.portamentoTime, slot.portamentoTime);
        EXPECT_EQ(decoded.output, static_cast<int32_t>(slot.output));
        EXPECT_EQ(decoded.channel, slot.channel);
        EXPECT_EQ(decoded.key, slot.key);
    }
}

} // namespace
} // namespace kep
