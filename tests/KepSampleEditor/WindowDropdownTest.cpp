// The sampler's dropdown menus: column split, list heights, placement under the top-bar controls,
// scrolling, choosing and dismissing, deleting, and submenus.

#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "KepSampleEditor/Window/PresetDropdownHost.h"
#include "KepSampleEditor/Window/PresetDropdownPanel.h"
#include "KepSampleEditor/Window/PresetDropdownRow.h"
#include "tests/KepSampleEditor/WindowTestSupport.h"

namespace kep {
namespace {

// Builds a request whose first `separators` entries are unlabelled separators. The rest are
// labelled by their own index, so menuOf(10, 1, 2) holds "Item 2" through "Item 9". Width 200 and
// the menu anchor are fixed for every request.
DropdownRequest menuOf(int count, int columns = 1, int separators = 0) {
  DropdownRequest r;
  for (int i = 0; i < count; ++i) {
    DropdownItem item = i < separators ? DropdownItem::separator() : DropdownItem{};
    if (!item.isSeparator) item.label = "Item " + std::to_string(i);
    r.items.push_back(item);
  }
  r.columns = columns;
  r.width = 200;
  r.anchor = DropdownAnchor::menu;
  return r;
}

TEST(WindowDropdownColumns, SplitAndHeight) {
  struct Case {
    int items, columns;
    std::vector<size_t> sizes;
  };
  // The expected sizes fit columns of ceil(items / columns) rows, with empty trailing columns
  // dropped. So 7 in 3 gives 3, 3, 1, while 4 in 3 gives 2, 2 rather than three columns. Zero
  // columns behave as one, and an empty menu still yields a single empty column.
  const Case cases[] = {{12, 2, {6, 6}}, {7, 3, {3, 3, 1}}, {4, 3, {2, 2}}, {5, 4, {2, 2, 1}},
                        {7, 2, {4, 3}},  {3, 1, {3}},       {3, 0, {3}},    {0, 3, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + " in " + std::to_string(c.columns));
    std::vector<size_t> sizes;
    for (const auto& column : splitDropdownColumns(menuOf(c.items, c.columns))) sizes.push_back(column.size());
    EXPECT_EQ(sizes, c.sizes);
  }
  EXPECT_DOUBLE_EQ(estimatedDropdownListHeight(menuOf(10, 1, 2).items), 253);
  // An empty item list estimates to zero height.
  EXPECT_DOUBLE_EQ(estimatedDropdownListHeight({}), 0);
}

class WindowDropdown : public test::WindowTest {
protected:
  // The window is 1024 by 300 at scale 1 and is shown before each test, so open() reaches a live
  // dialog layer.
  WindowDropdown() : WindowTest({1024, 300}, 1) { show(); }
  // Settling after the store write lets the root build the dropdown host and its panel before the
  // test looks for them.
  void open(DropdownRequest r) {
    store.dropdown.set(std::move(r));
    settle();
  }
  PresetDropdownPanel* panel() {
    // Returns null when the dialog layer holds no dropdown host, which the tests use to see that
    // the menu has gone.
    auto* host = static_cast<PresetDropdownHost*>(rootView->samplerDialogLayer()->host(DrumsSamplerDialogLayer::dropdown));
    return host ? host->panel() : nullptr;
  }
  // Records, in order, which item actions and callbacks ran.
  std::vector<std::string> ran;
};

TEST_F(WindowDropdown, HangsUnderItsControlAndScrollsWhenTooTall) {
  EXPECT_EQ(PresetDropdownHost::panelOrigin(DropdownAnchor::logo, 260, 0, 6), ui::Point({17, 51}));
  EXPECT_EQ(PresetDropdownHost::panelOrigin(DropdownAnchor::presets, 200, 10, 6), ui::Point({696, 45}));
  // With the menu anchor, a 200-wide panel starts at x 814, so its right side sits at 1014 in the
  // 1024-wide window.
  EXPECT_EQ(PresetDropdownHost::panelOrigin(DropdownAnchor::menu, 200, 0, 6), ui::Point({814, 45}));
  EXPECT_DOUBLE_EQ(PresetDropdownHost::maxHeight(100, 45, 8), 60);

  open(menuOf(10));
  ASSERT_NE(panel(), nullptr);
  // Ten rows need more than the 247 points allowed here, so the list is capped at that height and
  // scrolls.
  EXPECT_DOUBLE_EQ(panel()->maxHeight(), 247);
  EXPECT_TRUE(panel()->scrolls());
  EXPECT_EQ(panel()->frameIn(nullptr).origin(), ui::Point({814, 45}));
  EXPECT_DOUBLE_EQ(panel()->frameIn(nullptr).height, 247 + 6);  // the list at most maxHeight, plus the margins
  save("dropdown-scrolling");

  // Seven rows fit under the cap, so the panel takes its natural height of 215 and does not
  // scroll.
  open(menuOf(7));
  EXPECT_FALSE(panel()->scrolls());
  EXPECT_DOUBLE_EQ(panel()->frameIn(nullptr).height, 215);
  // The last row counts as reachable whether it is found as drawn text or among the panel's option
  // frames.
  EXPECT_TRUE(hasText("Item 6") || panel()->optionFrames().count("Item 6"));
}

TEST_F(WindowDropdown, ChoosingRunsTheActionAndClosesOrKeepsTheMenu) {
  DropdownRequest r = menuOf(4);
  r.items[0].action = [this] { ran.push_back("closing"); };
  r.items[1].action = [this] { ran.push_back("staying"); };
  r.items[1].closesDropdownOnTap = false;
  r.items[2].enabled = false;
  // The disabled item still has an action, so the click below can show that nothing runs.
  r.items[2].action = [this] { ran.push_back("disabled"); };
  open(r);

  clickView(shown("Item 2"));
  EXPECT_TRUE(ran.empty());
  EXPECT_DOUBLE_EQ(shown("Item 2")->opacity(), 0.35);

  clickView(shown("Item 1"));
  EXPECT_EQ(ran, std::vector<std::string>{"staying"});
  // With closesDropdownOnTap false, the request stays in the store after the action runs.
  EXPECT_TRUE(store.dropdown());

  // A submenu request is set here so the next click can show that a closing item clears it along
  // with the menu.
  store.dropdownSubmenu.set(DropdownSubmenuRequest{});
  clickView(shown("Item 0"));
  EXPECT_EQ(ran.back(), "closing");
  EXPECT_FALSE(store.dropdown());
  EXPECT_FALSE(store.dropdownSubmenu());
  // Once the request is cleared the host goes too, so panel() returns null.
  EXPECT_EQ(panel(), nullptr);
}

TEST_F(WindowDropdown, TappingOutsideClosesWithoutAction) {
  DropdownRequest r = menuOf(3);
  for (auto& item : r.items) item.action = [this] { ran.push_back("x"); };
  open(r);
  // The slot-copy source is set just before the click, so any change to it would show that the
  // press passed through the dismissed menu.
  store.copySourceSlotIndex.set(1);
  click({100, 200});
  EXPECT_FALSE(store.dropdown());
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(store.copySourceSlotIndex(), 1) << "the press must not reach the canvas";
}

TEST_F(WindowDropdown, DeleteClosesTheMenuBeforeOnDelete) {
  DropdownRequest r = menuOf(2);
  // Records whether the menu request is still set when onDelete runs, then raises an alert that
  // must still appear after the menu has closed.
  r.items[1].onDelete = [this] {
    ran.push_back(store.dropdown() ? "menu still open" : "menu closed");
    store.dialog.set(DialogRequest::alert("Delete", "Sure?"));
  };
  r.items[1].action = [this] { ran.push_back("row"); };
  open(r);
  auto* row = static_cast<PresetDropdownRow*>(shown("Item 1"));
  const ui::Rect del = row->deleteArea();
  ASSERT_FALSE(del.isEmpty());
  // deleteArea is in the row's own coordinates, so its centre is converted to window coordinates
  // before the click.
  click(row->convertToRoot(del.center()));
  // Only onDelete ran; pressing the delete area does not trigger the row's own action.
  EXPECT_EQ(ran, std::vector<std::string>{"menu closed"});
  EXPECT_TRUE(hasText("Sure?"));
}

TEST_F(WindowDropdown, SubmenuHangsLeftOfItsRow) {
  DropdownRequest r = menuOf(5);
  r.anchor = DropdownAnchor::menu;
  // Row 3 keeps the menu open, so its action can put up the submenu instead of closing everything.
  r.items[3].closesDropdownOnTap = false;
  r.items[3].action = [this] {
    DropdownSubmenuRequest sub;
    sub.sourceItemLabel = "Item 3";
    sub.width = 150;
    DropdownItem a;
    a.label = "Export all";
    a.action = [this] { ran.push_back("export"); };
    sub.items = {a};
    store.dropdownSubmenu.set(sub);
  };
  open(r);
  clickView(shown("Item 3"));
  ASSERT_NE(panel()->submenu(), nullptr);
  const ui::Rect sub = panel()->submenu()->frameIn(nullptr);
  const ui::Rect main = panel()->frameIn(nullptr);
  const ui::Rect row = shown("Item 3")->frameIn(nullptr);
  // The submenu's right edge meets the main panel's left edge, and its top lines up with the row
  // that opened it.
  EXPECT_NEAR(sub.maxX(), main.x, 1e-6);
  EXPECT_NEAR(sub.y, row.y, 1e-6);
  EXPECT_DOUBLE_EQ(sub.width, 150);
  save("dropdown-submenu");
  clickView(shown("Export all"));
  EXPECT_EQ(ran, std::vector<std::string>{"export"});
  // Choosing an item in the submenu closes the whole dropdown, not just the submenu.
  EXPECT_FALSE(store.dropdown());
}

}  // namespace
}  // namespace kep
