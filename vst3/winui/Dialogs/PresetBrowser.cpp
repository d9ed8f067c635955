#include "vst3/winui/Dialogs/PresetBrowser.h"

#include <algorithm>
#include <cmath>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
}

PresetBrowser::PresetBrowser(const CRect& size) : Widget(size) { setVisible(false); }

void PresetBrowser::Open(int newMode, std::vector<Row> folders, std::vector<Row> files, int selected,
                         const std::string& name) {
    mode = newMode;
    folderRows = std::move(folders);
    fileRows = std::move(files);
    selectedFolder = selected;
    currentName = name;
    overwriteArmed = false;
    folderScroll = fileScroll = 0;
    open = true;
    setVisible(true);
    setMouseEnabled(true);
    invalid();
}

void PresetBrowser::SetRows(std::vector<Row> folders, std::vector<Row> files, int selected, const std::string& name) {
    folderRows = std::move(folders);
    fileRows = std::move(files);
    selectedFolder = selected;
    currentName = name;
    invalid();
}

void PresetBrowser::SetLocation(bool nested, bool goUp, const std::string& path) {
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

void PresetBrowser::ScrollFileRowIntoView(int row) {
    if (row < 0 || row >= static_cast<int>(fileRows.size())) return;
    const double scroll = BrowserGeometry::ScrollToShow(ComputeLayout().fileList, fileRows.size(), fileScroll, row);
    if (scroll == fileScroll) return;
    fileScroll = scroll;
    invalid();
}

void PresetBrowser::Close() {
    open = false;
    overwriteArmed = false;
    pressedPart = {};
    pressedInside = true;
    setVisible(false);
    invalid();
}

PresetBrowser::Layout PresetBrowser::ComputeLayout() const {
    Layout l{BrowserGeometry(getViewSize()), {}, {}, {}, {}, {}, {}};
    const CRect& P = l.g.panel;
    l.nameField = CRect::fromSize(P.left + 140, P.top + 11, 206, 30);
    l.defaultLink = CRect::fromSize(P.left + 371, P.top + 11, 55, 30);
    l.saveButton = {P.right - 205, P.top + 11, P.right - 109, P.top + 41};
    l.pathText = {l.g.colSplit + 54, P.top + 52, P.right - 18, P.top + 92};
    l.pathClick = BrowserGeometry::PathClickRect(l.g.filesHeader, l.g.colSplit + 54, P.right - 18, pathText);
    l.fileList = {l.g.colSplit, P.top + 92 + (nestedListing ? 36 : 0), P.right - 8, P.bottom - 8};
    return l;
}

PresetBrowser::Part PresetBrowser::HitTest(const CPoint& p) const {
    const Layout l = ComputeLayout();
    if (!l.g.panel.pointInside(p)) return {};
    if (l.g.close.pointInside(p)) return {kClose, -1};
    if (IsSaveMode()) {
        if (l.nameField.pointInside(p)) return {kNameField, -1};
        if (l.saveButton.pointInside(p)) return {kSave, -1};
        if (l.defaultLink.pointInside(p)) return {kDefault, -1};
    }
    if (l.g.newButton.pointInside(p)) return {kNewFolder, -1};
    if (canGoUp && !pathText.empty() && l.pathClick.pointInside(p)) return {kPath, -1};
    if (l.g.folderList.pointInside(p)) {
        const int row = BrowserGeometry::RowAt(l.g.folderList, p, folderScroll, folderRows.size());
        if (row >= 0) {
            const CRect R = BrowserGeometry::RowRect(l.g.folderList, row, folderScroll);
            if (folderRows[static_cast<size_t>(row)].deletable && l.g.FolderCross(R).pointInside(p)) return {kFolderDelete, row};
            return {kFolderRow, row};
        }
    }
    if (nestedListing && canGoUp && l.g.backRow.pointInside(p)) return {kBack, -1};
    if (l.fileList.pointInside(p)) {
        const int row = BrowserGeometry::RowAt(l.fileList, p, fileScroll, fileRows.size());
        if (row >= 0) {
            const Row& r = fileRows[static_cast<size_t>(row)];
            const CRect R = BrowserGeometry::RowRect(l.fileList, row, fileScroll);
            if (r.deletable && !r.isFolder && BrowserGeometry::FileCross(l.fileList, R).pointInside(p)) return {kFileDelete, row};
            return {kFileRow, row};
        }
    }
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
        ui::Color face = pressedIs(kSave) ? kBrowserAccent : kBrowserAccent.withAlpha(217 / 255.0);
        if (overwriteArmed) face = colorBytes(255, 59, 48, 217);
        context.fillRoundRect(l.saveButton, 3, face);
        StrokeRoundRectInset(context, l.saveButton, colorBytes(138, 143, 152, 26), 3, 1);
        context.setFont(segoeSemiboldFont(11.2));
        context.setFontColor(colorBytes(0, 0, 0, 255));
        context.drawString(overwriteArmed ? "overwrite ?" : "Save", l.saveButton, kCenterText);
    }
    DrawBrowserCloseButton(context, l.g.close, pressedIs(kClose));
    StrokeRoundRectInset(context, l.g.contentFrame, colorBytes(138, 143, 152, 26), 4, 1);
    DrawBrowserHeader(context, l.g.foldersHeader, "FOLDERS");
    DrawBrowserHeader(context, l.g.filesHeader, "FILES");
    if (!pathText.empty()) {
        context.setFont(segoeSemiboldFont(10));
        context.setFontColor(colorBytes(96, 117, 148, 191));
        context.drawString(pathText, l.pathText, kLeftText);
    }
    DrawBrowserSmallButton(context, l.g.newButton, "NEW", pressedIs(kNewFolder));
    context.drawLine({l.g.colSplit, P.top + 52}, {l.g.colSplit, P.bottom - 8}, colorBytes(118, 126, 136, 51), 1);

    BrowserListStyle folders;
    DrawBrowserList(context, l.g, l.g.folderList, folderRows, folderScroll, folders,
                    [&](int i, const Row&) { return i == selectedFolder || pressedIs(kFolderRow, i); });
    if (nestedListing) DrawBrowserBackRow(context, l.g.backRow, canGoUp);
    BrowserListStyle files;
    files.fileList = true;
    files.emptyText = "No presets";
    DrawBrowserList(context, l.g, l.fileList, fileRows, fileScroll, files, [&](int i, const Row& row) {
        return (!row.isFolder && row.label == currentName) || pressedIs(kFileRow, i);
    });
}

