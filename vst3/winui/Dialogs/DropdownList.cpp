/*
 * Shows a pop-up list of rows over the dimmed view, placed beside an anchor rectangle and kept
 * inside the view edges. SetItems (or Open) fills items and listRect; OpenSubmenu adds a second
 * one-column panel in subItems and subRect to the left of a row. Row geometry is recomputed from
 * the item list each time by RowRect, which hit testing and painting both use. A press marks a row
 * in hover, moves track the row under the pointer, and the release chooses it only if it lands on
 * that same row. Choices go to the callback given to Open, or else to onSelect or onSubmenuSelect.
 */
#include "vst3/winui/Dialogs/DropdownList.h"

#include <algorithm>
#include <cmath>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
// Row height, separator height, gap between rows, panel margin, grid cell width and distance from
// the view's edges, all in units multiplied by scale.
constexpr double kRow = 29, kSeparatorHeight = 3, kGap = 1, kMargin = 3, kCell = 62, kEdge = 16;
}

DropdownList::DropdownList(const CRect& size, const ui::Color& accent_, double scale_)
    : Widget(size), scale(scale_ > 0 ? scale_ : 1), accent(accent_) {
    setVisible(false);
}

void DropdownList::SetAccent(const ui::Color& colour) {
    // Setting the accent also resets the highlighted-text colour, so a caller with its own text
    // colour must set it afterwards, as Open does.
    accent = colour;
    highlightText = rgba(0x111111FF);
}

double DropdownList::PanelHeight(const std::vector<Item>& list) const {
    const double s = scale;
    // Height is the top and bottom margins plus each row's height plus one gap between neighbours;
    // two rows and one separator at scale 1 give 6 + 29 + 29 + 3 + 2 = 69.
    double h = 2 * kMargin * s;
    for (const Item& item : list) h += (item.separator ? kSeparatorHeight : kRow) * s;
    if (!list.empty()) h += static_cast<double>(list.size() - 1) * kGap * s;
    return h;
}

void DropdownList::SetItems(const CRect& anchor, std::vector<Item>&& newItems, const Options& options) {
    // An empty list leaves the current state alone, whether open or closed.
    if (newItems.empty()) return;
    const double s = scale;
    // Both stored choice callbacks are dropped here, so a list opened directly with SetItems
    // reports through onSelect and onSubmenuSelect. Open stores its callback only after this call.
    openChoice_ = nullptr;
    openSubChoice_ = nullptr;
    subItems.clear();
    items = std::move(newItems);
    columns = std::max(1, options.columns);
    const bool grid = columns > 1;
    double height, width;
    if (grid) {
        // A grid fills rows left to right. Seven items in three columns take ceil(7/3) = 3 rows,
        // which at scale 1 makes a panel 6 + 87 + 2 = 95 high and 6 + 186 + 2 = 194 wide.
        const double rows = std::ceil(static_cast<double>(items.size()) / columns);
        height = 2 * kMargin * s + kRow * s * rows + (rows - 1) * kGap * s;
        width = 2 * kMargin * s + kCell * s * columns + (columns - 1) * kGap * s;
    } else {
        height = PanelHeight(items);
        width = options.width > 0 ? options.width * s : anchor.getWidth();
    }
    const CRect v = getViewSize();
    // The panel goes below the anchor, or above it with options.above, separated from it by two
    // margins. It is then clamped to stay kEdge inside the view; the top limit wins when the panel
    // is taller than the room.
    double y = options.above ? anchor.top - height - 2 * kMargin * s : anchor.bottom + 2 * kMargin * s;
    y += options.yOffset * s;
    const double top = std::max(v.top + kEdge * s, std::min(v.bottom - kEdge * s - height, y));
    // Grids are always centred on the anchor. One-column lists are centred only when asked and
    // otherwise line up with the anchor's left edge. The same clamp keeps the left edge in view.
    double x = options.centred || grid ? anchor.left + (anchor.getWidth() - width) / 2 : anchor.left;
    x += options.xOffset * s;
    const double left = std::max(v.left + kEdge * s, std::min(v.right - kEdge * s - width, x));
    listRect = CRect::fromSize(left, top, width, height);
    open = true;
    hover = -1;
    hoverInSub = false;
    setVisible(true);
    setMouseEnabled(true);
    invalid();
}

