#pragma once
// What the preset browser and the load-sample dialog share: the panel geometry computed from the
// view, and the drawing of the backdrop, the close button, the column headers, the small buttons
// and the lists of 36-unit rows.

#include <functional>
#include <string>
#include <vector>

#include "vst3/winui/Files/PresetBrowserView.h"
#include "vst3/winui/Widgets/DrawContext.h"
#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

// One line of either column: label, size text of a file, folder flag and delete cross.
using BrowserRow = PresetBrowserRow;

struct BrowserGeometry {
    static constexpr double kRowHeight = 36;

    explicit BrowserGeometry(const CRect& view);

    CRect panel;
    double colSplit;
    CRect titleText;    // before a dialog narrows it
    CRect close;
    CRect contentFrame;
    CRect foldersHeader;
    CRect filesHeader;
    CRect newButton;    // "NEW" / "ADD"
    CRect folderList;
    CRect backRow;

    // Row i of a list scrolled by `scroll`.
    static CRect RowRect(const CRect& list, int i, double scroll);
    // The row of a point inside a list area, or −1 (outside the area or beyond the rows).
    static int RowAt(const CRect& list, const CPoint& p, double scroll, size_t count);
    CRect FolderCross(const CRect& row) const { return {colSplit - 30, row.top, colSplit - 12, row.bottom}; }
    static CRect FileCross(const CRect& list, const CRect& row) { return {list.right - 100, row.top, list.right - 72, row.bottom}; }
    // The clickable part of the path text: its estimated width, at most up to `limit`.
    static CRect PathClickRect(const CRect& header, double left, double limit, const std::string& pathText);
    // The scroll nearest to `scroll` that shows the whole row.
    static double ScrollToShow(const CRect& list, size_t count, double scroll, int row);
    // The largest scroll of a list with that many rows.
    static double MaxScroll(const CRect& list, size_t count);
};

// How the two dialogs' lists differ.
struct BrowserListStyle {
    bool fileList = false;
    const char* emptyText = nullptr;   // drawn when a file list has no rows
    bool soundIcon = false;            // files shown with the sound glyph instead of a page
    bool shortFolderText = false;      // folder text always stops before the cross box
    bool folderCrossInTextColour = false;
    double fileCrossReach = 4.5;
    bool crossOnDeletableFolders = false;  // file-list crosses also on deletable folder rows
    bool detailOnEveryRow = false;
};

void DrawBrowserBackdrop(DrawContext& context, const CRect& view, const CRect& panel);
void DrawBrowserCloseButton(DrawContext& context, const CRect& rect, bool pressedInside);
void DrawBrowserHeader(DrawContext& context, const CRect& header, const char* name);
// "NEW" or "ADD".
void DrawBrowserSmallButton(DrawContext& context, const CRect& rect, const char* label, bool pressedInside);
void DrawBrowserTitle(DrawContext& context, const CRect& rect, const std::string& title);
void DrawBrowserList(DrawContext& context, const BrowserGeometry& g, const CRect& list,
                     const std::vector<BrowserRow>& rows, double scroll, const BrowserListStyle& style,
                     const std::function<bool(int, const BrowserRow&)>& highlighted);
void DrawBrowserBackRow(DrawContext& context, const CRect& row, bool canGoUp);

// Colours of both dialogs, (red, green, blue, alpha).
inline const ui::Color kBrowserAccent = ui::Color::fromRGBA32(0xBCB6A3FF);

} // namespace kep::vst3::winui
