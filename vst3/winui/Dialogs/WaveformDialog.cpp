/*
 * Shows an audio buffer as a dialog with a selection, a zoomable view, a playhead and editing
 * controls. The setters copy the owner's state in and request a redraw only when something
 * changed. User actions mostly do not change that state directly: markers, gain, monitor level,
 * play and buttons fire callbacks, and the owner then pushes new values back through the setters.
 * `zoom` and `centre` define a VisibleWindow of frames that FrameToX, drawing, marker hit testing
 * and panning all share. onMouseDown picks either a `pressedButton` or a `dragKind`, onMouseMoved
 * acts on it, and onMouseUp clears both; Close also stops a play hold that never got its release.
 */
#include "vst3/winui/Dialogs/WaveformDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {

const ui::Color kAccent = rgba(0xBCB6A3FF);
const ui::Color kFace = rgba(0x1D1F27FF);
const ui::Color kLitText = rgba(0x101012FF);
const ui::Color kText = rgba(0x7F8592FF);

// Copies the std::function and calls the copy only when it is non-empty, so an empty handler is
// simply skipped.
template <class F, class... Args>
void run(const F& f, Args... args) {
    if (auto copy = f) copy(args...);
}

} // namespace

// The dialog starts hidden and stays hidden until Open makes it visible.
WaveformDialog::WaveformDialog(const CRect& size) : Widget(size) { setVisible(false); }

void WaveformDialog::SetTitle(const std::string& text) {
    if (text == title) return;
    title = text;
    invalid();
}

void WaveformDialog::SetUndoInfo(bool undo, bool redo, const std::string& label, int32_t level) {
    if (undo == canUndo && redo == canRedo && label == historyLabel && level == historyLevel) return;
    canUndo = undo;
    canRedo = redo;
    historyLabel = label;
    historyLevel = level;
    invalid();
}

// A new total means new material, so the view resets to full zoom centred on the selection; with
// the same total only the selection moves and the current zoom is kept.
void WaveformDialog::SetSelection(int32_t newTotal, int32_t start, int32_t end) {
    if (newTotal != total) {
        total = newTotal;
        selectionStart = start;
        selectionEnd = end;
        zoom = 1.0;
        // Centres on the selection's midpoint; for example, start 100 and end 300 give centre 200.
        centre = (static_cast<double>(start) + end) / 2;
        invalid();
    } else if (start != selectionStart || end != selectionEnd) {
        selectionStart = start;
        selectionEnd = end;
        invalid();
    }
}

void WaveformDialog::SetGainDb(int32_t db) {
    if (db == gain) return;
    gain = db;
    invalid();
}

void WaveformDialog::SetSampleBytes(uint64_t bytes) {
    if (bytes == sampleBytes) return;
    sampleBytes = bytes;
    invalid();
}

void WaveformDialog::SetMonitor(int32_t level, bool barShown) {
    if (level == monitorLevel && barShown == monitorBarShown) return;
    monitorLevel = level;
    monitorBarShown = barShown;
    invalid();
}

// New audio resets the view to full zoom centred on the current selection, the same as a total
// change.
void WaveformDialog::SetAudio(std::vector<float> newFrames, int32_t rate) {
    frames = std::move(newFrames);
    sampleRate = rate;
    zoom = 1.0;
    centre = (static_cast<double>(selectionStart) + selectionEnd) / 2;
    invalid();
}

void WaveformDialog::SetPlayhead(double frame) {
    // While playing, moves of less than half a frame skip the redraw because they would not
    // visibly move the line.
    if (playing && std::abs(frame - playhead) < 0.5) return;
    playing = true;
    playhead = frame;
    invalid();
}

void WaveformDialog::ClearPlayhead() {
    // A playhead of -1 together with `playing` false means there is no playhead to draw.
    if (!playing && playhead == -1) return;
    playing = false;
    playhead = -1;
    invalid();
}

// Unlike Close, Open has no early return: each call clears any drag and press and resets the view
// to full zoom on the selection.
void WaveformDialog::Open() {
    open = true;
    dragKind = kNoDrag;
    pressedButton = kNoButton;
    zoom = 1.0;
    centre = (static_cast<double>(selectionStart) + selectionEnd) / 2;
    setVisible(true);
    setMouseEnabled(true);
    invalid();
}

void WaveformDialog::Close() {
    if (!open) return;
    open = false;
    // Read before `dragKind` is reset, since the reset would lose whether play was being held.
    const bool wasPlaying = dragKind == kPlayHeld;
    dragKind = kNoDrag;
    pressedButton = kNoButton;
    setVisible(false);
    invalid();
    // A hold that never sees its release must not leave the audition running.
    if (wasPlaying) run(onPlay, false);
}

