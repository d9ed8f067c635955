// Block processing: events gathered, sorted and applied at their exact frames.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/EngineHarness.h"

namespace kep::test {
namespace {

// A held note of slot 0 on a constant 0.5 sample: 0.5 x cos(pi/4) on each side.
constexpr float kHeldLevel = 0.35355339f;

// Slot 0 holds one second of constant 0.5 with zero envelope release, so a note-off takes the
// voice to exact silence at its frame, which the tests below compare with 0.0f.
class EngineBlockTest : public ::testing::Test {
protected:
    EngineBlockTest() {
        h.loadSample(0, constantSamples(48000, 0.5f));
        h.configureSlot(0, [](SlotSettings& s) { s.envRelease = 0; });
    }
    EngineHarness h;
};

TEST_F(EngineBlockTest, NoteStartsOnItsExactFrame) {
    // Offsets 0, 1, 37 and 255 cover the first frame, one frame late, mid-block and the last frame
    // of a 256-frame block.
    for (int32_t offset : {0, 1, 37, 255}) {
        SCOPED_TRACE(offset);
        h.noteOn(0, 60, 1.0f, offset);
        h.run(256);
        const float* left = h.out(0, 0);
        for (int32_t i = 0; i < offset; ++i) ASSERT_EQ(left[i], 0.0f) << i;
        EXPECT_NEAR(left[offset], kHeldLevel, 1e-6);
        // Frame 255 of the right channel still at the held level shows the note lasts to the end
        // of the block.
        EXPECT_NEAR(h.out(0, 1)[255], kHeldLevel, 1e-6);
        // The note-off and a 64-frame block silence the voice, so each offset's round starts from
        // zero output.
        h.noteOff(0, 60);
        h.run(64);
    }
}

// With note-on at 10 and note-off at 100 in one block, frames 10 to 99 sound and frame 100 is
// already zero because release is 0.
TEST_F(EngineBlockTest, NoteOffSplitsTheBlock) {
    h.noteOn(0, 60, 1.0f, 10);
    h.noteOff(0, 60, 100);
    h.run(256);
    const float* left = h.out(0, 0);
    EXPECT_EQ(left[9], 0.0f);
    EXPECT_NEAR(left[10], kHeldLevel, 1e-6);
    EXPECT_NEAR(left[99], kHeldLevel, 1e-6);
    EXPECT_EQ(left[100], 0.0f);
}

// Both events sit at offset 0 and both apply before frame 0, so no frame sounds and no voice is
// left active.
TEST_F(EngineBlockTest, EventsAtOffsetZeroAllApplyBeforeTheFirstFrame) {
    h.noteOn(0, 60, 1.0f, 0);
    h.noteOff(0, 60, 0);
    h.run(64);
    EXPECT_EQ(peakOf(h.out(0, 0), 64), 0.0);
    EXPECT_EQ(h.sampler().activeVoiceCount(), 0);
}

// 1000 clamps to 63, the last frame of a 64-frame block, and -5 clamps to 0. The two events at 10
// keep their order of arrival, giving keys 62, 63, 64, 61 at offsets 0, 10, 10, 63.
TEST_F(EngineBlockTest, OffsetsAreClampedIntoTheBlockAndSortedStably) {
    h.noteOn(0, 61, 1.0f, 1000);
    h.noteOn(0, 62, 1.0f, -5);
    h.noteOn(0, 63, 1.0f, 10);
    h.noteOn(0, 64, 1.0f, 10);
    h.run(64);
    const auto& events = h.engine.events();
    ASSERT_EQ(events.size(), 4u);
    const int32_t offsets[] = {0, 10, 10, 63};
    const int32_t keys[] = {62, 63, 64, 61};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].offset, offsets[i]);
        EXPECT_EQ(events[i].key, keys[i]);
    }
}

TEST(EngineBlock, WithoutUsableOutputEventsStillApply) {
    // Neither case has usable output: zeroFrames runs 0 frames on 6 buses, the other runs 128
    // frames with no output buses.
    for (bool zeroFrames : {false, true}) {
        SCOPED_TRACE(zeroFrames);
        EngineHarness h(48000.0, 256, zeroFrames ? 6 : 0);
        // A host value of 0.25 lands as outputLevel 25.
        h.parameter(100000 + 12, 0.25); // slot 0 LEVEL
        // Through parameter 1000 + 130 x 3 + 7 = 1397 at 100/127. The low 16 bits of lastCCSeen
        // then hold channel 3 << 8 | controller 7 = 0x307.
        h.controller(3, 7, 100);
        h.run(zeroFrames ? 0 : 128);
        EXPECT_EQ(h.slot(0).outputLevel, 25);
        EXPECT_EQ(h.sampler().lastCCSeen() & 0xFFFF, (3 << 8) | 7);
    }
}

// Key 60 is held on channels 0 and 2. Key 61 on channel 2 is released in the same block, so it is
// not held. After the switch the next block holds exactly two note-offs (kind 1) at offset 0, in
// channel order.
TEST(EngineBlock, ChangingTheMidiInputChannelEndsHeldNotes) {
    EngineHarness h;
    h.noteOn(0, 60);
    h.noteOn(2, 60);
    h.noteOn(2, 61);
    h.noteOff(2, 61);
    h.run(64);
    h.engine.setMidiInCaptureChannel(5);
    h.run(64);
    const auto& events = h.engine.events();
    ASSERT_EQ(events.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].offset, 0);
        EXPECT_EQ(events[i].kind, 1);
        EXPECT_EQ(events[i].key, 60);
    }
    EXPECT_EQ(events[0].channel, 0);
    EXPECT_EQ(events[1].channel, 2);

    // The input channel now applies to every host note.
    h.noteOn(9, 70);
    h.run(64);
    ASSERT_EQ(h.engine.events().size(), 1u);
    EXPECT_EQ(h.engine.events()[0].channel, 5);
}

