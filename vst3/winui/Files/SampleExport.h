#pragma once
// Opening the waveform dialog on the current slot, and saving the slot's sample or the dialog's
// selection as a WAV file: raised to at least 44100 Hz and carrying the slot gain.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kep::ui {
class FileChooser;
}

namespace kep::vst3::winui {

class EditorModel;
class SlotAudio;
class WaveformDialogView;

struct SampleExportHost {
    std::function<bool()> frameExists;
};

class SampleExport {
public:
    // waveform and chooser may be null; what needs them then does nothing.
    SampleExport(EditorModel& model, SlotAudio& audio, WaveformDialogView* waveform, ui::FileChooser* chooser,
                 SampleExportHost host = {});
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

    EditorModel& model_;
    SlotAudio& audio_;
    WaveformDialogView* waveform_;
    ui::FileChooser* chooser_;
    SampleExportHost host_;
    std::shared_ptr<int> alive_;
};

} // namespace kep::vst3::winui
