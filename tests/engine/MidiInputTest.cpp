// MIDI input: velocities, the sustain pedal, all-notes-off and all-sound-off, scene controllers,
// learned controllers and the notices the editor reads.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineHarness.h"

namespace kep::test {
namespace {

class MidiInput : public ::testing::Test {
protected:
    // Constant full-scale samples in slots 0 and 3 give each note a predictable level, and a
    // release of 100 keeps a released voice in state 2 for long enough to be seen.
    MidiInput() {
        h.loadSample(0, constantSamples(96000, 1.0f));
        h.loadSample(3, constantSamples(96000, 1.0f));
        h.configure([](SamplerSettings& s) {
            s.slots[0].envRelease = 100;
            s.slots[3].envRelease = 100;
        });
    }
    // The tests read the returned state as 0 for idle, 1 for sounding and 2 for releasing.
    int32_t state(int32_t slot, int32_t voice) { return h.sampler().voiceState(slot, voice); }
    // The whole 27-entry table is applied again on each call, so earlier mappings stay in place.
    // run(1) lets the engine take the new table before any controller arrives.
    void mapController(int32_t kind, int32_t controller) {
        mapping_[static_cast<size_t>(kind)] = controller;
        h.sampler().applyMidiMappings(mapping_.data(), 27);
        h.run(1);
    }
    EngineHarness h;

private:
    std::array<int32_t, 27> mapping_{};
};

TEST_F(MidiInput, HostVelocitiesMapOntoSevenBits) {
    struct Case {
        float velocity;
        int32_t expected; // 0: the note-on acts as a note-off
    };
    // Very small host velocities still round up to 1, 0.5 becomes 64, and 0.0 turns the note-on
    // into a note-off.
    const Case cases[] = {{0.001f, 1}, {0.5f, 64}, {1.0f, 127}, {0.0f, 0}, {0.003f, 1}, {0.0039f, 1}, {0.004f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        h.noteOn(0, 60, c.velocity);
        h.run(16);
        const SampleVoice& v = h.sampler().voice(0, 0);
        if (c.expected == 0) {
            EXPECT_EQ(state(0, 0), 0);
            continue;
        }
        // Expected gain for 7-bit velocity v is 10^(-18·(1-v/127)^1.2/20), taken at the centre pan
        // cos(π/4). For v=127 that gives 1·0.7071, and for v=64 about 0.409·0.7071.
        const double raw = std::pow(10.0, -18.0 * std::pow(1.0 - c.expected / 127.0, 1.2) / 20.0);
        EXPECT_NEAR(v.targetLeft, raw * std::cos(std::numbers::pi / 4.0), 1e-6);
        // All-sound-off cuts the voice, so the next case starts again on voice 0.
        h.controller(0, 120, 0);
        h.run(1);
    }
}

TEST_F(MidiInput, SustainHoldsOnlyReleasedKeys) {
    // The pedal counts as down only from 64, so at 63 a released key fades out.
    h.controller(0, 64, 63);
    h.noteOn(0, 60);
    h.run(16);
    h.noteOff(0, 60);
    h.run(16);
    EXPECT_EQ(state(0, 0), 2); // 63 is not down

    h.controller(0, 64, 64);
    h.noteOn(0, 61);
    h.noteOn(0, 62);
    h.run(16);
    h.noteOff(0, 61);
    h.noteOff(0, 62);
    h.run(16);
    EXPECT_EQ(state(0, 1), 1);
    EXPECT_EQ(state(0, 2), 1);
    // Voices 1 and 2 are still held by the pedal, so this note takes voice 3.
    h.noteOn(0, 62); // pressed again under the pedal: a new voice
    h.run(16);
    h.controller(0, 64, 0);
    h.run(16);
    EXPECT_EQ(state(0, 1), 2); // 61 is no longer held: released with the pedal
    EXPECT_EQ(state(0, 3), 1); // 62 is held again: keeps sounding
}

TEST_F(MidiInput, AllNotesOffReleasesAndAllSoundOffCuts) {
    // Slot 3 listens on MIDI channel 3.
    h.noteOn(3, 60);
    h.noteOn(0, 60);
    // The preview note takes voice 1 of slot 3, and neither controller 123 nor 120 touches it.
    h.sampler().slotPreviewNoteOn(3, 64);
    h.run(16);
    h.controller(3, 123, 0);
    h.run(16);
    EXPECT_EQ(state(3, 0), 2);
    EXPECT_TRUE(h.sampler().voice(3, 0).active); // releasing
    EXPECT_EQ(state(3, 1), 1);                   // the preview note is kept

    h.noteOn(3, 61);
    h.run(16);
    h.controller(3, 120, 0);
    h.run(1);
    EXPECT_FALSE(h.sampler().voice(3, 0).active);
    EXPECT_EQ(state(3, 0), 0);
    EXPECT_EQ(state(3, 1), 1); // preview again
    EXPECT_EQ(state(0, 0), 1); // another channel
}

TEST_F(MidiInput, AllSoundOffCutsSingleModeSlotsOnEveryChannel) {
    // In mode 1 slot 0 answers on every channel, so all-sound-off from channel 3 still reaches it.
    h.configure([](SamplerSettings& s) { s.mode = 1; });
    h.noteOn(7, 60); // slot 0 answers key 60 on any channel
    h.run(16);
    ASSERT_EQ(state(0, 0), 1);
    h.controller(3, 120, 0);
    h.run(1);
    EXPECT_EQ(state(0, 0), 0);
}

TEST_F(MidiInput, SceneControllersLaunchFromTheHostOnly) {
    // Value 63 is below the launch threshold and 64 meets it. The notice gives the zero-based
    // scene index, so SCENE 2 reads back as 1.
    mapController(kKindScene1 + 1, 20); // SCENE 2
    double beat = 0.0;
    h.controller(5, 20, 63);
    h.run(16);
    EXPECT_EQ(h.engine.sequencer().popSceneLaunchNotice(&beat), -1);
    // The same controller sent as an engine event does not launch a scene.
    h.engine.dispatchEvent(EngineEvent{0, 2, 1, 5, 20, 1.0}); // from the sequencer
    h.run(16);
    EXPECT_EQ(h.engine.sequencer().popSceneLaunchNotice(&beat), -1);
    h.controller(5, 20, 64);
    h.run(16); // requested in this block, launched at the start of the next
    h.run(16);
    EXPECT_EQ(h.engine.sequencer().popSceneLaunchNotice(&beat), 1);
}

TEST_F(MidiInput, LearnedControllersChangeEverySlotOnTheirChannel) {
    // Slot 4 now answers controllers sent to the channel of slot 0, while slot 1 does not.
    h.configure([](SamplerSettings& s) { s.slots[4].channel = 1; });
    mapController(kKindLpf, 30);
    mapController(kKindFine, 30);
    // Drain the change ring so only this test's entries are counted.
    while (h.sampler().popMidiCCChangeEvent() >= 0) {
    }
    h.controller(0, 30, 127);
    h.run(16);
    for (int32_t slot : {0, 4}) {
        EXPECT_EQ(h.slot(slot).filterLpf, 100);
        EXPECT_EQ(h.slot(slot).fine, 50);
    }
    EXPECT_EQ(h.slot(1).fine, 0);
    // LPF was already 100: only FINE changed, once per slot.
    std::vector<int32_t> entries;
    for (int32_t e = h.sampler().popMidiCCChangeEvent(); e >= 0; e = h.sampler().popMidiCCChangeEvent())
        entries.push_back(e);
    ASSERT_EQ(entries.size(), 2u);
    // Each entry packs slot<<17, kind<<12 and value+2048. For example, slot 4 with FINE at 50
    // packs the value as 2098.
    EXPECT_EQ(entries[0], (0 << 17) | (kKindFine << 12) | (50 + 2048));
    EXPECT_EQ(entries[1], (4 << 17) | (kKindFine << 12) | (50 + 2048));

    // Controller value 0 sets each kind to the bottom of its range: LPF 0, FINE -50.
    h.controller(0, 30, 0);
    h.run(16);
    EXPECT_EQ(h.slot(0).filterLpf, 0);
    EXPECT_EQ(h.slot(0).fine, -50);
}

TEST_F(MidiInput, AFullChangeRingStillChangesTheParameter) {
    mapController(kKindPan, 31);
    for (int32_t block = 0; block < 5; ++block) {
        // 1280 alternating changes overflow the ring. The parameter still follows every change,
        // while the ring reports 1023 entries.
        for (int32_t i = 0; i < 256; ++i) h.controller(0, 31, i % 2 == 0 ? 0 : 127, i);
        h.run(256);
    }
    h.controller(0, 31, 64);
    h.run(16);
    EXPECT_EQ(h.slot(0).outputPan, 50);
    int32_t entries = 0;
    while (h.sampler().popMidiCCChangeEvent() >= 0) ++entries;
    EXPECT_EQ(entries, 1023);
}

TEST_F(MidiInput, TheLastControllerWordMovesOnEveryChange) {
    h.controller(2, 7, 100);
    h.run(16);
    const int32_t first = h.sampler().lastCCSeen();
    // The low 16 bits hold channel<<8 | controller. The bits above them count up by one on every
    // change, even when the value repeats.
    EXPECT_EQ(first & 0xFFFF, (2 << 8) | 7);
    h.controller(2, 7, 100);
    h.run(16);
    const int32_t second = h.sampler().lastCCSeen();
    EXPECT_EQ(second & 0xFFFF, (2 << 8) | 7);
    EXPECT_EQ((second >> 16) - (first >> 16), 1);
}

} // namespace
} // namespace kep::test
