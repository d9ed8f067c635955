#pragma once
// The drawn editor's one pop-up menu: over the whole content area it dims the editor and shows a
// panel of rows beside an anchor, as one column (with separators and one optional submenu) or as
// a grid of equal cells. It reports only the index of the chosen row.

#include <functional>
#include <string>
#include <vector>

#include "vst3/winui/Files/DropdownMenu.h"
#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class DropdownList : public Widget, public DropdownMenu {
public:
    struct Item {
        std::string label;
        bool checked = false;
        bool enabled = true;
        bool separator = false;
        bool swatch = false;
        ui::Color colour;
        bool keepOpen = false;
    };

    struct Options {
        int32_t columns = 1;
        bool above = false;
        bool centred = false;
        double width = 0;  // in units of the scale; 0 or less: the anchor's width
        double xOffset = 0;
        double yOffset = 0;
    };

    DropdownList(const CRect& size, const ui::Color& accent, double scale);

    void SetAccent(const ui::Color& colour);
    // Opens the list at the anchor; an empty list changes nothing.
    void SetItems(const CRect& anchor, std::vector<Item>&& newItems, const Options& options);
    // Opens a submenu to the left of a row of a one-column list.
    void OpenSubmenu(int32_t row, std::vector<Item>&& newItems, double width);
    void Close();
    // The document and file code's way in: a list at the anchor, or with `cascaded` a submenu beside
    // the open list's row under the anchor; the choice goes to `onChoose` instead of onSelect.
    void Open(const ui::Rect& anchor, std::vector<DropdownItem> newItems, const DropdownOptions& options,
              std::function<void(int index)> onChoose) override;

    // Row i's rectangle in a panel.
    CRect RowRect(const CRect& panel, const std::vector<Item>& list, int listColumns, int i) const;
    // The first selectable row whose rectangle holds the point, or −1.
    int HitRow(const std::vector<Item>& list, const CRect& panel, int listColumns, const CPoint& point) const;
    double PanelHeight(const std::vector<Item>& list) const;

    void DrawPanel(DrawContext& context, const CRect& panel, const std::vector<Item>& list, int listColumns,
                   int highlighted) const;
    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;
    MouseResult onMouseCancel() override;

    std::function<void(int)> onSelect;
    std::function<void(int)> onSubmenuSelect;
    double scale = 1;
    ui::Color accent;
    ui::Color highlightText = ui::Color::fromRGBA32(0x111111FF);
    std::vector<Item> items;
    CRect listRect;
    std::vector<Item> subItems;
    CRect subRect;
    int32_t hover = -1;
    bool hoverInSub = false;
    int32_t columns = 1;
    bool open = false;

private:
    // Set only for a list opened through Open(); SetItems and OpenSubmenu clear them.
    std::function<void(int)> openChoice_;
    std::function<void(int)> openSubChoice_;
};

} // namespace kep::vst3::winui
