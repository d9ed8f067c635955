/*
 * These tests cover the dropdown layer: the host reads the store's dropdown request, sizes and
 * places its panel against the view whose identifier matches the request's anchorID, and lays
 * items out as a vertical list or a horizontal row or grid. The fixture places an 80 by 25 anchor
 * at x 500, y 100 and a host over the whole 800 by 500 window, added after the anchor so the host
 * lies on top. Tests open a menu by writing a request to the store and settling, then check
 * heights, origins, cell colours and what taps, deletes and backdrop clicks do to the store.
 */
#include "KepSampleEditor/Sequencer/DropdownCell.h"
#include "KepSampleEditor/Sequencer/DropdownHost.h"
#include "KepSampleEditor/Sequencer/DropdownPanel.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "SequencerStoreViewTestSupport.h"
#include "platform/Uuid.h"

namespace kep::test {
namespace {

// Builds an item through the factory, with an optional action; other flags are set by the tests
// afterwards.
StepsDropdownItem item(std::string label, std::function<void()> action = {}) {
  StepsDropdownItem i = StepsDropdownItem::make(std::move(label), std::move(action));
  return i;
}

// Each request gets a new id, and its items are labelled from "Item 1" to "Item count".
StepsDropdownRequest request(const std::string& anchor, size_t count, bool vertical = true) {
  StepsDropdownRequest r;
  r.id = platform::newUuidString();
  r.anchorID = anchor;
  r.vertical = vertical;
  for (size_t i = 0; i < count; ++i) r.items.push_back(item("Item " + std::to_string(i + 1)));
  return r;
}

class DropdownTest : public SequencerStoreViewTest {
protected:
  DropdownTest() : SequencerStoreViewTest({800, 500}) {
    anchor = place(std::make_unique<ui::View>(), {500, 100, 80, 25});
    anchor->setIdentifier(anchorID);
    host = place(std::make_unique<DropdownHost>(store), {0, 0, 800, 500});
  }
  void open(StepsDropdownRequest r) {
    store.dropdown.set(std::move(r));
    settle();
  }
  // Searches the open panel's cells by label and returns null when none matches.
  DropdownCell* cell(const std::string& label) {
    for (DropdownCell* c : host->panel()->cells())
      if (c->item().label == label) return c;
    return nullptr;
  }

