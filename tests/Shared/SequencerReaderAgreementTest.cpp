// Every document the sequencer writer produces must be read by the engine's own, stricter reader,
// and both readers must see the same tracks, patterns, lanes and steps.

#include <gtest/gtest.h>

#include "Shared/Sequencer/PresetJson.h"
#include "Shared/Sequencer/PresetParser.h"
#include "engine/SequencerDocument.h"

#include <fstream>
#include <random>
#include <sstream>
#include "tests/support/TestPaths.h"

namespace kep {
namespace {

// The engine numbers control targets in an order of its own; the raw texts are what both share.
constexpr std::string_view kEngineControlTargets[] = {"off", "start",   "end", "loop",  "hpf",       "lpf",
                                                      "attack", "release", "pan", "level", "loop_mode", "fine"};

// Widens the engine's 32-bit values to 64 bits so they compare directly with the document's
// vectors.
std::vector<int64_t> widened(const std::vector<int32_t>& values)
{
    return {values.begin(), values.end()};
}

// Compares the last step, the raw step values and the notes each step yields in both readers.
void expectSameLane(const Lane& lane, const SequencerLane& engine)
{
    EXPECT_EQ(lane.lastStep, engine.lastStep);
    EXPECT_EQ(lane.steps, widened(engine.steps));
    // The loop runs to steps.size() inclusive, so the readers must also agree on one step past the
    // stored steps.
    for (size_t step = 0; step <= lane.steps.size(); ++step) {
        const auto index = static_cast<int64_t>(step);
        EXPECT_EQ(lane.chordAtStep(index), widened(collectStepNotes(engine, static_cast<int32_t>(index))))
            << "step " << step;
    }
}

// The engine keeps enums as indices (compared through caseIndex) and optional fields as a value
// plus a has-flag.
void expectSameDocument(const Preset& preset, const SequencerDocument& engine)
{
    // The writer always produces version v14.
    EXPECT_EQ(engine.version, "v14");
    EXPECT_EQ(caseIndex(preset.notesPoolInput), engine.notesPoolInput);
    EXPECT_EQ(preset.notesPool, widened(engine.notesPool));
    EXPECT_EQ(preset.swingPercent, engine.swingPercent);
    EXPECT_EQ(preset.currentSceneIndex.has_value(), engine.hasCurrentSceneIndex);
    // The value is compared only when both sides have one; a mismatch in presence is already
    // reported above.
    if (preset.currentSceneIndex && engine.hasCurrentSceneIndex) {
        EXPECT_EQ(*preset.currentSceneIndex, engine.currentSceneIndex);
    }
    EXPECT_EQ(preset.currentTrackPatternIndices.has_value(), engine.hasCurrentTrackPatternIndices);
    if (preset.currentTrackPatternIndices) {
        EXPECT_EQ(*preset.currentTrackPatternIndices, widened(engine.currentTrackPatternIndices));
    }
    EXPECT_EQ(preset.sceneLaunchResolution, engine.sceneLaunchResolution);
    EXPECT_EQ(preset.patternLaunchResolution, engine.patternLaunchResolution);
    EXPECT_EQ(preset.resyncOnNewScene, engine.resyncOnNewScene);

    ASSERT_EQ(preset.chordPresets.size(), engine.chordPresets.size());
    for (size_t s = 0; s < preset.chordPresets.size(); ++s) {
        SCOPED_TRACE("scene " + std::to_string(s));
        const ChordPreset& scene = preset.chordPresets[s];
        const SequencerChordPreset& engineScene = engine.chordPresets[s];
        // The engine cuts names to 30 bytes, the document to 30 characters: equal when short.
        if (scene.name.size() <= 30) {
            EXPECT_EQ(scene.name, engineScene.name);
        }
        EXPECT_EQ(scene.chord, widened(engineScene.chord));
        // A slot set in the engine must match a present pattern in the document, and then the
        // pattern numbers must match.
        for (size_t slot = 0; slot < ChordPreset::kSlotCount; ++slot) {
            EXPECT_EQ(scene.patterns[slot].has_value(), engineScene.slotSet[slot]);
            if (scene.patterns[slot]) {
                EXPECT_EQ(*scene.patterns[slot], engineScene.patternSlots[slot]);
            }
        }
    }

    ASSERT_EQ(preset.tracks.size(), engine.tracks.size());
    for (size_t t = 0; t < preset.tracks.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        const Track& track = preset.tracks[t];
        const SequencerTrack& engineTrack = engine.tracks[t];
        EXPECT_EQ(track.id, engineTrack.id);
        EXPECT_EQ(track.name, engineTrack.name);
        EXPECT_EQ(track.mute, engineTrack.mute);
        EXPECT_EQ(track.solo, engineTrack.solo);
        EXPECT_EQ(track.accentColorHex, engineTrack.accentColor);
        EXPECT_EQ(track.liveCCA, engineTrack.liveCCA);
        EXPECT_EQ(track.liveCCB, engineTrack.liveCCB);
        // No document produced by the writer reads as chromatic in the engine.
        EXPECT_FALSE(engineTrack.chromatic);
        EXPECT_EQ(track.octave, engineTrack.octave);
        EXPECT_EQ(track.transpose, engineTrack.transpose);
        EXPECT_EQ(track.outputChord, widened(engineTrack.outputChord));
        EXPECT_EQ(track.poly, engineTrack.poly);
        EXPECT_EQ(track.midiOutputChannel, engineTrack.midiOutputChannel);
        EXPECT_EQ(track.midiOutOffsetMs, engineTrack.midiOutOffsetMs);
        EXPECT_EQ(track.ccA, engineTrack.ccA);
        EXPECT_EQ(track.ccB, engineTrack.ccB);
        // The engine's index is turned back into its raw text through the table above, since the
        // two number the targets differently.
        EXPECT_EQ(rawValue(track.controlATarget), kEngineControlTargets[engineTrack.controlTargetA]);
        EXPECT_EQ(rawValue(track.controlBTarget), kEngineControlTargets[engineTrack.controlTargetB]);
        EXPECT_EQ(track.portamentoCC, engineTrack.portamentoCC);
        EXPECT_EQ(track.portamentoOnValue, engineTrack.portamentoOnValue);
        EXPECT_EQ(track.portamentoOffValue, engineTrack.portamentoOffValue);
        EXPECT_EQ(caseIndex(track.fillEmpty), engineTrack.fillMode);
        ASSERT_EQ(track.patterns.size(), engineTrack.patterns.size());
        for (size_t p = 0; p < track.patterns.size(); ++p) {
            SCOPED_TRACE("pattern " + std::to_string(p));
            const Pattern& pattern = track.patterns[p];
            const SequencerPattern& enginePattern = engineTrack.patterns[p];
            EXPECT_EQ(caseIndex(pattern.direction), enginePattern.direction);
            EXPECT_EQ(pattern.resolution, enginePattern.resolution);
            // Every lane kind is checked, including kinds absent from pattern.lanes; the engine
            // keeps its lanes in an array indexed by the kind's value.
            for (LaneKind kind : allCases<LaneKind>()) {
                SCOPED_TRACE(std::string(rawValue(kind)));
                expectSameLane(pattern.lane(kind), enginePattern.lanes[static_cast<size_t>(kind)]);
            }
        }
    }
}

void expectReadersAgree(const Preset& written)
{
    // Encoded once, and both readers take the same text.
    const std::string text = PresetJson::encode(written);
    SequencerDocument engine;
    std::string unsupported;
    // The engine must accept the whole document; on failure the first 400 characters are printed.
    ASSERT_EQ(readSequencerDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), engine, &unsupported),
              kDocumentRead)
        << text.substr(0, 400);
    // The document is parsed again instead of using the written Preset, so any change the writer
    // makes to an input value reaches both sides alike.
    expectSameDocument(PresetParser::parse(text), engine);
}

