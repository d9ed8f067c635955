/*
 * Tests the flat word buffer the sequencer takes its configuration from. decodeConfigBuffer turns
 * the buffer into a SequencerConfig, clamping or replacing each field that is out of range, and
 * encodeConfigBuffer writes a config back. Most tests write chosen words at fixed offsets of a
 * zeroed buffer, decode it with a track limit and compare fields. A round trip checks that
 * encoding and then decoding returns the same config. Step lengths from resolution codes and the
 * mask of tracks with nothing to play are checked as well.
 */
#include <gtest/gtest.h>

#include "engine/SequencerConfig.h"

using namespace kep;

namespace {

// Buffer offsets used by these tests.
constexpr int kTrackCount = 1, kSwing = 2, kPoolCount = 3, kChannels = 138, kDirections = 186,
              kFillModes = 240, kChordCounts = 1896, kChordValues = 2280, kNotes = 1128, kCcA = 10344;

// A zeroed buffer of exactly kConfigBufferSize words with the magic in word 0, the shortest buffer
// isAcceptedConfigBuffer takes.
SequencerConfigBuffer blankBuffer() {
    SequencerConfigBuffer b(kConfigBufferSize, 0);
    b[0] = kConfigBufferMagic;
    return b;
}

} // namespace

TEST(SequencerConfigTest, AcceptsOnlyPresentLongEnoughBuffersWithTheMagic) {
    SequencerConfigBuffer b = blankBuffer();
    EXPECT_TRUE(isAcceptedConfigBuffer(b.data(), kConfigBufferSize));
    EXPECT_FALSE(isAcceptedConfigBuffer(b.data(), kConfigBufferSize - 1));
    EXPECT_FALSE(isAcceptedConfigBuffer(nullptr, kConfigBufferSize));
    // Words past kConfigBufferSize are not checked: a 20000-word buffer filled with 7 is still
    // accepted once the magic is set.
    SequencerConfigBuffer longer(20000, 7);
    longer[0] = kConfigBufferMagic;
    EXPECT_TRUE(isAcceptedConfigBuffer(longer.data(), 20000));
    b[0] = 0x3150454B; // the four letters in the other byte order
    EXPECT_FALSE(isAcceptedConfigBuffer(b.data(), kConfigBufferSize));
    // The magic's bytes in memory are 0x31 0x50 0x45 0x4B.
    b[0] = kConfigBufferMagic;
    const auto* bytes = reinterpret_cast<const uint8_t*>(b.data());
    EXPECT_EQ(bytes[0], 0x31);
    EXPECT_EQ(bytes[3], 0x4B);
}

TEST(SequencerConfigTest, DecodingClampsScalars) {
    struct Case {
        int index;
        int32_t value;
        int32_t limit;
        int32_t (*read)(const SequencerConfig&);
        int32_t expected;
    };
    auto trackCount = [](const SequencerConfig& c) { return c.trackCount; };
    auto swing = [](const SequencerConfig& c) { return c.swingPercent; };
    auto pool = [](const SequencerConfig& c) { return c.notePoolCount; };
    auto direction = [](const SequencerConfig& c) { return c.tracks[0].direction; };
    auto fill = [](const SequencerConfig& c) { return c.tracks[0].fillMode; };
    auto channel = [](const SequencerConfig& c) { return int32_t(c.tracks[0].channel); };
    // Out-of-range values clamp or fall back. Track count goes to 1..limit and is at least 1 even
    // with limit 0. Swing goes to 50..75 and pool count to 0..128. A direction outside 0..5
    // becomes 0, and a fill mode outside its range becomes 1. Channels are stored 1-based, so 10
    // decodes as 9, 17 as 15 and 0 as 0.
    const Case cases[] = {
        {kTrackCount, 0, 6, trackCount, 1},   {kTrackCount, -4, 6, trackCount, 1},
        {kTrackCount, 9, 6, trackCount, 6},   {kTrackCount, 9, 3, trackCount, 3},
        {kTrackCount, 4, 0, trackCount, 1},   {kSwing, 10, 6, swing, 50},
        {kSwing, 90, 6, swing, 75},           {kPoolCount, 500, 6, pool, 128},
        {kPoolCount, -1, 6, pool, 0},         {kDirections, 6, 6, direction, 0},
        {kDirections, -1, 6, direction, 0},   {kDirections, 5, 6, direction, 5},
        {kFillModes, 4, 6, fill, 1},          {kFillModes, -2, 6, fill, 1},
        {kFillModes, 3, 6, fill, 3},          {kChannels, 0, 6, channel, 0},
        {kChannels, 17, 6, channel, 15},      {kChannels, 10, 6, channel, 9},
    };
    for (const Case& c : cases) {
        SequencerConfigBuffer b = blankBuffer();
        // Track count 1 is written before the case's own word so the tracks[0] reads see a used
        // track; a kTrackCount case overwrites it.
        b[kTrackCount] = 1;
        b[c.index] = c.value;
        EXPECT_EQ(c.read(decodeConfigBuffer(b.data(), c.limit)), c.expected) << "index " << c.index << " value " << c.value;
    }
}