  std::string anchorID = platform::newUuidString();
  ui::View* anchor = nullptr;
  DropdownHost* host = nullptr;
};

TEST_F(DropdownTest, EstimatesListAndGridHeights) {
  struct Case {
    size_t items;
    bool vertical;
    bool noScroll;
    std::optional<int64_t> columns;
    double expected;
  };
  // A list row is 29 high with 2 between rows, plus 6 of padding. For 11 items, 29 * 11 + 2 * 10 +
  // 6 = 345, which exceeds the cap and is cut to 326. A grid counts rows of its columns: 7 items
  // in 3 columns make 3 rows, so 87 + 4 + 6 = 97. With columns 0, the 5 items form 5 rows. No
  // items gives 0 in either form.
  const Case cases[] = {
      {9, true, false, {}, 29 * 9 + 2 * 8 + 6},   // 283: neither scrolls nor is capped
      {10, true, false, {}, 29 * 10 + 2 * 9 + 6},  // 314: scrolls, but below the cap
      {11, true, false, {}, 326},                 // capped at 320 + 6
      {10, true, true, {}, 29 * 10 + 2 * 9 + 6},  // 314: never scrolls
      {0, true, false, {}, 0},
      {7, false, false, 3, 3 * 29 + 2 * 2 + 6},   // 97
      {5, false, false, 0, 5 * 29 + 4 * 2 + 6},   // no columns count as one
      {0, false, false, 3, 0},
  };
  for (const Case& c : cases) {
    StepsDropdownRequest r = request(anchorID, c.items, c.vertical);
    r.verticalNoScroll = c.noScroll;
    r.gridColumns = c.columns;
    const double got = c.vertical ? host->estimatedListHeight(r) : host->estimatedGridHeight(r);
    EXPECT_DOUBLE_EQ(got, c.expected) << c.items << " items";
  }
}

TEST_F(DropdownTest, PlacesPanelsByTheirAnchor) {
  const ui::Rect R{500, 100, 80, 25};
  StepsDropdownRequest list = request(anchorID, 3);
  // With no anchor rectangle, the panel goes to the fixed origin 16, 80.
  EXPECT_EQ(host->panelOrigin(list, std::nullopt), (ui::Point{16, 80}));
  // Right edges aligned by default (the list is 300 wide), leading edges when asked.
  ui::Point p = host->panelOrigin(list, R);
  EXPECT_DOUBLE_EQ(p.x, 580 - 300);
  // The panel sits 6 below the anchor's bottom edge, 100 + 25.
  EXPECT_DOUBLE_EQ(p.y, 125 + 6);
  list.verticalAlignLeading = true;
  list.horizontalOffset = 4;
  // The leading edge is the anchor's x 500 plus the horizontal offset of 4.
  EXPECT_DOUBLE_EQ(host->panelOrigin(list, R).x, 504);
  // Near the bottom a downward list moves up to stay 16 above the layer's bottom, never above 16.
  const ui::Rect low{500, 470, 80, 25};
  StepsDropdownRequest tall = request(anchorID, 10);
  // The anchor's bottom is at 495, so opening below would run past 500. The origin is pulled up to
  // the layer's 500, less the 16 margin and the list's height.
  EXPECT_DOUBLE_EQ(host->panelOrigin(tall, low).y, 500 - 16 - host->estimatedListHeight(tall));
  tall.opensUpward = true;
  // Opening upward above an anchor at y 40 would go negative, so the origin is held at the 16
  // margin.
  EXPECT_DOUBLE_EQ(host->panelOrigin(tall, ui::Rect{0, 40, 10, 10}).y, 16);
}

TEST_F(DropdownTest, RowsAreCentredUnderTheAnchorAndKeptInsideTheLayer) {
  open(request(anchorID, 3, false));
  const ui::Rect panel = host->panel()->frame();
  // The row's centre matches the anchor's centre, 500 + 80 / 2.
  EXPECT_NEAR(panel.midX(), 540, 1);
  EXPECT_DOUBLE_EQ(panel.y, 125 + 6);
  // An anchor at the right edge pulls the row back inside the margin.
  anchor->setFrame({780, 100, 20, 25});
  host->setNeedsLayout();
  settle();
  EXPECT_NEAR(host->panel()->frame().maxX(), 800 - 16, 0.5);
}

TEST_F(DropdownTest, RowWiderThanTheLayerScrollsAndStartsAtTheMargin) {
  StepsDropdownRequest wide = request(anchorID, 30, false);
  open(wide);
  EXPECT_TRUE(host->panel()->scrolls());
  EXPECT_DOUBLE_EQ(host->panel()->frame().x, 16);
  // Thirty cells cannot fit, so the row starts at the 16 margin and spans 800 - 2 * 16 plus the 6
  // of padding, which is 774.
  EXPECT_DOUBLE_EQ(host->panel()->frame().width, 800 - 32 + 6);
}

TEST_F(DropdownTest, ItemTapRunsTheActionAndClosesUnlessSticky) {
  for (bool sticky : {false, true}) {
    int runs = 0;
    StepsDropdownRequest r = request(anchorID, 0);
    r.items.push_back(item("Load", [&] { ++runs; }));
    r.sticky = sticky;
    open(r);
    pause();
    click(cell("Load")->frameIn(nullptr).center());
    EXPECT_EQ(runs, 1);
    // A non-sticky menu clears the store's request after its action, and a sticky one keeps it.
    EXPECT_EQ(store.dropdown().has_value(), sticky);
    // The request is cleared between rounds so the next loop opens a fresh panel.
    store.dropdown.set(std::nullopt);
    settle();
  }
}

TEST_F(DropdownTest, DeleteClosesEvenAStickyMenu) {
  int deletes = 0, taps = 0;
  StepsDropdownRequest r = request(anchorID, 0);
  r.sticky = true;
  StepsDropdownItem i = item("Preset", [&] { ++taps; });
  i.onDelete = [&] { ++deletes; };
  r.items.push_back(i);
  open(r);
  // The delete button runs onDelete, not the item action, and closes the menu even though it is
  // sticky.
  click(cell("Preset")->deleteButton()->frameIn(nullptr).center());
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(taps, 0);
  EXPECT_FALSE(store.dropdown().has_value());
}

TEST_F(DropdownTest, BackdropClosesAndStickyMenusHaveNone) {
  open(request(anchorID, 2));
  EXPECT_EQ(rgbAt({20, 480}), 0u);  // dimmed to black
  click({20, 480});
  EXPECT_FALSE(store.dropdown().has_value());
  // Closing through the backdrop also removes the panel from the host.
  EXPECT_EQ(host->panel(), nullptr);

  StepsDropdownRequest sticky = request(anchorID, 2);
  sticky.sticky = true;
  open(sticky);
  int pressed = 0;
  auto* under = place(std::make_unique<TapButton>(std::make_unique<ui::View>()), {10, 470, 40, 20});
  under->setAction([&] { ++pressed; });
  ui::View* content = window.root().contentView();
  // Re-adding the host puts it back above the newly placed button, so the click below shows that a
  // sticky menu's layer passes presses through rather than just lying under the button.
  content->addChild(content->removeChild(host));  // the layer stays on top
  settle();
  pause();
  click({20, 480});
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(store.dropdown().has_value());
}

TEST_F(DropdownTest, PressHighlightLastsUntilReleaseOnlyForItsItems) {
  StepsDropdownRequest r = request(anchorID, 0);
  StepsDropdownItem lit = item("Lit");
  lit.pressHighlight = true;
  r.items.push_back(lit);
  r.items.push_back(item("Plain"));
  open(r);
  const ui::Point litAt = cell("Lit")->frameIn(nullptr).center();
  window.pointerDown(litAt);
  // Dragging off the cell does not drop the highlight; only the release does.
  window.pointerMove({litAt.x, litAt.y + 200});  // dragged off the cell
  settle();
  EXPECT_TRUE(cell("Lit")->isSelectedLook());
  window.pointerUp({litAt.x, litAt.y + 200});
  settle();
  EXPECT_FALSE(cell("Lit")->isSelectedLook());

  const ui::Point plainAt = cell("Plain")->frameIn(nullptr).center();
  pause();
  window.pointerDown(plainAt);
  settle();
  // Items without pressHighlight never show the selected look on press.
  EXPECT_FALSE(cell("Plain")->isSelectedLook());
  window.pointerUp({plainAt.x, plainAt.y + 200});
}

TEST_F(DropdownTest, CellColoursFollowTheirItemsAndTheRequest) {
  StepsDropdownRequest r = request(anchorID, 0);
  StepsDropdownItem own = item("Own");
  own.active = true;
  own.optionBackgroundColor = 0x336699FF;
  StepsDropdownItem active = item("Active");
  active.active = true;
  StepsDropdownItem highlight = item("Highlight");
  highlight.highlight = true;
  r.items = {own, active, highlight, item("Plain")};
  r.activeBackground = 0x00FF00FF;
  open(r);
  // An item's own colour fills the cell, with a light border.
  EXPECT_EQ(cell("Own")->borderColor(), ui::Color::white(0.6));
  EXPECT_EQ(cell("Own")->fillColor().rgba32(), 0x336699FFu);
  // Active items without their own colour take the request's activeBackground, with black text.
  EXPECT_EQ(cell("Active")->fillColor().rgba32(), 0x00FF00FFu);
  EXPECT_EQ(cell("Active")->textColor(), ui::Color::black());
  EXPECT_EQ(cell("Highlight")->textColor().rgba32(), 0xD0D0D3FFu);
  EXPECT_EQ(cell("Plain")->textColor().rgba32(), 0x6B6B70FFu);

  r.borderedCells = true;
  open(r);
  // Bordered cells swap to a fixed border colour and give plain cells a fixed fill.
  EXPECT_EQ(cell("Own")->borderColor().rgba32(), 0x232323FFu);
  EXPECT_EQ(cell("Plain")->fillColor().rgba32(), 0x1C1C20FFu);
}

TEST_F(DropdownTest, AccentComesFromTheRequestTheGlobalSkinOrTheActiveTrack) {
  StepsDropdownRequest r = request(anchorID, 0);
  StepsDropdownItem active = item("Active");
  active.active = true;
  r.items = {active};
  open(r);
  // Shifting right by 8 drops the alpha byte, so the fill compares with the 24-bit accent of the
  // first track.
  EXPECT_EQ(cell("Active")->fillColor().rgba32() >> 8, static_cast<uint32_t>(store.preset().tracks[0].accentColorHex));
  r.presetStyle = true;
  open(r);
  // With presetStyle set, the active fill is 0xCBCACB instead of the track accent.
  EXPECT_EQ(cell("Active")->fillColor().rgba32(), 0xCBCACBFFu);
}

TEST_F(DropdownTest, GridCutsItemsIntoRowsOfItsColumns) {
  StepsDropdownRequest r = request(anchorID, 7, false);
  r.gridColumns = 3;
  open(r);
  const auto& cells = host->panel()->cells();
  ASSERT_EQ(cells.size(), 7u);
  EXPECT_DOUBLE_EQ(cells[0]->frame().width, DropdownCell::kGridCellWidth);
  // Seven items in 3 columns make rows of 3, 3 and 1. Cells 0 and 2 share a row, cell 3 starts the
  // second row and cell 6 is alone on the third.
  EXPECT_DOUBLE_EQ(cells[0]->frameIn(nullptr).y, cells[2]->frameIn(nullptr).y);
  EXPECT_GT(cells[3]->frameIn(nullptr).y, cells[2]->frameIn(nullptr).y);
  EXPECT_GT(cells[6]->frameIn(nullptr).y, cells[5]->frameIn(nullptr).y);
}

}  // namespace
}  // namespace kep::test