WaveformDialog::Layout WaveformDialog::ComputeLayout() const {
    const CRect v = getViewSize();
    const double W = v.getWidth(), H = v.getHeight();
    // The panel is 80% of the view width and a fixed 301.5 tall, centred; for example, with W =
    // 1000 it spans from v.left+100 to v.left+900.
    const double L = v.left + (W - 0.8 * W) / 2, T = v.top + (H - 301.5) / 2, R = L + 0.8 * W, B = T + 301.5;
    Layout l;
    l.panel = {L, T, R, B};
    // The top-row controls are placed leftwards from the panel's right edge, so they keep their
    // positions when the width changes.
    l.close = {R - 99, T + 11, R - 18, T + 41};
    l.redo = {R - 151, T + 11, R - 107, T + 41};
    l.undo = {R - 203, T + 11, R - 159, T + 41};
    l.saveSelection = {R - 371, T + 11, R - 211, T + 41};
    l.historyLabel = {R - 489, T + 11, R - 379, T + 41};
    // The title takes whatever space remains left of the history label, up to R-497.
    l.title = {L + 18, T + 8, R - 497, T + 44};
    l.waveform = {L + 20, T + 56, R - 20, T + 180};
    l.infoLine = {L + 20, T + 183, R - 20, T + 194};
    l.monitorBar = {L + 20, T + 193, L + 98, T + 209};
    l.play = {L + 20, T + 212, L + 98, T + 285};
    l.gainLabel = {L + 110, T + 212, L + 180, T + 242};
    l.gainBox = {L + 192, T + 212, L + 288, T + 242};
    l.nameLabel = {L + 300, T + 212, L + 338, T + 242};
    l.nameBox = {L + 350, T + 212, L + 538, T + 242};
    l.resampleLabel = {L + 110, T + 255, L + 180, T + 285};
    // Four rate buttons 67.6 wide at a pitch of 79.6; the last one ends at L+498.4, which leaves
    // 12 before `reduceRate` at L+510.4.
    for (int k = 0; k < 4; ++k) l.rates[static_cast<size_t>(k)] = {L + 192 + 79.6 * k, T + 255, L + 259.6 + 79.6 * k, T + 285};
    l.reduceRate = {L + 510.4, T + 255, L + 663.8, T + 285};
    l.trim = {L + 675.8, T + 255, L + 730.2, T + 285};
    return l;
}

// Caps zoom so the window never holds fewer than 16 frames; for example, a total of 1600 allows
// zoom up to 100, and any total of 16 or less allows only 1.
double WaveformDialog::MaxZoom() const { return std::max(1.0, std::max(1.0, static_cast<double>(total)) / 16); }

WaveformDialog::Window WaveformDialog::VisibleWindow() const {
    const double T = std::max(1.0, static_cast<double>(total));
    // Clamps the effective zoom to [1, T/16] with the same limit as MaxZoom.
    const double effective = zoom < 1 ? 1 : std::min(zoom, std::max(1.0, T / 16));
    const double count = std::max(1.0, T / effective);
    // Clamps centre into [0, T], steps back half a window, and then keeps the window inside [0,
    // T-count]; for example, with T = 1000 and zoom 4 (count 250), centre 50 gives first 0 and
    // centre 990 gives first 750.
    const double first = std::clamp(std::clamp(centre, 0.0, T) - count / 2, 0.0, std::max(0.0, T - count));
    return {first, count};
}

double WaveformDialog::FrameToX(double frame) const {
    const CRect area = ComputeLayout().waveform;
    const Window w = VisibleWindow();
    // Maps frames linearly onto the waveform width; frames outside the window land left or right
    // of the area.
    return (frame - w.first) / std::max(1.0, w.count) * area.getWidth() + area.left;
}

int32_t WaveformDialog::MarkerAt(double x) const {
    // With no frames there is nothing to grab.
    if (total <= 0) return kNoDrag;
    const CRect area = ComputeLayout().waveform;
    const double xe = FrameToX(selectionEnd), xs = FrameToX(selectionStart);
    const bool endVisible = xe >= area.left && xe <= area.right;
    const bool startVisible = xs >= area.left && xs <= area.right;
    // Markers that meet at the first or the last frame can always be pulled apart.
    if (endVisible && std::abs(x - xe) <= kMarkerReach) return selectionStart >= total - 1 ? kStartMarker : kEndMarker;
    // The start marker is tested after the end marker, so when both are within reach the end
    // marker wins, except in the cases the comment above describes.
    if (startVisible && std::abs(x - xs) <= kMarkerReach) return selectionEnd < 2 ? kEndMarker : kStartMarker;
    // A marker scrolled out of view is grabbed at the tip of its ghost handle, 9 px inside the
    // edge where drawWaveformArea draws it.
    if (!endVisible && std::abs(x - (area.right - 9)) <= kMarkerReach) return kEndMarker;
    if (!startVisible && std::abs(x - (area.left + 9)) <= kMarkerReach) return kStartMarker;
    return kNoDrag;
}

