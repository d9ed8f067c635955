/*
 * Computes the browser panel's layout from the view size and draws the pieces both dialogs share.
 * BrowserGeometry fixes every rectangle once in its constructor. Its static helpers map between
 * row indices, scroll offsets and pointer positions for rows kRowHeight units high, where the
 * scroll is how far the list content is moved up. The Draw functions keep no state: they take that
 * geometry, plus a BrowserListStyle that switches the file-list and folder-list differences, and
 * DrawBrowserList asks a callback for each visible row whether to highlight it.
 */
#include "vst3/winui/Dialogs/BrowserPanel.h"

#include <algorithm>
#include <cmath>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {


const ui::Color kRowText = colorBytes(184, 190, 200, 230);
const ui::Color kRowTextLit = colorBytes(33, 30, 20, 245);
const ui::Color kSeparator = colorBytes(104, 112, 122, 36);

// Draws two 1.2-wide diagonals through c, each reaching `reach` along both axes, so the X spans 2
// × reach each way.
void cross(DrawContext& context, CPoint c, double reach, const ui::Color& colour) {
    context.drawLine({c.x - reach, c.y - reach}, {c.x + reach, c.y + reach}, colour, 1.2);
    context.drawLine({c.x - reach, c.y + reach}, {c.x + reach, c.y - reach}, colour, 1.2);
}

} // namespace

BrowserGeometry::BrowserGeometry(const CRect& v) {
    // The panel takes 80% of the view's width and 75% of its height, but is at least 301.5 high. A
    // 1000 by 600 view gives 800 by 450, while a 1000 by 300 view gives 301.5, taller than the
    // view itself.
    const double width = 0.8 * v.getWidth();
    const double height = std::max(301.5, 0.75 * v.getHeight());
    panel = CRect::fromSize(v.left + (v.getWidth() - width) / 2, v.top + (v.getHeight() - height) / 2, width, height);
    const CRect& P = panel;
    // The folder column takes 40% of the inner width (the panel minus two 8-unit margins), floored
    // to a whole unit. A panel at left 100 that is 800 wide gives floor(108 + 313.6) = 421.
    colSplit = std::floor(P.left + 8 + 0.4 * (P.getWidth() - 16));
    titleText = {P.left + 18, P.top + 8, P.right - 18, P.top + 44};
    close = {P.right - 99, P.top + 11, P.right - 18, P.top + 41};
    contentFrame = {P.left + 8, P.top + 52, P.right - 8, P.bottom - 8};
    // Both headers are 40 high and share the content frame's top, so the folder list and the back
    // row start just below them.
    foldersHeader = {P.left + 8, P.top + 52, colSplit, P.top + 92};
    filesHeader = {colSplit, P.top + 52, P.right - 8, P.top + 92};
    // The small button sits inside the folders header at its right end, 42 by 24.
    newButton = {colSplit - 52, P.top + 60, colSplit - 10, P.top + 84};
    folderList = {P.left + 8, P.top + 92, colSplit, P.bottom - 8};
    backRow = {colSplit, P.top + 92, P.right - 8, P.top + 128};
}

CRect BrowserGeometry::RowRect(const CRect& list, int i, double scroll) {
    // Row i starts at list.top + 36i − scroll; with i = 3 and scroll = 50 that is list.top + 58.
    // The rect may lie outside the list, so drawing has to clip.
    const double top = list.top + kRowHeight * i - scroll;
    return {list.left, top, list.right, top + kRowHeight};
}

int BrowserGeometry::RowAt(const CRect& list, const CPoint& p, double scroll, size_t count) {
    if (!list.pointInside(p)) return -1;
    // This inverts RowRect: a point 100 below the top with scroll 50 gives floor(150 / 36) = 4.
    // Empty space below the last row returns −1.
    const double row = std::floor((p.y - list.top + scroll) / kRowHeight);
    if (row < 0 || row >= static_cast<double>(count)) return -1;
    return static_cast<int>(row);
}

CRect BrowserGeometry::PathClickRect(const CRect& header, double left, double limit, const std::string& pathText) {
    // The width is estimated at 5.8 units per byte plus 6 rather than measured, so 20 bytes give
    // 122. Multibyte characters count once per byte.
    const double right = std::min(limit, left + static_cast<double>(pathText.size()) * 5.8 + 6);
    return {left, header.top, right, header.bottom};
}

