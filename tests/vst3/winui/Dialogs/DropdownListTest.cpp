// The pop-up list: sizes and placement at the editor's scale, grids, the submenu, choosing by
// press and release, disabled rows, separators and rows that keep the list open.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;
using Item = DropdownList::Item;

// Builds plain rows from labels; a "-" label becomes a separator row, and its label stays "-".
std::vector<Item> rows(std::initializer_list<const char*> labels) {
    std::vector<Item> out;
    for (const char* l : labels) {
        Item item;
        item.label = l;
        if (std::string(l) == "-") item.separator = true;
        out.push_back(item);
    }
    return out;
}

// A 1024×754 view holding a list at scale 0.8 with an accent colour; every onSelect and
// onSubmenuSelect index is recorded, in order.
struct Fixture {
    Fixture() {
        list = s.add(std::make_unique<DropdownList>(CRect{0, 0, 1024, 754}, rgba(0xBCB6A3FF), 0.8));
        list->onSelect = [this](int i) { chosen.push_back(i); };
        list->onSubmenuSelect = [this](int i) { subChosen.push_back(i); };
    }
    // Uses the list's own RowRect with its current column count, so a click lands on the row the
    // list actually laid out.
    CPoint rowCentre(int i) const { return list->RowRect(list->listRect, list->items, list->columns, i).getCenter(); }
    Surface s;
    DropdownList* list;
    std::vector<int> chosen, subChosen;
};

TEST(DropdownList, StartsClosedAndAnEmptyListChangesNothing) {
    Fixture f;
    EXPECT_FALSE(f.list->isVisible());
    // With no items, SetItems leaves the list closed.
    f.list->SetItems({100, 100, 200, 120}, {}, {});
    EXPECT_FALSE(f.list->open);
}

TEST(DropdownList, SingleColumnSizeAndPlacement) {
    Fixture f;
    DropdownList::Options o;
    o.width = 200;
    f.list->SetItems({100, 100, 250, 120}, rows({"A", "B", "C"}), o);
    EXPECT_TRUE(f.list->open);
    EXPECT_TRUE(f.list->isVisible());
    EXPECT_NEAR(f.list->listRect.getHeight(), 76, 1e-9);  // 4.8 + 3 × 23.2 + 2 × 0.8
    // The requested width of 200 is scaled by 0.8, giving 160.
    EXPECT_NEAR(f.list->listRect.getWidth(), 160, 1e-9);
    // The list starts 4.8 (6 × 0.8) below the anchor's bottom edge of 120.
    EXPECT_NEAR(f.list->listRect.top, 120 + 4.8, 1e-9);
    EXPECT_NEAR(f.list->listRect.left, 100, 1e-9);
    // The separator row adds 2.4 of height plus one more 0.8 gap: 4.8 + 3 × 23.2 + 2.4 + 3 × 0.8 =
    // 79.2. Without a width option, the list takes the unscaled anchor width, 250 − 100.
    f.list->SetItems({100, 100, 250, 120}, rows({"A", "-", "C", "D"}), {});
    EXPECT_NEAR(f.list->listRect.getHeight(), 76 + 2.4 + 0.8, 1e-9);
    EXPECT_NEAR(f.list->listRect.getWidth(), 150, 1e-9);  // the anchor's width
}

TEST(DropdownList, GridIsCentredUnderTheAnchor) {
    Fixture f;
    DropdownList::Options o;
    o.columns = 4;
    std::vector<Item> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(rows({"x"})[0]);
    f.list->SetItems({400, 100, 500, 120}, std::move(ten), o);
    const double s = 0.8;
    // Ten cells in 4 columns make 3 rows. Unscaled, these sums give cells of 62 × 29, gaps of 1
    // and a padding of 3 on each side, all multiplied by 0.8.
    EXPECT_NEAR(f.list->listRect.getHeight(), 6 * s + 87 * s + 2 * s, 1e-9);
    EXPECT_NEAR(f.list->listRect.getWidth(), 6 * s + 248 * s + 3 * s, 1e-9);
    // The grid's centre lines up with the anchor's centre, (400 + 500) / 2.
    EXPECT_NEAR(f.list->listRect.getCenter().x, 450, 1e-9);
    // Cell 5 is the second cell of the second row.
    const CRect cell = f.list->RowRect(f.list->listRect, f.list->items, 4, 5);
    // 63 is one cell width (62) plus one gap (1), which is the left edge of column 1.
    EXPECT_NEAR(cell.left, f.list->listRect.left + 3 * s + 63 * s, 1e-9);
    EXPECT_NEAR(cell.top, f.list->listRect.top + 3 * s + 30 * s, 1e-9);
}

