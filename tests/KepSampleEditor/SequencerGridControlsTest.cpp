/*
 * These tests cover the grid's button and menu controls on a themed window whose button colours
 * are off until a test turns them on through the environment key. A button's look comes from its
 * config: progress, active colour, press highlight and edge indicators. The test reads it back
 * through colors(), isLit() or pixels of the headless surface. The menu turns its options into one
 * non-sticky horizontal dropdown request in the store, anchored at its own identifier, and a
 * chosen item reports the option's value through onSelect.
 */
#include "KepSampleEditor/Sequencer/GridButton.h"
#include "KepSampleEditor/Sequencer/GridMenu.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "SequencerStoreViewTestSupport.h"

namespace kep::test {
namespace {
using Events = std::vector<std::string>;

class GridControlsTest : public SequencerStoreViewTest {
protected:
  GridControlsTest() { useThemeWithoutColors(); }
  // Every button takes the same frame, x 100 to 150 and y 100 to 125, so the pixel probes below
  // refer to it.
  GridButton* button(GridButton::Config config) {
    return place(std::make_unique<GridButton>(std::move(config)), {100, 100, 50, 25});
  }
};

TEST_F(GridControlsTest, ProgressLightsTheButtonWithoutTheLitFill) {
  // Both out-of-range progress values must still light the button with black text.
  for (double progress : {1.4, -0.2}) {
    GridButton::Config c;
    c.label = "1";
    c.progress = progress;
    GridButton* b = button(c);
    EXPECT_TRUE(b->isLit());
    EXPECT_EQ(b->colors().text, ui::Color::black());
    // Past the leading edge of a full bar the cell is the progress colour; with none it is the background.
    const ui::Color expected = progress > 1 ? ui::Color::fromRGB24(0x1C1C20).mixed(ui::Color::fromRGB24(0x5394A7), 0.7)
                                            : ui::Color::fromRGB24(0x1C1C20);
    // x 140 is 80% across the 50-point button. Only the blue channel is compared, within 2/255.
    EXPECT_NEAR(window.pixelAt({140, 105}).blue, expected.blue, 2.0 / 255) << progress;
    // Each round's button is removed so the next one is not drawn over it.
    b->removeFromParent();
  }
}

TEST_F(GridControlsTest, ActiveColourOrTheThemedLitPalette) {
  GridButton::Config c;
  c.label = "Copy";
  c.active = true;
  c.activeColor = ui::Color::fromRGB24(0xFF3B30);
  GridButton* b = button(c);
  EXPECT_EQ(b->colors().fill, ui::Color::fromRGB24(0xFF3B30, 0.7));
  // With theme button colours on, the themed palette replaces the config's own activeColor for
  // fill, text and border.
  window.root().contentView()->setEnvironment(KepUsesThemeButtonColorsKey, true);
  EXPECT_EQ(b->colors().fill.rgba32(), 0x632926FFu);
  EXPECT_EQ(b->colors().text.rgba32(), 0xF2DEDEFFu);
  EXPECT_EQ(b->colors().border.rgba32(), 0xCB585BCCu);
  c.activeColor.reset();
  b->setConfig(c);
  // Without an activeColor, the themed active fill is a different palette entry.
  EXPECT_EQ(b->colors().fill.rgba32(), 0x416F7DFFu);
  EXPECT_EQ(b->colors().border.rgba32(), 0x8A8F981Au);
}

TEST_F(GridControlsTest, PressHighlightWithoutAnActionAndTapsWithOne) {
  GridButton::Config c;
  c.label = "x2";
  c.pressHighlight = true;
  GridButton* b = button(c);
  // With pressHighlight and no action, the button lights only while the pointer is down.
  window.pointerDown({120, 110});
  settle();
  EXPECT_TRUE(b->isLit());
  window.pointerUp({120, 110});
  settle();
  EXPECT_FALSE(b->isLit());

  c.action = [this] { log("tap"); };
  b->setConfig(c);
  pause();
  click({120, 110});
  EXPECT_EQ(takeEvents(), (Events{"tap"}));
}

TEST_F(GridControlsTest, IndicatorLinesAtTheEdges) {
  GridButton::Config c;
  c.label = "1";
  c.topIndicatorColor = ui::Color::fromRGB24(0xFF0000);
  c.presenceIndicatorColor = ui::Color::fromRGB24(0x00FF00);
  button(c);
  // Half-point probes inside the first and last rows of the 100 to 125 frame find the top and
  // presence lines.
  EXPECT_EQ(rgbAt({120, 100.5}), 0xFF0000u);
  EXPECT_EQ(rgbAt({120, 124.5}), 0x00FF00u);
  EXPECT_NE(rgbAt({102, 124.5}), 0x00FF00u);  // inset 3 points at the ends
}

TEST_F(GridControlsTest, MenuOpensOneRowOfItsOptions) {
  GridMenu::Config c;
  c.label = "Octave 0";
  // current is 2, so only the third item is active. The first item is highlighted whatever is
  // current.
  c.options = {{"0", 0}, {"+1", 1}, {"+2", 2}};
  c.current = 2;
  c.onSelect = [this](int64_t v) { log(std::to_string(v)); };
  auto* menu = place(std::make_unique<GridMenu>(store, c), {100, 100, 80, 25});
  click({140, 110});
  ASSERT_TRUE(store.dropdown().has_value());
  const StepsDropdownRequest& r = *store.dropdown();
  EXPECT_EQ(r.anchorID, menu->anchorID());
  // The menu's identifier equals the request's anchorID, which is how the dropdown layer finds the
  // view to place against.
  EXPECT_EQ(menu->identifier(), menu->anchorID());
  EXPECT_FALSE(r.vertical);
  EXPECT_FALSE(r.sticky);
  EXPECT_FALSE(r.gridColumns.has_value());
  ASSERT_EQ(r.items.size(), 3u);
  std::vector<std::string> labels;
  for (const auto& i : r.items) labels.push_back(i.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "+1", "+2"}));
  EXPECT_TRUE(r.items[0].highlight);
  EXPECT_FALSE(r.items[1].highlight);
  EXPECT_TRUE(r.items[2].active);
  EXPECT_FALSE(r.items[0].active);
  // Running an item's action passes its option value to onSelect.
  r.items[1].action();
  EXPECT_EQ(takeEvents(), (Events{"1"}));
}

}  // namespace
}  // namespace kep::test