double BrowserGeometry::MaxScroll(const CRect& list, size_t count) {
    // This is the total row height minus the visible height, and 0 when all the rows fit.
    return std::max(0.0, kRowHeight * static_cast<double>(count) - list.getHeight());
}

double BrowserGeometry::ScrollToShow(const CRect& list, size_t count, double scroll, int row) {
    // A row above the view is aligned to the top, and one below it to the bottom. With a 180-high
    // list, row 7 and scroll 0, the row's bottom (288) lies past 180, so the scroll becomes 108.
    const double top = kRowHeight * row;
    if (top < scroll) scroll = top;
    else if (top + kRowHeight > scroll + list.getHeight()) scroll = top + kRowHeight - list.getHeight();
    return std::clamp(scroll, 0.0, MaxScroll(list, count));
}

void DrawBrowserBackdrop(DrawContext& context, const CRect& view, const CRect& panel) {
    context.fillRect(view, colorBytes(0, 0, 0, 204));
    context.fillRoundRect(panel, 4, colorBytes(20, 21, 24, 255));
    StrokeRoundRectInset(context, panel, colorBytes(124, 132, 144, 102), 4, 1);
}

void DrawBrowserTitle(DrawContext& context, const CRect& rect, const std::string& title) {
    context.setFont(segoeBoldFont(10.6));
    context.setFontColor(colorBytes(219, 223, 230, 217));
    DrawTrackedText(context, title, rect, kLeftText, 1.3);
}

void DrawBrowserCloseButton(DrawContext& context, const CRect& rect, bool pressedInside) {
    context.fillRoundRect(rect, 3, pressedInside ? kBrowserAccent : colorBytes(29, 31, 39, 255));
    context.setFont(segoeSemiboldFont(11.2));
    context.setFontColor(pressedInside ? colorBytes(16, 16, 18, 255) : colorBytes(127, 133, 146, 255));
    context.drawString("X  close", rect, kCenterText);
}

void DrawBrowserHeader(DrawContext& context, const CRect& header, const char* name) {
    context.fillRect(header, colorBytes(10, 12, 15, 128));
    context.setFont(segoeBoldFont(11));
    context.setFontColor(colorBytes(199, 205, 214, 235));
    // The header name is indented 10 units from the header's left edge.
    DrawTrackedText(context, name, {header.left + 10, header.top, header.right, header.bottom}, kLeftText, 1.0);
    // The line is drawn 0.5 above the bottom, so its 1-unit width stays inside the header.
    const double y = header.bottom - 0.5;
    context.drawLine({header.left, y}, {header.right, y}, colorBytes(118, 126, 136, 56), 1);
}

void DrawBrowserSmallButton(DrawContext& context, const CRect& rect, const char* label, bool pressedInside) {
    context.fillRoundRect(rect, 2, pressedInside ? kBrowserAccent : colorBytes(26, 29, 37, 255));
    context.setFont(segoeBoldFont(10.2));
    context.setFontColor(pressedInside ? colorBytes(16, 16, 18, 255) : colorBytes(127, 133, 146, 255));
    DrawTrackedTextCentered(context, label, rect, 0.9);
}