TEST(DropdownList, KeepsClearOfTheViewsEdges) {
    Fixture f;
    DropdownList::Options o;
    o.width = 300;
    f.list->SetItems({950, 740, 1000, 750}, rows({"A", "B", "C"}), o);
    // A 240-wide list anchored at x 950 would overflow the view, so it is moved left to end 12.8
    // (16 × 0.8) inside the right edge. The bottom is held off the view's edge the same way.
    EXPECT_NEAR(f.list->listRect.right, 1024 - 16 * 0.8, 1e-9);
    EXPECT_NEAR(f.list->listRect.bottom, 754 - 16 * 0.8, 1e-9);
    o.above = true;
    // Opening above an anchor at the top-left corner pushes the list back to the same 12.8 margin
    // on the top and left sides.
    f.list->SetItems({0, 5, 10, 10}, rows({"A"}), o);
    EXPECT_NEAR(f.list->listRect.top, 16 * 0.8, 1e-9);
    EXPECT_NEAR(f.list->listRect.left, 16 * 0.8, 1e-9);
}

TEST(DropdownList, PressAndReleaseChooseARow) {
    Fixture f;
    f.list->SetItems({100, 100, 300, 120}, rows({"A", "B", "C"}), {});
    // A press and release on one row reports it, closes the list and clears its items.
    f.s.click(f.rowCentre(1));
    EXPECT_EQ(f.chosen, (std::vector<int>{1}));
    EXPECT_FALSE(f.list->open);
    EXPECT_TRUE(f.list->items.empty());
}

TEST(DropdownList, DraggingToAnotherRowChoosesItButOffAndBackChoosesNothing) {
    Fixture f;
    f.list->SetItems({100, 100, 300, 120}, rows({"A", "B", "C"}), {});
    f.s.press(f.rowCentre(0));
    f.s.move(f.rowCentre(2));
    EXPECT_EQ(f.list->hover, 2);
    f.s.release(f.rowCentre(2));
    EXPECT_EQ(f.chosen, (std::vector<int>{2}));

    // The first choice closed the list, so SetItems opens it again for the second case.
    f.list->SetItems({100, 100, 300, 120}, rows({"A", "B", "C"}), {});
    f.s.press(f.rowCentre(0));
    // Once the drag leaves every row, coming back over row 0 highlights nothing, and the release
    // chooses nothing and leaves the list open.
    f.s.move({f.rowCentre(0).x, f.list->listRect.bottom + 40});  // inside the view, off every row
    f.s.move(f.rowCentre(0));
    EXPECT_EQ(f.list->hover, -1);
    f.s.release(f.rowCentre(0));
    EXPECT_EQ(f.chosen.size(), 1u);
    EXPECT_TRUE(f.list->open);
}

TEST(DropdownList, DisabledRowsAndSeparatorsCannotBeChosen) {
    Fixture f;
    auto items = rows({"A", "-", "C"});
    items[2].enabled = false;
    f.list->SetItems({100, 100, 300, 120}, std::move(items), {});
    // Row 1 is the separator and row 2 is disabled. A press on either sets no highlight, and a
    // drag from there onto row 0 neither highlights nor chooses it.
    for (int row : {1, 2}) {
        f.s.press(f.rowCentre(row));
        EXPECT_EQ(f.list->hover, -1);
        f.s.move(f.rowCentre(0));
        EXPECT_EQ(f.list->hover, -1);  // a drag that starts there highlights nothing
        f.s.release(f.rowCentre(0));
    }
    EXPECT_TRUE(f.chosen.empty());
    EXPECT_TRUE(f.list->open);
}