void DropdownList::OpenSubmenu(int32_t row, std::vector<Item>&& newItems, double width) {
    // A submenu belongs only to an open one-column list and a valid row. Anything else, including
    // an empty list, is ignored.
    if (!open || newItems.empty() || row < 0 || row >= static_cast<int32_t>(items.size()) || columns != 1) return;
    const double s = scale;
    // Drops an earlier submenu's callback; Open stores a new one after this call when it cascades.
    openSubChoice_ = nullptr;
    subItems = std::move(newItems);
    const double w = width > 0 ? width * s : listRect.getWidth();
    const double h = PanelHeight(subItems);
    const CRect v = getViewSize();
    // The submenu sits flush to the left of the main panel and is clamped into the view, the right
    // limit winning. Its first row lines up with the given row, since its top margin is taken off.
    const double left = std::min(v.right - kEdge * s - w, std::max(v.left + kEdge * s, listRect.left - w));
    const double rowTop = RowRect(listRect, items, 1, row).top;
    const double top = std::max(v.top + kEdge * s, std::min(v.bottom - kEdge * s - h, rowTop - kMargin * s));
    subRect = CRect::fromSize(left, top, w, h);
    invalid();
}

void DropdownList::Open(const ui::Rect& anchorRect, std::vector<DropdownItem> newItems, const DropdownOptions& options,
                        std::function<void(int index)> onChoose) {
    // Converts the shared menu item type into Item rows; keepOpen stays false for every row made
    // this way.
    std::vector<Item> converted;
    converted.reserve(newItems.size());
    for (DropdownItem& item : newItems) {
        Item row;
        row.label = std::move(item.label);
        row.checked = item.checked;
        row.enabled = item.enabled;
        row.separator = item.separator;
        row.swatch = item.swatch;
        row.colour = item.swatchColour;
        converted.push_back(std::move(row));
    }
    if (converted.empty()) return;
    const CRect anchor(anchorRect);
    // A cascaded request looks for the open list's row under the anchor's centre and opens a
    // submenu there. If no row holds that point, it falls through and replaces the whole list.
    if (options.cascaded && open && columns == 1) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (!RowRect(listRect, items, 1, static_cast<int>(i)).pointInside(anchor.getCenter())) continue;
            OpenSubmenu(static_cast<int32_t>(i), std::move(converted), options.width);
            // The callback is kept only if OpenSubmenu accepted the items.
            if (!subItems.empty()) openSubChoice_ = std::move(onChoose);
            return;
        }
    }
    // The accent is set before the highlighted-text colour because SetAccent resets that colour.
    SetAccent(options.highlight);
    highlightText = options.highlightedText;
    Options placement;
    // Only columns and width are carried over, so the list opens below the anchor and lines up
    // with its left edge unless it is a grid.
    placement.columns = options.columns;
    placement.width = options.width;
    SetItems(anchor, std::move(converted), placement);
    // Stored after SetItems because SetItems clears the stored callbacks.
    openChoice_ = std::move(onChoose);
}

void DropdownList::Close() {
    // Closing drops both lists but keeps the stored callbacks. The next Open replaces them, or
    // SetItems clears them.
    if (!open) return;
    open = false;
    items.clear();
    subItems.clear();
    hover = -1;
    hoverInSub = false;
    setVisible(false);
    invalid();
}

CRect DropdownList::RowRect(const CRect& panel, const std::vector<Item>& list, int listColumns, int i) const {
    const double s = scale;
    // In a grid, row i is the cell at column i % columns and row i / columns. In one column, the
    // rows before i are summed with their own heights plus gaps, so a row's top depends on the
    // separators above it; after one row and one separator, row 2 starts 3 + 30 + 4 = 37 units
    // below the panel top. i must be a valid index into list.
    if (listColumns > 1) {
        const double x = panel.left + kMargin * s + (i % listColumns) * (kCell + kGap) * s;
        const double y = panel.top + kMargin * s + (i / listColumns) * (kRow + kGap) * s;
        return CRect::fromSize(x, y, kCell * s, kRow * s);
    }
    double y = panel.top + kMargin * s;
    for (int k = 0; k < i; ++k) y += ((list[static_cast<size_t>(k)].separator ? kSeparatorHeight : kRow) + kGap) * s;
    const double h = (list[static_cast<size_t>(i)].separator ? kSeparatorHeight : kRow) * s;
    return {panel.left + kMargin * s, y, panel.right - kMargin * s, y + h};
}

int DropdownList::HitRow(const std::vector<Item>& list, const CRect& panel, int listColumns, const CPoint& point) const {
    for (size_t i = 0; i < list.size(); ++i) {
        // Disabled rows and separators can never be hit, so presses on them fall through to the
        // panel checks.
        if (!list[i].enabled || list[i].separator) continue;
        if (RowRect(panel, list, listColumns, static_cast<int>(i)).pointInside(point)) return static_cast<int>(i);
    }
    return -1;
}

