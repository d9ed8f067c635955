#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KepSampleEditor/Window/KepDrumsRootView.h"
#include "KepSampleEditor/KepVst3EditorBridge/AddableLaneKinds.h"
#include "KepSampleEditor/KepVst3EditorBridge/MIDILearnSlotField.h"
#include "Shared/SamplePreset.h"
#include "vst3/KepVst3EditorBridge.h"

namespace kep {
namespace {

// With the sequencer, a width of 5000 is expected to give the root view's height at width 2000, so
// the width is capped. Without it the full 5000 is passed through.
TEST(EditorContentHeight, FitEntryPointCapsTheWidthOnlyWithTheSequencer) {
    EXPECT_EQ(KepVst3EditorFitContentHeight(1, 5000), KepDrumsRootView::hostedContentHeight(true, 2000).first);
    EXPECT_EQ(KepVst3EditorFitContentHeight(0, 5000), KepDrumsRootView::hostedContentHeight(false, 5000).first);
    // The last two cases pin exact heights: 360 for width 1100 without the sequencer, and 859 when
    // the width is NaN with the sequencer.
    EXPECT_EQ(KepVst3EditorFitContentHeight(0, 1100), 360);
    EXPECT_EQ(KepVst3EditorFitContentHeight(1, std::numeric_limits<double>::quiet_NaN()), 859);
}

TEST(AddableLaneKinds, SevenKindsInMenuOrder) {
    EXPECT_EQ(addableLaneKinds(), (std::vector<LaneKind>{LaneKind::notes, LaneKind::octave, LaneKind::velocity,
                                                         LaneKind::length, LaneKind::probability, LaneKind::ccA,
                                                         LaneKind::ccB}));
}

TEST(MIDILearnSlotField, ElementsDriveTheirSlotFields) {
    // Raw numbers are expected to run from 0 to 26, matching the 27 entries of the mapping record
    // below. Both 27 and -1 map to no element.
    EXPECT_FALSE(midiLearnElementFromRaw(27));
    EXPECT_FALSE(midiLearnElementFromRaw(-1));
    EXPECT_EQ(midiLearnElementFromRaw(5), MIDILearnElement::filterLpf);

    SampleSlot slot = makeDefaultSampleSlot();
    slot.filterLpf = 40;
    slot.coarse = -3;
    slot.solo = true;
    // Booleans come out as 1 or 0. Scene elements have no slot value, so the result is empty
    // rather than zero.
    EXPECT_EQ(midiLearnSlotValue(slot, MIDILearnElement::filterLpf), 40);
    EXPECT_EQ(midiLearnSlotValue(slot, MIDILearnElement::coarse), -3);
    EXPECT_EQ(midiLearnSlotValue(slot, MIDILearnElement::solo), 1);
    EXPECT_EQ(midiLearnSlotValue(slot, MIDILearnElement::mute), 0);
    EXPECT_FALSE(midiLearnSlotValue(slot, MIDILearnElement::scene3));

    struct Range {
        MIDILearnElement element;
        int64_t minimum;
        int64_t maximum;
    };
    // Each element's field carries its own bounds. Switches such as mute are 0 to 1, and signed
    // controls such as coarse are centred on zero.
    for (const Range& r : {Range{MIDILearnElement::coarse, -12, 12}, Range{MIDILearnElement::fine, -50, 50},
                           Range{MIDILearnElement::octave, -2, 2}, Range{MIDILearnElement::outputSpread, -50, 50},
                           Range{MIDILearnElement::sampleStartPm, 0, 1000}, Range{MIDILearnElement::mute, 0, 1},
                           Range{MIDILearnElement::outputLevel, 0, 100}}) {
        const auto field = midiLearnSlotField(r.element);
        EXPECT_EQ(field.minimum, r.minimum);
        EXPECT_EQ(field.maximum, r.maximum);
    }
    EXPECT_FALSE(midiLearnSlotField(MIDILearnElement::scene8).drivesSlot());
}

TEST(MIDILearnSlotField, ReportedElementsAreTheSlotParameters) {
    const auto& elements = reportedParameterElements();
    // The reported list is expected to hold 19 elements, with coarse first, sampleStartPm at index
    // 17 and solo last.
    ASSERT_EQ(elements.size(), 19u);
    EXPECT_EQ(elements.front(), MIDILearnElement::coarse);
    EXPECT_EQ(elements[17], MIDILearnElement::sampleStartPm);
    EXPECT_EQ(elements.back(), MIDILearnElement::solo);
}

TEST(MIDILearnSlotField, MappingRecordHoldsBoundNumbersInRawOrder) {
    // The record is indexed by raw element number and holds 0 where nothing is bound. Here
    // outputLevel lands at 12, fine at 6 and scene3 at 20. Controller 0 counts as unbound, and two
    // elements may share controller 20.
    EXPECT_EQ(midiMappingRecord(MIDIMappings{}), (std::array<int32_t, 27>{}));
    MIDIMappings mappings;
    mappings.ccByElement[MIDILearnElement::outputLevel] = 74;
    mappings.ccByElement[MIDILearnElement::scene3] = 20;
    mappings.ccByElement[MIDILearnElement::fine] = 20;
    mappings.ccByElement[MIDILearnElement::solo] = 0;  // not a controller: unbound
    std::array<int32_t, 27> expected{};
    expected[12] = 74;
    expected[20] = 20;
    expected[6] = 20;
    EXPECT_EQ(midiMappingRecord(mappings), expected);
}

} // namespace
} // namespace kep