void PresetBrowser::onMouseWheelEvent(MouseWheel& event) {
    if (!open || event.deltaY == 0 || !std::isfinite(event.deltaY)) return;
    const double amount = 36 * (event.precise ? event.deltaY / 3 : event.deltaY);
    const Layout l = ComputeLayout();
    if (l.fileList.pointInside(event.where)) {
        fileScroll = std::clamp(fileScroll - amount, 0.0, BrowserGeometry::MaxScroll(l.fileList, fileRows.size()));
    } else if (l.g.folderList.pointInside(event.where)) {
        folderScroll = std::clamp(folderScroll - amount, 0.0, BrowserGeometry::MaxScroll(l.g.folderList, folderRows.size()));
    } else {
        return;
    }
    event.consumed = true;
    invalid();
}

MouseResult PresetBrowser::onMouseDown(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    if (!event.left) return kMouseEventHandled;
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
    if (!open || pressedPart.kind == kNothing || !event.left) return kMouseEventNotHandled;
    const bool inside = HitTest(event.where) == pressedPart;
    if (inside != pressedInside) {
        pressedInside = inside;
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult PresetBrowser::onMouseUp(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    const Part taken = pressedPart;
    pressedPart = {};
    pressedInside = true;
    if (taken.kind == kNothing) return kMouseEventHandled;
    invalid();
    if (HitTest(event.where) == taken) activate(taken);
    return kMouseEventHandled;
}

MouseResult PresetBrowser::onMouseCancel() {
    pressedPart = {};
    pressedInside = true;
    invalid();
    return kMouseEventHandled;
}

void PresetBrowser::activate(const Part& part) {
    if (IsSaveMode() && part.kind != kSave && overwriteArmed) {
        overwriteArmed = false;
        invalid();
    }
    auto run = [](const std::function<void()>& f) {
        if (auto copy = f) copy();
    };
    auto runRow = [&](const std::function<void(int)>& f) {
        if (auto copy = f) copy(part.index);
    };
    switch (part.kind) {
    case kClose:
        if (open) Close();
        run(onClose);
        break;
    case kSave: run(onSave); break;
    case kDefault: run(onDefault); break;
    case kNewFolder: run(onNewFolder); break;
    case kPath:
    case kBack: run(onUp); break;
    case kFolderRow: runRow(onSelectFolder); break;
    case kFolderDelete: runRow(onDeleteFolder); break;
    case kFileRow: runRow(onActivateEntry); break;
    case kFileDelete: runRow(onDeleteEntry); break;
    default: break;
    }
}

} // namespace kep::vst3::winui
