/*
 * Draws and drives a sample browser overlay. Folders sit in a left column and the current folder's
 * entries on the right, with a path and back row for going up, channel and audition buttons, and a
 * monitor-level meter. The owner pushes state in with SetRows, SetAutoAudition, SetMonitorLevel
 * and SetStatusText. HitTest maps a press to a Part, followPress and releasePress track it, and
 * activate turns a completed press into an owner callback. Meter drags, wheel turns and double
 * clicks only request a level through onMonitorLevel; the meter moves once the owner calls
 * SetMonitorLevel.
 */
#include "vst3/winui/Dialogs/LoadSampleDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

LoadSampleDialog::LoadSampleDialog(const CRect& size) : BrowserDialog(size) {}

void LoadSampleDialog::SetRows(std::vector<Row>&& folders, std::vector<Row>&& files, int32_t selected,
                               const std::string& name, const std::string& path, bool goUp) {
    takeRows(std::move(folders), std::move(files), selected, name);
    // The path and whether going up is possible feed HitTest, which enables the path and back
    // targets only when canGoUp is set.
    pathText = path;
    canGoUp = goUp;
    invalid();
}

void LoadSampleDialog::SetRows(std::vector<LoadSampleRow> folders, std::vector<LoadSampleRow> files, int selected,
                               const std::string& name, const std::string& path, bool goUp) {
    // Moves labels and details out of the rows; they are taken by value, so the caller's own
    // vectors are not moved from.
    auto convert = [](std::vector<LoadSampleRow>& rows) {
        std::vector<Row> out;
        out.reserve(rows.size());
        for (LoadSampleRow& r : rows) out.push_back({std::move(r.label), std::move(r.detail), r.isFolder, r.removable});
        return out;
    };
    SetRows(convert(folders), convert(files), selected, name, path, goUp);
}

void LoadSampleDialog::SetAutoAudition(bool on) {
    // Each setter returns early on an unchanged value, so repeated updates cause no repaint.
    if (on == auditionEnabled) return;
    auditionEnabled = on;
    invalid();
}

void LoadSampleDialog::SetMonitorLevel(int level) {
    if (level == monitorLevel) return;
    monitorLevel = level;
    invalid();
}

void LoadSampleDialog::ScrollFileRowIntoView(int row) { showFileRow(ComputeLayout().fileList, row); }

void LoadSampleDialog::SetStatusText(const std::string& text) {
    if (text == channelText) return;
    channelText = text;
    invalid();
}

void LoadSampleDialog::Open(int32_t slot) {
    // slotIndex only labels the title, which shows slotIndex + 1.
    slotIndex = slot;
    showOverlay();
}

void LoadSampleDialog::Close() { hideOverlay(); }

LoadSampleDialog::Layout LoadSampleDialog::ComputeLayout() const {
    // Every rectangle is a fixed pixel offset from the panel that BrowserGeometry gives for the
    // current view size; this layout is not scaled.
    Layout l{BrowserGeometry(getViewSize()), {}, {}, {}, {}, {}, {}, {}, {}};
    const CRect& P = l.g.panel;
    l.title = {P.left + 18, P.top + 8, P.right - 203, P.top + 44};
    l.meter = {P.right - 195, P.top + 18, P.right - 117, P.top + 34};
    // Drags and wheel turns use this enlarged meterGrab area, not the drawn meter.
    l.meterGrab = l.meter.extend(6, 6);
    l.channel = {P.right - 111, P.top + 60, P.right - 53, P.top + 84};
    l.audition = {P.right - 47, P.top + 60, P.right - 18, P.top + 84};
    l.pathText = {l.g.colSplit + 56, P.top + 52, P.right - 119, P.top + 92};
    // The path's click area is built from pathText, so it changes whenever SetRows gives a new
    // path.
    l.pathClick = BrowserGeometry::PathClickRect(l.g.filesHeader, l.g.colSplit + 56, P.right - 119, pathText);
    l.fileList = {l.g.colSplit, P.top + 128, P.right - 8, P.bottom - 8};
    return l;
}

