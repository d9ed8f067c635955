/*
 * Tests the sequencer's drawing helpers and small keys without a store: corner sets as bit flags,
 * rounded-corner and tab-border paths, the dot texture grid, the legato arc, contrasting text
 * colour, environment defaults, modal anchor resolution and the modal panel's size. Two helpers
 * reduce a path to the end point of each element and to a count of one element kind, so each
 * expected shape is compared as a list of points.
 */
#include "KepSampleEditor/Sequencer/ContrastingTextColor.h"
#include "KepSampleEditor/Sequencer/DotTexture.h"
#include "KepSampleEditor/Sequencer/LegatoArc.h"
#include "KepSampleEditor/Sequencer/ModalAnchorKey.h"
#include "KepSampleEditor/Sequencer/RoundedCorners.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "KepSampleEditor/Sequencer/TabTopBorder.h"
#include "SequencerTestSupport.h"

#include <cmath>
#include <limits>

namespace kep::test {
namespace {

using ShapeKind = ui::Path::Element::Kind;

// Move and line elements add their single point and cubic elements add points[2], their end point;
// close elements add nothing, so the list follows the outline's corners.
std::vector<ui::Point> endPoints(const ui::Path& path) {
  std::vector<ui::Point> points;
  for (const auto& e : path.elements()) {
    if (e.kind == ShapeKind::move || e.kind == ShapeKind::line) points.push_back(e.points[0]);
    if (e.kind == ShapeKind::cubic) points.push_back(e.points[2]);
  }
  return points;
}

int count(const ui::Path& path, ShapeKind kind) {
  int n = 0;
  // The bool comparison adds 1 for each element of the given kind and 0 otherwise.
  for (const auto& e : path.elements()) n += e.kind == kind;
  return n;
}

TEST(SequencerShapes, CornerSetsCombineTheirBits) {
  const UIRectCorner top{UIRectCorner::topLeft(), UIRectCorner::topRight()};
  // topLeft and topRight together give 3 and bottomRight alone gives 8, so each corner is its own
  // bit in rawValue.
  EXPECT_EQ(top.rawValue, 3u);
  EXPECT_TRUE(top.contains(UIRectCorner::topRight()));
  EXPECT_TRUE(top.isSubset(UIRectCorner::allCorners()));
  EXPECT_TRUE(UIRectCorner::allCorners().isSuperset(top));
  EXPECT_TRUE(top.isDisjoint(UIRectCorner::bottomLeft()));
  // The symmetric difference of {topLeft, topRight} with topLeft leaves only topRight.
  EXPECT_EQ(top.symmetricDifference(UIRectCorner::topLeft()), UIRectCorner::topRight());
  UIRectCorner set = top;
  set.remove(top);
  EXPECT_TRUE(set.isEmpty());
  set.insert(UIRectCorner::bottomRight());
  EXPECT_EQ(set.rawValue, 8u);
}

TEST(SequencerShapes, RoundedTopCornersOfATab) {
  // Radius 8 on the top corners of a 100 by 30 rect starts at (8, 0), runs to (92, 0), curves to
  // (100, 8) and goes down and across. It rises to (0, 8) and curves back to (8, 0), so there are
  // two cubics and one close, while the bottom corners stay square.
  const ui::Path p = RoundedCorners{8, {UIRectCorner::topLeft(), UIRectCorner::topRight()}}.path({0, 0, 100, 30});
  const std::vector<ui::Point> expected{{8, 0}, {92, 0}, {100, 8}, {100, 30}, {0, 30}, {0, 8}, {8, 0}};
  EXPECT_EQ(endPoints(p), expected);
  EXPECT_EQ(count(p, ShapeKind::cubic), 2);
  EXPECT_EQ(count(p, ShapeKind::close), 1);
}

TEST(SequencerShapes, RoundedCornersWithoutCornersOrWithAHugeRadius) {
  const ui::Path plain = RoundedCorners{8, {}}.path({0, 0, 100, 30});
  EXPECT_EQ(count(plain, ShapeKind::cubic), 0);
  EXPECT_EQ(plain.bounds(), (ui::Rect{0, 0, 100, 30}));
  // The radius stops at half the shorter side: the short sides keep no straight part.
  const ui::Path pill = RoundedCorners{50, UIRectCorner::allCorners()}.path({0, 0, 100, 30});
  EXPECT_EQ(count(pill, ShapeKind::cubic), 4);
  const auto points = endPoints(pill);
  EXPECT_EQ(points[2], (ui::Point{100, 15}));
  EXPECT_EQ(points[3], (ui::Point{100, 15}));
}

TEST(SequencerShapes, TabTopBorderStaysOpenAtTheBottom) {
  // The border starts at the bottom left, rounds over the top and ends at the bottom right without
  // a close, so the bottom edge is never stroked.
  const ui::Path p = TabTopBorder{8}.path({0, 0, 100, 30});
  const std::vector<ui::Point> expected{{0, 30}, {0, 8}, {8, 0}, {92, 0}, {100, 8}, {100, 30}};
  EXPECT_EQ(endPoints(p), expected);
  EXPECT_EQ(count(p, ShapeKind::close), 0);
}

TEST(SequencerShapes, DotTextureGrid) {
  // Dot size 1.3 puts the first centre at 0.65, and spacing 3 gives x 0.65, 3.65, 6.65, 9.65 and y
  // 0.65, 3.65: 4 by 2 makes 8 dots. A width below the dot size, or zero spacing, gives no dots.
  const auto dots = DotTexture::dotCenters({10, 6}, 3, 1.3);
  ASSERT_EQ(dots.size(), 8u);
  EXPECT_NEAR(dots.front().x, 0.65, 1e-9);
  EXPECT_NEAR(dots.back().x, 9.65, 1e-9);
  EXPECT_NEAR(dots.back().y, 3.65, 1e-9);
  EXPECT_TRUE(DotTexture::dotCenters({0.5, 6}, 3, 1.3).empty());
  EXPECT_TRUE(DotTexture::dotCenters({10, 6}, 0, 1.3).empty());
}

TEST(SequencerShapes, LegatoArcRisesToFourTenthsOfTheHeight) {
  // For a 20 by 10 arc, the path starts at y 7.2, ends at x 20 and has its top at y 4.
  const ui::Path arc = legatoArcPath({20, 10});
  const auto points = endPoints(arc);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].y, 7.2, 1e-9);
  EXPECT_EQ(points[1].x, 20);
  EXPECT_NEAR(arc.bounds().minY(), 4, 1e-9);
}