std::string WaveformDialog::LevelText(int32_t level) {
    if (level <= 0) return "-inf dB";
    if (level >= 100) return "0.0 dB";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", 20 * std::log10(level / 100.0));
    return text;
}

// Uses decimal units: 999999 bytes prints "1000 KB" and 1500000 prints "1.5 MB".
std::string WaveformDialog::SizeText(uint64_t bytes) {
    char text[48];
    if (bytes < 1000000) std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1000);
    else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1000000);
    return text;
}

CRect WaveformDialog::buttonRect(const Layout& l, int32_t button) const {
    switch (button) {
    case kClose: return l.close;
    case kUndo: return l.undo;
    case kRedo: return l.redo;
    case kSaveSelection: return l.saveSelection;
    case kHistoryLabel: return l.historyLabel;
    case kReduceRate: return l.reduceRate;
    case kTrim: return l.trim;
    default:
        // The four rate buttons are the consecutive ids kRate0 to kRate0+3, which index `rates`
        // directly.
        if (button >= kRate0 && button < kRate0 + 4) return l.rates[static_cast<size_t>(button - kRate0)];
        return {};
    }
}

void WaveformDialog::drawTextButton(DrawContext& context, const CRect& rect, const std::string& text, int32_t button,
                                    bool enabled, const ui::Font& font, double spacing) const {
    const bool lit = pressedButton == button && pressedInside;
    context.fillRoundRect(rect, 3, lit ? kAccent : kFace);
    ui::Color colour = lit ? kLitText : kText;
    // Disabled buttons keep their face and only dim their text to alpha 89/255.
    if (!enabled) colour = colour.withAlpha(89 / 255.0);
    context.setFont(font);
    context.setFontColor(colour);
    // A positive spacing draws letter-tracked text; otherwise the text is drawn plainly and
    // centred.
    if (spacing > 0) DrawTrackedTextCentered(context, text, rect, spacing);
    else context.drawString(text, rect, kCenterText);
}