LoadSampleDialog::Part LoadSampleDialog::HitTest(const CPoint& p) const {
    const Layout l = ComputeLayout();
    // The order of the checks settles overlaps: close, ADD, channel, audition, then the path and
    // back row when going up is possible, then folder rows and file rows. A point in the panel
    // that hits none of these gets a default-constructed Part.
    if (!l.g.panel.pointInside(p)) return {};
    if (l.g.close.pointInside(p)) return {kClose, -1};
    if (l.g.newButton.pointInside(p)) return {kAdd, -1};
    if (l.channel.pointInside(p)) return {kChannel, -1};
    if (l.audition.pointInside(p)) return {kAudition, -1};
    if (canGoUp) {
        if (!pathText.empty() && l.pathClick.pointInside(p)) return {kPath, -1};
        if (l.g.backRow.pointInside(p)) return {kBack, -1};
    }
    // A hit on a row's delete cross maps to the delete part for the same row index.
    if (const RowHit h = folderRowAt(l.g, p); h.row >= 0) return {h.onCross ? kFolderDelete : kFolderRow, h.row};
    if (const RowHit h = fileRowAt(l.fileList, p); h.row >= 0) return {h.onCross ? kFileDelete : kFileRow, h.row};
    return {};
}

std::string LoadSampleDialog::LevelText(int32_t level) {
    // The level is a percentage turned into decibels, so 50 gives 20 · log10(0.5) ≈ −6.0 dB and 10
    // gives −20.0 dB. Below 1 shows −inf and 100 or more shows 0.0 dB, so log10 never sees zero.
    if (level < 1) return "-inf dB";
    if (level >= 100) return "0.0 dB";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", 20 * std::log10(level / 100.0));
    return text;
}

