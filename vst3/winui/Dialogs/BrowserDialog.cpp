/*
 * Handles the state that both browser dialogs share. takeRows swaps in new column contents, and
 * showOverlay and hideOverlay switch the overlay on and off. The row and scroll helpers use
 * BrowserGeometry to turn pointer positions into rows. Each subclass passes in its own file-list
 * rect. A press is tracked as a Part compared through the subclass's HitTest: followPress relights
 * it when the pointer leaves or re-enters the part, and releasePress reports whether the release
 * landed on that same part.
 */
#include "vst3/winui/Dialogs/BrowserDialog.h"

#include <algorithm>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

// The dialog starts hidden until showOverlay is called.
BrowserDialog::BrowserDialog(const CRect& size) : Widget(size) { setVisible(false); }

void BrowserDialog::takeRows(std::vector<Row>&& folders, std::vector<Row>&& files, int32_t selected,
                             const std::string& name) {
    // Neither scroll is reset and no redraw is requested here; only showOverlay resets the
    // scrolls.
    folderRows = std::move(folders);
    fileRows = std::move(files);
    selectedFolder = selected;
    currentName = name;
}

void BrowserDialog::showOverlay() {
    folderScroll = fileScroll = 0;
    open = true;
    setVisible(true);
    setMouseEnabled(true);
    invalid();
}

void BrowserDialog::hideOverlay() {
    open = false;
    forgetPress();
    setVisible(false);
    invalid();
}

BrowserDialog::RowHit BrowserDialog::folderRowAt(const BrowserGeometry& g, const CPoint& p) const {
    const int row = BrowserGeometry::RowAt(g.folderList, p, folderScroll, folderRows.size());
    if (row < 0) return {};
    const CRect R = BrowserGeometry::RowRect(g.folderList, row, folderScroll);
    // The cross counts only on deletable rows; a click on the cross area of any other row reports
    // just the row.
    return {row, folderRows[static_cast<size_t>(row)].deletable && g.FolderCross(R).pointInside(p)};
}

BrowserDialog::RowHit BrowserDialog::fileRowAt(const CRect& fileList, const CPoint& p) const {
    const int row = BrowserGeometry::RowAt(fileList, p, fileScroll, fileRows.size());
    if (row < 0) return {};
    const Row& r = fileRows[static_cast<size_t>(row)];
    const CRect R = BrowserGeometry::RowRect(fileList, row, fileScroll);
    // Folder rows in the file list never report a cross hit, even when they are deletable.
    return {row, r.deletable && !r.isFolder && BrowserGeometry::FileCross(fileList, R).pointInside(p)};
}

bool BrowserDialog::scrollListAt(const BrowserGeometry& g, const CRect& fileList, const CPoint& p, double amount) {
    if (fileList.pointInside(p)) {
        // The file list is tested first, and the amount is subtracted, so a positive amount moves
        // toward the top. The result is clamped to [0, MaxScroll]: 10 rows in a 300-high list
        // allow at most 60.
        fileScroll = std::clamp(fileScroll - amount, 0.0, BrowserGeometry::MaxScroll(fileList, fileRows.size()));
    } else if (g.folderList.pointInside(p)) {
        folderScroll = std::clamp(folderScroll - amount, 0.0, BrowserGeometry::MaxScroll(g.folderList, folderRows.size()));
    } else {
        return false;
    }
    return true;
}

void BrowserDialog::showFileRow(const CRect& fileList, int row) {
    if (row < 0 || row >= static_cast<int>(fileRows.size())) return;
    const double scroll = BrowserGeometry::ScrollToShow(fileList, fileRows.size(), fileScroll, row);
    // Returning early avoids a redraw when the row is already fully in view.
    if (scroll == fileScroll) return;
    fileScroll = scroll;
    invalid();
}

void BrowserDialog::drawColumnsFrame(DrawContext& context, const BrowserGeometry& g, const CRect& pathRect,
                                     bool closePressed) const {
    DrawBrowserCloseButton(context, g.close, closePressed);
    StrokeRoundRectInset(context, g.contentFrame, colorBytes(138, 143, 152, 26), 4, 1);
    DrawBrowserHeader(context, g.foldersHeader, "FOLDERS");
    DrawBrowserHeader(context, g.filesHeader, "FILES");
    if (!pathText.empty()) {
        context.setFont(segoeSemiboldFont(10));
        context.setFontColor(colorBytes(96, 117, 148, 191));
        context.drawString(pathText, pathRect, kLeftText);
    }
}

MouseResult BrowserDialog::followPress(const CPoint& where) {
    if (pressedPart.kind == 0) return kMouseEventNotHandled;
    // The whole Part is compared, so another row of the same kind counts as outside.
    const bool inside = HitTest(where) == pressedPart;
    if (inside != pressedInside) {
        pressedInside = inside;
        invalid();
    }
    return kMouseEventHandled;
}

bool BrowserDialog::releasePress(const CPoint& where, Part& taken) {
    taken = pressedPart;
    // The press is forgotten before the test, so it ends even on a miss. The result is false once
    // the overlay has been closed.
    forgetPress();
    if (taken.kind == 0) return false;
    invalid();
    return open && HitTest(where) == taken;
}

void BrowserDialog::forgetPress() {
    pressedPart = {};
    // pressedInside returns to true so that the next press starts lit.
    pressedInside = true;
}

} // namespace kep::vst3::winui
