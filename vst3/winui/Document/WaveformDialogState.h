#pragma once
// What the drawn editor's waveform dialog shows of the current slot, and how the dialog's own view
// of the selection follows it.

#include <cstdint>
#include <string>

namespace kep::vst3::winui {

// What the waveform dialog shows of the current slot.
struct WaveformDialogState {
    std::string title;           // "SAMPLE n" or "SAMPLE n : name"
    int32_t length = 0;          // sample_length_smpl
    int32_t selectionStart = 0;  // within 0..length - 1
    int32_t selectionEnd = 0;    // above the start, at most length
    int32_t gainDb = 0;
    uint64_t dataSize = 0;  // bytes of the slot's WAV
    bool canUndo = false;
    bool canRedo = false;
    std::string memoryText;  // "undo/redo ... KB" or "... MB"
    int memoryLevel = 0;     // 0, 1 or 2
};

// The waveform dialog's own view of the selection. A new length resets zoom and centre; a moved
// start or end keeps them.
struct WaveformSelectionView {
    int32_t length = 0;
    int32_t start = 0;
    int32_t end = 0;
    double zoom = 1.0;
    double centre = 0.0;
};
// Applies the state's selection to the view; true when anything changed.
bool updateWaveformSelection(WaveformSelectionView& view, const WaveformDialogState& state);

} // namespace kep::vst3::winui