TEST(SequencerConfigTest, ChordSlotsAndControlLanesDecodeWithinRange) {
    SequencerConfigBuffer b = blankBuffer();
    b[kTrackCount] = 2;
    // Track 1, step 2: chord count 0 -> 1; step 3: 30 -> 17, step 4: 2 values.
    b[kChordCounts + 64 + 2] = 0;
    b[kNotes + 64 + 2] = 5;
    b[kChordCounts + 64 + 3] = 30;
    b[kChordCounts + 64 + 4] = 2;
    b[kNotes + 64 + 4] = 9;
    b[kChordValues + 1088 + 17 * 4 + 0] = 9;
    b[kChordValues + 1088 + 17 * 4 + 1] = 11;
    b[kChordValues + 1088 + 17 * 4 + 2] = 99; // beyond the count: replaced by the first note
    b[kCcA + 0] = 250;
    b[kCcA + 1] = -5;
    const SequencerConfig c = decodeConfigBuffer(b.data(), 6);
    // A chord count of 0 becomes 1 and keeps the buffer's first value 0; slots past the count take
    // the step's note, 5.
    EXPECT_EQ(c.tracks[1].chordCounts[2], 1);
    EXPECT_EQ(c.tracks[1].chordValues[2][0], 0);
    EXPECT_EQ(c.tracks[1].chordValues[2][5], 5);
    EXPECT_EQ(c.tracks[1].chordCounts[3], 17);
    EXPECT_EQ(c.tracks[1].chordValues[4][0], 9);
    EXPECT_EQ(c.tracks[1].chordValues[4][1], 11);
    EXPECT_EQ(c.tracks[1].chordValues[4][2], 9);
    EXPECT_EQ(c.tracks[0].ccA[0], 201);
    EXPECT_EQ(c.tracks[0].ccA[1], 0);
}

TEST(SequencerConfigTest, UnusedTracksDecodeAsDefaultsOnTheirOwnChannel) {
    SequencerConfigBuffer b = blankBuffer();
    b[kTrackCount] = 2;
    b[kChannels + 4] = 12;
    const SequencerConfig c = decodeConfigBuffer(b.data(), 6);
    // Tracks past the count decode as defaults with channel equal to their index, so the 12
    // written for track 4 is dropped.
    for (int t = 2; t < 6; ++t) {
        SequencerTrackConfig expected;
        expected.channel = static_cast<uint8_t>(t);
        EXPECT_EQ(c.tracks[t], expected) << t;
    }
    // Encoding writes them 1-based, with zeroed lanes.
    SequencerConfig config = c;
    config.tracks[4].gate[0] = 1;
    const SequencerConfigBuffer encoded = encodeConfigBuffer(config);
    // Track 4's channel 4 is written as 5, and its gate word stays 0 although gate[0] was set.
    EXPECT_EQ(encoded[kChannels + 4], 5);
    EXPECT_EQ(encoded[360 + 64 * 4], 0);
}