// 16 channels x 128 keys = 2048 held notes, with the incoming MIDI queue drained each block. The
// switch turns them into 2048 note-offs. The note-on at offset 10 is the 2049th event and appears
// nowhere: not in the list, not in the incoming queue, and not as a voice.
TEST(EngineBlock, The2049thEventIsDroppedEverywhere) {
    EngineHarness h(48000.0, 256, 6);
    h.loadSample(0, constantSamples(48000, 0.5f));
    h.configureSlot(0, [](SlotSettings& s) { s.envRelease = 0; });
    uint8_t status = 0, key = 0, velocity = 0;
    // Hold every key on every channel, then switch the input channel: 2048 note-offs fill the list.
    for (int32_t c = 0; c < 16; ++c) {
        for (int32_t k = 0; k < 128; ++k) h.noteOn(c, k, 0.5f);
        h.run(64);
        while (h.engine.popIncomingMidiMessage(&status, &key, &velocity)) {
        }
    }
    h.engine.setMidiInCaptureChannel(0);
    h.noteOn(0, 60, 1.0f, 10);
    h.run(64);
    ASSERT_EQ(h.engine.events().size(), 2048u);
    for (const EngineEvent& e : h.engine.events()) ASSERT_EQ(e.kind, 1);
    EXPECT_FALSE(h.engine.popIncomingMidiMessage(&status, &key, &velocity));
    EXPECT_EQ(h.sampler().activeVoiceCount(), 0);
}

// The sequencer is off and the transport plays from beat 4. The expected beat adds 100 frames at 2
// beats a second: 4 + 100 x 2 / 48000, about 4.00417.
TEST(EngineBlock, IncomingMidiCarriesTheHostBeat) {
    EngineHarness h;
    h.engine.sequencer().setEnabled(false);
    h.setPlaying(true, 4.0);
    h.noteOn(3, 64, 0.5f, 100);
    h.run(256);
    uint8_t status = 0, key = 0, velocity = 0;
    double beat = 0.0;
    ASSERT_TRUE(h.engine.popIncomingMidiMessage(&status, &key, &velocity, &beat));
    // 0x93 is a note-on on channel 3. Velocity 0.5 x 127 = 63.5 arrives as 64.
    EXPECT_EQ(status, 0x93);
    EXPECT_EQ(key, 64);
    EXPECT_EQ(velocity, 64);
    EXPECT_DOUBLE_EQ(beat, 4.0 + 100.0 * 2.0 / 48000.0);

    // With the transport stopped, the message comes with a NaN beat.
    h.setPlaying(false, 4.0);
    h.noteOff(3, 64, 0);
    h.run(256);
    ASSERT_TRUE(h.engine.popIncomingMidiMessage(&status, &key, &velocity, &beat));
    EXPECT_EQ(status, 0x83);
    EXPECT_TRUE(std::isnan(beat));
    EXPECT_FALSE(h.engine.popIncomingMidiMessage(&status, &key, nullptr));
}

// The hook index is the controller's low 6 bits, and bit 6 adds 128 to the value before 100 is
// taken off. Controller 66 at 72 goes to hook 2 with 72 + 128 - 100 = 100. Controller 67 at 100
// reaches 228, above 200, so it is dropped. Controller 1 at 127 gives 127 - 100 = 27.
TEST(EngineBlock, SequencerControlLanesBecomeModulation) {
    struct Case {
        uint8_t controller;
        int32_t value;
        int32_t hookIndex;
        int32_t expected;
    };
    const Case cases[] = {
        {66, 72, 2, 100},   // bit 6 of the controller is bit 7 of the amount: 200 - 100
        {67, 100, 3, 0},    // 228 is above 200: dropped
        {5, 100, 5, 0},     // 100 - 100
        {11, 0, 11, -100},
        {1, 127, 1, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.controller));
        EngineHarness h;
        h.engine.dispatchEvent(EngineEvent{0, 2, 1, 0, c.controller, c.value / 127.0});
        EXPECT_EQ(h.sampler().controlModulation(0, c.hookIndex), c.expected);
        EXPECT_EQ(h.sampler().controlModulation(1, c.hookIndex), 0); // slot 1 listens on channel 2
    }
}

// NaN and infinity are read as a host value of 0: LPF goes to 0, FINE lands on 50, and a NaN
// velocity acts as a note-off.
TEST(EngineBlock, NonFiniteHostValuesCountAsZero) {
    EngineHarness h;
    h.loadSample(0, constantSamples(4800, 0.5f));
    h.parameter(100000 + 5, std::nan(""));                              // LPF
    h.parameter(100000 + 6, std::numeric_limits<double>::infinity()); // FINE
    h.noteOn(0, 60, std::nanf(""));
    h.run(64);
    EXPECT_EQ(h.slot(0).filterLpf, 0);
    EXPECT_EQ(h.slot(0).fine, 50);
    EXPECT_EQ(h.sampler().activeVoiceCount(), 0); // a NaN velocity is velocity 0: a note-off
}

} // namespace
} // namespace kep::test