void WaveformDialog::paint(DrawContext& context) {
    if (!open) return;
    const Layout l = ComputeLayout();
    context.fillRect(getViewSize(), rgba(0x000000CC));
    context.fillRoundRect(l.panel, 4, rgba(0x141518FF));
    StrokeRoundRectInset(context, l.panel, rgba(0x7C849066), 4, 1);

    context.setFont(segoeBoldFont(10.6));
    context.setFontColor(rgba(0xDBDFE6D9));
    DrawTrackedText(context, title, l.title, kLeftText, 1.3);
    // A history level of 0 hides the label, and onMouseDown also leaves it out of hit testing;
    // level 2 gets the reddish colour.
    if (historyLevel != 0) {
        context.setFont(segoeSemiboldFont(8.6));
        context.setFontColor(historyLevel == 2 ? rgba(0xCB585BFF) : rgba(0x8A929E80));
        DrawTrackedText(context, historyLabel, l.historyLabel, kRightText, 0.35);
    }
    drawTextButton(context, l.saveSelection, "SAVE SELECTION AS...", kSaveSelection, true, segoeBoldFont(10.4), 0.8);
    // Undo and redo share one loop; each draws an arrow glyph instead of text and dims it when
    // that step is unavailable.
    for (const bool undo : {true, false}) {
        const int32_t button = undo ? kUndo : kRedo;
        const CRect r = undo ? l.undo : l.redo;
        const bool lit = pressedButton == button && pressedInside;
        context.fillRoundRect(r, 3, lit ? kAccent : kFace);
        ui::Color colour = lit ? kLitText : kText;
        if (!(undo ? canUndo : canRedo)) colour = colour.withAlpha(89 / 255.0);
        const CPoint c = r.getCenter();
        DrawUndoRedoArrow(context, {c.x - 6, c.y - 6, c.x + 6, c.y + 6}, undo, colour, 1.5);
    }
    drawTextButton(context, l.close, "X  close", kClose, true, segoeSemiboldFont(11.2), 0);

    drawWaveformArea(context, l);
    drawInfoLine(context, l.infoLine);

    // The play button is lit by `playing`, which SetPlayhead sets, rather than by the press
    // itself.
    context.fillRoundRect(l.play, 3, playing ? kAccent : kFace);
    context.setFontColor(playing ? kLitText : kText);
    // Splits the button 6 px below its middle, with the glyph above and the tracked "PLAY" label
    // below.
    const double split = l.play.top + l.play.getHeight() / 2 + 6;
    context.setFont(segoeBoldFont(15));
    context.drawString("\xE2\x96\xB6", {l.play.left, l.play.top, l.play.right, split}, kCenterText);
    context.setFont(segoeBoldFont(10));
    DrawTrackedTextCentered(context, "PLAY", {l.play.left, split, l.play.right, l.play.bottom}, 0.8);

    auto label = [&](const char* text, const CRect& r) {
        context.setFont(segoeBoldFont(10.2));
        context.setFontColor(rgba(0xBCC2CBD9));
        DrawTrackedText(context, text, r, kLeftText, 0.8);
    };
    auto box = [&](const CRect& r) {
        context.fillRoundRect(r, 6, rgba(0x0E1013FF));
        StrokeRoundRectInset(context, r, rgba(0x636D784D), 6, 1);
    };
    label("GAIN", l.gainLabel);
    box(l.gainBox);
    char gainText[24];
    // The %+d format always prints a sign, so 3 becomes "+3 dB" and 0 becomes "+0 dB".
    std::snprintf(gainText, sizeof gainText, "%+d dB", gain);
    context.setFont(segoeFont(11.8));
    context.setFontColor(rgba(0xDBDFE6E6));
    context.drawString(gainText, l.gainBox, kCenterText);
    // Draws up and down chevrons 14 px in from the box's right edge; the value is changed by
    // dragging vertically in onMouseMoved.
    const double cx = l.gainBox.right - 14, cy = l.gainBox.getCenter().y;
    const ui::Color chevron = rgba(0x6D7480FF);
    context.drawLine({cx - 3, cy - 2}, {cx, cy - 5}, chevron, 1.2);
    context.drawLine({cx, cy - 5}, {cx + 3, cy - 2}, chevron, 1.2);
    context.drawLine({cx - 3, cy + 2}, {cx, cy + 5}, chevron, 1.2);
    context.drawLine({cx, cy + 5}, {cx + 3, cy + 2}, chevron, 1.2);
    label("NAME", l.nameLabel);
    box(l.nameBox);
    label("RESAMPLE", l.resampleLabel);
    for (int k = 0; k < 4; ++k) {
        // Each rate button is labelled with its kRates entry in whole kHz, and disabled when
        // RateEnabled says so.
        drawTextButton(context, l.rates[static_cast<size_t>(k)], std::to_string(kRates[static_cast<size_t>(k)] / 1000) + " KHZ",
                       kRate0 + k, RateEnabled(k), segoeBoldFont(10.4), 0.8);
    }
    drawTextButton(context, l.reduceRate, "SAVE RAM in the 80s", kReduceRate, true, segoeBoldFont(10.4), 0.8);
    drawTextButton(context, l.trim, "TRIM", kTrim, true, segoeBoldFont(10.4), 0.8);

    if (monitorBarShown) {
        const CRect& m = l.monitorBar;
        context.fillRoundRect(m, 2, rgba(0x0E1013FF));
        if (monitorLevel > 0) {
            // The fill width is proportional to the level, with a minimum of 2 px so any level
            // above 0 stays visible.
            context.fillRoundRect(CRect::fromSize(m.left, m.top, std::max(2.0, monitorLevel / 100.0 * m.getWidth()), m.getHeight()),
                                  2, kAccent);
        }
        StrokeRoundRectInset(context, m, rgba(0x636D7859), 2, 1);
        context.setFont(segoeSemiboldFont(8.6));
        context.setFontColor(rgba(0x333436FF));
        DrawTrackedTextCentered(context, LevelText(monitorLevel), m, 0.2);
    }
}