// A document with random content in the ranges the editor produces, and some beyond them.
Preset randomDocument(std::mt19937& random)
{
    // pick draws a whole number within both bounds inclusive; chance(p) is true about p percent of
    // the time.
    auto pick = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(random); };
    auto chance = [&](int percent) { return pick(1, 100) <= percent; };
    auto values = [&](size_t count, int64_t low, int64_t high) {
        std::vector<int64_t> list(count);
        for (auto& value : list)
            value = pick(low, high);
        return list;
    };
    // Names cover empty, padded, quoted and slashed text, non-ASCII letters, a 35-character name
    // over the 30-character cut, a tab, and a four-byte character.
    const std::vector<std::string> names{"", "Lead", "Bass line", "  spaced  ", "a/b \"quoted\"", "Ünïcödé ♪",
                                         std::string(35, 'x'), "tab\there", "\xF0\x9F\x8E\xB9 keys"};

    Preset preset = Preset::makeDefault();
    preset.notesPoolInput = chance(30) ? NotesPoolInput::midiIn : NotesPoolInput::internalChord;
    preset.notesPool = values(static_cast<size_t>(pick(0, 6)), 0, 127);
    preset.swingPercent = pick(40, 80);
    preset.currentSceneIndex = chance(20) ? std::nullopt : std::optional<int64_t>(pick(-1, 9));
    if (chance(60))
        preset.currentTrackPatternIndices = values(static_cast<size_t>(pick(0, 8)), -2, 9);
    // Mostly a usual launch resolution, otherwise anything from -5 to 40, zero and negatives
    // included.
    preset.sceneLaunchResolution = chance(70) ? std::vector<int64_t>{1, 4, 8, 16}[pick(0, 3)] : pick(-5, 40);
    preset.patternLaunchResolution = chance(70) ? std::vector<int64_t>{1, 4, 8, 16}[pick(0, 3)] : pick(-5, 40);
    preset.resyncOnNewScene = chance(50);
    preset.chordPresets.resize(static_cast<size_t>(pick(0, 10)));
    for (ChordPreset& scene : preset.chordPresets) {
        scene.name = names[static_cast<size_t>(pick(0, static_cast<int64_t>(names.size()) - 1))];
        scene.chord = values(static_cast<size_t>(pick(0, 5)), 0, 127);
        for (auto& slot : scene.patterns)
            slot = chance(40) ? std::nullopt : std::optional<int64_t>(pick(1, 8));
    }

    preset.tracks.clear();
    const auto trackCount = pick(0, 8);
    for (int64_t t = 0; t < trackCount; ++t) {
        Track track = Track::makeDefault();
        track.name = names[static_cast<size_t>(pick(0, static_cast<int64_t>(names.size()) - 1))];
        track.mute = chance(20);
        track.solo = chance(20);
        // Reaches below zero and above 0xFFFFFF.
        track.accentColorHex = pick(-10, 0x1000010);
        track.liveCCA = pick(-5, 140);
        track.liveCCB = pick(0, 127);
        track.octave = pick(-5, 5);
        track.transpose = pick(-14, 14);
        track.outputChord = values(static_cast<size_t>(pick(0, 4)), -12, 24);
        track.poly = chance(50);
        track.midiOutputChannel = pick(0, 17);
        track.midiOutOffsetMs = pick(-250, 250);
        track.ccA = pick(0, 127);
        track.ccB = pick(0, 127);
        // 0 to 11 covers the twelve entries of kEngineControlTargets.
        track.controlATarget = static_cast<ControlTarget>(pick(0, 11));
        track.controlBTarget = static_cast<ControlTarget>(pick(0, 11));
        track.portamentoCC = pick(0, 130);
        track.portamentoOnValue = pick(0, 127);
        track.portamentoOffValue = pick(-3, 127);
        track.fillEmpty = static_cast<FillEmpty>(pick(0, 3));
        // Every new pattern starts as a copy of the default pattern.
        track.patterns.resize(static_cast<size_t>(pick(0, 10)), Pattern::makeDefault());
        for (Pattern& pattern : track.patterns) {
            pattern.direction = static_cast<PatternDirection>(pick(0, 5));
            pattern.resolution = chance(70) ? std::vector<int64_t>{1, 2, 4, 8, 16, 32, 108, 216}[pick(0, 7)]
                                            : pick(-120, 320);
            for (LaneKind kind : allCases<LaneKind>()) {
                // Half the lanes stay untouched; a tenth of the rest are removed from the map.
                if (chance(50))
                    continue; // stays the default lane
                if (chance(10)) {
                    pattern.lanes.erase(kind); // missing: the default lane everywhere
                    continue;
                }
                Lane& lane = pattern.lanes[kind];
                lane.lastStep = chance(80) ? pick(1, 64) : pick(-3, 100);
                // Mostly 64 steps, otherwise any length from 0 to 70; step values range from -130
                // to 130.
                lane.steps = values(chance(85) ? 64 : static_cast<size_t>(pick(0, 70)), -130, 130);
                // Step chords are always considered for the notes lane and now and then for other
                // lanes; they are either set through normalizedNoteStepChords or cleared.
                if (kind == LaneKind::notes || chance(5)) {
                    if (chance(70)) {
                        std::vector<NoteChord> chords(lane.steps.size());
                        for (NoteChord& chord : chords)
                            chord = values(static_cast<size_t>(chance(80) ? 1 : pick(0, 4)), -12, 12);
                        lane.noteStepChords = normalizedNoteStepChords(chords, lane.steps);
                    } else {
                        lane.noteStepChords.reset();
                    }
                }
            }
        }
        preset.tracks.push_back(std::move(track));
    }
    return preset;
}

TEST(SequencerReaderAgreement, DefaultDocument)
{
    expectReadersAgree(Preset::makeDefault());
}

TEST(SequencerReaderAgreement, FixturesOfEveryVersionOnceWrittenAgain)
{
    // Each fixture, versions 1 to 14, is parsed and then written again by expectReadersAgree, so
    // the writer's output is tested starting from every older format.
    for (int version = 1; version <= 14; ++version) {
        const std::string name = "preset-v" + std::to_string(version) + ".json";
        SCOPED_TRACE(name);
        std::ifstream file(kep::test::testDataDir() + "/Sequencer/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        expectReadersAgree(PresetParser::parse(text.str()));
    }
}

TEST(SequencerReaderAgreement, RandomDocuments)
{
    // A fixed seed makes the same 300 documents on every run, so a failing document number can be
    // reproduced.
    std::mt19937 random(20241214);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE("document " + std::to_string(i));
        expectReadersAgree(randomDocument(random));
        // Stops at the first failing document so one fault is not reported hundreds of times.
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace kep