void DropdownList::DrawPanel(DrawContext& context, const CRect& panel, const std::vector<Item>& list,
                             int listColumns, int highlighted) const {
    const double s = scale;
    context.fillRoundRect(panel, 5 * s, paletteColor(PaletteKey::topbarButtonBg));
    StrokeRoundRectInset(context, panel, rgba(0x232323FF), 5 * s, 1);
    const ui::Color normalText = rgbTimes(paletteColor(PaletteKey::topbarButtonText), 1.35);
    context.setFont(segoeBoldFont(14 * s));
    for (size_t i = 0; i < list.size(); ++i) {
        const Item& item = list[i];
        const CRect row = RowRect(panel, list, listColumns, static_cast<int>(i));
        if (item.separator) {
            const double y = (row.top + row.bottom) / 2;
            context.drawLine({row.left + 8 * s, y}, {row.right - 8 * s, y}, rgba(0x232323FF), 1);
            continue;
        }
        // Checked rows are lit as well as the pressed one, so several rows can be lit at once.
        const bool lit = item.checked || static_cast<int>(i) == highlighted;
        // A swatch row is filled with its own colour, outlined only when lit, and always uses dark
        // text.
        if (item.swatch) {
            context.fillRoundRect(row, 4 * s, item.colour);
            if (lit) StrokeRoundRectInset(context, row, rgba(0xFFFFFF99), 4 * s, 1);
        } else if (lit) {
            context.fillRoundRect(row, 4 * s, accent);
        }
        ui::Color text = item.swatch ? rgba(0x111111FF) : lit ? highlightText : normalText;
        if (!item.enabled) text = alphaTimes(text, 0.4);
        context.setFontColor(text);
        // Grid cells centre their labels; one-column rows are left-aligned with a 12-unit inset.
        if (listColumns > 1) context.drawString(item.label, row, kCenterText);
        else context.drawString(item.label, row.offset(12 * s, 0), kLeftText);
    }
}

void DropdownList::paint(DrawContext& context) {
    if (!open) return;
    context.fillRect(getViewSize(), rgba(0x0000008C));
    // hover is one index shared by both panels. hoverInSub says which panel it belongs to, and the
    // other panel is drawn with −1.
    DrawPanel(context, listRect, items, columns, hoverInSub ? -1 : hover);
    if (!subItems.empty()) DrawPanel(context, subRect, subItems, 1, hoverInSub ? hover : -1);
}

MouseResult DropdownList::onMouseDown(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    if (!event.left) return kMouseEventHandled;
    const CPoint p = event.where;
    // With a submenu open, a press on one of its rows marks that row and a press on its blank
    // parts does nothing. A press elsewhere closes the submenu, and if it is also outside the main
    // panel it closes the whole list.
    if (!subItems.empty()) {
        const int row = HitRow(subItems, subRect, 1, p);
        if (row >= 0) {
            hover = row;
            hoverInSub = true;
            invalid();
            return kMouseEventHandled;
        }
        if (subRect.pointInside(p)) return kMouseEventHandled;
        subItems.clear();
        invalid();
        if (!listRect.pointInside(p)) {
            Close();
            return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
        }
    }
    // A press on a selectable main row marks it. A press on the panel's blank areas, separators or
    // disabled rows is swallowed, and a press outside the panel closes the list without a choice.
    const int row = HitRow(items, listRect, columns, p);
    if (row >= 0) {
        hover = row;
        hoverInSub = false;
        invalid();
        return kMouseEventHandled;
    }
    if (listRect.pointInside(p)) return kMouseEventHandled;
    Close();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

MouseResult DropdownList::onMouseMoved(const MouseEvent& event) {
    // Moves are handled only while hover holds a row. The pointer is tested only against the panel
    // the press began in, and a change of row, or −1 off every row, repaints.
    if (!open || hover < 0 || !event.left) return kMouseEventNotHandled;
    const int row = hoverInSub ? HitRow(subItems, subRect, 1, event.where) : HitRow(items, listRect, columns, event.where);
    if (row != hover) {
        hover = row;
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult DropdownList::onMouseUp(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    // The pressed row and panel are copied and then cleared, so each release ends the press.
    const int taken = hover;
    const bool inSub = hoverInSub;
    hover = -1;
    hoverInSub = false;
    const int under = inSub ? HitRow(subItems, subRect, 1, event.where) : HitRow(items, listRect, columns, event.where);
    // A choice needs the release on the same selectable row as the press, in the same panel.
    // Pressing row 2 and releasing on row 3 only repaints.
    if (taken >= 0 && under == taken) {
        if (inSub) {
            // The callback is copied out and called after Close, so the list is already hidden
            // when the handler runs.
            auto callback = openSubChoice_ ? openSubChoice_ : onSubmenuSelect;
            Close();
            if (callback) callback(taken);
        } else if (items[static_cast<size_t>(taken)].keepOpen) {
            invalid();
            auto callback = openChoice_ ? openChoice_ : onSelect;
            if (callback) callback(taken);
        } else {
            auto callback = openChoice_ ? openChoice_ : onSelect;
            Close();
            if (callback) callback(taken);
        }
    } else {
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult DropdownList::onMouseCancel() {
    // A cancelled press forgets the pressed row without choosing, and the list stays open.
    hover = -1;
    hoverInSub = false;
    invalid();
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
