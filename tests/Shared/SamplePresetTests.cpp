/*
 * Checks the shared sampler model: enum raw-text round trips and case order, slot and preset
 * equality down to the sample bytes, every value the default preset factory sets, MIDI note naming
 * and the app version text. Each test calls the shared helpers directly and compares with literal
 * expected values, so no fixture or call order is needed.
 */
#include <gtest/gtest.h>

#include "Shared/AppVersion.h"
#include "Shared/MidiNoteName.h"
#include "Shared/SamplePreset.h"

namespace kep {
namespace {

// A raw text need not match the case name (out3 is written "out_3"), and caseIndex gives the
// position in declaration order that these checks pin.
TEST(SampleEnumerations, RawTextsRoundTripInCaseOrder) {
    EXPECT_EQ(rawValue(SlotOutput::out3), "out_3");
    EXPECT_EQ(caseIndex(SlotOutput::out5), 5);
    EXPECT_EQ(caseIndex(LfoPhaseMode::free), 1);
    EXPECT_EQ(caseIndex(PresetVoiceMode::single), 1);
    // Every case of each enum must survive rawValue followed by fromRawValue, so a case added
    // without a matching raw text fails here.
    for (SlotLoopMode mode : allCases<SlotLoopMode>()) EXPECT_EQ(fromRawValue<SlotLoopMode>(rawValue(mode)), mode);
    for (LfoTarget target : allCases<LfoTarget>()) EXPECT_EQ(fromRawValue<LfoTarget>(rawValue(target)), target);
    for (SlotOutput output : allCases<SlotOutput>()) EXPECT_EQ(fromRawValue<SlotOutput>(rawValue(output)), output);
    // allCases returns a std::array in declaration order; this fixes LfoTarget's order as pitch,
    // lpf, loop.
    EXPECT_EQ(allCases<LfoTarget>(), (std::array{LfoTarget::pitch, LfoTarget::lpf, LfoTarget::loop}));
}

// Parsing is exact: a capital letter, a missing underscore, the empty string and a trailing space
// all give nullopt rather than the nearest case.
TEST(SampleEnumerations, OnlyExactRawTextsBuildACase) {
    EXPECT_EQ(fromRawValue<SlotLoopMode>("Forward"), std::nullopt);
    EXPECT_EQ(fromRawValue<SlotOutput>("out1"), std::nullopt);
    EXPECT_EQ(fromRawValue<SynthVoiceMode>(""), std::nullopt);
    EXPECT_EQ(fromRawValue<SynthVoiceMode>("mono "), std::nullopt);
    EXPECT_EQ(fromRawValue<SlotLoopMode>("alternate"), SlotLoopMode::alternate);
}

// Slot equality compares sample contents rather than buffer identity, an empty SampleBytes matches
// only another empty one, and ordinary fields such as fine count as well.
TEST(SampleSlot, EqualityComparesSampleBytes) {
    SampleSlot a;
    SampleSlot b;
    EXPECT_EQ(a, b);  // two empty slots
    a.sampleData = SampleBytes(std::vector<uint8_t>{1, 2, 3});
    EXPECT_NE(a, b);
    b.sampleData = SampleBytes(std::vector<uint8_t>{1, 2, 4});
    EXPECT_NE(a, b);
    b.sampleData = SampleBytes(std::vector<uint8_t>{1, 2, 3});
    EXPECT_EQ(a, b);  // separate buffers, same bytes
    b.sampleData = SampleBytes();
    EXPECT_NE(a, b);
    a.sampleData = SampleBytes();
    EXPECT_EQ(a, b);
    a.fine = 1;
    EXPECT_NE(a, b);
}

TEST(SamplePreset, EqualityCoversThemeAndSlots) {
    SamplePreset a = makeDefaultSamplePreset();
    SamplePreset b = a;
    EXPECT_EQ(a, b);
    b.themeId = "";
    EXPECT_NE(a, b);  // an absent theme equals only an absent theme
    b = a;
    b.slots[4].outputPan = 49;
    EXPECT_NE(a, b);
    b = a;
    // A shorter slot vector alone must be enough to break equality.
    b.slots.pop_back();
    EXPECT_NE(a, b);
}

// Pins every default the preset factory sets, so changing a default means changing it here too.
TEST(SamplePreset, DefaultPreset) {
    const SamplePreset preset = makeDefaultSamplePreset();
    EXPECT_EQ(preset.mode, PresetVoiceMode::multi);
    EXPECT_EQ(preset.masterOutputDb, 0);
    EXPECT_EQ(preset.presetName, "New Preset");
    EXPECT_EQ(preset.recInputMode, 0);
    EXPECT_EQ(preset.recInputGain, 0);
    EXPECT_EQ(preset.recMonitorLevel, 0);
    EXPECT_FALSE(preset.themeId);
    // ASSERT stops the test before the loop below indexes a slot that is not there.
    ASSERT_EQ(preset.slots.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const SampleSlot& slot = preset.slots[i];
        // Slot i gets channel i + 1 and key 60 + i, so the six slots cover channels 1 to 6 and
        // keys 60 to 65.
        EXPECT_EQ(slot.channel, i + 1);
        EXPECT_EQ(slot.key, 60 + i);
        EXPECT_FALSE(slot.sampleData);
        EXPECT_EQ(slot.sampleEndPm, 1000);
        EXPECT_EQ(slot.rootKey, 60);
        EXPECT_EQ(slot.lfoRate, 18);
        EXPECT_EQ(slot.lfoPhaseMode, LfoPhaseMode::free);
        EXPECT_EQ(slot.lfoTarget, LfoTarget::pitch);
        EXPECT_EQ(slot.filterLpf, 100);
        EXPECT_EQ(slot.envRelease, 18);
        EXPECT_EQ(slot.outputPan, 50);
        EXPECT_EQ(slot.outputLevel, 100);
        EXPECT_EQ(slot.velToLevel, 100);
        EXPECT_EQ(slot.loopMode, SlotLoopMode::off);
        EXPECT_EQ(slot.output, SlotOutput::master);
        EXPECT_EQ(slot.synthVoiceMode, SynthVoiceMode::poly);
        // Only channel and key differ from a slot built without data.
        EXPECT_EQ(slot, makeDefaultSampleSlot(i + 1, 60 + i));
    }
}

// Note 60 is C3, so the octave is floor(note / 12) - 2 and the name comes from note mod 12;
// negatives round down, e.g. -1 gives B-3 and -13 gives B-4, while 127 gives G8.
TEST(MidiNoteName, NamesAndOctaves) {
    const std::pair<int64_t, const char*> cases[] = {
        {60, "C3"}, {0, "C-2"}, {127, "G8"}, {61, "C#3"}, {-1, "B-3"}, {-13, "B-4"}, {12, "C-1"}, {11, "B-2"},
    };
    // Streaming the note labels a failure with its input.
    for (const auto& [note, name] : cases) EXPECT_EQ(midiNoteName(note), name) << note;
}

// Each missing part is shown as "?", and the build part is always wrapped in parentheses after a
// space.
TEST(AppVersion, MissingPartsAreQuestionMarks) {
    EXPECT_EQ(formatAppVersionText("2.0.0", "57"), "2.0.0 (57)");
    EXPECT_EQ(formatAppVersionText("2.0.0", std::nullopt), "2.0.0 (?)");
    EXPECT_EQ(formatAppVersionText(std::nullopt, std::nullopt), "? (?)");
    // rfind from position 0 only tests a prefix, so the live build part may be anything.
    EXPECT_EQ(appVersionText().rfind("2.0.0 (", 0), 0u);
}

} // namespace
} // namespace kep
