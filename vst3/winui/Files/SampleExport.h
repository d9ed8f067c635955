#pragma once
// Opening the waveform dialog on the current slot, and saving the slot's sample or the dialog's
// selection as a WAV file: raised to at least 44100 Hz and carrying the slot gain. A save that
// fails says why in an alert.

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kep::ui {
class FileChooser;
}

namespace kep::vst3::winui {

class EditorDialogs;
class EditorModel;
class SlotAudio;
class WaveformDialogView;

struct SampleExportHost {
    std::function<bool()> frameExists;
};

class SampleExport {
public:
    // waveform, chooser and dialogs may be null; what needs them then does nothing.
    SampleExport(EditorModel& model, SlotAudio& audio, WaveformDialogView* waveform, ui::FileChooser* chooser,
                 EditorDialogs* dialogs, SampleExportHost host = {});
    ~SampleExport();

    void ToggleWaveformDialog();
    // Stops a running audition and hides the dialog.
    void CloseWaveformDialog();
    void SaveSlotSampleAsWav();
    void SaveSlotSampleTo(const std::filesystem::path& file);
    void SaveSelectionAsWav();

    // "<display name>.wav", or "slot <n>.wav" for a slot without a name.
    std::string DefaultWavFileName() const;

private:
    bool canChoose() const;
    // Asks where to save a WAV file and writes the bytes there once the chooser answers.
    void chooseWavTarget(const char* title, std::vector<uint8_t> bytes);
    // Writes a WAV file; a failure is reported in an alert with its reason, the old file kept.
    void writeWav(const char* title, const std::filesystem::path& file, std::span<const uint8_t> bytes);

    EditorModel& model_;
    SlotAudio& audio_;
    WaveformDialogView* waveform_;
    ui::FileChooser* chooser_;
    EditorDialogs* dialogs_;
    SampleExportHost host_;
    std::shared_ptr<int> alive_;
};

} // namespace kep::vst3::winui