void WaveformDialog::drawWaveformArea(DrawContext& context, const Layout& l) const {
    const CRect& area = l.waveform;
    // The plot starts 18 px below the top of the area, leaving a strip for the marker handles,
    // which is the same strip where onMouseDown grabs markers.
    const CRect plot{area.left, area.top + 18, area.right, area.bottom};
    // Saves state twice, clipping first to the area and then only the waveform to the plot; the
    // restores undo these in reverse order.
    context.save();
    context.clipRect(area);
    context.fillRect(plot, rgba(0x0F1214FF));
    const Window w = VisibleWindow();
    context.save();
    context.clipRect(plot);
    drawWaveform(context, plot, w);
    context.restore();

    // Clamping the x positions makes the shading cover off-screen parts fully; a selection
    // starting before the window gives xs = left, so no left shade is drawn.
    const double xs = std::clamp(FrameToX(selectionStart), area.left, area.right);
    const double xe = std::clamp(FrameToX(selectionEnd), area.left, area.right);
    if (xs > area.left) context.fillRect({area.left, plot.top, xs, area.bottom}, rgba(0x0607099E));
    if (area.right > xe) context.fillRect({xe, plot.top, area.right, area.bottom}, rgba(0x0607099E));
    const double mid = (plot.top + plot.bottom) / 2;
    context.drawLine({area.left, mid}, {area.right, mid}, rgba(0x6F768157), 1);
    // The playhead is a 2 px bar drawn only while playing and only when there are frames.
    if (playing && playhead >= 0 && total > 0) {
        const double x = std::clamp(FrameToX(playhead), area.left, area.right);
        context.fillRect({x - 1, plot.top, x + 1, area.bottom}, rgba(0x982C2EF2));
    }
    if (total > 0) {
        const double y = area.top + 1;
        for (const bool start : {true, false}) {
            const double x = FrameToX(start ? selectionStart : selectionEnd);
            const double dir = start ? 1 : -1;
            ui::Path handle;
            // A visible marker gets a full-height line and a triangle handle pointing inwards; an
            // off-screen one gets only a faint triangle at the edge it lies beyond.
            if (x >= area.left && x <= area.right) {
                const bool dragged = dragKind == (start ? kStartMarker : kEndMarker);
                const ui::Color colour = dragged ? kAccent : rgba(0xEBEEF3EB);
                context.fillRect({x - 1, area.top + 1, x + 1, area.bottom}, colour);
                handle.moveTo({x, y}).lineTo({x + 9 * dir, y + 7}).lineTo({x, y + 14}).close();
                context.fillPath(handle, colour);
            } else {
                const double edge = start ? area.left : area.right;
                handle.moveTo({edge, y}).lineTo({edge + 9 * dir, y + 7}).lineTo({edge, y + 14}).close();
                context.fillPath(handle, rgba(0xEBEEF342));
            }
        }
    }
    context.restore();
}

void WaveformDialog::drawWaveform(DrawContext& context, const CRect& plot, const Window& w) const {
    if (frames.empty()) return;
    const int64_t F = static_cast<int64_t>(frames.size());
    // One column per whole pixel of plot width.
    int64_t N = static_cast<int64_t>(std::floor(plot.getWidth()));
    if (N < 2) N = 1;
    // `i0` is the first frame index in view, clamped into [0, F-1].
    const int64_t i0 = std::clamp<int64_t>(std::min<int64_t>(F - 1, static_cast<int64_t>(std::floor(w.first))), 0, F - 1);
    // `i1` is the exclusive end, capped at F and at least `i0`+1, so the range is never empty.
    const int64_t i1 = std::max<int64_t>(std::min<int64_t>(static_cast<int64_t>(std::ceil(w.first + w.count)), F), i0 + 1);
    // Gain is clamped to ±12 dB and made linear (for example, +6 dB is about 1.995); scaled
    // samples are then clipped to ±1 so they stay within the plot.
    const double g = std::pow(10.0, std::clamp(gain, -12, 12) / 20.0);
    const double mid = (plot.top + plot.bottom) / 2, half = plot.getHeight() / 2;
    auto value = [&](int64_t i) { return std::clamp(static_cast<double>(frames[static_cast<size_t>(i)]) * g, -1.0, 1.0); };
    auto yOf = [&](double v) { return mid - v * half; };
    // `ppx` is the number of pixels per frame in the current window.
    const double ppx = static_cast<double>(N) / std::max(1.0, w.count);

    // At half a pixel or more per frame, draws a polyline through every frame instead of the
    // min/max columns.
    if (ppx >= 0.5) {
        // Starts one frame before the window so the line enters from the left edge; for example,
        // first 10.3 gives 9 and first 0 gives 0.
        const int64_t from = std::max<int64_t>(1, std::min<int64_t>(F - 1, static_cast<int64_t>(std::floor(w.first)))) - 1;
        const int64_t to = std::min<int64_t>(i1, F - 1);
        ui::Path line;
        std::vector<CPoint> points;
        for (int64_t i = from; i <= to; ++i) {
            const CPoint p{(static_cast<double>(i) - w.first) * ppx + plot.left, yOf(value(i))};
            points.push_back(p);
            if (i == from) line.moveTo(p);
            else line.lineTo(p);
        }
        context.strokePath(line, rgba(0xFFFFFF2E), 1);
        // Dots fade in between 0.5 and 2 pixels per frame; for example, ppx 1.25 gives k 0.5, a
        // half-size of 0.625 and alpha 58/255.
        const double k = std::clamp((ppx - 0.5) / 1.5, 0.0, 1.0);
        if (k > 0) {
            const double h = (k / 2 + 1) / 2;
            ui::Path dots;
            for (const CPoint& p : points) dots.addRect(CRect{p.x - h, p.y - h, p.x + h, p.y + h}.rect());
            context.fillPath(dots, ui::Color::white(std::lround(115 * k) / 255.0));
        }
        return;
    }
    // Otherwise each column j covers frames [a, b) with b ≥ a+1, so every column reads at least
    // one frame; for example, a span of 10000 over 500 columns gives 20 frames per column.
    const double span = static_cast<double>(i1 - i0);
    ui::Path path;
    for (int64_t j = 0; j < N; ++j) {
        const int64_t a = i0 + static_cast<int64_t>(std::floor(static_cast<double>(j) / N * span));
        const int64_t b = std::min(std::max(i0 + static_cast<int64_t>(std::floor(static_cast<double>(j + 1) / N * span)), a + 1), i1);
        double high = -1, low = 1;
        for (int64_t i = a; i < b; ++i) {
            const double v = value(i);
            high = std::max(high, v);
            low = std::min(low, v);
        }
        // Each column is a vertical stroke from its high to its low at a half-pixel x, followed by
        // a 1 px step right, so neighbouring columns join up.
        const double x = plot.left + static_cast<double>(j) + 0.5;
        if (j == 0) path.moveTo({x, yOf(high)});
        else path.lineTo({x, yOf(high)});
        path.lineTo({x, yOf(low)}).lineTo({x + 1, yOf(low)});
    }
    context.strokePath(path, rgba(0xFFFFFF73), 1);
}

