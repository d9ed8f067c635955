#pragma once
// What the drawn editor's document code asks of the editor's views. Every callback may be left
// empty (an editor without views, a test); the document code then skips it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vst3/winui/Document/WaveformDialogState.h"

namespace kep::vst3::winui {

struct EditorModelDelegate {
    // Compares the host-visible slot parameters with the cache and, unless refreshOnly, reports
    // the changes to the host.
    std::function<void(bool refreshOnly)> reportParameterEdits;
    std::function<void()> syncTopBar;
    std::function<void()> syncSamplerPanel;
    std::function<void()> syncSequencerPanel;
    std::function<void()> syncPlayhead;
    // Called only when a button's dimmed state changes.
    std::function<void(bool dimmed)> setUndoButtonDimmed;
    std::function<void(bool dimmed)> setRedoButtonDimmed;
    // The top bar's preset-size text must be measured again.
    std::function<void()> invalidatePresetSizeText;
    std::function<void(std::string_view title, std::string_view message)> showAlert;
    // The last-changed label shows the pair for 3000 ms.
    std::function<void(std::string_view name, std::string_view value)> showLastChanged;
    // The library id of the theme in use, or empty for an edited theme. Asked after every edit
    // for the save snapshot, so it should answer from a cached value.
    std::function<std::string()> currentThemeLibraryId;

    // The waveform dialog: whether the widget exists, whether it is shown, new audio (no samples
    // and rate 0 when the slot's WAV does not decode; the dialog then zooms out to its selection),
    // the refreshed state, and the placement of its name field.
    std::function<bool()> waveformDialogExists;
    std::function<bool()> waveformDialogShown;
    std::function<void(std::vector<float> samples, double sampleRate)> setWaveformAudio;
    std::function<void(const WaveformDialogState&)> refreshWaveformDialog;
    std::function<void()> layoutWaveformNameField;
};

} // namespace kep::vst3::winui