TEST(DropdownList, AClickOutsideClosesWithoutChoosing) {
    Fixture f;
    f.list->SetItems({100, 100, 300, 120}, rows({"A"}), {});
    // (900, 600) lies outside the list, which sits below the anchor at 100..300.
    f.s.click({900, 600});
    EXPECT_FALSE(f.list->open);
    EXPECT_TRUE(f.chosen.empty());
}

TEST(DropdownList, KeepOpenRowsReportAndStay) {
    Fixture f;
    auto items = rows({"A", "B"});
    // A keepOpen row calls onSelect but leaves the list open with its items.
    items[1].keepOpen = true;
    f.list->SetItems({100, 100, 300, 120}, std::move(items), {});
    f.s.click(f.rowCentre(1));
    EXPECT_EQ(f.chosen, (std::vector<int>{1}));
    EXPECT_TRUE(f.list->open);
    EXPECT_EQ(f.list->items.size(), 2u);
}

TEST(DropdownList, SubmenuOpensToTheLeftAndReportsItsRows) {
    Fixture f;
    DropdownList::Options o;
    o.width = 200;
    f.list->SetItems({500, 100, 700, 120}, rows({"A", "B", "Export"}), o);
    // Opens a submenu beside row 2, the "Export" row.
    f.list->OpenSubmenu(2, rows({"One", "Two", "Three"}), 150);
    ASSERT_EQ(f.list->subItems.size(), 3u);
    // The submenu opens leftwards: its right edge meets the main list's left edge.
    EXPECT_NEAR(f.list->subRect.right, f.list->listRect.left, 1e-9);
    // The submenu's top is half a row height and then the 2.4 top padding above row 2's centre, so
    // its first row lines up with row 2.
    EXPECT_NEAR(f.list->subRect.top, f.rowCentre(2).y - 23.2 / 2 - 2.4, 1e-9);
    const CPoint sub1 = f.list->RowRect(f.list->subRect, f.list->subItems, 1, 1).getCenter();
    f.s.click(sub1);
    // A submenu choice goes only to onSubmenuSelect, and it closes the whole list.
    EXPECT_EQ(f.subChosen, (std::vector<int>{1}));
    EXPECT_TRUE(f.chosen.empty());
    EXPECT_FALSE(f.list->open);
}

TEST(DropdownList, AClickBesideTheSubmenuDropsItAndActsOnTheMainList) {
    Fixture f;
    f.list->SetItems({500, 100, 700, 120}, rows({"A", "B"}), {});
    f.list->OpenSubmenu(0, rows({"One"}), 0);
    // A click on a main row while a submenu is open drops the submenu and chooses that main row.
    f.s.click(f.rowCentre(1));
    EXPECT_TRUE(f.list->subItems.empty());
    EXPECT_EQ(f.chosen, (std::vector<int>{1}));
}

TEST(DropdownList, SubmenuIsRefusedWhereItCannotOpen) {
    Fixture f;
    // Refused here because no list is open.
    f.list->OpenSubmenu(0, rows({"One"}), 0);  // closed list
    EXPECT_TRUE(f.list->subItems.empty());
    DropdownList::Options grid;
    grid.columns = 3;
    f.list->SetItems({500, 100, 700, 120}, rows({"A", "B", "C"}), grid);
    // Refused for a grid list (3 columns).
    f.list->OpenSubmenu(0, rows({"One"}), 0);
    EXPECT_TRUE(f.list->subItems.empty());
    f.list->SetItems({500, 100, 700, 120}, rows({"A", "B", "C"}), {});
    // Rows 3 and -1 lie outside the three rows, and an empty submenu is refused as well.
    f.list->OpenSubmenu(3, rows({"One"}), 0);
    f.list->OpenSubmenu(-1, rows({"One"}), 0);
    f.list->OpenSubmenu(0, {}, 0);
    EXPECT_TRUE(f.list->subItems.empty());
}