void WaveformDialog::drawInfoLine(DrawContext& context, const CRect& line) const {
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"start", std::to_string(selectionStart)},
        {"end", std::to_string(selectionEnd)},
        {"length", std::to_string(std::max(0, selectionEnd - selectionStart))},
        {"total", std::to_string(total)},
    };
    // The sample rate is listed only when it is known, that is, positive.
    if (sampleRate > 0) pairs.push_back({"samplerate", std::to_string(sampleRate) + " Hz"});
    pairs.push_back({"size", SizeText(sampleBytes)});
    context.setFont(segoeSemiboldFont(8.6));
    double x = line.right;
    // Lays the pairs out right to left from the line's end, estimating 5 px per character plus 4,
    // with a 12 px gap; for example, a "48000" value takes 29 px.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        const double valueWidth = 5.0 * static_cast<double>(it->second.size()) + 4;
        const double labelWidth = 5.0 * static_cast<double>(it->first.size()) + 4;
        context.setFontColor(rgba(0xB4BCC899));
        DrawTrackedText(context, it->second, {x - valueWidth, line.top, x, line.bottom}, kRightText, 0.35);
        context.setFontColor(rgba(0x8A929E73));
        DrawTrackedText(context, it->first, {x - valueWidth - labelWidth, line.top, x - valueWidth, line.bottom},
                        kRightText, 0.35);
        x -= valueWidth + labelWidth + 12;
    }
}

// Turns the pointer x plus `grabOffset` into a frame inside the visible window and reports it
// through a callback; the marker itself moves only when the owner calls SetSelection.
void WaveformDialog::reportMarker(double x) {
    if (total < 1) return;
    const CRect area = ComputeLayout().waveform;
    const Window w = VisibleWindow();
    const double f = std::clamp((x + grabOffset - area.left) / std::max(1.0, area.getWidth()), 0.0, 1.0);
    // For example, a fraction of 0.5 with window first 200 and count 400 reports frame 400;
    // results are clamped to [0, total].
    const int32_t frame = static_cast<int32_t>(std::clamp<long long>(std::llround(f * w.count + w.first), 0, total));
    // Any drag kind other than the start marker reports to `onEndMarker`.
    if (dragKind == kStartMarker) run(onStartMarker, frame);
    else run(onEndMarker, frame);
}

