/*
 * Runs the preset browser on BrowserDialog's shared pieces: geometry, list drawing, scrolling and
 * press tracking come from there, and this class adds the save-mode controls, the path and back
 * row, and the mapping from parts to callbacks. Open and SetRows hand the row lists to takeRows;
 * SetLocation and SetOverwriteLook only change what is drawn. Mouse down records the part from
 * HitTest, moves and releases go through followPress and releasePress, and a release that
 * releasePress accepts reaches activate, which picks the callback.
 */
#include "vst3/winui/Dialogs/PresetBrowser.h"

#include <algorithm>
#include <cmath>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

PresetBrowser::PresetBrowser(const CRect& size) : BrowserDialog(size) {}

void PresetBrowser::Open(int newMode, std::vector<Row> folders, std::vector<Row> files, int selected,
                         const std::string& name) {
    mode = newMode;
    takeRows(std::move(folders), std::move(files), selected, name);
    // Each opening starts with the Save button unarmed.
    overwriteArmed = false;
    showOverlay();
}

void PresetBrowser::SetRows(std::vector<Row> folders, std::vector<Row> files, int selected, const std::string& name) {
    takeRows(std::move(folders), std::move(files), selected, name);
    invalid();
}

void PresetBrowser::SetLocation(bool nested, bool goUp, const std::string& path) {
    // Skips the redraw when nothing changed.
    if (nested == nestedListing && goUp == canGoUp && path == pathText) return;
    nestedListing = nested;
    canGoUp = goUp;
    pathText = path;
    invalid();
}

void PresetBrowser::SetOverwriteLook(bool on) {
    overwriteArmed = on;
    invalid();
}

void PresetBrowser::ScrollFileRowIntoView(int row) { showFileRow(ComputeLayout().fileList, row); }

void PresetBrowser::Close() {
    overwriteArmed = false;
    hideOverlay();
}

PresetBrowser::Layout PresetBrowser::ComputeLayout() const {
    Layout l{BrowserGeometry(getViewSize()), {}, {}, {}, {}, {}, {}};
    const CRect& P = l.g.panel;
    l.nameField = CRect::fromSize(P.left + 140, P.top + 11, 206, 30);
    l.defaultLink = CRect::fromSize(P.left + 371, P.top + 11, 55, 30);
    l.saveButton = {P.right - 205, P.top + 11, P.right - 109, P.top + 41};
    l.pathText = {l.g.colSplit + 54, P.top + 52, P.right - 18, P.top + 92};
    l.pathClick = BrowserGeometry::PathClickRect(l.g.filesHeader, l.g.colSplit + 54, P.right - 18, pathText);
    // In a nested listing the file list starts 36 lower, leaving room for the back row drawn above
    // it.
    l.fileList = {l.g.colSplit, P.top + 92 + (nestedListing ? 36 : 0), P.right - 8, P.bottom - 8};
    return l;
}

PresetBrowser::Part PresetBrowser::HitTest(const CPoint& p) const {
    // Tests run in a fixed order and the first match wins: close, the save-mode controls, the NEW
    // button, the path, folder rows, the back row, then file rows. A point outside the panel gives
    // the empty part.
    const Layout l = ComputeLayout();
    if (!l.g.panel.pointInside(p)) return {};
    if (l.g.close.pointInside(p)) return {kClose, -1};
    if (IsSaveMode()) {
        if (l.nameField.pointInside(p)) return {kNameField, -1};
        if (l.saveButton.pointInside(p)) return {kSave, -1};
        if (l.defaultLink.pointInside(p)) return {kDefault, -1};
    }
    if (l.g.newButton.pointInside(p)) return {kNewFolder, -1};
    // The path is clickable only when going up is allowed and there is text to click.
    if (canGoUp && !pathText.empty() && l.pathClick.pointInside(p)) return {kPath, -1};
    if (const RowHit h = folderRowAt(l.g, p); h.row >= 0) return {h.onCross ? kFolderDelete : kFolderRow, h.row};
    if (nestedListing && canGoUp && l.g.backRow.pointInside(p)) return {kBack, -1};
    if (const RowHit h = fileRowAt(l.fileList, p); h.row >= 0) return {h.onCross ? kFileDelete : kFileRow, h.row};
    return {};
}

