#pragma once
// The sample editor over the whole editor: the current slot's sample as a waveform with its start
// and end markers, zoom and pan, a press-and-hold PLAY with its monitor level, the sample gain,
// resampling, trimming, saving the selection, undo and redo. It never touches the document: every
// action is reported through a callback and the editor writes the results back through the
// setters. Zoom and pan are its own state.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vst3/winui/Files/WaveformDialogView.h"
#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class WaveformDialog : public Widget, public WaveformDialogView {
public:
    enum DragKind : int32_t { kNoDrag = 0, kStartMarker = 1, kEndMarker = 2, kPan = 3, kGainDrag = 4, kMonitorDrag = 5, kPlayHeld = 6 };
    enum Button : int32_t {
        kNoButton = 0,
        kClose = 1,
        kUndo = 2,
        kRedo = 3,
        kSaveSelection = 4,
        kHistoryLabel = 5,
        kReduceRate = 6,
        kTrim = 7,
        kRate0 = 8,  // 8 to 11: the rate buttons
    };

    static constexpr std::array<int32_t, 4> kRates = {20000, 16000, 10000, 8000};
    static constexpr int32_t kDefaultMonitorLevel = 71;
    static constexpr double kDoubleClickMs = 350;
    static constexpr double kMarkerReach = 22;

    struct Layout {
        CRect panel, close, redo, undo, saveSelection, historyLabel, title, waveform, infoLine, monitorBar, play,
            gainLabel, gainBox, nameLabel, nameBox, resampleLabel, reduceRate, trim;
        std::array<CRect, 4> rates;
    };
    struct Window {
        double first = 0;
        double count = 1;
    };

    explicit WaveformDialog(const CRect& size);

    void SetTitle(const std::string& text);
    void SetUndoInfo(bool undo, bool redo, const std::string& label, int32_t level);
    void SetSelection(int32_t newTotal, int32_t start, int32_t end);
    void SetGainDb(int32_t db);
    void SetSampleBytes(uint64_t bytes);
    void SetMonitor(int32_t level, bool barShown);
    void SetAudio(std::vector<float> newFrames, int32_t rate);
    void SetPlayhead(double frame);
    void ClearPlayhead();
    void Open();
    void Close();

    // The sample export's and the audition's way in.
    bool IsShown() const override { return open; }
    void Show() override { Open(); }
    void Hide() override { Close(); }
    void ClearPlayCursor() override { ClearPlayhead(); }

    Layout ComputeLayout() const;
    Window VisibleWindow() const;
    // The largest zoom: at least 16 frames (or the whole of a shorter sample) stay visible.
    double MaxZoom() const;
    // The x of a frame in the waveform area, and the marker the pointer grabs (0 none, 1 start, 2 end).
    double FrameToX(double frame) const;
    int32_t MarkerAt(double x) const;
    bool RateEnabled(int k) const { return !(sampleRate > 0 && kRates[static_cast<size_t>(k)] >= sampleRate); }
    static std::string LevelText(int32_t level);
    static std::string SizeText(uint64_t bytes);

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;

    std::function<void()> onClose;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void()> onHistoryLabel;
    std::function<void()> onSaveSelection;
    std::function<void(int)> onStartMarker;
    std::function<void(int)> onEndMarker;
    std::function<void(bool)> onPlay;
    std::function<void(int)> onMonitorLevel;
    std::function<void(int)> onGain;
    std::function<void(int)> onResample;
    std::function<void()> onReduceRate;
    std::function<void()> onTrim;

    std::vector<float> frames;
    std::string title;
    std::string historyLabel;
    int32_t historyLevel = 0;
    int32_t sampleRate = 0;
    int32_t total = 0;
    int32_t selectionStart = 0;
    int32_t selectionEnd = 0;
    int32_t gain = 0;
    uint64_t sampleBytes = 0;
    bool canUndo = false;
    bool canRedo = false;
    bool playing = false;
    double playhead = -1;
    int32_t monitorLevel = kDefaultMonitorLevel;
    bool monitorBarShown = false;
    double wheelRemainder = 0;
    bool open = false;
    double zoom = 1.0;
    double centre = 0;
    double zoomAtDragStart = 1.0;
    double panAnchor = 0;
    double grabOffset = 0;
    CPoint dragStartPoint;
    int32_t dragStartValue = 0;
    bool dragMoved = false;
    double lastClickTime = 0;
    int32_t dragKind = kNoDrag;
    int32_t pressedButton = kNoButton;
    bool pressedInside = true;

private:
    CRect buttonRect(const Layout& l, int32_t button) const;
    void reportMarker(double x);
    void drawWaveformArea(DrawContext& context, const Layout& l) const;
    void drawWaveform(DrawContext& context, const CRect& plot, const Window& w) const;
    void drawInfoLine(DrawContext& context, const CRect& line) const;
    void drawTextButton(DrawContext& context, const CRect& rect, const std::string& text, int32_t button,
                        bool enabled, const ui::Font& font, double spacing) const;
};

} // namespace kep::vst3::winui
