/*
 * Tests the sequencer's note timing and note choice through SequencerHarness. Each test builds a
 * SequencerConfig, usually from fixedNoteTrack, pushes it, plays blocks up to a beat, and checks
 * the gate on, gate off and controller events by sample, key, channel and value. Expected samples
 * come from SequencerHarness::at(beat), and expectNear allows one sample of rounding. The cases
 * cover step resolution, swing, play directions and computeStepIndex, ties and legato, bar
 * conditions, note pools and clamping, and control lanes. They also cover transport moves (a
 * mid-bar start, loops, jumps, stop, resync), time signatures, immediate MIDI, output offsets, and
 * config changes that must release held notes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "SequencerHarness.h"

using namespace kep;
using namespace kep::test;

namespace {

// Event kinds as PlayedEvent reports them: note on, note off and controller.
constexpr uint8_t kGateOn = 0, kGateOff = 1, kCc = 2;

std::vector<int64_t> samplesOf(const std::vector<PlayedEvent>& events, uint8_t kind) {
    std::vector<int64_t> out;
    for (const PlayedEvent& e : events)
        if (e.kind == kind) out.push_back(e.sample);
    return out;
}

std::vector<int> keysOf(const std::vector<PlayedEvent>& events, uint8_t kind) {
    std::vector<int> out;
    for (const PlayedEvent& e : events)
        if (e.kind == kind) out.push_back(e.key);
    return out;
}

// Converts beats to harness samples so the expected times use the same rounding as the played
// events.
std::vector<int64_t> beats(std::initializer_list<double> list) {
    std::vector<int64_t> out;
    for (const double b : list) out.push_back(SequencerHarness::at(b));
    return out;
}

void expectNear(const std::vector<int64_t>& actual, const std::vector<int64_t>& expected, const std::string& label) {
    ASSERT_GE(actual.size(), expected.size()) << label;
    // Events beyond the expected count are not checked; each checked event may differ by one
    // sample.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1) << label << " #" << i;
}

// A track of lane length N whose step s plays fixed note 60 + s.
SequencerConfig countingTrack(int32_t resolution, int32_t steps, int32_t direction = 0) {
    // Notes are set for all 64 steps, so any lane length up to 64 still plays key 60 + position.
    SequencerConfig config = fixedNoteTrack(resolution, steps);
    config.tracks[0].direction = direction;
    for (int s = 0; s < 64; ++s) setStepNotes(config.tracks[0], s, {s});
    return config;
}

} // namespace

TEST(SequencerPlaybackTest, EveryResolutionStartsAndEndsNotesOnItsGrid) {
    // For each code, the first four steps must start at multiples of stepLengthBeats(code) and end
    // half a step later.
    for (const int32_t code : {1, 2, 4, 8, 16, 32, 101, 104, 108, 116, 132, 202, 204, 208, 216, 232}) {
        SequencerHarness h(500);
        h.push(fixedNoteTrack(code, 64));
        const double length = stepLengthBeats(code);
        const auto events = h.playUntil(4 * length + 0.01);
        std::vector<int64_t> ons, offs;
        for (int i = 0; i < 4; ++i) {
            ons.push_back(SequencerHarness::at(i * length));
            offs.push_back(SequencerHarness::at(i * length + length / 2));
        }
        expectNear(samplesOf(events, kGateOn), ons, "on, code " + std::to_string(code));
        expectNear(samplesOf(events, kGateOff), offs, "off, code " + std::to_string(code));
    }
}

TEST(SequencerPlaybackTest, SwingDelaysOnlyOffBeatSixteenths) {
    struct Case {
        int32_t code;
        int32_t swing;
        std::vector<int64_t> ons;
    };
    // Swing moves only the second sixteenth of each eighth, to swing percent of the eighth. At 75
    // that is 0.5 × 0.75 = 0.375, at 60 it is 0.3, and 50 leaves it at 0.25. Code 8 plays on
    // eighths, so nothing moves, and the ons of code 116 stay evenly 0.375 apart.
    const Case cases[] = {
        {16, 75, beats({0, 0.375, 0.5, 0.875, 1.0, 1.375})},
        {16, 60, beats({0, 0.3, 0.5, 0.8, 1.0})},
        {16, 50, beats({0, 0.25, 0.5, 0.75})},
        {8, 75, beats({0, 0.5, 1.0, 1.5})},
        {116, 75, beats({0, 0.375, 0.75, 1.125})},
    };
    for (const Case& c : cases) {
        SequencerHarness h(333);
        SequencerConfig config = fixedNoteTrack(c.code, 64);
        config.swingPercent = c.swing;
        h.push(config);
        expectNear(samplesOf(h.playUntil(2.0), kGateOn), c.ons, "code " + std::to_string(c.code));
    }
}

TEST(SequencerPlaybackTest, PlayDirectionsPickLanePositions) {
    // Direction 0 runs forward and 1 backward. Direction 2 bounces without repeating the end
    // positions, and 3 bounces repeating them (3 3, then 0 0). Each step is a quarter beat at code
    // 16.
    const std::vector<std::pair<int32_t, std::vector<int>>> fixedOrders = {
        {0, {0, 1, 2, 3, 0, 1, 2, 3}},
        {1, {3, 2, 1, 0, 3, 2, 1, 0}},
        {2, {0, 1, 2, 3, 2, 1, 0, 1}},
        {3, {0, 1, 2, 3, 3, 2, 1, 0, 0, 1}},
    };
    for (const auto& [direction, order] : fixedOrders) {
        SequencerHarness h;
        h.push(countingTrack(16, 4, direction));
        // Stops 0.01 beat before the next step would start, so no key beyond the expected order is
        // played.
        std::vector<int> keys = keysOf(h.playUntil(order.size() * 0.25 - 0.01), kGateOn);
        // Only trims extra keys; if fewer keys played, the comparison below reports the shortfall.
        keys.resize(std::min(keys.size(), order.size()));
        std::vector<int> expected;
        for (const int p : order) expected.push_back(60 + p);
        EXPECT_EQ(keys, expected) << "direction " << direction;
    }
    // Random directions follow their seeds: the same steps give the same positions.
    for (const int32_t direction : {4, 5}) {
        std::vector<int> runs[2];
        for (auto& keys : runs) {
            SequencerHarness h;
            h.push(countingTrack(16, 8, direction));
            keys = keysOf(h.playUntil(8.0 - 0.01), kGateOn);
            // 32 quarter-beat steps fill the 8 beats. If fewer keys played, resize pads with
            // zeros, which then fail the comparisons below.
            keys.resize(32);
        }
        ASSERT_EQ(runs[0].size(), 32u);
        EXPECT_EQ(runs[0], runs[1]) << direction;
        // Each played key must match computeStepIndex for the same global step n, lane length 8
        // and track 0, so playback and the free function agree.
        for (int n = 0; n < 32; ++n) EXPECT_EQ(runs[0][n], 60 + computeStepIndex(n, 8, direction, 0)) << direction;
        if (direction == 5) {
            // Direction 5 must visit all 8 positions in each 8-step cycle.
            for (int cycle = 0; cycle < 4; ++cycle) {
                const std::set<int> seen(runs[0].begin() + 8 * cycle, runs[0].begin() + 8 * cycle + 8);
                EXPECT_EQ(seen.size(), 8u) << "cycle " << cycle;
            }
        }
    }
}

TEST(SequencerPlaybackTest, StepIndexRules) {
    // Backward from step 0 and before the anchor.
    EXPECT_EQ(computeStepIndex(0, 4, 1, 0), 3);
    EXPECT_EQ(computeStepIndex(4, 4, 1, 0), 3);
    // Negative steps wrap instead of going negative: step -1 is position 0 backward and position 3
    // forward.
    EXPECT_EQ(computeStepIndex(-1, 4, 1, 0), 0);
    EXPECT_EQ(computeStepIndex(-1, 4, 0, 0), 3);
    // A one-step lane always gives position 0 when bouncing.
    for (int n = 0; n < 5; ++n) EXPECT_EQ(computeStepIndex(n, 1, 2, 0), 0);
    EXPECT_EQ(computeStepIndex(7, 4, 9, 0), 3); // unknown direction plays forward
    // Smart random: every position once per cycle, cycles differ by number and track, repeatable.
    for (const int track : {0, 3}) {
        for (int64_t cycle = -2; cycle < 6; ++cycle) {
            std::set<int> seen;
            // For cycles -2 to 5, 16 consecutive steps of direction 5 hit all 16 positions, for
            // both track 0 and track 3.
            for (int p = 0; p < 16; ++p) seen.insert(computeStepIndex(cycle * 16 + p, 16, 5, track));
            EXPECT_EQ(seen.size(), 16u);
        }
    }
    std::vector<int> a, b;
    for (int n = 0; n < 32; ++n) {
        a.push_back(computeStepIndex(n, 16, 5, 0));
        b.push_back(computeStepIndex(n, 16, 5, 1));
    }
    // The same step numbers give tracks 0 and 1 different orders.
    EXPECT_NE(a, b);
    // Random stays inside the lane.
    for (int n = -50; n < 50; ++n) {
        // Direction 4, lane length 7, including negative steps, must stay within 0 to 6.
        const int p = computeStepIndex(n, 7, 4, 2);
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 7);
    }
}

TEST(SequencerPlaybackTest, TiedStepSoundsUntilTheNextStepWhichStopsItFirst) {
    SequencerHarness h;
    SequencerConfig config = fixedNoteTrack(16, 2);
    // Tie value 1 on step 0 holds its note for the whole step instead of half of it.
    config.tracks[0].tie[0] = 1;
    h.push(config);
    const auto events = h.playUntil(0.5);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0].kind, kGateOn);
    EXPECT_EQ(events[0].sample, 0);
    // At 0.25: the tied note stops, then the same note starts again.
    EXPECT_EQ(events[1].kind, kGateOff);
    EXPECT_EQ(events[1].sample, SequencerHarness::at(0.25));
    EXPECT_EQ(events[2].kind, kGateOn);
    EXPECT_EQ(events[2].sample, SequencerHarness::at(0.25));
    EXPECT_EQ(events[3].kind, kGateOff);
    // Step 1 is not tied, so it ends half a step (0.125 beat) after its start.
    EXPECT_EQ(events[3].sample, SequencerHarness::at(0.375));
}

TEST(SequencerPlaybackTest, LegatoOverlapsAndSendsPortamentoControllers) {
    {
        // Same note on the same channel: no retrigger.
        SequencerHarness h;
        SequencerConfig config = fixedNoteTrack(16, 2);
        // Tie value 2 makes step 0 legato into step 1 instead of releasing and restarting.
        config.tracks[0].tie[0] = 2;
        h.push(config);
        const auto events = h.playUntil(0.45);
        expectNear(samplesOf(events, kGateOn), beats({0}), "legato on");
        EXPECT_EQ(samplesOf(events, kGateOn).size(), 1u);
        // The single off comes at step 1's own half-step end, 0.375.
        expectNear(samplesOf(events, kGateOff), beats({0.375}), "legato off");
    }
    {
        // A different note starts; the old one stops 64 samples later.
        SequencerHarness h;
        SequencerConfig config = fixedNoteTrack(16, 2);
        config.tracks[0].tie[0] = 2;
        setStepNotes(config.tracks[0], 1, {2});
        h.push(config);
        const auto events = h.playUntil(0.45);
        EXPECT_EQ(keysOf(events, kGateOn), (std::vector<int>{60, 62}));
        const auto offs = ofKind(events, kGateOff);
        ASSERT_GE(offs.size(), 1u);
        EXPECT_EQ(offs[0].key, 60);
        // The old note overlaps the new one for 64 samples after 0.25.
        EXPECT_EQ(offs[0].sample, SequencerHarness::at(0.25) + 64);
    }
    {
        SequencerHarness h;
        SequencerConfig config = fixedNoteTrack(16, 4);
        SequencerTrackConfig& t = config.tracks[0];
        t.portamentoCC = 65;
        t.portamentoOnValue = 127;
        t.portamentoOffValue = 0;
        // Steps 0 and 1 are legato, with keys 60, 62, 64 and 66 on the four steps.
        t.tie[0] = t.tie[1] = 2;
        for (int s = 0; s < 4; ++s) setStepNotes(t, s, {s * 2});
        h.push(config);
        const auto controllers = ofKind(h.playUntil(1.0), kCc);
        // Four steps produce only two controllers: the on value at 0.225 and the off value at
        // 0.725, each 0.025 beat ahead of the steps at 0.25 and 0.75.
        ASSERT_EQ(controllers.size(), 2u);
        EXPECT_EQ(controllers[0].key, 65);
        EXPECT_EQ(controllers[0].value127, 127);
        EXPECT_NEAR(controllers[0].sample, SequencerHarness::at(0.225), 1);
        EXPECT_EQ(controllers[1].value127, 0);
        EXPECT_NEAR(controllers[1].sample, SequencerHarness::at(0.5 + 0.225), 1);
    }
}

TEST(SequencerPlaybackTest, BarConditionsPickBars) {
    struct Case {
        int32_t condition;
        int numerator;
        int32_t code;
        std::vector<int64_t> ons;
        double until;
    };
    // Every on falls on a bar start. With 4-beat bars, condition 3 plays bars 0 and 4, condition 2
    // plays bars 1, 3, 5 and 7, and condition 6 plays bars 3 and 7. In 3/4 with code 4, condition
    // 1 plays bars 0 and 2, which is beats 0 to 2 and 6 to 8.
    const Case cases[] = {
        {3, 4, 1, beats({0, 16}), 31.9},
        {2, 4, 1, beats({4, 12, 20, 28}), 31.9},
        {6, 4, 1, beats({12, 28}), 31.9},
        {1, 3, 4, beats({0, 1, 2, 6, 7, 8}), 11.9},
    };
    for (const Case& c : cases) {
        SequencerHarness h(1024);
        h.setTimeSignature(c.numerator, 4);
        SequencerConfig config = fixedNoteTrack(c.code, 1);
        // The bar condition is written into the probability lane of the single step.
        config.tracks[0].probability[0] = c.condition;
        config.tracks[0].length[0] = 10;
        h.push(config);
        const auto ons = samplesOf(h.playUntil(c.until), kGateOn);
        // An exact match, with no one-sample tolerance.
        EXPECT_EQ(ons, c.ons) << "condition " << c.condition;
    }
}

TEST(SequencerPlaybackTest, NotesComeFromThePoolOrAreFixed) {
    struct Case {
        const char* label;
        std::vector<int32_t> pool;
        bool fixed;
        int32_t fill;
        std::initializer_list<int32_t> values;
        int32_t octaveLane;
        std::vector<int32_t> chord;
        std::vector<int> expected;
    };
    // With pool {48, 60, 63}, index 2 gives 63. Index 4 wraps to index 1 (60); fill 2 adds an
    // octave (72) and fill 3 subtracts one (48). Fill 0 stays silent, and index -1 wraps to 63.
    // Fixed values add to 60: 70 gives 130 and is dropped, 12 with octave lane 3 gives 108, and 60
    // with octave lane 1 gives 132 and is dropped. Notes 0 and 4 with chord 0 4 7 give 60 64 67
    // and 64 68 71, with 64 kept once.
    const Case cases[] = {
        {"pool index", {48, 60, 63}, false, 1, {2}, 0, {}, {63}},
        {"circular octave up", {48, 60, 63}, false, 2, {4}, 0, {}, {72}},
        {"circular octave down", {48, 60, 63}, false, 3, {4}, 0, {}, {48}},
        {"empty fill", {48, 60, 63}, false, 0, {4}, 0, {}, {}},
        {"negative circular", {48, 60, 63}, false, 1, {-1}, 0, {}, {63}},
        {"empty pool", {}, false, 1, {0}, 0, {}, {}},
        {"fixed out of range", {}, true, 1, {70}, 0, {}, {}},
        {"fixed with octave lane", {}, true, 1, {12}, 3, {}, {108}},
        {"output chord de-duplicated", {}, true, 1, {0, 4}, 0, {0, 4, 7}, {60, 64, 67, 68, 71}},
        {"octave shift off the keyboard", {}, true, 1, {60}, 1, {}, {}},
        // Intervals of any size are added without wrapping, then clamp like any transposition.
        {"output chord beyond every key", {}, true, 1, {-49}, 0, {INT32_MAX, INT32_MIN, 7}, {0, 11, 18, 127}},
    };
    for (const Case& c : cases) {
        SequencerHarness h;
        SequencerConfig config = fixedNoteTrack(4, 1);
        config.notePoolCount = static_cast<int32_t>(c.pool.size());
        std::copy(c.pool.begin(), c.pool.end(), config.notePool.begin());
        SequencerTrackConfig& t = config.tracks[0];
        t.fix[0] = c.fixed;
        t.fillMode = c.fill;
        t.octave[0] = c.octaveLane;
        setStepNotes(t, 0, c.values);
        t.outputChordCount = static_cast<int32_t>(c.chord.size());
        std::copy(c.chord.begin(), c.chord.end(), t.outputChordIntervals.begin());
        h.push(config);
        const auto events = h.playUntil(0.5);
        std::vector<int> keys = keysOf(events, kGateOn);
        // Sorted, because chord notes start on the same sample in an order the test does not fix.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, c.expected) << c.label;
    }
    // Track octave and transposition clamp to the keyboard.
    SequencerHarness h;
    SequencerConfig config = fixedNoteTrack(4, 1, 60);
    config.tracks[0].trackOctave = 3;
    config.tracks[0].trackTranspose = 12;
    h.push(config);
    EXPECT_EQ(keysOf(h.playUntil(0.5), kGateOn), std::vector<int>{127});
}

TEST(SequencerPlaybackTest, ControlLanesCarryTheirValueAndSetLaneMasks) {
    SequencerHarness h;
    SequencerConfig config = fixedNoteTrack(16, 2);
    SequencerTrackConfig& t = config.tracks[0];
    t.channel = 4;
    t.ccANumber = 3;
    t.ccBNumber = 11;
    t.ccA[0] = 150;
    t.ccA[1] = 60;
    t.gate.fill(0); // control lanes act whatever the gate
    h.push(config);
    const auto controllers = ofKind(h.playUntil(0.45), kCc);
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_EQ(controllers[0].key, 67);
    EXPECT_EQ(controllers[0].value127, 21);
    EXPECT_EQ(controllers[0].channel, 4);
    // The value from ccA[1] = 60 goes out on CC 3, the track's ccANumber.
    EXPECT_EQ(controllers[1].key, 3);
    EXPECT_EQ(controllers[1].value127, 59);
    // The mask for channel 4 sets bit (CC number − 1) for each configured controller: CC 3 is bit
    // 2 and CC 11 is bit 10. Channel 0's mask stays clear.
    EXPECT_EQ(h.laneMasks()[4], (1u << 2) | (1u << 10));
    EXPECT_EQ(h.laneMasks()[0], 0u);
    // A silenced track drives no lane.
    config.tracks[0].silenced = 1;
    h.push(config);
    // One block is enough for the silenced track's mask to clear.
    h.block();
    EXPECT_EQ(h.laneMasks()[4], 0u);
}

TEST(SequencerPlaybackTest, StartingMidBarAnchorsToTheBarAndPlaysTheStepInProgress) {
    {
        SequencerHarness h;
        h.push(countingTrack(16, 16));
        h.locate(5.3);
        const auto events = h.playUntil(5.6);
        const auto ons = ofKind(events, kGateOn);
        ASSERT_GE(ons.size(), 2u);
        // Starting at 5.3 sounds step 5 at once: the anchor is bar 4.0, and (5.3 − 4.0) / 0.25 =
        // 5.2 puts step 5 in progress. Step 6 follows at 5.5.
        EXPECT_EQ(ons[0].sample, SequencerHarness::at(5.3));
        EXPECT_EQ(ons[0].key, 60 + 5); // step 5 counted from the anchor at 4.0
        EXPECT_EQ(ons[1].sample, SequencerHarness::at(5.5));
        EXPECT_EQ(ons[1].key, 60 + 6);
        EXPECT_DOUBLE_EQ(h.sequencer().gridAnchorBeat(), 4.0);
    }
    {
        SequencerHarness h;
        h.push(countingTrack(16, 16));
        // The context is set before locate, so the first block starts just short of the bar. The
        // first on comes within a sample of 4.0, with step 0.
        h.context().project_time_quarters = 3.9995;
        h.locate(3.9995);
        const auto ons = ofKind(h.playUntil(4.3), kGateOn);
        ASSERT_GE(ons.size(), 1u);
        EXPECT_NEAR(ons[0].sample, SequencerHarness::at(4.0), 1);
        EXPECT_EQ(ons[0].key, 60);
    }
}

TEST(SequencerPlaybackTest, HostLoopsKeepThePhaseAndJumpsReanchor) {
    {
        // A 3.5-beat loop: after jumping back the step count goes on.
        SequencerHarness h(400);
        h.push(countingTrack(16, 16));
        h.playUntil(3.5);
        h.locate(0.0);
        const auto events = h.playUntil(0.3);
        const auto ons = ofKind(events, kGateOn);
        ASSERT_GE(ons.size(), 2u);
        EXPECT_EQ(ons[0].sample, 0);
        // 3.5 beats are 14 quarter-beat steps, so after the jump back to 0 the count continues at
        // 14 and 15 instead of restarting.
        EXPECT_EQ(ons[0].key, 60 + 14);
        EXPECT_EQ(ons[1].key, 60 + 15);
    }
    {
        // A 4-bar loop: no note is cut at the loop point; the pattern just continues.
        SequencerHarness h(480);
        SequencerConfig config = countingTrack(4, 16);
        config.tracks[0].tie[15] = 1; // step 15 (beat 15) sounds on across the loop
        h.push(config);
        h.playUntil(16.0);
        h.locate(0.0);
        const auto events = h.block();
        // The tied note is stopped by the next step at beat 0 (16), not by a release first.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0].kind, kGateOff);
        EXPECT_EQ(events[0].key, 60 + 15);
        EXPECT_EQ(events[1].kind, kGateOn);
        EXPECT_EQ(events[1].key, 60);
        // The anchor moves back one loop length (16 beats), so beat 0 becomes global step 16,
        // which is lane position 0.
        EXPECT_DOUBLE_EQ(h.sequencer().gridAnchorBeat(), -16.0);
    }
    {
        SequencerHarness h;
        SequencerConfig config = countingTrack(4, 16);
        config.tracks[0].tie.fill(1);
        h.push(config);
        h.playUntil(8.0);
        // Going from 8.0 to 20.0 is a forward jump, not a loop back: held ties release at 20 and
        // counting restarts there at step 0.
        h.locate(20.0);
        const auto events = h.block();
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0].kind, kGateOff); // released at the jump
        EXPECT_EQ(events[0].sample, SequencerHarness::at(20.0));
        EXPECT_EQ(events[1].kind, kGateOn);
        EXPECT_EQ(events[1].key, 60); // re-anchored at 20
        EXPECT_EQ(h.sequencer().currentStepGlobal(0), 0);
    }
}

TEST(SequencerPlaybackTest, SilencedTrackStopsItsHeldNoteAtItsNextStep) {
    SequencerHarness h;
    SequencerConfig config = fixedNoteTrack(4, 4);
    config.tracks[0].tie.fill(1);
    h.push(config);
    h.playUntil(0.5);
    config.tracks[0].silenced = 1;
    h.push(config);
    const auto events = h.playUntil(2.5);
    EXPECT_TRUE(ofKind(events, kGateOn).empty());
    const auto offs = ofKind(events, kGateOff);
    ASSERT_EQ(offs.size(), 1u);
    // Silenced at 0.5, the tied note from beat 0 rings until the next step at 1.0, where it stops;
    // no ons follow.
    EXPECT_EQ(offs[0].sample, SequencerHarness::at(1.0));
}

TEST(SequencerPlaybackTest, StoppingReleasesEverythingAtTheStartOfTheBlock) {
    SequencerHarness h;
    SequencerConfig config = fixedNoteTrack(4, 1);
    // Length 100 keeps all three chord notes sounding past the first block.
    config.tracks[0].length.fill(100);
    setStepNotes(config.tracks[0], 0, {0, 4, 7});
    h.push(config);
    h.playUntil(0.5);
    // currentActiveNotesLow is nonzero while notes sound, and it reads zero after the stop.
    EXPECT_NE(h.sequencer().currentActiveNotesLow(0), 0u);
    EXPECT_EQ(h.sequencer().currentStepGlobal(0), 0);
    // block(false) plays one block with the transport stopped.
    const auto events = h.block(false);
    EXPECT_EQ(keysOf(events, kGateOff), (std::vector<int>{60, 64, 67}));
    for (const PlayedEvent& e : events) EXPECT_EQ(e.sample, h.sample());
    EXPECT_EQ(h.sequencer().currentActiveNotesLow(0), 0u);
    // Step -1 means no step is in progress; the bar length stays 4.0.
    EXPECT_EQ(h.sequencer().currentStepGlobal(0), -1);
    EXPECT_FALSE(h.sequencer().isTransportMoving());
    EXPECT_EQ(h.sequencer().measureLengthBeats(), 4.0);
    EXPECT_TRUE(h.block(false).empty()); // released once only
}

TEST(SequencerPlaybackTest, UnusablePositionsStopPlayback) {
    SequencerHarness h;
    h.push(fixedNoteTrack(16, 16));
    h.playUntil(0.3);
    h.context().project_time_quarters = 2251799813685248.0; // 2^51: x4 is 2^53
    std::vector<EngineEvent> events;
    std::array<uint16_t, 16> masks{};
    vst3::ProcessData data{};
    data.ctx = &h.context();
    h.sequencer().processBlock(data, 512, 48000.0, events, masks);
    // Such a position is treated as a stop: the transport no longer moves and only gate offs come
    // out.
    EXPECT_FALSE(h.sequencer().isTransportMoving());
    for (const EngineEvent& e : events) EXPECT_EQ(e.kind, kGateOff);
    // No context at all is the same as a stopped transport.
    data.ctx = nullptr;
    events.clear();
    h.sequencer().processBlock(data, 512, 48000.0, events, masks);
    // Nothing is held after the previous stop, so this block emits nothing.
    EXPECT_TRUE(events.empty());
}

TEST(SequencerPlaybackTest, ImmediateMidiIsBoundedAndPlayedAtOffsetZero) {
    SequencerHarness h;
    SequencerConfig silent = defaultSequencerConfig();
    h.push(silent);
    Sequencer& s = h.sequencer();
    // 600 messages, alternating velocity 0 and 100 over channels 0 to 2.
    for (int i = 0; i < 600; ++i) s.sendImmediateMIDI(static_cast<uint8_t>(0x90 | (i % 3)), 60, static_cast<uint8_t>(i % 2 ? 100 : 0));
    const auto events = h.block();
    // Only 256 reach one block, all at offset 0. The next block shows that the rest are not
    // carried over.
    ASSERT_EQ(events.size(), 256u);
    for (const PlayedEvent& e : events) EXPECT_EQ(e.sample, 0);
    EXPECT_EQ(events[0].kind, kGateOff); // velocity 0 is a note-off
    EXPECT_EQ(events[1].kind, kGateOn);
    // Status 0x91 gives channel 1 in the event.
    EXPECT_EQ(events[1].channel, 1);
    s.sendImmediateMIDI(0xB2, 7, 99);
    s.sendImmediateMIDI(0xE0, 0, 64); // pitch bend is not passed on
    const auto next = h.block();
    ASSERT_EQ(next.size(), 1u);
    // Only the controller from status 0xB2 comes out.
    EXPECT_EQ(next[0].kind, kCc);
    EXPECT_EQ(next[0].value127, 99);
}

TEST(SequencerPlaybackTest, OutputOffsetsShiftTracksAndReleaseOnChange) {
    SequencerHarness h;
    SequencerConfig config = fixedNoteTrack(4, 1);
    config.tracks[0].tie.fill(1);
    h.push(config);
    const int32_t offsets[] = {100}; // 0.2 beats at 120 bpm
    EXPECT_EQ(h.sequencer().setTrackMIDIOutOffsetsMs(offsets, 1), 1);
    // The step in progress when playback starts sounds at once, then every step 0.2 beats late.
    const auto ons = samplesOf(h.playUntil(2.5), kGateOn);
    // Code 4 steps fall on each beat, so the delayed steps land at 0.2, 1.2 and 2.2.
    expectNear(ons, beats({0, 0.2, 1.2, 2.2}), "offset");
    const int32_t none[] = {0, 0};
    // Changing the offsets releases the held tied note, which comes out as the next block's first
    // event.
    h.sequencer().setTrackMIDIOutOffsetsMs(none, 2);
    const auto events = h.block();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, kGateOff);
    // After the two-entry call, track 1's offset reads 0.
    EXPECT_EQ(h.sequencer().trackMIDIOutOffsetMs(1), 0);
}

TEST(SequencerPlaybackTest, FewerTracksOrANewChannelStopsTheOldNotes) {
    SequencerHarness h;
    SequencerConfig config = fixedNoteTrack(4, 1);
    config.trackCount = 2;
    config.tracks[1] = config.tracks[0];
    config.tracks[1].channel = 1;
    // Both tracks hold tied notes, on different channels.
    for (auto& t : config.tracks) t.tie.fill(1);
    h.push(config);
    h.playUntil(0.5);
    config.trackCount = 1;
    h.push(config);
    const auto offs = ofKind(h.block(), kGateOff);
    ASSERT_EQ(offs.size(), 2u);
    // Dropping to one track releases both held notes at the first sample of the next block.
    EXPECT_EQ(offs[0].sample, h.sample() - 512);
}

TEST(SequencerPlaybackTest, DisablingStopsAndResets) {
    SequencerHarness h;
    SequencerConfig config = fixedNoteTrack(4, 1);
    config.tracks[0].tie.fill(1);
    h.push(config);
    h.playUntil(0.5);
    h.sequencer().setEnabled(false);
    EXPECT_FALSE(h.sequencer().isEnabled());
    const auto events = h.block();
    // Disabling releases the held 60 in the next block, then nothing plays and the step counter
    // reads -1.
    EXPECT_EQ(keysOf(events, kGateOff), std::vector<int>{60});
    EXPECT_TRUE(h.playUntil(3.0).empty());
    EXPECT_EQ(h.sequencer().currentStepGlobal(0), -1);
    h.sequencer().setEnabled(true);
    h.locate(8.0);
    // Once re-enabled and moved to 8.0, the first on lands exactly on 8.0.
    EXPECT_EQ(samplesOf(h.playUntil(8.1), kGateOn), beats({8.0}));
}

TEST(SequencerPlaybackTest, ResyncRestartsStepCountingAtTheNextBar) {
    SequencerHarness h(256);
    h.push(countingTrack(16, 5));
    h.locate(9.0);
    h.block();
    h.sequencer().setResyncArmed(true);
    EXPECT_TRUE(h.sequencer().isResyncArmed());
    const auto events = h.playUntil(12.3);
    EXPECT_FALSE(h.sequencer().isResyncArmed());
    bool found = false;
    for (const PlayedEvent& e : events) {
        if (e.kind == kGateOn && e.sample == SequencerHarness::at(12.0)) {
            EXPECT_EQ(e.key, 60); // without the resync step 12 of the lane would be position 2
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // Armed at 9.0, the resync fires at the next bar (12.0), disarms itself and moves the grid
    // anchor to 12, so that beat plays position 0.
    EXPECT_DOUBLE_EQ(h.sequencer().gridAnchorBeat(), 12.0);
    // A block that starts a fraction past the resync beat still restarts the counting.
    SequencerHarness late(12001);
    late.push(countingTrack(16, 5));
    late.locate(9.0);
    late.block();
    late.sequencer().setResyncArmed(true);
    std::vector<PlayedEvent> lateEvents;
    for (int i = 0; i < 7; ++i) {
        const auto played = late.block();
        lateEvents.insert(lateEvents.end(), played.begin(), played.end());
    }
    ASSERT_GT(late.position(), 12.25);
    EXPECT_FALSE(late.sequencer().isResyncArmed());
    std::vector<int> keysAfter;
    for (const PlayedEvent& e : lateEvents)
        if (e.kind == kGateOn && e.sample >= SequencerHarness::at(12.0) && e.sample <= SequencerHarness::at(12.5))
            keysAfter.push_back(e.key);
    // With 12001-sample blocks, the keys at 12.0, 12.25 and 12.5 must still be 60, 61 and 62, as
    // if counting had restarted at 12.0.
    EXPECT_EQ(keysAfter, (std::vector<int>{60, 61, 62}));
    // In 6/8 the resync armed at beat 2 lands on 3.
    SequencerHarness eighths(256);
    eighths.setTimeSignature(6, 8);
    eighths.push(countingTrack(16, 5));
    eighths.locate(2.0);
    eighths.block();
    eighths.sequencer().setResyncArmed(true);
    eighths.playUntil(3.2);
    EXPECT_FALSE(eighths.sequencer().isResyncArmed());
    // 6/8 bars are 3 beats long, so the bar after 2.0 starts at 3.0.
    EXPECT_DOUBLE_EQ(eighths.sequencer().gridAnchorBeat(), 3.0);
}

TEST(SequencerPlaybackTest, TimeSignatureSetsTheBarLength) {
    // Bar length is numerator × 4 / denominator, so 3/8 gives 1.5 and 7/4 gives 7. A zero
    // numerator or denominator falls back to 4 beats.
    const std::tuple<int, int, double> cases[] = {{3, 8, 1.5}, {7, 4, 7.0}, {4, 0, 4.0}, {0, 4, 4.0}};
    for (const auto& [numerator, denominator, length] : cases) {
        SequencerHarness h;
        h.setTimeSignature(numerator, denominator);
        h.block();
        EXPECT_DOUBLE_EQ(h.sequencer().measureLengthBeats(), length) << numerator << "/" << denominator;
    }
    // Bars of two billionths of a beat, far into the timeline: bar numbers beyond any integer
    // saturate, and a resync still fires.
    SequencerHarness h;
    h.push(fixedNoteTrack(16, 16));
    h.setTimeSignature(1, INT32_MAX);
    h.locate(2e10);
    h.sequencer().setResyncArmed(true);
    h.block();
    h.block();
    EXPECT_TRUE(h.sequencer().isTransportMoving());
    // The transport keeps moving and the armed resync is consumed.
    EXPECT_FALSE(h.sequencer().isResyncArmed());
}

TEST(SequencerPlaybackTest, NewInstancePlaysTheStarterFigure) {
    SequencerHarness h;
    // Nothing is pushed, so this plays the sequencer's default configuration.
    const auto events = h.playUntil(4.0);
    // Eighth notes, steps 3 and 6 resting, notes from the pool 48 60 63 67 70 by step number
    // (steps 5 and 7 wrap around the pool).
    std::vector<int> keys = keysOf(events, kGateOn);
    keys.resize(6);
    EXPECT_EQ(keys, (std::vector<int>{48, 60, 63, 70, 48, 63}));
    expectNear(samplesOf(events, kGateOn), beats({0, 0.5, 1.0, 2.0, 2.5, 3.5}), "starter");
}