TEST(SequencerConfigTest, EncodeThenDecodeGivesTheConfigurationBack) {
    // Every value lies inside its clamp, so decoding changes nothing. Chord slots past each count
    // hold the step's note, and tracks 3..5 keep channel equal to index, as decoding makes them.
    SequencerConfig config = starterSequencerConfig();
    config.trackCount = 3;
    config.swingPercent = 62;
    for (int t = 0; t < 3; ++t) {
        SequencerTrackConfig& tr = config.tracks[t];
        tr.resolution = 116 + t;
        tr.direction = t + 2;
        tr.channel = static_cast<uint8_t>(t + 3);
        tr.silenced = t == 1;
        tr.ccANumber = 9;
        tr.portamentoCC = 65;
        tr.fillMode = 3;
        tr.trackOctave = -2;
        tr.trackTranspose = 7;
        tr.outputChordCount = 2;
        tr.outputChordIntervals[0] = 4;
        tr.outputChordIntervals[1] = 7;
        for (int s = 0; s < 64; ++s) {
            tr.gate[s] = s % 2;
            tr.tie[s] = s % 3;
            tr.notes[s] = s - 12;
            tr.chordCounts[s] = 1 + s % 17;
            for (int k = 0; k < 17; ++k) tr.chordValues[s][k] = k < tr.chordCounts[s] ? s + k : tr.notes[s];
            tr.fix[s] = s % 5 == 0;
            tr.octave[s] = s % 7 - 3;
            tr.velocity[s] = s * 2;
            tr.length[s] = s;
            tr.probability[s] = s % 7;
            tr.ccA[s] = s * 3;
            tr.ccB[s] = 201 - s;
        }
    }
    for (int t = 3; t < 6; ++t) config.tracks[t].channel = static_cast<uint8_t>(t);
    const SequencerConfigBuffer buffer = encodeConfigBuffer(config);
    ASSERT_EQ(buffer.size(), size_t(kConfigBufferSize));
    ASSERT_TRUE(isAcceptedConfigBuffer(buffer.data(), kConfigBufferSize));
    EXPECT_EQ(decodeConfigBuffer(buffer.data(), 6), config);
}

TEST(SequencerConfigTest, StepLengthsFollowResolutionCodes) {
    // In these cases the last two digits r give 4 / r beats, with 0 read as 1. A hundreds digit of
    // 1 scales the result by 1.5 (116 gives 0.375, 100 gives 6) and 2 scales it by 2 / 3 (216
    // gives 1 / 6). 304 gives the plain 1 beat of code 4.
    const std::pair<int32_t, double> cases[] = {{16, 0.25}, {116, 0.375}, {216, 1.0 / 6.0}, {8, 0.5},
                                                {1, 4.0},   {0, 4.0},     {32, 0.125},      {4, 1.0},
                                                {304, 1.0}, {100, 6.0}};
    for (const auto& [code, beats] : cases) EXPECT_NEAR(stepLengthBeats(code), beats, 1e-12) << code;
}

TEST(SequencerConfigTest, TracksWithoutActiveStepsAreMasked) {
    // Bit t of the result is set for each track t that has nothing to play.
    SequencerConfig config = defaultSequencerConfig();
    config.trackCount = 5;
    config.notePoolCount = 1;
    config.notePool[0] = 60;
    for (int t : {0, 1, 3}) config.tracks[t].gate[0] = 1;
    config.tracks[2].gate[20] = 1; // beyond the gate lane's 16 steps
    // Tracks 0, 1 and 3 are gated, track 2's only gate lies past the lane and track 4 has none, so
    // bits 2 and 4 give 0x14.
    EXPECT_EQ(tracksWithoutActiveSteps(config), 0x14);
    // Without a note pool only tracks with a fixed step in the notes lane count.
    config.notePoolCount = 0;
    config.tracks[1].fix[3] = 1;
    // Only track 1, with fix[3] set, still plays, so tracks 0, 2, 3 and 4 are masked: 1 + 4 + 8 +
    // 16 = 0x1D.
    EXPECT_EQ(tracksWithoutActiveSteps(config), 0x1D);
}