void LoadSampleDialog::paint(DrawContext& context) {
    if (!open) return;
    const Layout l = ComputeLayout();
    const CRect& P = l.g.panel;
    DrawBrowserBackdrop(context, getViewSize(), P);
    DrawBrowserTitle(context, l.title, "LOAD SAMPLE " + std::to_string(slotIndex + 1));
    // The meter is drawn only while audition is on. Its fill is the level's fraction of the meter
    // width, at least 2 pixels whenever the level is 1 or more.
    if (auditionEnabled) {
        context.fillRoundRect(l.meter, 2, colorBytes(14, 16, 19, 255));
        const double f = std::clamp(monitorLevel / 100.0, 0.0, 1.0);
        if (f > 0) {
            context.fillRoundRect(CRect::fromSize(l.meter.left, l.meter.top, std::max(2.0, f * l.meter.getWidth()),
                                                  l.meter.getHeight()),
                                  2, kBrowserAccent);
        }
        StrokeRoundRectInset(context, l.meter, colorBytes(99, 109, 120, 89), 2, 1);
        context.setFont(segoeSemiboldFont(8.6));
        context.setFontColor(colorBytes(51, 52, 54, 255));
        DrawTrackedTextCentered(context, LevelText(monitorLevel), l.meter, 0.2);
    }
    const CRect& header = l.g.filesHeader;
    drawColumnsFrame(context, l.g, {header.left + 56, header.top, header.right - 111, header.bottom}, pressedIs(kClose));
    DrawBrowserSmallButton(context, l.g.newButton, "ADD", pressedIs(kAdd));

    const bool channelLit = pressedIs(kChannel);
    context.fillRoundRect(l.channel, 2, channelLit ? kBrowserAccent : colorBytes(26, 29, 37, 255));
    StrokeRoundRectInset(context, l.channel, colorBytes(99, 109, 120, 140), 2, 1);
    context.setFont(segoeSemiboldFont(10.2));
    context.setFontColor(channelLit ? colorBytes(16, 16, 18, 255) : colorBytes(194, 200, 209, 235));
    context.drawString(channelText, l.channel, kCenterText);

    // Audition stays lit while it is enabled, not only while pressed.
    const bool auditionLit = auditionEnabled || pressedIs(kAudition);
    context.fillRoundRect(l.audition, 2, auditionLit ? kBrowserAccent : colorBytes(26, 29, 37, 255));
    StrokeRoundRectInset(context, l.audition, colorBytes(99, 109, 120, 140), 2, 1);
    const ui::Color icon = auditionLit ? colorBytes(16, 16, 18, 255) : colorBytes(127, 133, 146, 255);
    const CPoint c = l.audition.getCenter();
    context.fillRect({c.x - 6, c.y - 3, c.x - 2, c.y + 3}, icon);
    ui::Path cone;
    cone.moveTo({c.x - 2, c.y - 3}).lineTo({c.x + 1, c.y - 6}).lineTo({c.x + 1, c.y + 6}).lineTo({c.x - 2, c.y + 3}).close();
    context.fillPath(cone, icon);
    // Draws a speaker: a small box, a cone, and two arcs spanning ±50° around a point just right
    // of it.
    constexpr double kDegrees = 3.14159265358979323846 / 180.0;
    for (double radius : {3.0, 6.0}) {
        ui::Path wave;
        wave.arc({c.x + 2, c.y}, radius, -50 * kDegrees, 50 * kDegrees, true);
        context.strokePath(wave, icon, 1.2);
    }

    context.drawLine({l.g.colSplit, P.top + 52}, {l.g.colSplit, P.bottom - 8}, colorBytes(118, 126, 136, 51), 1);
    BrowserListStyle folders;
    folders.shortFolderText = true;
    folders.folderCrossInTextColour = true;
    folders.detailOnEveryRow = true;
    // A folder row is highlighted when it is the selected folder or is being pressed.
    DrawBrowserList(context, l.g, l.g.folderList, folderRows, folderScroll, folders,
                    [&](int i, const Row&) { return i == selectedFolder || pressedIs(kFolderRow, i); });
    DrawBrowserBackRow(context, l.g.backRow, canGoUp);
    BrowserListStyle files;
    files.fileList = true;
    files.emptyText = "No samples";
    files.soundIcon = true;
    files.fileCrossReach = 4;
    files.crossOnDeletableFolders = true;
    files.detailOnEveryRow = true;
    // A file row is highlighted while pressed, or when it is not a folder and its label matches
    // currentName.
    DrawBrowserList(context, l.g, l.fileList, fileRows, fileScroll, files, [&](int i, const Row& row) {
        return (!row.isFolder && row.label == currentName) || pressedIs(kFileRow, i);
    });
}

void LoadSampleDialog::askLevel(int32_t level) {
    // Only asks the owner; monitorLevel itself is not changed here.
    if (level == monitorLevel) return;
    if (auto callback = onMonitorLevel) callback(level);
}

void LoadSampleDialog::onMouseWheelEvent(MouseWheel& event) {
    if (!open) return;
    // Wheel events are consumed whenever the dialog is open, even when nothing scrolls, so the
    // view behind it does not scroll.
    event.consumed = true;
    if (event.deltaY == 0 || !std::isfinite(event.deltaY)) return;
    // Precise wheel deltas are divided by three.
    const double d = event.precise ? event.deltaY / 3 : event.deltaY;
    const Layout l = ComputeLayout();
    if (auditionEnabled && l.meterGrab.pointInside(event.where)) {
        // Over the meter, wheel movement builds up a fractional remainder, and whole steps change
        // the level. One unit of delta is 100/48 ≈ 2.08 steps, or 100/144 ≈ 0.69 with Shift. A
        // delta of 1 adds 2.08, so a rise of 2 is requested and 0.08 is kept for the next turn.
        wheelRemainder += d * (event.modifiers.has(ui::kShift) ? 100.0 / 144.0 : 100.0 / 48.0);
        const double whole = std::trunc(wheelRemainder);
        wheelRemainder -= whole;
        if (whole != 0) askLevel(static_cast<int32_t>(std::clamp(monitorLevel + whole, 0.0, 100.0)));
        return;
    }
    // Elsewhere the wheel scrolls the list under the pointer by 36 pixels per unit of delta,
    // repainting only when scrollListAt reports a change.
    if (scrollListAt(l.g, l.fileList, event.where, 36 * d)) invalid();
}