void DrawBrowserList(DrawContext& context, const BrowserGeometry& g, const CRect& list,
                     const std::vector<BrowserRow>& rows, double scroll, const BrowserListStyle& style,
                     const std::function<bool(int, const BrowserRow&)>& highlighted) {
    // Clipping cuts off rows that are partly scrolled out at the list's edges; the restore at the
    // end pairs with this save.
    context.save();
    context.clipRect(list);
    if (style.fileList && rows.empty() && style.emptyText) {
        context.setFont(segoeFont(13.2));
        context.setFontColor(colorBytes(133, 142, 153, 224));
        context.drawString(style.emptyText, {list.left + 10, list.top, list.right, list.top + 36}, kLeftText);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const BrowserRow& row = rows[i];
        const CRect R = BrowserGeometry::RowRect(list, static_cast<int>(i), scroll);
        // Rows wholly outside the list are skipped; partly visible rows are drawn and clipped.
        if (R.bottom <= list.top || R.top >= list.bottom) continue;
        const bool lit = highlighted(static_cast<int>(i), row);
        if (lit) context.fillRect(R, kBrowserAccent);
        const ui::Color text = lit ? kRowTextLit : kRowText;
        CRect textRect;
        // File text stops 100 before the right edge, which leaves room for the cross (list.right −
        // 100 to −72) and the detail (−72 to −10). Folder text leaves 34 when a cross may be
        // drawn.
        if (style.fileList) textRect = {R.left + 10, R.top, R.right - 100, R.bottom};
        else textRect = {R.left + 12, R.top, R.right - (row.deletable || style.shortFolderText ? 34 : 12), R.bottom};
        if (style.fileList) {
            // The icon is centred 8 units into the text rect, and the label then moves 24 units
            // right to clear it.
            const double cx = textRect.left + 8, cy = R.getCenter().y;
            if (row.isFolder) {
                context.fillRoundRect({cx - 6, cy - 4.5, cx + 6, cy + 4.5}, 1.5, alphaTimes(text, 0.8));
            } else if (style.soundIcon) {
                const ui::Color c = alphaTimes(text, 0.85);
                for (int k = -1; k <= 1; ++k) {
                    // The three bars sit at x offsets −4, 0 and 4, with half-heights 2, 4 and 6.
                    const double reach = k == 0 ? 4 : k < 0 ? 2 : 6;
                    context.drawLine({cx + 4 * k, cy - reach}, {cx + 4 * k, cy + reach}, c, 1.4);
                }
            } else {
                StrokeRoundRectInset(context, {cx - 4.5, cy - 6, cx + 4.5, cy + 6}, alphaTimes(text, 0.85), 1.5, 1);
            }
            textRect.left += 24;
        }
        context.setFont(!style.fileList && lit ? segoeSemiboldFont(14.4) : segoeFont(14.4));
        context.setFontColor(text);
        // The label is shortened with an ellipsis to fit the width, which is clamped at 0 for very
        // narrow rects.
        context.drawString(FitTextWithEllipsis(context, row.label, std::max(0.0, textRect.getWidth())), textRect,
                           kLeftText);
        auto drawDetail = [&] {
            context.setFont(segoeFont(11.2));
            context.setFontColor(lit ? colorBytes(33, 30, 20, 179) : colorBytes(133, 142, 153, 224));
            context.drawString(row.detail, {list.right - 72, R.top, list.right - 10, R.bottom}, kRightText);
        };
        if (style.fileList) {
            // Crosses go on deletable file rows, and on deletable folder rows only when
            // crossOnDeletableFolders is set.
            if (row.deletable && (!row.isFolder || style.crossOnDeletableFolders)) {
                cross(context, BrowserGeometry::FileCross(list, R).getCenter(), style.fileCrossReach,
                      colorBytes(196, 124, 124, 242));
            }
            // With detailOnEveryRow, every non-empty detail is drawn; otherwise every non-folder
            // row draws its detail, even an empty one.
            if (style.detailOnEveryRow ? !row.detail.empty() : !row.isFolder) drawDetail();
        } else {
            if (row.deletable) {
                // A lit row's cross switches to its own dark colour unless folderCrossInTextColour
                // keeps the text colour.
                const ui::Color c = style.folderCrossInTextColour || !lit ? text : colorBytes(33, 30, 20, 200);
                cross(context, g.FolderCross(R).getCenter(), 4, c);
            }
            if (style.detailOnEveryRow && !row.detail.empty()) drawDetail();
        }
        context.drawLine({R.left, R.bottom - 0.5}, {R.right, R.bottom - 0.5}, kSeparator, 1);
    }
    context.restore();
}

void DrawBrowserBackRow(DrawContext& context, const CRect& row, bool canGoUp) {
    // The row is drawn in a dimmer colour when canGoUp is false.
    const ui::Color c = canGoUp ? kRowText : colorBytes(184, 190, 200, 89);
    context.setFont(segoeSemiboldFont(13));
    context.setFontColor(c);
    context.drawString("\xE2\x86\x90", {row.left + 10, row.top, row.right, row.bottom}, kLeftText);
    context.setFont(segoeFont(14.4));
    context.drawString("...", {row.left + 34, row.top, row.right, row.bottom}, kLeftText);
    context.drawLine({row.left, row.bottom - 0.5}, {row.right, row.bottom - 0.5}, kSeparator, 1);
}

} // namespace kep::vst3::winui