MouseResult WaveformDialog::onMouseDown(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    if (!event.left) return kMouseEventHandled;
    const Layout l = ComputeLayout();
    const CPoint p = event.where;
    // A click outside the panel closes it and also notifies `onClose`, which Close alone does not
    // do.
    if (!l.panel.pointInside(p)) {
        Close();
        run(onClose);
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // Buttons are tested in this order; the history label takes part only while it is shown.
    std::vector<int32_t> order = {kClose, kUndo, kRedo, kSaveSelection};
    if (historyLevel != 0) order.push_back(kHistoryLabel);
    for (int k = 0; k < 4; ++k) order.push_back(kRate0 + k);
    order.push_back(kReduceRate);
    order.push_back(kTrim);
    for (int32_t button : order) {
        if (!buttonRect(l, button).pointInside(p)) continue;
        // A button at or beyond kRate0 whose RateEnabled is false swallows the click without being
        // pressed.
        if (button >= kRate0 && !RateEnabled(button - kRate0)) return kMouseEventHandled;
        pressedButton = button;
        pressedInside = true;
        invalid();
        return kMouseEventHandled;
    }
    // Play is held: the press starts playback, and the release in onMouseUp or a Close stops it.
    if (l.play.pointInside(p)) {
        dragKind = kPlayHeld;
        run(onPlay, true);
        return kMouseEventHandled;
    }
    // The monitor bar's hit area is enlarged by 6 px on every side.
    if (monitorBarShown && l.monitorBar.extend(6, 6).pointInside(p)) {
        dragKind = kMonitorDrag;
        dragStartPoint = p;
        // Start point and start value are stored so moves apply relative to the press, and
        // `dragMoved` is later used to tell a click from a drag.
        dragStartValue = monitorLevel;
        dragMoved = false;
        return kMouseEventHandled;
    }
    if (l.gainBox.pointInside(p)) {
        dragKind = kGainDrag;
        dragStartPoint = p;
        dragStartValue = gain;
        dragMoved = false;
        return kMouseEventHandled;
    }
    const CRect& area = l.waveform;
    if (!area.pointInside(p)) return kMouseEventHandled;
    // Markers can be grabbed only in the 18 px handle strip above the plot.
    const int32_t marker = p.y < area.top + 18 ? MarkerAt(p.x) : kNoDrag;
    if (marker != kNoDrag) {
        dragKind = marker;
        const double mx = FrameToX(marker == kStartMarker ? selectionStart : selectionEnd);
        // The offset keeps a visible marker from jumping to the pointer; for example, a grab 3 px
        // right of it gives -3. A ghost grab uses 0, so the marker snaps to the pointer.
        grabOffset = mx >= area.left && mx <= area.right ? mx - p.x : 0;
        invalid();
        reportMarker(p.x);
    } else if (event.doubleClick) {
        zoom = 1.0;
        centre = std::max(0, total) / 2.0;
        invalid();
    } else {
        const Window w = VisibleWindow();
        dragKind = kPan;
        dragStartPoint = p;
        zoomAtDragStart = zoom;
        // `panAnchor` is the frame under the pointer at press time, which onMouseMoved keeps under
        // the pointer.
        panAnchor = (p.x - area.left) / std::max(1.0, area.getWidth()) * w.count + w.first;
    }
    return kMouseEventHandled;
}

MouseResult WaveformDialog::onMouseMoved(const MouseEvent& event) {
    if (!open || !event.left) return kMouseEventNotHandled;
    const CPoint p = event.where;
    // While a button is pressed, moves only update whether the pointer is still inside it, for the
    // highlight.
    if (pressedButton != kNoButton) {
        const bool inside = buttonRect(ComputeLayout(), pressedButton).pointInside(p);
        if (inside != pressedInside) {
            pressedInside = inside;
            invalid();
        }
        return kMouseEventHandled;
    }
    switch (dragKind) {
    case kStartMarker:
    case kEndMarker: reportMarker(p.x); break;
    case kPan: {
        const CRect area = ComputeLayout().waveform;
        const double T = std::max(1.0, static_cast<double>(total));
        const double d = p.y - dragStartPoint.y;
        // Vertical movement has a 10 px dead zone, and beyond it every 64 px doubles the zoom
        // (dragging down) or halves it (dragging up); for example, 74 px down gives twice the
        // starting zoom.
        const double z = std::copysign(std::max(0.0, std::abs(d) - 10), d);
        zoom = std::clamp(zoomAtDragStart * std::pow(2.0, z / 64), 1.0, MaxZoom());
        const double count = std::max(1.0, T / zoom);
        // Chooses the window start that keeps `panAnchor` under the pointer, clamped so the window
        // stays within the buffer.
        centre = std::clamp(panAnchor - (p.x - area.left) / std::max(1.0, area.getWidth()) * count, 0.0,
                            std::max(0.0, T - count)) +
                 count / 2;
        invalid();
        break;
    }
    case kGainDrag: {
        // Every 10 px upwards adds 1 dB; for example, 25 px up rounds 2.5 to 3.
        const long steps = std::lround((p.y - dragStartPoint.y) / -10);
        if (steps != 0) dragMoved = true;
        // The result is clamped to ±12 dB and reported only when it differs from the current gain.
        const int32_t value = std::clamp(dragStartValue + static_cast<int32_t>(steps), -12, 12);
        if (value != gain) run(onGain, value);
        break;
    }
    case kMonitorDrag: {
        // Moving 240 px up or 150 px right each covers the full 0..100 range; for example, 60 px
        // up gives 25 steps.
        const long steps = std::lround(((p.y - dragStartPoint.y) / -240 + (p.x - dragStartPoint.x) / 150) * 100);
        if (steps != 0) {
            dragMoved = true;
            const int32_t value = std::clamp(dragStartValue + static_cast<int32_t>(steps), 0, 100);
            if (value != monitorLevel) run(onMonitorLevel, value);
        }
        break;
    }
    default: break;
    }
    return kMouseEventHandled;
}

MouseResult WaveformDialog::onMouseUp(const MouseEvent& event) {
    if (!open) return kMouseEventNotHandled;
    // Both states are copied and then cleared, so every release ends the press or drag even on the
    // early returns below.
    const int32_t kind = dragKind;
    const int32_t button = pressedButton;
    dragKind = kNoDrag;
    pressedButton = kNoButton;
    pressedInside = true;
    if (button != kNoButton) {
        invalid();
        const Layout l = ComputeLayout();
        // The action fires only when the release is inside the panel and inside the same button
        // that was pressed.
        if (!l.panel.pointInside(event.where) || !buttonRect(l, button).pointInside(event.where)) return kMouseEventHandled;
        switch (button) {
        case kClose:
            Close();
            run(onClose);
            break;
        case kUndo: run(onUndo); break;
        case kRedo: run(onRedo); break;
        case kSaveSelection: run(onSaveSelection); break;
        case kHistoryLabel: run(onHistoryLabel); break;
        case kReduceRate: run(onReduceRate); break;
        case kTrim: run(onTrim); break;
        // Any other button is a rate button and passes its kRates entry.
        default: run(onResample, kRates[static_cast<size_t>(button - kRate0)]); break;
        }
        return kMouseEventHandled;
    }
    // A press on gain or monitor without movement counts as a click; a second click within
    // kDoubleClickMs resets to 0 dB or to the default level, and zeroing `lastClickTime` makes a
    // third click start a new pair.
    if ((kind == kGainDrag || kind == kMonitorDrag) && !dragMoved) {
        const double now = static_cast<double>(event.timeMs);
        if (now - lastClickTime < kDoubleClickMs) {
            lastClickTime = 0;
            if (kind == kGainDrag && gain != 0) run(onGain, 0);
            if (kind == kMonitorDrag && monitorLevel != kDefaultMonitorLevel) run(onMonitorLevel, kDefaultMonitorLevel);
        } else {
            lastClickTime = now;
        }
    } else if (kind == kPlayHeld) {
        run(onPlay, false);
    } else {
        // Other drags such as markers or panning redraw so the dragged marker loses its highlight.
        invalid();
    }
    return kMouseEventHandled;
}

void WaveformDialog::onMouseWheelEvent(MouseWheel& event) {
    if (!open) return;
    // While the dialog is open the wheel event is always consumed, even when it changes nothing.
    event.consumed = true;
    if (event.deltaY == 0 || !std::isfinite(event.deltaY)) return;
    // Precise (smooth-scroll) deltas are divided by 3 to scale them down.
    const double d = event.precise ? event.deltaY / 3 : event.deltaY;
    const Layout l = ComputeLayout();
    if (monitorBarShown && l.monitorBar.extend(6, 6).pointInside(event.where)) {
        // On the monitor bar, one wheel unit adds 100/48 levels, or 100/144 with Shift; the
        // fraction is carried over, so d = 1 applies 2 now and keeps about 0.083.
        wheelRemainder += d * (event.modifiers.has(ui::kShift) ? 100.0 / 144.0 : 100.0 / 48.0);
        const double whole = std::trunc(wheelRemainder);
        wheelRemainder -= whole;
        if (whole != 0) {
            const int32_t value = static_cast<int32_t>(std::clamp(monitorLevel + whole, 0.0, 100.0));
            if (value != monitorLevel) run(onMonitorLevel, value);
        }
        return;
    }
    const CRect& area = l.waveform;
    if (!area.pointInside(event.where)) return;
    const double T = std::max(1.0, static_cast<double>(total));
    // Each wheel unit multiplies zoom by 2^(1/6), so six units double it.
    const double newZoom = std::clamp(zoom * std::pow(2.0, d * 40 / 240), 1.0, MaxZoom());
    // Changes too small to see, such as when zoom is already at a limit, are ignored.
    if (std::abs(newZoom - zoom) < 0.0001) return;
    const double f = (event.where.x - area.left) / std::max(1.0, area.getWidth());
    const Window w = VisibleWindow();
    const double anchor = w.first + f * w.count;
    const double count = std::max(1.0, T / newZoom);
    // Keeps the frame under the pointer at the same fraction f of the width after the zoom,
    // clamped so the window stays within the buffer.
    centre = std::clamp(anchor - f * count, 0.0, std::max(0.0, T - count)) + count / 2;
    zoom = newZoom;
    invalid();
}

} // namespace kep::vst3::winui
