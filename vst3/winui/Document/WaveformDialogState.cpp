/*
 * Keeps the waveform dialog's view of the selection in step with the slot's state, resetting zoom
 * and centre only when the sample length changes.
 */
#include "vst3/winui/Document/WaveformDialogState.h"

namespace kep::vst3::winui {

bool updateWaveformSelection(WaveformSelectionView& view, const WaveformDialogState& state) {
    // A new length resets the view to zoom 1, centred on the selection: start 100 and end 300 give
    // centre 200.
    if (view.length != state.length) {
        view.length = state.length;
        view.start = state.selectionStart;
        view.end = state.selectionEnd;
        view.zoom = 1.0;
        view.centre = (static_cast<double>(view.start) + view.end) / 2.0;
        return true;
    }
    // Only the selection is compared here, so zoom and centre survive a moved start or end.
    if (view.start == state.selectionStart && view.end == state.selectionEnd) return false;
    view.start = state.selectionStart;
    view.end = state.selectionEnd;
    return true;
}

} // namespace kep::vst3::winui