TEST(SequencerShapes, ContrastingTextColor) {
  // dark is the near-white text chosen for dark backgrounds and light is the near-black text for
  // light ones. The cases put the switch between grey 0.58 (white text) and 0.6 (black text), and
  // a NaN channel falls to black text.
  const ui::Color dark = ui::Color::white(0.98), light = ui::Color::black(0.9);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    ui::Color background;
    ui::Color text;
  } cases[] = {
      {ui::Color::white(), light},    {{0.6, 0.6, 0.6, 1}, light}, {ui::Color::black(), dark},
      {{0.5, 0.5, 0.5, 1}, dark},     {{0.58, 0.58, 0.58, 1}, dark}, {{nan, 0, 0, 1}, light},
  };
  // Streaming the red channel names the failing case.
  for (const auto& c : cases) EXPECT_EQ(contrastingTextColor(c.background), c.text) << c.background.red;
}

TEST(SequencerShapes, EnvironmentDefaultsOutsideTheModalLayer) {
  ui::View view;
  // Outside the modal layer a plain view reads the accent default and an unbounded viewport width,
  // the largest double.
  EXPECT_EQ(view.environment(KepAccentKey).rgba32(), 0x5394A7FFu);
  EXPECT_EQ(view.environment(KepModalViewportWidthKey), std::numeric_limits<double>::max());
}

class ModalAnchorTest : public SequencerViewTest {};

TEST_F(ModalAnchorTest, LaterViewInViewOrderGivesTheAnchor) {
  // host sits at (10, 10), but resolved anchors are given in host coordinates: topBar at (5, 5)
  // inside header at (0, 0) resolves to (5, 5, 10, 10).
  ui::View* host = place(std::make_unique<ui::View>(), {10, 10, 300, 200});
  ui::View* header = host->emplace<ui::View>();
  header->setFrame({0, 0, 50, 20});
  ui::View* patterns = host->emplace<ui::View>();
  patterns->setFrame({0, 100, 60, 30});
  ui::View* topBar = header->emplace<ui::View>();
  topBar->setFrame({5, 5, 10, 10});
  // patterns was added after header, so it comes later in view order and wins the chord anchor
  // even though header publishes afterwards.
  ModalAnchorKey::publish(*patterns, KepModal::chord);
  ModalAnchorKey::publish(*header, KepModal::chord);
  ModalAnchorKey::publish(*topBar, KepModal::notesPool);

  auto anchors = ModalAnchorKey::resolve(*host);
  EXPECT_EQ(anchors.at(KepModal::chord), (ui::Rect{0, 100, 60, 30}));
  EXPECT_EQ(anchors.at(KepModal::notesPool), (ui::Rect{5, 5, 10, 10}));

  // Once patterns is hidden, the chord anchor falls back to header; removing header drops both its
  // own anchor and its child topBar's, so nothing is left after settle().
  patterns->setHidden(true);
  EXPECT_EQ(ModalAnchorKey::resolve(*host).at(KepModal::chord), (ui::Rect{0, 0, 50, 20}));
  header->removeFromParent();
  settle();
  EXPECT_TRUE(ModalAnchorKey::resolve(*host).empty());
}

TEST_F(ModalAnchorTest, ModalPanelIsAsWideAsAskedAndAsHighAsItsContent) {
  // The panel takes the width it is given, 300, and its height is the content's 40 plus 18 padding
  // above and below, which makes 76.
  auto panel = std::make_unique<StepsModalPanel>(300, ui::Color::fromRGB24(0x141518), ui::Color::fromRGB24(0x232323));
  auto content = std::make_unique<ui::View>();
  content->setFixedSize({100, 40});
  panel->add(std::move(content));
  EXPECT_EQ(panel->measure({}), (ui::Size{300, 40 + 2 * 18}));
}

}  // namespace
}  // namespace kep::test