void PresetBrowser::paint(DrawContext& context) {
    if (!open) return;
    const Layout l = ComputeLayout();
    const CRect& P = l.g.panel;
    DrawBrowserBackdrop(context, getViewSize(), P);
    DrawBrowserTitle(context, {P.left + 18, P.top + 8, P.right - 18, P.top + 44},
                     IsSaveMode() ? "SAVE PRESET AS" : "LOAD PRESET");
    if (IsSaveMode()) {
        context.fillRoundRect(l.nameField, 4, colorBytes(18, 21, 27, 255));
        StrokeRoundRectInset(context, l.nameField, colorBytes(99, 109, 120, 140), 4, 1);
        context.setFont(segoeSemiboldFont(10.6));
        context.setFontColor(colorBytes(127, 133, 146, 255));
        DrawTrackedText(context, "Default", l.defaultLink, kLeftText, 0.9);
        // Pressed Save shows the full accent, otherwise it is slightly see-through; an armed
        // overwrite replaces both faces and changes the label.
        ui::Color face = pressedIs(kSave) ? kBrowserAccent : kBrowserAccent.withAlpha(217 / 255.0);
        if (overwriteArmed) face = colorBytes(255, 59, 48, 217);
        context.fillRoundRect(l.saveButton, 3, face);
        StrokeRoundRectInset(context, l.saveButton, colorBytes(138, 143, 152, 26), 3, 1);
        context.setFont(segoeSemiboldFont(11.2));
        context.setFontColor(colorBytes(0, 0, 0, 255));
        context.drawString(overwriteArmed ? "overwrite ?" : "Save", l.saveButton, kCenterText);
    }
    drawColumnsFrame(context, l.g, l.pathText, pressedIs(kClose));
    DrawBrowserSmallButton(context, l.g.newButton, "NEW", pressedIs(kNewFolder));
    context.drawLine({l.g.colSplit, P.top + 52}, {l.g.colSplit, P.bottom - 8}, colorBytes(118, 126, 136, 51), 1);

    BrowserListStyle folders;
    DrawBrowserList(context, l.g, l.g.folderList, folderRows, folderScroll, folders,
                    [&](int i, const Row&) { return i == selectedFolder || pressedIs(kFolderRow, i); });
    if (nestedListing) DrawBrowserBackRow(context, l.g.backRow, canGoUp);
    BrowserListStyle files;
    files.fileList = true;
    files.emptyText = "No presets";
    // A file row is lit when it is not a folder and its label equals currentName, or while it is
    // pressed.
    DrawBrowserList(context, l.g, l.fileList, fileRows, fileScroll, files, [&](int i, const Row& row) {
        return (!row.isFolder && row.label == currentName) || pressedIs(kFileRow, i);
    });
}

void PresetBrowser::onMouseWheelEvent(MouseWheel& event) {
    if (!open || event.deltaY == 0 || !std::isfinite(event.deltaY)) return;
    // 36 per wheel step; precise deltas are divided by 3 first, so a precise 1.5 scrolls 18 and a
    // plain 1 scrolls 36.
    const double amount = 36 * (event.precise ? event.deltaY / 3 : event.deltaY);
    const Layout l = ComputeLayout();
    // When scrollListAt reports false the event is left unconsumed and nothing is redrawn.
    if (!scrollListAt(l.g, l.fileList, event.where, amount)) return;
    event.consumed = true;
    invalid();
}

MouseResult PresetBrowser::onMouseDown(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    if (!event.left) return kMouseEventHandled;
    // A click outside the panel closes the browser and reports it through onClose.
    if (!ComputeLayout().g.panel.pointInside(event.where)) {
        Close();
        if (auto callback = onClose) callback();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    pressedPart = HitTest(event.where);
    pressedInside = true;
    // The name field's own text control takes that click.
    if (pressedPart.kind == kNameField) pressedPart = {};
    else invalid();
    return kMouseEventHandled;
}

MouseResult PresetBrowser::onMouseMoved(const MouseEvent& event) {
    if (!open || !event.left) return kMouseEventNotHandled;
    return followPress(event.where);
}

MouseResult PresetBrowser::onMouseUp(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    Part taken;
    if (releasePress(event.where, taken)) activate(taken);
    return kMouseEventHandled;
}

MouseResult PresetBrowser::onMouseCancel() {
    forgetPress();
    invalid();
    return kMouseEventHandled;
}

void PresetBrowser::activate(const Part& part) {
    // Any activated part other than Save disarms the overwrite look, so a press elsewhere in save
    // mode drops the armed state.
    if (IsSaveMode() && part.kind != kSave && overwriteArmed) {
        overwriteArmed = false;
        invalid();
    }
    switch (part.kind) {
    case kClose:
        // Close runs only while open, but onClose is called either way.
        if (open) Close();
        call(onClose);
        break;
    case kSave: call(onSave); break;
    case kDefault: call(onDefault); break;
    case kNewFolder: call(onNewFolder); break;
    // The path and the back row both call onUp.
    case kPath:
    case kBack: call(onUp); break;
    case kFolderRow: callRow(onSelectFolder, part.index); break;
    case kFolderDelete: callRow(onDeleteFolder, part.index); break;
    case kFileRow: callRow(onActivateEntry, part.index); break;
    case kFileDelete: callRow(onDeleteEntry, part.index); break;
    default: break;
    }
}

} // namespace kep::vst3::winui
