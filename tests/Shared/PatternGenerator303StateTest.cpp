// The 303 generator's rows written into a pattern: ties and slides, pitches and octaves, the number
// of steps written, short lanes, and a golden pattern from rows drawn with a fixed seed.

#include <gtest/gtest.h>

#include "Shared/SequencerStore/PatternGenerator303State.h"

#include <sstream>
#include <string>

namespace kep {
namespace {

using PitchStep = PatternGenerator303PitchStep;

// Builds a pitch-mode state at step index 0, with 90 as the velocity of unaccented notes and 120
// of accented ones, so the velocity lane shows which steps took an accent.
PatternGenerator303State state(std::vector<PitchStep> pitch, std::vector<int64_t> time)
{
    return PatternGenerator303State::make(PatternGenerator303Mode::pitch, 0, std::move(pitch), std::move(time), 90,
                                          120);
}

// Copies the first n steps of one lane; the lane must be present, as at() throws otherwise, and
// must hold at least n steps.
std::vector<int64_t> head(const Pattern& pattern, LaneKind kind, size_t n)
{
    const auto& steps = pattern.lanes.at(kind).steps;
    return std::vector<int64_t>(steps.begin(), steps.begin() + static_cast<ptrdiff_t>(n));
}

TEST(PatternGenerator303, MakingAStateNormalisesIt)
{
    // Out-of-range input is pulled into range: the one-step pitch row is padded to 16 steps, the
    // 20-step time row is cut to 16 with each 7 lowered to 2, and velocities -4 and 300 become 0
    // and 127.
    const auto made = PatternGenerator303State::make(PatternGenerator303Mode::time, 5, {PitchStep{}},
                                                     std::vector<int64_t>(20, 7), -4, 300);
    EXPECT_EQ(made.pitch.size(), 16u);
    EXPECT_EQ(made.time, std::vector<int64_t>(16, 2));
    EXPECT_EQ(made.noAccentVelocity, 0);
    EXPECT_EQ(made.accentVelocity, 127);
    EXPECT_EQ(made.mode, PatternGenerator303Mode::time);
    EXPECT_EQ(made.stepIndex, 5);
    // A default-constructed state equals one made with empty rows and velocities 100 and 127.
    EXPECT_EQ(PatternGenerator303State{}, PatternGenerator303State::make(PatternGenerator303Mode::pitch, 0, {}, {}, 100, 127));

    // generatedStepCount clamps a lane's last step into 1...16: 32 gives 16, while 0, 1 and -5 all
    // give 1.
    for (const auto& [last, count] : {std::pair{8, 8}, {32, 16}, {0, 1}, {1, 1}, {-5, 1}, {16, 16}})
        EXPECT_EQ(PatternGenerator303State::generatedStepCount(last), count) << last;
}

TEST(PatternGenerator303, TimeRowsMakeGatesAndTies)
{
    struct Case {
        const char* what;
        std::vector<int64_t> time;
        bool slide0, slide1;
        std::vector<int64_t> gate, tie;
    };
    // Time values are 0 for a rest, 1 for a note and 2 for a tie. The tie lane holds 1 on a note
    // followed by a tie, and 2 on a note whose slide flag is set when a note or tie follows; a
    // slid note followed by a rest gets 0. Time rows shorter than four steps leave the remaining
    // steps as rests.
    const Case cases[] = {
        {"note, tie, note, rest", {1, 2, 1, 0}, false, true, {1, 0, 1, 0}, {1, 0, 0, 0}},
        {"two notes with slide", {1, 1}, true, false, {1, 1, 0, 0}, {2, 0, 0, 0}},
        {"two notes without slide", {1, 1}, false, false, {1, 1, 0, 0}, {0, 0, 0, 0}},
        {"note and tie with slide", {1, 2}, true, false, {1, 0, 0, 0}, {2, 0, 0, 0}},
        {"rest first", {0, 1}, false, false, {0, 1, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PitchStep first{62, 0, false, c.slide0};
        PitchStep second{67, 0, true, c.slide1};
        Pattern pattern = Pattern::makeDefault();
        for (auto& [kind, lane] : pattern.lanes)
            lane.lastStep = 4;
        state({first, second}, c.time).generateInto(pattern);
        EXPECT_EQ(head(pattern, LaneKind::gate, 4), c.gate) << c.what;
        EXPECT_EQ(head(pattern, LaneKind::tie, 4), c.tie) << c.what;
    }

    // Note steps consume the pitch row; rests and ties carry the last note, with the gate off.
    PitchStep first{62, 0, false, false};
    PitchStep second{67, -1, true, true};
    Pattern pattern = Pattern::makeDefault();
    // Only the gate lane is cut to four steps, yet the fifth step of the notes and velocity lanes
    // does not carry 7 and 120, so the written step count follows the gate lane.
    pattern.lanes[LaneKind::gate].lastStep = 4;
    state({first, second}, {1, 2, 1, 0}).generateInto(pattern);
    EXPECT_EQ(head(pattern, LaneKind::notes, 5), (std::vector<int64_t>{2, 2, 7, 7, 0}));
    EXPECT_EQ(head(pattern, LaneKind::octave, 4), (std::vector<int64_t>{0, 0, -1, -1}));
    EXPECT_EQ(head(pattern, LaneKind::velocity, 5), (std::vector<int64_t>{90, 90, 120, 120, 100}));
    EXPECT_EQ(head(pattern, LaneKind::fix, 4), (std::vector<int64_t>{1, 1, 1, 1}));
}

TEST(PatternGenerator303, PitchesAndOctaves)
{
    struct Case {
        std::optional<int64_t> pitch;
        int64_t octave;
        int64_t note, octaveStep;
    };
    // The cases fit a pitch clamped into 60...72, a note of its distance from 60 modulo 12, and an
    // octave of that distance divided by 12 plus the step's octave, clamped into -2...3. For
    // example, 59 with octave 1 becomes 60 and gives 0 and 1, and INT64_MAX with -9 becomes 72 and
    // gives 1 - 9 = -8, clamped to -2. No pitch writes 0 and 0.
    const Case cases[] = {
        {72, 0, 0, 1}, {72, 3, 0, 3}, {67, -1, 7, -1}, {59, 1, 0, 1}, {std::nullopt, 0, 0, 0},
        {INT64_MIN, 9, 0, 3}, {INT64_MAX, -9, 0, -2},
    };
    for (const Case& c : cases) {
        Pattern pattern = Pattern::makeDefault();
        state({PitchStep{c.pitch, c.octave, false, false}}, {1}).generateInto(pattern);
        EXPECT_EQ(pattern.lanes[LaneKind::notes].steps[0], c.note) << c.pitch.value_or(-1);
        EXPECT_EQ(pattern.lanes[LaneKind::octave].steps[0], c.octaveStep) << c.pitch.value_or(-1);
    }
}

TEST(PatternGenerator303, WritesOnlyTheGeneratedStepsOfTheLanesItOwns)
{
    Pattern pattern = Pattern::makeDefault();
    // Every lane is filled with 5 and ends at step 8, and direction and resolution are set away
    // from their defaults, so any value the generator touches outside its own steps would show.
    for (auto& [kind, lane] : pattern.lanes) {
        lane.steps.assign(64, 5);
        lane.lastStep = 8;
    }
    // Two-note chords on every step show that the generator replaces only the first chord note,
    // here 4 from pitch 64.
    pattern.lanes[LaneKind::notes].noteStepChords = std::vector<NoteChord>(64, NoteChord{5, 9});
    pattern.direction = PatternDirection::backward;
    pattern.resolution = 8;
    state({PitchStep{64, 0, false, false}}, std::vector<int64_t>(16, 1)).generateInto(pattern);

    EXPECT_EQ(head(pattern, LaneKind::gate, 9), (std::vector<int64_t>{1, 1, 1, 1, 1, 1, 1, 1, 5}));
    EXPECT_EQ(pattern.lanes[LaneKind::notes].chordAtStep(0), (NoteChord{4, 9})); // other chord notes stay
    EXPECT_EQ(pattern.lanes[LaneKind::notes].chordAtStep(8), (NoteChord{5, 9}));
    for (LaneKind untouched : {LaneKind::length, LaneKind::probability, LaneKind::ccA, LaneKind::ccB})
        EXPECT_EQ(pattern.lanes[untouched].steps, std::vector<int64_t>(64, 5));
    for (const auto& [kind, lane] : pattern.lanes)
        EXPECT_EQ(lane.lastStep, 8);
    EXPECT_EQ(pattern.direction, PatternDirection::backward);
    EXPECT_EQ(pattern.resolution, 8);
}

TEST(PatternGenerator303, MissingAndShortLanes)
{
    // A pattern without lanes gains the six lanes the generator owns, default beyond the written steps.
    Pattern bare;
    // An accented pitch 65 on step 0, then rests from the padded time row: note value 5 and
    // velocity 120, carried into step 1 with the gate off.
    state({PitchStep{65, 0, true, false}}, {1}).generateInto(bare);
    // The six lanes are gate, tie, notes, octave, velocity and fix, the ones the generator's rows
    // fill.
    EXPECT_EQ(bare.lanes.size(), 6u);
    EXPECT_EQ(bare.lanes[LaneKind::gate].steps.size(), 64u);
    EXPECT_EQ(bare.lanes[LaneKind::velocity].steps[0], 120);
    EXPECT_EQ(bare.lanes[LaneKind::velocity].steps[1], 120); // a rest carries the last note's values
    EXPECT_EQ(bare.lanes[LaneKind::gate].steps[1], 0);
    EXPECT_EQ(bare.lanes[LaneKind::notes].steps[0], 5);

    // Lanes shorter than the generated steps are written as far as they reach.
    Pattern shortLanes = Pattern::makeDefault();
    for (LaneKind kind : {LaneKind::tie, LaneKind::notes, LaneKind::octave, LaneKind::velocity, LaneKind::fix})
        shortLanes.lanes[kind].steps.resize(2);
    shortLanes.lanes[LaneKind::notes].noteStepChords.reset();
    // The pitch row is empty and padded, and with the notes lane's chords reset only its plain
    // steps are written; short lanes keep their two-step size.
    state({}, std::vector<int64_t>(16, 1)).generateInto(shortLanes);
    EXPECT_EQ(shortLanes.lanes[LaneKind::tie].steps.size(), 2u);
    EXPECT_EQ(shortLanes.lanes[LaneKind::notes].steps.size(), 2u);
    EXPECT_EQ(head(shortLanes, LaneKind::gate, 16), std::vector<int64_t>(16, 1));
}

// SplitMix64, to draw reproducible rows for the golden pattern.
struct SplitMix64 {
    uint64_t state;
    // Adds a fixed increment to the state and mixes the sum with shift, xor and multiply rounds,
    // so the same seed always gives the same sequence.
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// Draws five values per step in a fixed order: pitch 60...72, octave -1...1, accent and slide as
// coin flips, and a time value 0...2. Changing the order or any modulus changes every golden
// string below.
PatternGenerator303State drawnState(uint64_t seed)
{
    SplitMix64 random{seed};
    std::vector<PitchStep> pitch;
    std::vector<int64_t> time;
    for (int i = 0; i < 16; ++i) {
        PitchStep step;
        step.pitch = 60 + static_cast<int64_t>(random.next() % 13);
        step.octave = static_cast<int64_t>(random.next() % 3) - 1;
        step.accent = random.next() % 2 == 1;
        step.slide = random.next() % 2 == 1;
        pitch.push_back(step);
        time.push_back(static_cast<int64_t>(random.next() % 3));
    }
    return PatternGenerator303State::make(PatternGenerator303Mode::pitch, 0, pitch, time, 96, 127);
}

// Space-separated text of the first n values; values must hold at least n.
std::string joined(const std::vector<int64_t>& values, size_t n)
{
    std::ostringstream text;
    for (size_t i = 0; i < n; ++i)
        text << (i ? " " : "") << values[i];
    return text.str();
}

TEST(PatternGenerator303, GoldenPatternFromAFixedSeed)
{
    Pattern pattern = Pattern::makeDefault();
    drawnState(303).generateInto(pattern);
    Pattern again = Pattern::makeDefault();
    drawnState(303).generateInto(again);
    // Two patterns generated from the same seed must be equal before the golden text means
    // anything.
    EXPECT_EQ(pattern, again);

    // These strings record the generator's output for seed 303; any change to the generator's
    // rules or to drawnState alters them, and they must then be rewritten.
    const std::pair<LaneKind, const char*> golden[] = {
        {LaneKind::gate, "0 0 0 0 0 1 1 1 0 0 1 0 0 1 0 0"},
        {LaneKind::tie, "0 0 0 0 0 2 0 1 0 0 0 0 0 0 0 0"},
        {LaneKind::notes, "0 0 0 0 0 0 1 4 4 4 4 4 4 3 3 3"},
        {LaneKind::octave, "0 0 0 0 0 0 1 -1 -1 -1 -1 -1 -1 1 1 1"},
        {LaneKind::velocity, "96 96 96 96 96 127 127 127 127 127 96 96 96 96 96 96"},
        {LaneKind::fix, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
    };
    for (const auto& [kind, text] : golden)
        EXPECT_EQ(joined(pattern.lanes.at(kind).steps, 16), text) << rawValue(kind);
}

} // namespace
} // namespace kep
