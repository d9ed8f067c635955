/*
 * Checks the sampler's record group: the gain and monitor readouts for knob values, which meter
 * segments light for a level, and how the mode chip cycles. It also covers how input on, resample
 * and a hosted instrument change the meter, the notice and which knobs take presses. Tests run on
 * the shared groups fixture with a real sample store. Each one drives the group by clicks and
 * drags, or by writing the preset and store values the group reads, then renders and inspects what
 * it shows.
 */
#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Window/KepRecGroup.h"
#include "tests/KepSampleEditor/WindowGroupsTestSupport.h"

#include <cmath>
#include <limits>

namespace kep::test {
namespace {

class RecGroupTest : public WindowGroupsTest {
protected:
  // Writes recInputMode straight into the preset and renders, bypassing the chip, so a test can
  // reach any value, even an out-of-range one such as 7.
  void setMode(int mode) {
    editPreset([mode](SamplePreset& p) { p.recInputMode = mode; });
  }
};

TEST(RecGroupLabels, ValueTexts) {
  struct Case {
    int64_t value;
    const char* gain;
    const char* monitor;
  };
  // Values at or below zero read -inf, and values above 100 read the same as 100. Stepping from 50
  // to 51 moves the gain to +0.2 dB and the monitor to -5.8 dB.
  const Case cases[] = {
      {-5, "-inf dB", "-inf dB"}, {0, "-inf dB", "-inf dB"},   {1, "-48.0 dB", "-40.0 dB"},
      {50, "+0.0 dB", "-6.0 dB"}, {51, "+0.2 dB", "-5.8 dB"},  {100, "+12.0 dB", "0.0 dB"},
      {250, "+12.0 dB", "0.0 dB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KepRecGroup::recInputGainLabel(c.value), c.gain) << c.value;
    EXPECT_EQ(KepRecGroup::recMonitorLevelLabel(c.value), c.monitor) << c.value;
  }
}

TEST(RecGroupMeter, SegmentThresholds) {
  struct Case {
    float db;
    int litCount;
  };
  // The cases fit thresholds where -19 dB lights one segment, -12 two, -7 four and 0.9 six. The
  // seventh lights at 1 dB but not at 0.9, and anything higher stays at seven.
  const Case cases[] = {{-96, 0}, {-19.1f, 0}, {-19, 1}, {-12, 2}, {-7, 4}, {0.9f, 6}, {1, 7}, {20, 7}};
  for (const Case& c : cases) {
    int lit = 0;
    for (int i = 0; i < KepRecGroup::kSegmentCount; ++i) lit += KepRecGroup::segmentLit(i, c.db, true) ? 1 : 0;
    EXPECT_EQ(lit, c.litCount) << c.db;
  }
  // A NaN level lights nothing, and with the third argument false even 10 dB lights nothing.
  EXPECT_FALSE(KepRecGroup::segmentLit(0, std::numeric_limits<float>::quiet_NaN(), true));
  EXPECT_FALSE(KepRecGroup::segmentLit(0, 10, false));
}

TEST_F(RecGroupTest, ModeChipCyclesAndShowsEachMode) {
  auto* group = show<KepRecGroup>();
  // A fresh preset shows the off mode. Four clicks step through on, resample, off and on again,
  // ending at mode 1.
  EXPECT_EQ(group->shownChipText(), "INPUT OFF");
  const char* expected[] = {"INPUT ON", "RESAMPLE", "INPUT OFF", "INPUT ON"};
  for (const char* text : expected) {
    click(group->chip());
    EXPECT_EQ(group->shownChipText(), text);
  }
  EXPECT_EQ(store_.preset().recInputMode, 1);
  // Mode changes are not undo steps.
  EXPECT_TRUE(store_.undoStack().empty());
  // The unknown value 7 reads as off, and the next click moves to mode 1 just as it would from
  // off.
  setMode(7);
  EXPECT_EQ(group->shownChipText(), "INPUT OFF");
  click(group->chip());
  EXPECT_EQ(store_.preset().recInputMode, 1);
}

TEST_F(RecGroupTest, ChipEndsAPendingSlotCopyAndStillChangesTheMode) {
  auto* group = show<KepRecGroup>();
  store_.copySourceSlotIndex.set(2);
  click(group->chip());
  EXPECT_FALSE(store_.copySourceSlotIndex().has_value());
  EXPECT_EQ(store_.preset().recInputMode, 1);
}

TEST_F(RecGroupTest, MeterLightsWithInputAndDarkensWhenInputGoesOff) {
  auto* group = show<KepRecGroup>();
  store_.recInputMeterDb.set(0.9f);
  render();
  // While the mode is 0, a 0.9 dB reading lights no segment.
  EXPECT_EQ(group->litSegments(), (std::array<bool, 7>{false, false, false, false, false, false, false}));
  setMode(1);
  store_.recInputMeterDb.set(0.9f);
  render();
  // With input on, the same reading lights the first six segments, matching the 0.9 dB row of the
  // threshold cases.
  EXPECT_EQ(group->litSegments(), (std::array<bool, 7>{true, true, true, true, true, true, false}));
  save("rec-group-input-on");
  // A lit green segment is bright; the dark one above it shows the off colour.
  const ui::Color lit = window_.pixelAt({39.19 + 11.33 / 2, 104.5});
  const ui::Color dark = window_.pixelAt({39.19 + 13.72 * 6 + 11.33 / 2, 104.5});
  EXPECT_GT(lit.green, 0.6);
  EXPECT_LT(dark.green, 0.15);
  // Switching through the store's own setter, unlike setMode, also resets the reading to the
  // silent value, which darkens every segment.
  store_.setRecInputMode(0);
  render();
  EXPECT_EQ(store_.recInputMeterDb(), SampleStore::kSilentMeterDb);
  EXPECT_EQ(group->litSegments(), (std::array<bool, 7>{}));
}

TEST_F(RecGroupTest, ResampleDimsMonitorKnobAndKeepsItFromInput) {
  auto* group = show<KepRecGroup>();
  EXPECT_TRUE(takesPress(group->monitorKnob()));
  setMode(2);
  EXPECT_EQ(group->shownChipText(), "RESAMPLE");
  // In resample the monitor knob is dimmed and a press at its centre no longer reaches it, while
  // the input knob still takes presses. A drag on the monitor knob therefore leaves its level at
  // 0.
  EXPECT_DOUBLE_EQ(group->monitorKnob()->opacity(), KepRecGroup::kDimmedOpacity);
  EXPECT_FALSE(takesPress(group->monitorKnob()));
  EXPECT_TRUE(takesPress(group->inputKnob()));
  window_.drag(centerOf(group->monitorKnob()), centerOf(group->monitorKnob()) + ui::Point{0, -60});
  EXPECT_EQ(store_.preset().recMonitorLevel, 0);
}

TEST_F(RecGroupTest, InstrumentNoticeReplacesTheMeterForExternalInput) {
  auto* group = show<KepRecGroup>();
  store_.setHostedIsInstrument(true);
  render();
  // When hosted as an instrument, the notice stays hidden while input is off and appears only in
  // mode 1. Resample hides it again.
  EXPECT_FALSE(group->showsInstrumentNotice());
  EXPECT_TRUE(group->notice()->isHidden());
  setMode(1);
  EXPECT_TRUE(group->showsInstrumentNotice());
  EXPECT_FALSE(group->notice()->isHidden());
  EXPECT_EQ(group->noticeText(), "AU INSTRUMENT CANNOT RECORD.\nINSERT KEP SAMPLE AS AN EFFECT");
  // Even a 3 dB reading lights nothing while the notice replaces the meter.
  store_.recInputMeterDb.set(3);
  EXPECT_EQ(group->litSegments(), (std::array<bool, 7>{}));
  // Chip and knobs stay.
  EXPECT_TRUE(takesPress(group->chip()));
  EXPECT_TRUE(takesPress(group->monitorKnob()));
  save("rec-group-instrument");
  setMode(2);
  EXPECT_FALSE(group->showsInstrumentNotice());
}

TEST_F(RecGroupTest, KnobsEditTheStoreAndNameTheirValues) {
  auto* group = show<KepRecGroup>();
  // 240 points cover the whole range: 120 up is half of it.
  window_.drag(centerOf(group->inputKnob()), centerOf(group->inputKnob()) + ui::Point{0, -120}, 8);
  render();
  EXPECT_EQ(store_.preset().recInputGain, 50);
  EXPECT_EQ(readout(), "REC INPUT +0.0 dB");
  EXPECT_EQ(group->inputKnob()->value(), 50);
  EXPECT_FALSE(adopted_.empty());

  store_.copySourceSlotIndex.set(1);
  // The full 240 points reach the top value 100 and clear the pending slot copy. Like mode
  // changes, this adds no undo step.
  window_.drag(centerOf(group->monitorKnob()), centerOf(group->monitorKnob()) + ui::Point{0, -240}, 8);
  EXPECT_FALSE(store_.copySourceSlotIndex().has_value());
  EXPECT_EQ(store_.preset().recMonitorLevel, 100);
  EXPECT_EQ(readout(), "MONITOR INPUT 0.0 dB");
  EXPECT_TRUE(store_.undoStack().empty());

  // A double click resets the input knob to 0, which reads -inf.
  doubleClick(group->inputKnob());
  EXPECT_EQ(store_.preset().recInputGain, 0);
  EXPECT_EQ(readout(), "REC INPUT -inf dB");
}

}  // namespace
}  // namespace kep::test
