#pragma once
// What the sample export and the audition do to the waveform dialog widget directly; its content
// (audio, selection, title) comes through the document's refresh. The widget implements it.

namespace kep::vst3::winui {

class WaveformDialogView {
public:
    virtual ~WaveformDialogView() = default;
    virtual bool IsShown() const = 0;
    // Marks it shown, clears its drag state, sets zoom 1.0 and the view centre to the middle of the
    // selection it holds, makes it visible and mouse-enabled and invalidates it.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // When it shows a play cursor (playing, or a cursor position other than -1): stops showing it
    // and redraws.
    virtual void ClearPlayCursor() = 0;
};

} // namespace kep::vst3::winui
