// Slot settings: clamps, the configuration layout, host parameters and the rule by which recent
// host and controller edits win over a configuration that arrives soon after them.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineHarness.h"

namespace kep::test {
namespace {

// Each case pushes one field just below and just above its range through a pointer to member and
// runs clamp on it. Most fields are pulled back to the nearer bound. The choice fields loopMode,
// lfoTarget, lfoPhaseMode and synthVoiceMode drop to 0 when they are too high, so loopMode 3
// becomes 0 while rootKey 128 becomes 127. The output field stops at 5 and channel at 1..16.
TEST(SlotSettingsClamp, EveryFieldStaysInItsRange) {
    struct Case {
        const char* name;
        // A member pointer lets a single loop write and read any int32_t field of SlotSettings.
        int32_t SlotSettings::*field;
        int32_t low, lowExpected, high, highExpected;
    };
    const Case cases[] = {
        {"sampleStartPm", &SlotSettings::sampleStartPm, -1, 0, 1001, 1000},
        {"sampleEndPm", &SlotSettings::sampleEndPm, -1, 0, 1001, 1000},
        {"sampleLoopPm", &SlotSettings::sampleLoopPm, -1, 0, 5000, 1000},
        {"sampleStartOffsetSmpl", &SlotSettings::sampleStartOffsetSmpl, -99999, -99999, 99999, 99999},
        {"sampleGainDb", &SlotSettings::sampleGainDb, -13, -12, 13, 12},
        {"loopMode", &SlotSettings::loopMode, -1, 0, 3, 0},
        {"loopCrossfadePerc", &SlotSettings::loopCrossfadePerc, -1, 0, 101, 100},
        {"randomStartPerc", &SlotSettings::randomStartPerc, -1, 0, 101, 100},
        {"rootKey", &SlotSettings::rootKey, -1, 0, 128, 127},
        {"octave", &SlotSettings::octave, -3, -2, 3, 2},
        {"coarse", &SlotSettings::coarse, -13, -12, 13, 12},
        {"fine", &SlotSettings::fine, -51, -50, 51, 50},
        {"lfoRate", &SlotSettings::lfoRate, -1, 0, 101, 100},
        {"lfoDepth", &SlotSettings::lfoDepth, -1, 0, 101, 100},
        {"lfoDelay", &SlotSettings::lfoDelay, -1, 0, 101, 100},
        {"lfoTarget", &SlotSettings::lfoTarget, -1, 0, 3, 0},
        {"lfoPhaseMode", &SlotSettings::lfoPhaseMode, -1, 0, 2, 0},
        {"filterHpf", &SlotSettings::filterHpf, -1, 0, 101, 100},
        {"filterGain", &SlotSettings::filterGain, -1, 0, 101, 100},
        {"filterLpf", &SlotSettings::filterLpf, -1, 0, 101, 100},
        {"filterVelToLpf", &SlotSettings::filterVelToLpf, -1, 0, 101, 100},
        {"filterHpfReso", &SlotSettings::filterHpfReso, -1, 0, 101, 100},
        {"filterLpfReso", &SlotSettings::filterLpfReso, -1, 0, 101, 100},
        {"envAttack", &SlotSettings::envAttack, -1, 0, 101, 100},
        {"envRelease", &SlotSettings::envRelease, -1, 0, 101, 100},
        {"outputSpread", &SlotSettings::outputSpread, -51, -50, 51, 50},
        {"outputPan", &SlotSettings::outputPan, -1, 0, 101, 100},
        {"outputLevel", &SlotSettings::outputLevel, -1, 0, 101, 100},
        {"velToLevel", &SlotSettings::velToLevel, -1, 0, 101, 100},
        {"synthVoiceMode", &SlotSettings::synthVoiceMode, -1, 0, 2, 0},
        {"portamentoTime", &SlotSettings::portamentoTime, -1, 0, 101, 100},
        {"output", &SlotSettings::output, -1, 0, 9, 5},
        {"channel", &SlotSettings::channel, 0, 1, 20, 16},
        {"key", &SlotSettings::key, -1, 0, 128, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other fields keep their defaults, so only the field under test is out of range. The
        // same object takes the low value and then the high one.
        SlotSettings s;
        s.*c.field = c.low;
        SlotSettings::clamp(s);
        EXPECT_EQ(s.*c.field, c.lowExpected);
        s.*c.field = c.high;
        SlotSettings::clamp(s);
        EXPECT_EQ(s.*c.field, c.highExpected);
    }
}

// Start and end are clamped into 0..length, with the length clamped first. With length 1000, start
// 1500 becomes 1000 while end 900 stays put, so clamp does not force the end to lie after the
// start. Mute 7 becomes 1, a plain on/off flag.
TEST(SlotSettingsClamp, SampleBoundsFollowTheLength) {
    SlotSettings s;
    s.sampleLengthSmpl = -5;
    s.sampleStartSmpl = 7;
    s.sampleEndSmpl = -1;
    SlotSettings::clamp(s);
    EXPECT_EQ(s.sampleLengthSmpl, 0);
    EXPECT_EQ(s.sampleStartSmpl, 0);
    EXPECT_EQ(s.sampleEndSmpl, 0);
    s.sampleLengthSmpl = 1000;
    s.sampleStartSmpl = 1500;
    s.sampleEndSmpl = 900;
    s.mute = 7;
    SlotSettings::clamp(s);
    EXPECT_EQ(s.sampleStartSmpl, 1000);
    EXPECT_EQ(s.sampleEndSmpl, 900);
    EXPECT_EQ(s.mute, 1);
}

// Each word holds its own index, so every decoded field shows which word it came from. Word 0 is
// the mode, word 1 the master level, and slot k fills 41 words from 2 + 41k. That makes 2 + 6 × 41
// = 248 words.
TEST(EngineConfig, WordsLandInTheirFields) {
    std::vector<int32_t> words(kEngineConfigWords);
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<int32_t>(i);
    SamplerSettings s;
    ASSERT_TRUE(SamplerSettings::decode(words.data(), words.size(), s));
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.masterOutputDb, 1);
    for (int32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const SlotSettings& slot = s.slots[static_cast<size_t>(k)];
        // Decode does not clamp: slot 5 reads randomStartPerc as 207 + 12 = 219, well past the
        // 0..100 that clamp allows. Only mute and solo come out as 1.
        const int32_t base = 2 + 41 * k;
        EXPECT_EQ(slot.sampleLengthSmpl, base);
        EXPECT_EQ(slot.randomStartPerc, base + 12);
        EXPECT_EQ(slot.mute, 1);
        EXPECT_EQ(slot.solo, 1);
        EXPECT_EQ(slot.rootKey, base + 15);
        EXPECT_EQ(slot.lfoPhaseMode, base + 23);
        EXPECT_EQ(slot.outputLevel, base + 34);
        EXPECT_EQ(slot.channel, base + 35);
        EXPECT_EQ(slot.key, base + 36);
        EXPECT_EQ(slot.velToLevel, base + 37);
        EXPECT_EQ(slot.synthVoiceMode, base + 38);
        EXPECT_EQ(slot.portamentoTime, base + 39);
        EXPECT_EQ(slot.output, base + 40);
    }
    // One word short or one word long is refused, so only the exact count decodes.
    for (size_t wrong : {size_t{247}, size_t{249}}) EXPECT_FALSE(SamplerSettings::decode(words.data(), wrong, s));
}

// A configuration is taken only at the exact length of 248 words, and only after it is taken is it
// clamped, field by field and for the master level.
TEST(EngineConfig, OnlyWholeConfigurationsAreTakenAndThenClamped) {
    EngineHarness h;
    SamplerSettings s = h.sampler().settings();
    s.slots[0].filterLpf = 40;
    s.slots[0].lfoTarget = 3;
    s.slots[0].output = 9;
    s.slots[1].channel = 0;
    s.slots[2].channel = 20;
    s.slots[3].sampleLengthSmpl = 100;
    s.slots[3].sampleStartSmpl = 500;
    s.masterOutputDb = -60;
    std::vector<int32_t> words = encodeConfig(s);
    for (int32_t wrong : {247, 249}) {
        h.sampler().applyConfig(words.data(), wrong);
        // The rendered block lets the sampler take in whatever was handed to it. If a wrong-length
        // configuration had been kept, LPF would read 40 here instead of its untouched 100.
        h.run(16);
        EXPECT_EQ(h.slot(0).filterLpf, 100);
    }
    // A null pointer of the right length is given first. The checks that follow show it neither
    // blocks nor replaces the valid configuration that comes right after.
    h.sampler().applyConfig(nullptr, 248);
    h.sampler().applyConfig(words.data(), 248);
    h.run(16);
    EXPECT_EQ(h.slot(0).filterLpf, 40);
    EXPECT_EQ(h.slot(0).lfoTarget, 0);
    EXPECT_EQ(h.slot(0).output, 5);
    EXPECT_EQ(h.slot(1).channel, 1);
    EXPECT_EQ(h.slot(2).channel, 16);
    EXPECT_EQ(h.slot(3).sampleStartSmpl, 100);
    // -60 dB is raised to -48, the lowest master level the clamp allows.
    EXPECT_EQ(h.sampler().settings().masterOutputDb, -48);
}

// A slot parameter's id is 100000 + 32 × slot + kind. The normalised value spreads linearly over
// the kind's range and is then rounded. For fine, whose range is -50..50, 0.25 gives -50 + 25 =
// -25. For octave, -2..2, 0.6 gives 0.4, which rounds to 0. Values outside 0..1 end at the range's
// edge: spread 1.7 gives 50 and start -3.0 gives 0.
TEST(HostParameters, NormalisedValuesMapOntoEachKind) {
    struct Case {
        int32_t slot, kind;
        double value;
        int32_t expected;
    };
    const Case cases[] = {
        {0, kKindMute, 0.5, 1}, // halves round away from zero
        {0, kKindMute, 0.49, 0},
        {1, kKindCoarse, 0.0, -12},
        {1, kKindCoarse, 0.5, 0},
        {2, kKindFine, 0.25, -25},
        {3, kKindOctave, 0.6, 0},
        {4, kKindEnd, 1.0, 1000},
        {5, kKindSolo, 1.0, 1},
        {5, kKindSpread, 1.7, 50},
        {0, kKindStart, -3.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh engine for each case, so each check starts from the defaults.
        EngineHarness h;
        h.parameter(static_cast<uint32_t>(100000 + 32 * c.slot + c.kind), c.value);
        h.run(8);
        EXPECT_EQ(h.slot(c.slot).valueForKind(c.kind), c.expected);
    }
}

// Two points for the same parameter within one run: only 0.3 takes effect, and LPF reads 30. Ids
// 20 and 30 inside the slot's block of 32 change nothing.
TEST(HostParameters, OnlyTheLastPointCountsAndChangesReachTheEditor) {
    EngineHarness h;
    h.parameter(100000 + 32 * 2 + kKindLpf, 0.1, 0);
    h.parameter(100000 + 32 * 2 + kKindLpf, 0.3, 40);
    h.parameter(100000 + 32 * 2 + 20, 1.0); // a scene kind: no slot parameter
    h.parameter(100000 + 32 * 2 + 30, 1.0); // beyond the kinds
    h.run(64);
    EXPECT_EQ(h.slot(2).filterLpf, 30);
    const int32_t entry = h.sampler().popMidiCCChangeEvent();
    // An editor entry packs the slot from bit 17 up, the kind in bits 12..16, and the value plus
    // 2048 in the low 12 bits. Here that is 2 << 17 | kKindLpf << 12 | 2078. An empty queue
    // returns -1.
    EXPECT_EQ(entry >> 17, 2);
    EXPECT_EQ((entry >> 12) & 31, kKindLpf);
    EXPECT_EQ((entry & 4095) - 2048, 30);
    EXPECT_EQ(h.sampler().popMidiCCChangeEvent(), -1);

    // Setting the value it already has tells the editor nothing.
    h.parameter(100000 + 32 * 2 + kKindLpf, 0.3);
    h.run(64);
    EXPECT_EQ(h.sampler().popMidiCCChangeEvent(), -1);
}

// Scene parameter 200000 at 0.5 selects scene 4. Sending the same value again launches nothing, so
// only one notice is queued.
TEST(HostParameters, SceneParameterLaunchesOnChangeOnly) {
    EngineHarness h;
    h.parameter(200000, 0.5);
    h.run(64);
    h.parameter(200000, 0.5);
    h.run(64);
    EXPECT_EQ(h.engine.sequencer().currentScene(), 4);
    double beat = 0.0;
    EXPECT_EQ(h.engine.sequencer().popSceneLaunchNotice(&beat), 4);
    EXPECT_TRUE(std::isnan(beat)); // stopped transport: requested, not scheduled
    EXPECT_EQ(h.engine.sequencer().popSceneLaunchNotice(&beat), -1);
}

// A host edit or a learned controller move made shortly before a configuration arrives wins over
// it, for a setting the editor had not heard of when it made the configuration: the editor turns
// LPF in a document that still holds the level it had before.
TEST(HostEditWindow, RecentEditsWinOverAConfigurationMadeWithoutThem) {
    struct Case {
        bool learned;
        double secondsBefore;
        bool editWins;
    };
    // A host edit or a learned move wins when it came 1.5 s before the configuration and loses at
    // 2.5 s, so the window ends somewhere between the two.
    const Case cases[] = {{false, 1.5, true}, {false, 2.5, false}, {true, 1.5, true}, {true, 2.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsBefore);
        SCOPED_TRACE(c.learned);
        EngineHarness h(48000.0, 480);
        h.run(16);
        // The editor's copy is taken before the edit, so it still holds the old level of 100 that
        // shows up when the edit loses.
        SamplerSettings editors = h.sampler().settings();
        if (c.learned) {
            // The mapping is indexed by kind and holds a controller number. Zero-filling leaves
            // every other kind unmapped, so only the level follows controller 30.
            std::array<int32_t, 27> mapping{};
            mapping[kKindLevel] = 30;
            h.sampler().applyMidiMappings(mapping.data(), 27);
            h.run(16);
            h.controller(0, 30, 64); // slot 0 listens on channel 1: level 0 + (100 x 64 + 63) / 127 = 50
        } else {
            h.parameter(100000 + kKindLevel, 0.5);
        }
        h.run(480);
        ASSERT_EQ(h.slot(0).outputLevel, 50);
        // The block of 480 frames has already passed, so running secondsBefore × 48000 - 480 more
        // makes the edit exactly that old. For 1.5 s that is 72000 - 480 = 71520 frames.
        h.runFor(static_cast<int64_t>(c.secondsBefore * 48000) - 480, 480);
        editors.slots[0].filterLpf = 60;
        const std::vector<int32_t> words = encodeConfig(editors);
        h.sampler().applyConfig(words.data(), static_cast<int32_t>(words.size()));
        h.run(1);
        EXPECT_EQ(h.slot(0).filterLpf, 60);
        EXPECT_EQ(h.slot(0).outputLevel, c.editWins ? 50 : 100);
        // The move itself, then (when it wins) the same level kept over the configuration.
        int32_t last = -1;
        // setByHost starts at the value the check below must not see. The check therefore proves
        // that each pop writes the flag instead of leaving it alone.
        bool setByHost = c.learned;
        for (int32_t entry = h.sampler().popSlotSettingChange(setByHost); entry >= 0;
             entry = h.sampler().popSlotSettingChange(setByHost)) {
            EXPECT_EQ((entry >> 12) & 31, kKindLevel);
            EXPECT_EQ(setByHost, !c.learned) << "the editor tells the host only what the host did not set";
            last = (entry & 4095) - 2048;
        }
        // In both outcomes the last entry carries 50. A losing edit leaves only the move itself in
        // the queue, even though the slot now holds 100.
        EXPECT_EQ(last, 50);
    }
}

// A learned value v maps to low + ((high - low) × v + 63) / 127. Fine at 127 gives -50 + 12763 /
// 127 = -50 + 100 = 50. End at 1 gives 1063 / 127 = 8. Octave at 100 gives -2 + 463 / 127 = -2 + 3
// = 1.
TEST(HostEditWindow, LearnedValuesMapOntoTheKindRange) {
    struct Case {
        int32_t kind, value, expected;
    };
    const Case cases[] = {{kKindFine, 64, 0}, {kKindFine, 0, -50}, {kKindFine, 127, 50}, {kKindEnd, 1, 8},
                          {kKindMute, 63, 0}, {kKindMute, 64, 1}, {kKindOctave, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EngineHarness h;
        std::array<int32_t, 27> mapping{};
        mapping[static_cast<size_t>(c.kind)] = 21;
        h.sampler().applyMidiMappings(mapping.data(), 27);
        h.run(16);
        h.controller(0, 21, c.value);
        h.run(16);
        EXPECT_EQ(h.slot(0).valueForKind(c.kind), c.expected);
        // Slot 1 keeps its defaults, so the controller moved only slot 0, the slot listening on
        // that channel.
        EXPECT_EQ(h.slot(1).valueForKind(c.kind), SlotSettings::defaults(1).valueForKind(c.kind));
    }
}

} // namespace
} // namespace kep::test
