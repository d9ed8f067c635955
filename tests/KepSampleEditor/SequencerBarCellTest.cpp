/*
 * Tests BarCell's pure geometry and its drawing. The `model` helper builds a cell model for a lane
 * kind, value and optional chord with a fixed accent. `BarCell::bars` and `BarCell::gridLines` are
 * checked against a 16×210 inner size, and `showsProbabilityLabels` against lane kinds. The render
 * test places two cells in a themed window and compares pixels to show that `eventOpacity` fades
 * only the bars.
 */
#include "KepSampleEditor/Sequencer/BarCell.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "SequencerTestSupport.h"

namespace kep::test {
namespace {

const ui::Size kInner{16, 210};

BarCell::Model model(LaneKind kind, int64_t value, std::optional<std::vector<int64_t>> chord = std::nullopt) {
  BarCell::Model m;
  m.value = value;
  m.config = LaneConfig::forKind(kind);
  m.laneKind = kind;
  m.accent = ui::Color::fromRGB24(0x5394A7);
  m.blockValues = std::move(chord);
  return m;
}

TEST(SequencerBarCell, BarsByLaneKind) {
  const struct {
    const char* name;
    BarCell::Model model;
    // Worked rows: velocity 127 fills all 210 points and length 50 fills the lower 105. Octave and
    // CC bars grow up or down from the middle line at 105, so 0 there has no height. Probability 3
    // sits in the 30-point band spanning 90 to 120, inset 2 points at each end. A mono note of 15
    // is drawn in the top 8.4-point note band.
    ui::Rect bar;  // y and height of the single bar matter; all bars span the width
  } cases[] = {
      {"velocity 0", model(LaneKind::velocity, 0), {0, 210, 16, 0}},
      {"velocity 127", model(LaneKind::velocity, 127), {0, 0, 16, 210}},
      {"length 50", model(LaneKind::length, 50), {0, 105, 16, 105}},
      {"octave -3", model(LaneKind::octave, -3), {0, 105, 16, 105}},
      {"octave 3", model(LaneKind::octave, 3), {0, 0, 16, 105}},
      {"octave 0", model(LaneKind::octave, 0), {0, 105, 16, 0}},
      {"cc -100", model(LaneKind::ccA, -100), {0, 105, 16, 105}},
      {"cc 100", model(LaneKind::ccB, 100), {0, 0, 16, 105}},
      {"probability 3", model(LaneKind::probability, 3), {0, 90 + 2, 16, 30 - 4}},
      {"mono note above the range", model(LaneKind::notes, 15), {0, 0 + 2, 16, 8.4 - 4}},
  };
  // Each case must give exactly one bar, and all four edges must match to within 1e-9.
  for (const auto& c : cases) {
    const auto bars = BarCell::bars(c.model, kInner);
    ASSERT_EQ(bars.size(), 1u) << c.name;
    EXPECT_NEAR(bars[0].x, c.bar.x, 1e-9) << c.name;
    EXPECT_NEAR(bars[0].y, c.bar.y, 1e-9) << c.name;
    EXPECT_NEAR(bars[0].width, c.bar.width, 1e-9) << c.name;
    EXPECT_NEAR(bars[0].height, c.bar.height, 1e-9) << c.name;
  }
}

TEST(SequencerBarCell, ChordBlocksStandInTheirBandsSortedWithoutDuplicates) {
  // The chord holds 7 twice and 40 beyond the range, so four bars are expected, in ascending
  // order.
  const auto bars = BarCell::bars(model(LaneKind::notes, 0, std::vector<int64_t>{7, 0, 4, 7, 40}), kInner);
  const double band = 210.0 / 25;
  ASSERT_EQ(bars.size(), 4u);
  const int bandsFromBottom[] = {12, 16, 19, 24};  // 40 is drawn in the top band
  for (size_t i = 0; i < bars.size(); ++i) {
    // A bar's bottom edge sits 2 points above the bottom of its band, so maxY + 2 is that band's
    // lower boundary, counted up from 210. For example, band 12 gives 210 − 12 × 8.4 = 109.2.
    EXPECT_NEAR(bars[i].maxY() + 2, 210 - band * bandsFromBottom[i], 1e-9) << i;
    EXPECT_NEAR(bars[i].height, band - 4, 1e-9) << i;
  }
}

TEST(SequencerBarCell, BandGridOnlyForLanesWithFewValues) {
  const struct {
    LaneKind kind;
    size_t lines;
  } cases[] = {
      {LaneKind::octave, 5},   {LaneKind::probability, 6}, {LaneKind::notes, 0},
      {LaneKind::velocity, 0}, {LaneKind::length, 0},      {LaneKind::ccA, 0},
  };
  // Only octave and probability lanes draw band lines; the others return an empty list.
  for (const auto& c : cases) EXPECT_EQ(BarCell::gridLines(model(c.kind, 0), kInner).size(), c.lines);
  // The octave grid's first line lies 35 points from the top of the inner area.
  EXPECT_NEAR(BarCell::gridLines(model(LaneKind::octave, 0), kInner)[0], 35, 1e-9);
  EXPECT_TRUE(BarCell::showsProbabilityLabels(model(LaneKind::probability, 0)));
  EXPECT_FALSE(BarCell::showsProbabilityLabels(model(LaneKind::octave, 0)));
}

class BarCellRenderTest : public SequencerViewTest {};

TEST_F(BarCellRenderTest, EventOpacityDimsTheBarsOnly) {
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  // A white events background makes the bar's fill easy to tell apart from the transparent cell
  // around it.
  theme.colors[KepThemeColor::sequencerEventsBg] = 0xFFFFFFFF;
  window.root().contentView()->setEnvironment(KepThemeKey, theme);
  auto full = model(LaneKind::octave, 3);
  auto dimmed = full;
  dimmed.eventOpacity = 0.5;
  place(std::make_unique<BarCell>(full), {0, 0, 20, 214});
  place(std::make_unique<BarCell>(dimmed), {40, 0, 20, 214});
  // The bar's white background between its dots, at full and half opacity.
  EXPECT_EQ(window.pixelAt({4.5, 34.5}).rgba32(), 0xFFFFFFFFu);
  // The dimmed cell is the same but 40 points to the right, so the same spot is sampled at x 44.5.
  EXPECT_NEAR(window.pixelAt({44.5, 34.5}).alpha, 0.5, 0.02);
  // The band grid below the bar is the same in both.
  EXPECT_GT(window.pixelAt({10.5, 142.5}).alpha, 0);
  // Both grid pixels must be equal and visible, which shows that the opacity is not applied to the
  // grid.
  EXPECT_EQ(window.pixelAt({10.5, 142.5}), window.pixelAt({50.5, 142.5}));
  save("bar-cells");
}

}  // namespace
}  // namespace kep::test