MouseResult LoadSampleDialog::onMouseDown(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    if (!event.left) return kMouseEventHandled;
    const Layout l = ComputeLayout();
    // A press outside the panel hides the dialog and calls onClose, as a completed press on the
    // close button does.
    if (!l.g.panel.pointInside(event.where)) {
        if (open) Close();
        if (auto callback = onClose) callback();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // A press on the meter starts a level drag, remembering the start point and level. The level
    // changes only on later moves.
    if (auditionEnabled && l.meterGrab.pointInside(event.where)) {
        levelDragging = true;
        levelDragMoved = false;
        dragStart = event.where;
        levelAtDragStart = monitorLevel;
        return kMouseEventHandled;
    }
    // Any other press in the panel records the Part under it, possibly the default Part, to be
    // compared again on release.
    pressedPart = HitTest(event.where);
    pressedInside = true;
    invalid();
    return kMouseEventHandled;
}

MouseResult LoadSampleDialog::onMouseMoved(const MouseEvent& event) {
    if (!open || !event.left) return kMouseEventNotHandled;
    if (levelDragging) {
        // Moving right or up raises the level: 150 pixels right or 240 pixels up add 100. Moving
        // 30 pixels right and 24 up gives lround(100 · (0.2 + 0.1)) = 30, so the owner is asked
        // for the start level plus 30, clamped to 0..100.
        const long delta = std::lround(100 * ((event.where.x - dragStart.x) / 150 + (event.where.y - dragStart.y) / -240));
        if (delta == 0) return kMouseEventHandled;
        levelDragMoved = true;
        askLevel(std::clamp(levelAtDragStart + static_cast<int32_t>(delta), 0, 100));
        return kMouseEventHandled;
    }
    return followPress(event.where);
}

MouseResult LoadSampleDialog::onMouseUp(const MouseEvent& event) {
    if (levelDragging) {
        const bool moved = levelDragMoved;
        levelDragging = levelDragMoved = false;
        // A meter click without movement counts toward a double click. A second such click within
        // kDoubleClickMs asks for kDefaultMonitorLevel and resets the timer, so a third click
        // starts over.
        if (!moved) {
            const double now = static_cast<double>(event.timeMs);
            if (now - lastLevelClickMs < kDoubleClickMs) {
                lastLevelClickMs = 0;
                askLevel(kDefaultMonitorLevel);
            } else {
                lastLevelClickMs = now;
            }
        }
        return kMouseEventHandled;
    }
    Part taken;
    // The Part is acted on only when releasePress returns true, using the Part it fills in.
    if (releasePress(event.where, taken)) activate(taken);
    return kMouseEventHandled;
}

MouseResult LoadSampleDialog::onMouseCancel() {
    // Cancelling drops the pressed part and any level drag without acting on them.
    forgetPress();
    levelDragging = false;
    invalid();
    return kMouseEventHandled;
}

void LoadSampleDialog::activate(const Part& part) {
    switch (part.kind) {
    case kClose:
        // Hides the dialog before calling onClose, the same order as an outside press.
        if (open) Close();
        call(onClose);
        break;
    case kAdd: call(onAddFolder); break;
    case kChannel: call(onToggleChannel); break;
    case kAudition: call(onToggleAudition); break;
    // The path and the back row both call onUp.
    case kPath:
    case kBack: call(onUp); break;
    case kFolderRow: callRow(onSelectFolder, part.index); break;
    case kFolderDelete: callRow(onRemoveFolder, part.index); break;
    case kFileRow: callRow(onActivateEntry, part.index); break;
    case kFileDelete: callRow(onDeleteEntry, part.index); break;
    default: break;
    }
}

} // namespace kep::vst3::winui