TEST(DropdownList, DrawsCheckedRowsInTheAccentAndLabels) {
    Fixture f;
    auto items = rows({"Default", "Night", "Custom"});
    items[1].checked = true;
    DropdownList::Options o;
    o.width = 200;
    f.list->SetItems({100, 100, 300, 120}, std::move(items), o);
    f.s.render("dropdown");
    const CRect checked = f.list->RowRect(f.list->listRect, f.list->items, 1, 1);
    // The checked row's right part is filled with the accent colour given in the Fixture.
    EXPECT_TRUE(Surface::near(f.s.pixel(checked.right - 10, checked.getCenter().y), rgba(0xBCB6A3FF)));
    EXPECT_GT(f.s.countPixels(checked, rgba(0x111111FF), 0.15), 5);  // the label on the accent
    const CRect plain = f.list->RowRect(f.list->listRect, f.list->items, 1, 0);
    // A plain row's label uses the palette's top-bar button text colour brightened by 1.35.
    EXPECT_GT(f.s.countPixels(plain, rgbTimes(defaultThemePalette().color(PaletteKey::topbarButtonText), 1.35), 0.15), 5);
    // The rest of the editor is dimmed.
    EXPECT_TRUE(Surface::near(f.s.pixel(900, 700), rgba(0x0000008C), 0.01));
}

TEST(DropdownList, OpenedAsAMenuOfTheDocumentCodeItReportsToItsOwnCallback) {
    Fixture f;
    std::vector<int> menuChoices;
    DropdownOptions options;
    options.width = 200;
    options.highlight = rgba(0xFF0000FF);
    // These aggregates set checked for "Default" and enabled = false for "Custom", as the checks
    // after Open show.
    std::vector<DropdownItem> items = {{"Default", true}, {"Night"}, {"Custom", false, false}};
    // Open converts the document code's ui::Rect, items and options. The width 200 scales to 160
    // and the highlight becomes the accent, and the choice goes to the callback passed here
    // instead of onSelect.
    f.list->Open(ui::Rect{100, 100, 200, 20}, items, options, [&](int i) { menuChoices.push_back(i); });
    ASSERT_TRUE(f.list->open);
    EXPECT_NEAR(f.list->listRect.getWidth(), 160, 1e-9);
    EXPECT_EQ(f.list->accent, rgba(0xFF0000FF));
    EXPECT_TRUE(f.list->items[0].checked);
    EXPECT_FALSE(f.list->items[2].enabled);
    f.s.click(f.rowCentre(1));
    EXPECT_EQ(menuChoices, (std::vector<int>{1}));
    EXPECT_TRUE(f.chosen.empty());
    // A list the editor opens itself reports to onSelect again.
    f.list->SetItems({100, 100, 300, 120}, rows({"A", "B"}), {});
    f.s.click(f.rowCentre(0));
    EXPECT_EQ(f.chosen, (std::vector<int>{0}));
    EXPECT_EQ(menuChoices.size(), 1u);
}

TEST(DropdownList, ACascadedMenuOpensAsTheSubmenuOfTheRowUnderTheAnchor) {
    Fixture f;
    DropdownList::Options o;
    o.width = 200;
    f.list->SetItems({500, 100, 700, 120}, rows({"Save", "Export/Import", "About"}), o);
    const CRect row = f.list->RowRect(f.list->listRect, f.list->items, 1, 1);
    std::vector<int> actions;
    DropdownOptions cascaded;
    cascaded.width = 220;
    cascaded.cascaded = true;
    // With cascaded set and an anchor on row 1 of the open list, Open adds a submenu to that row
    // instead of replacing the list. Its width of 220 is scaled to 176.
    f.list->Open(row.rect(), {{"Export current preset"}, {"Export all presets"}}, cascaded,
                 [&](int i) { actions.push_back(i); });
    ASSERT_EQ(f.list->subItems.size(), 2u);
    EXPECT_NEAR(f.list->subRect.getWidth(), 220 * 0.8, 1e-9);
    f.s.click(f.list->RowRect(f.list->subRect, f.list->subItems, 1, 1).getCenter());
    // The choice goes to Open's callback, not to onSubmenuSelect, and the whole list closes.
    EXPECT_EQ(actions, (std::vector<int>{1}));
    EXPECT_TRUE(f.subChosen.empty());
    EXPECT_FALSE(f.list->open);
}

} // namespace
} // namespace kep::vst3::winui
