// The drawn editor's sampler panel in an editor opened headless: the places of the slot columns
// and knobs, the knob-to-field table, the defaults a double click restores, and mute painting.

#include <gtest/gtest.h>

#include <memory>

#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SamplerKnobSpecs.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/Knob.h"
#include "vst3/winui/Widgets/MiniKnob.h"
#include "vst3/winui/Widgets/PadButton.h"
#include "vst3/winui/Widgets/SegDisplay.h"
#include "DrawnEditorTestSupport.h"

namespace kep::vst3::winui {
namespace {

using test::OpenEditor;

// Expects fixed coordinates to within 1e-9, so any change to the layout constants moves these
// numbers. Each pad is 30.39 wide (215.73 − 185.34 and 415.655 − 385.265). Columns 0 and 5 start
// 199.925 apart, which is 39.985 per column.
TEST(DrawnEditorSamplerPanel, SlotColumnsAndKnobsSitWhereTheLayoutPutsThem) {
    OpenEditor editor;
    KepSampleEditorViewWin& v = *editor.view;
    ASSERT_NE(v.slotPads[0], nullptr);
    EXPECT_NEAR(v.slotPads[0]->getViewSize().left, 185.34, 1e-9);
    EXPECT_NEAR(v.slotPads[0]->getViewSize().right, 215.73, 1e-9);
    EXPECT_NEAR(v.slotPads[5]->getViewSize().left, 385.265, 1e-9);
    EXPECT_NEAR(v.slotPads[5]->getViewSize().right, 415.655, 1e-9);
    for (int i = 0; i < 6; ++i) {
        // Each control family takes its own block of 100 tags from the slot index: play pads at
        // 1000 + i, record pads at 1100 + i, and mute chips at 1200 + i. Pad labels count from 1,
        // not from 0.
        EXPECT_EQ(v.slotPads[i]->getTag(), 1000 + i);
        EXPECT_EQ(v.recPads[i]->getTag(), 1100 + i);
        EXPECT_EQ(v.slotMuteChips[i]->getTag(), 1200 + i);
        EXPECT_EQ(v.slotPads[i]->label, std::to_string(i + 1));
    }
    // Knob row 0 is the octave knob, the row that knobSlotField maps to slot.octave in the next
    // test. It is 42 wide (266.83 − 224.83) and 48 tall (311.2 − 263.2).
    const CRect octave = v.samplerKnobs[0]->getViewSize();
    EXPECT_NEAR(octave.left, 224.83, 1e-9);
    EXPECT_NEAR(octave.top, 263.2, 1e-9);
    EXPECT_NEAR(octave.right, 266.83, 1e-9);
    EXPECT_NEAR(octave.bottom, 311.2, 1e-9);
    // Knob tags are 6000 plus the row, so row 13 carries 6013. Row 13 is also the last row that
    // knobSlotField accepts.
    EXPECT_EQ(v.samplerKnobs[13]->getTag(), 6013);
    // getMax bounds each segment display: 16 for the MIDI channel and 99 for the root key.
    EXPECT_EQ(v.midiChannelDisplay->getMax(), 16);
    EXPECT_EQ(v.rootKeyDisplay->getMax(), 99);
    // Opening shows the document: channel 1 and root key 60 of a fresh slot.
    EXPECT_EQ(v.midiChannelDisplay->getValue(), 1);
    EXPECT_EQ(v.rootKeyDisplay->getValue(), 60);
}

// knobSlotField returns a pointer to the EditorSlot field a knob row edits. It returns nullptr for
// any row outside 0..13, shown here with 14 and -1.
TEST(DrawnEditorSamplerPanel, KnobFieldsAndDefaults) {
    EditorSlot slot;
    EXPECT_EQ(knobSlotField(slot, 8), &slot.filter_lpf);
    EXPECT_EQ(knobSlotField(slot, 0), &slot.octave);
    EXPECT_EQ(knobSlotField(slot, 14), nullptr);
    EXPECT_EQ(knobSlotField(slot, -1), nullptr);

    OpenEditor editor;
    KepSampleEditorViewWin& v = *editor.view;
    struct Case {
        int row;
        int32_t value;
    };
    // Every listed row must carry a default. Row 0 defaults to 0, so has_value() is checked first
    // to tell "default 0" apart from "no default".
    for (const Case c : {Case{3, 18}, Case{12, 50}, Case{13, 100}, Case{8, 100}, Case{10, 18}, Case{0, 0}}) {
        ASSERT_TRUE(v.samplerKnobs[c.row]->defaultValue.has_value()) << c.row;
        EXPECT_EQ(*v.samplerKnobs[c.row]->defaultValue, c.value) << c.row;
    }
    // These compare the optional directly, which would fail if it were empty. inputKnob is the one
    // knob here with no default at all.
    EXPECT_EQ(v.velToLevelKnob->defaultValue, 100);
    EXPECT_EQ(v.randomStartKnob->defaultValue, 0);
    EXPECT_FALSE(v.inputKnob->defaultValue.has_value());
}

// PaintMute works as a drag. The call with true decides the state from the chip under the point,
// and each later call with false writes that same state. Slot 1 was unmuted, so the press mutes
// it. Visiting slot 2 twice still leaves it muted rather than toggling it back.
TEST(DrawnEditorSamplerPanel, PaintingMutesWritesThePressedStateOnce) {
    OpenEditor editor;
    KepSampleEditorViewWin& v = *editor.view;
    auto centre = [&](int slot) { return v.slotMuteChips[slot]->getViewSize().getCenter(); };
    v.PaintMute(centre(1), true);
    v.PaintMute(centre(2), false);
    v.PaintMute(centre(2), false);
    v.PaintMute(centre(3), false);
    for (int slot : {1, 2, 3}) EXPECT_EQ(v.model.document.slots[slot].mute, 1) << slot;
    EXPECT_EQ(v.model.document.slots[0].mute, 0);
    // The chip's value follows the document's mute field after painting.
    EXPECT_EQ(v.slotMuteChips[2]->getValue(), 1);

    // A press on a muted slot unmutes, and the drag carries that state.
    v.PaintMute(centre(2), true);
    // Slot 2 was muted, so this press picks "unmute" and the drag carries it onto slot 1. Slot 3
    // is not visited, so it stays muted.
    v.PaintMute(centre(1), false);
    EXPECT_EQ(v.model.document.slots[2].mute, 0);
    EXPECT_EQ(v.model.document.slots[1].mute, 0);
    EXPECT_EQ(v.model.document.slots[3].mute, 1);
    // A press outside every chip does nothing.
    v.PaintMute({5, 5}, true);
    v.PaintMute(centre(0), false);
    EXPECT_EQ(v.model.document.slots[0].mute, 0);
}

} // namespace
} // namespace kep::vst3::winui
